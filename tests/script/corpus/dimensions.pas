program Dimensions;
{$mode delphi}
uses SysUtils;
type
  TGrid = array of array of Integer;
  TSmall = 1..10;
  TLetter = 'a'..'f';
  TCube = array[0..1, 0..1, 0..1] of Byte;
var
  g: TGrid;
  i, j: Integer;
  s: String;
  sm: TSmall;
  lt: TLetter;
  cube: TCube;
  arr: array of array of String;

procedure Upper(var t: String);
var k: Integer;
begin
  for k := 1 to Length(t) do
    if (t[k] >= 'a') and (t[k] <= 'z') then t[k] := Chr(Ord(t[k]) - 32);
end;

function Sum(const gr: TGrid): Integer;
var r, c: Integer;
begin
  Result := 0;
  for r := 0 to High(gr) do
    for c := 0 to High(gr[r]) do Result := Result + gr[r][c];
end;

begin
  SetLength(g, 3);
  for i := 0 to 2 do begin
    SetLength(g[i], i + 1);
    for j := 0 to i do g[i][j] := i * 10 + j;
  end;
  WriteLn(IntToStr(Sum(g)) + ' ' + IntToStr(Length(g[2])) + ' ' + IntToStr(g[2, 1]));
  s := 'mixed Case';
  Upper(s);
  WriteLn(s);
  sm := 10; WriteLn(IntToStr(sm));
  lt := 'c'; WriteLn(lt + IntToStr(Ord(High(TLetter))));
  cube[1, 0, 1] := 7; WriteLn(IntToStr(cube[1][0][1] + cube[0, 0, 0]));
  SetLength(arr, 2, 3);
  arr[1][2] := 'deep';
  WriteLn(arr[1, 2] + IntToStr(Length(arr[0])));
  g[0] := nil;
  WriteLn(IntToStr(Length(g[0])));
  s := '';
  for i := Length('abc') downto 1 do s := s + 'abc'[i];
  WriteLn(s);
end.
