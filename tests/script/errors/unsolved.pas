program Unsolved;
{$mode delphi}
uses SysUtils, VsPrelude;
var r: record a: Integer; end;
begin
  r.b := 1;
end.
