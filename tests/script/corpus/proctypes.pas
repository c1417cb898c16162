program ProcTypes;
{$mode delphi}
uses SysUtils, VsPrelude;
type
  TIntFunc = function(x: Integer): Integer;
  TNotify = procedure(const s: String);
var
  f: TIntFunc;
  n: TNotify;
  log: String;
  i: Integer;

function Double(x: Integer): Integer;
begin
  Result := x * 2;
end;

function Square(x: Integer): Integer;
begin
  Result := x * x;
end;

procedure Note(const s: String);
begin
  log := log + s + ';';
end;

function Apply(g: TIntFunc; v: Integer): Integer;
begin
  Result := g(v);
end;

begin
  f := @Double;
  WriteLn(IntToStr(f(21)));
  f := @Square;
  WriteLn(IntToStr(f(9)) + ' ' + IntToStr(Apply(@Double, 5)) + ' ' + IntToStr(Apply(f, 5)));
  n := @Note;
  for i := 1 to 3 do n(IntToStr(i));
  WriteLn(log);
  if Assigned(f) then WriteLn('assigned');
  f := nil;
  if not Assigned(f) then WriteLn('nil');
end.
