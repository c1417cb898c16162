program StringExceeds;
{$mode delphi}
uses SysUtils, VsPrelude;
var s: String;
begin
  s := 'abc;
end.
