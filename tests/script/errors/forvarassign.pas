program ForVarAssign;
{$mode delphi}
var
  I, N: Integer;
begin
  N := 0;
  for I := 1 to 3 do
    N := N + I;
  for I := 1 to 3 do
    I := 10;
end.
