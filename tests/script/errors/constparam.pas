program ConstParam;
{$mode delphi}
procedure Show(const N: Integer);
begin
  N := 1;
end;

begin
end.
