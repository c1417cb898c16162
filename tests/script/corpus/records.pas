program Records;
{$mode delphi}
uses SysUtils, VsPrelude;
type
  TPoint = record
    X, Y: Integer;
  end;
  TPerson = record
    Name: String;
    Age: Byte;
    Pos: TPoint;
    Tags: array of String;
  end;
  TGrid = array[1..3, 0..2] of Integer;
  TIntArray = array of Integer;
  TMatrix = array of array of Integer;
var
  p, q: TPoint;
  a, b: TPerson;
  grid: TGrid;
  g2: TGrid;
  d, e: TIntArray;
  m: TMatrix;
  people: array of TPerson;
  lows: array[-2..2] of Char;
  i, j, total: Integer;

function MakePoint(x, y: Integer): TPoint;
begin
  Result.X := x;
  Result.Y := y;
end;

procedure Move(var pt: TPoint; dx: Integer);
begin
  pt.X := pt.X + dx;
  pt.Y := pt.Y - dx;
end;

function Describe(const pt: TPoint): String;
begin
  Result := '(' + IntToStr(pt.X) + ',' + IntToStr(pt.Y) + ')';
end;

procedure Bump(pt: TPoint);
begin
  pt.X := 999;
end;

begin
  // Records are values: assignment copies.
  p.X := 1; p.Y := 2;
  q := p;
  q.X := 10;
  WriteLn(Describe(p) + Describe(q));
  Move(p, 5); Bump(p);
  WriteLn(Describe(p));
  q := MakePoint(7, 8);
  WriteLn(Describe(q) + IntToStr(MakePoint(3, 4).Y));
  // Nested records and arrays in records.
  a.Name := 'Ann'; a.Age := 30; a.Pos.X := 4; a.Pos.Y := 5;
  SetLength(a.Tags, 2); a.Tags[0] := 'x'; a.Tags[1] := 'y';
  b := a;
  b.Name := 'Bob'; b.Pos.X := 40;
  b.Tags[0] := 'shared';   // dynamic arrays are references: a sees it too
  WriteLn(a.Name + IntToStr(a.Age) + Describe(a.Pos) + a.Tags[0] + a.Tags[1]);
  WriteLn(b.Name + IntToStr(b.Age) + Describe(b.Pos) + b.Tags[0]);
  // Static arrays of any bounds, several dimensions, copied on assignment.
  for i := 1 to 3 do
    for j := 0 to 2 do grid[i, j] := i * 10 + j;
  g2 := grid;
  g2[2][1] := -1;
  total := 0;
  for i := Low(grid) to High(grid) do
    for j := Low(grid[i]) to High(grid[i]) do total := total + grid[i][j];
  WriteLn(IntToStr(total) + ' ' + IntToStr(grid[2, 1]) + ' ' + IntToStr(g2[2, 1]) + ' ' + IntToStr(Length(grid)));
  for i := -2 to 2 do lows[i] := Chr(Ord('m') + i);
  WriteLn(lows[-2] + lows[0] + lows[2] + IntToStr(Low(lows)) + IntToStr(High(lows)));
  // Dynamic arrays: shared on assignment, SetLength keeps the contents.
  SetLength(d, 3);
  d[0] := 1; d[1] := 2; d[2] := 3;
  e := d;
  e[0] := 100;
  WriteLn(IntToStr(d[0]) + ' ' + IntToStr(Length(e)));
  SetLength(d, 5);
  WriteLn(IntToStr(d[0]) + IntToStr(d[2]) + IntToStr(d[4]) + ' ' + IntToStr(High(d)));
  d := nil;
  WriteLn(IntToStr(Length(d)));
  // Nested dynamic arrays, ragged.
  SetLength(m, 4);
  for i := 0 to 3 do begin
    SetLength(m[i], i + 1);
    for j := 0 to i do m[i][j] := i * j;
  end;
  total := 0;
  for i := 0 to High(m) do
    for j := 0 to High(m[i]) do total := total + m[i, j];
  WriteLn(IntToStr(total) + ' ' + IntToStr(Length(m[3])));
  // An array of records updated in place.
  SetLength(people, 3);
  for i := 0 to 2 do begin
    people[i].Name := 'P' + IntToStr(i);
    people[i].Age := 20 + i;
    people[i].Pos := MakePoint(i, -i);
  end;
  for i := 0 to 2 do begin
    people[i].Age := people[i].Age + 1;
    Move(people[i].Pos, 10);
  end;
  for i := 0 to 2 do WriteLn(people[i].Name + ' ' + IntToStr(people[i].Age) + ' ' + Describe(people[i].Pos));
end.
