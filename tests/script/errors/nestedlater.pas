program NestedLater;
{$mode delphi}
uses SysUtils, VsPrelude;

procedure Outer;
var
  before: Integer;

  // Only the variables declared before it are the nested routine's.
  procedure Inner;
  begin
    before := 1;
    after := 2;
  end;

var
  after: Integer;
begin
  Inner;
  WriteLn(IntToStr(before + after));
end;

begin
  Outer;
end.
