program ArrayCopy;
{$mode delphi}
uses SysUtils;
type
  TPoint = record
    X, Y: Integer;
  end;
  TInts = array of Integer;
var
  a, b, c: TInts;
  pts, more: array of TPoint;
  names, part: array of String;
  i: Integer;

function Show(const v: TInts): String;
var
  k: Integer;
begin
  Result := IntToStr(Length(v)) + ':';
  for k := 0 to High(v) do Result := Result + ' ' + IntToStr(v[k]);
end;

begin
  SetLength(a, 6);
  for i := 0 to 5 do a[i] := i * 10;
  b := Copy(a, 2, 3);
  WriteLn(Show(b));
  // The copy is an array of its own.
  b[0] := -1;
  WriteLn(Show(a) + ' / ' + Show(b));
  // Index and count are clamped to the array.
  WriteLn(Show(Copy(a, 4, 100)));
  WriteLn(Show(Copy(a, -3, 2)));
  WriteLn(Show(Copy(a, 9, 2)));
  WriteLn(Show(Copy(a, 1, -5)));
  WriteLn(Show(Copy(a)));
  c := nil;
  WriteLn(Show(Copy(c, 0, 3)));
  // Records in the copy are values of their own.
  SetLength(pts, 2);
  pts[1].X := 5;
  more := Copy(pts, 1, 1);
  more[0].X := 99;
  WriteLn(IntToStr(pts[1].X) + ' ' + IntToStr(more[0].X) + ' ' + IntToStr(Length(more)));
  SetLength(names, 3);
  names[0] := 'a';
  names[1] := 'b';
  names[2] := 'c';
  part := Copy(names, 1, 2);
  WriteLn(part[0] + part[1] + IntToStr(Length(part)));
end.
