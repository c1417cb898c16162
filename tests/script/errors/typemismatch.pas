program TypeMismatch;
{$mode delphi}
uses SysUtils, VsPrelude;
var i: Integer; s: String;
begin
  s := 'x';
  i := s;
end.
