program BadVar;
{$mode delphi}
uses SysUtils, VsPrelude;
procedure Inc2(var x: Integer);
begin
  x := x + 2;
end;
var s: String;
begin
  s := 'a';
  Inc2(s);
end.
