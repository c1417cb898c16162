program Undeclared;
{$mode delphi}
uses SysUtils, VsPrelude;
var i: Integer;
begin
  i := 1;
  j := i + 1;
  WriteLn(IntToStr(i));
end.
