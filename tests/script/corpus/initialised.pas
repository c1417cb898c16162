program Initialised;
{$mode delphi}
uses SysUtils;
type
  TColour = (Red, Green, Blue);
  TEntry = record
    Name: String;
    Size: Integer;
    Kind: TColour;
  end;
const
  Primes: array[0..4] of Integer = (2, 3, 5, 7, 11);
  Names: array[TColour] of String = ('red', 'green', 'blue');
  Grid: array[1..2, 1..3] of Byte = ((1, 2, 3), (4, 5, 6));
  Default: TEntry = (Name: 'readme.txt'; Size: 120; Kind: Blue);
  Entries: array[0..1] of TEntry = ((Name: 'a'; Size: 1; Kind: Red), (Name: 'b'; Size: 2; Kind: Green));
  Limit: Integer = 10;
var
  Count: Integer = 5;
  Title: String = 'Setup';
  Ratio: Double = 2.5;
  Ready: Boolean = True;
  Letters: set of Char = ['a'..'c', 'x'];
  Origin: TEntry = (Name: 'origin'; Size: -1; Kind: Green);
  i, j: Integer;
  line: String;

// A typed constant inside a routine is one variable for every call.
function Counter: Integer;
const
  Calls: array[0..0] of Integer = (0);
begin
  Calls[0] := Calls[0] + 1;
  Result := Calls[0];
end;

begin
  line := '';
  for i := 0 to 4 do line := line + IntToStr(Primes[i]) + ' ';
  WriteLn(line);
  WriteLn(Names[Green] + ' ' + Names[High(TColour)]);
  line := '';
  for i := 1 to 2 do
    for j := 1 to 3 do line := line + IntToStr(Grid[i, j]);
  WriteLn(line);
  WriteLn(Default.Name + ' ' + IntToStr(Default.Size) + ' ' + IntToStr(Ord(Default.Kind)));
  WriteLn(Entries[1].Name + IntToStr(Entries[0].Size + Entries[1].Size) + IntToStr(Ord(Entries[1].Kind)));
  WriteLn(IntToStr(Count + Limit) + ' ' + Title + ' ' + FloatToStr(Ratio));
  if Ready and ('b' in Letters) and not ('d' in Letters) then WriteLn('letters');
  WriteLn(Origin.Name + IntToStr(Origin.Size));
  Count := Count + 1;
  Origin.Size := 7;
  WriteLn(IntToStr(Count) + IntToStr(Origin.Size));
  WriteLn(IntToStr(Counter) + IntToStr(Counter) + IntToStr(Counter));
end.
