program WithNumber;
{$mode delphi}
uses SysUtils, VsPrelude;
var
  i: Integer;
begin
  i := 1;
  with i do
    WriteLn('no');
end.
