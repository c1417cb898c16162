program MissingSemi;
{$mode delphi}
uses SysUtils, VsPrelude;
var i: Integer;
begin
  i := 1
  i := 2;
end.
