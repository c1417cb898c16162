program Procs;
{$mode delphi}
uses SysUtils, VsPrelude;
var
  g: Integer;
  a: array of Integer;
  st: array[1..4] of Integer;
  s: String;

procedure Swap(var x, y: Integer);
var t: Integer;
begin
  t := x; x := y; y := t;
end;

procedure SetOut(out x: Integer; const v: Integer);
begin
  x := v * 2;
end;

procedure Touch(x: Integer; s: String);
begin
  x := x + 1;
  s := s + '!';
end;

function Fact(n: Integer): Int64;
begin
  if n <= 1 then Fact := 1 else Fact := n * Fact(n - 1);
end;

function IsEven(n: Integer): Boolean; forward;

function IsOdd(n: Integer): Boolean;
begin
  if n = 0 then Result := False else Result := IsEven(n - 1);
end;

function IsEven(n: Integer): Boolean;
begin
  if n = 0 then Result := True else Result := IsOdd(n - 1);
end;

function Sum(const v: array of Integer): Integer;
var i: Integer;
begin
  Result := 0;
  for i := Low(v) to High(v) do Result := Result + v[i];
end;

procedure Fill(var v: array of Integer; x: Integer);
var i: Integer;
begin
  for i := 0 to High(v) do v[i] := x + i;
end;

procedure AddGlobal(n: Integer);
begin
  g := g + n;
end;

function Twice(s: String): String;
begin
  Result := s;
  Result := Result + s;
end;

procedure AppendTo(var s: String; const t: String);
begin
  s := s + t;
end;

function Gcd(a, b: Integer): Integer;
begin
  while b <> 0 do begin
    Result := a mod b;
    a := b;
    b := Result;
  end;
  Result := a;
end;

var x, y: Integer;
begin
  x := 1; y := 2;
  Swap(x, y);
  WriteLn(IntToStr(x) + IntToStr(y));
  SetOut(x, 21); WriteLn(IntToStr(x));
  s := 'abc';
  Touch(x, s); WriteLn(IntToStr(x) + s);
  WriteLn(IntToStr(Fact(20)));
  if IsEven(10) and IsOdd(7) and not IsOdd(4) then WriteLn('mutual recursion');
  SetLength(a, 5);
  Fill(a, 10);
  WriteLn(IntToStr(Sum(a)) + ' ' + IntToStr(a[4]));
  Fill(st, 1);
  WriteLn(IntToStr(Sum(st)) + ' ' + IntToStr(st[1]) + IntToStr(st[4]));
  WriteLn(IntToStr(Sum([1, 2, 3, 4, 5])));
  g := 0;
  for x := 1 to 10 do AddGlobal(x);
  WriteLn(IntToStr(g));
  WriteLn(Twice('ab'));
  s := 'x';
  AppendTo(s, 'y'); AppendTo(s, 'z');
  WriteLn(s);
  Swap(a[0], a[4]);
  WriteLn(IntToStr(a[0]) + ' ' + IntToStr(a[4]));
  WriteLn(IntToStr(Gcd(1071, 462)));
end.
