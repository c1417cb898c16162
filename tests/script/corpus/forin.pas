program ForIn;
{$mode delphi}
uses SysUtils;
type
  TDay = (Mon, Tue, Wed, Thu, Fri);
  TDays = set of TDay;
  TPoint = record
    X, Y: Integer;
  end;
  TFn = function(x: Integer): Integer;
var
  a: array of Integer;
  fixed: array[2..4] of String;
  pts: array of TPoint;
  p: TPoint;
  days: TDays;
  d: TDay;
  letters: set of Char;
  ch: Char;
  i, n: Integer;
  s, w: String;
  f: TFn;

function Sq(x: Integer): Integer;
begin
  Result := x * x;
end;

function Apply(fn: TFn; x: Integer): Integer;
begin
  Result := fn(x);
end;

function Total(const v: array of Integer): Integer;
var
  e: Integer;
begin
  Result := 0;
  for e in v do Result := Result + e;
end;

begin
  SetLength(a, 4);
  for i := 0 to 3 do a[i] := i * 3;
  n := 0;
  for i in a do n := n + i;
  WriteLn(IntToStr(n) + ' ' + IntToStr(Total(a)) + ' ' + IntToStr(Total([5, 6, 7])));
  fixed[2] := 'x';
  fixed[3] := 'y';
  fixed[4] := 'z';
  s := '';
  for w in fixed do s := w + s;
  WriteLn(s);
  s := '';
  for ch in 'hello' do
    if ch <> 'l' then s := ch + s;
  WriteLn(s);
  SetLength(pts, 2);
  pts[0].X := 1;
  pts[1].X := 2;
  pts[1].Y := 5;
  n := 0;
  for p in pts do n := n + p.X * 10 + p.Y;
  WriteLn(IntToStr(n));
  days := [Tue, Thu, Fri];
  s := '';
  for d in days do s := s + IntToStr(Ord(d));
  WriteLn(s);
  letters := ['z', 'a', 'm'];
  s := '';
  for ch in letters do s := s + ch;
  WriteLn(s);
  // Break and continue.
  s := '';
  for ch in 'abcdef' do begin
    if ch = 'b' then Continue;
    if ch = 'e' then Break;
    s := s + ch;
  end;
  WriteLn(s);
  SetLength(a, 0);
  for i in a do WriteLn('never');
  // A routine's name where a procedural value is expected.
  f := Sq;
  WriteLn(IntToStr(f(7)) + ' ' + IntToStr(Apply(Sq, 9)));
end.
