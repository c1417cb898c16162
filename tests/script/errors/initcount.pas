program InitCount;
{$mode delphi}
uses SysUtils, VsPrelude;
const
  Good: array[0..1] of Integer = (1, 2);
  Short: array[0..2] of Integer = (1, 2);
begin
  WriteLn(IntToStr(Good[0] + Short[0]));
end.
