program ForVarInc;
{$mode delphi}
var
  I: Integer;
begin
  for I := 1 to 3 do
  begin
    Inc(I);
  end;
end.
