program NotBoolean;
{$mode delphi}
uses SysUtils, VsPrelude;
var i: Integer;
begin
  i := 3;
  if i then
    WriteLn('x');
end.
