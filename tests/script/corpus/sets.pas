program Sets;
{$mode delphi}
uses SysUtils, VsPrelude;
type
  TColor = (Red, Green, Blue, Yellow, Black);
  TColors = set of TColor;
  TDigit = 0..9;
  TSmall = set of TDigit;
  TCharSet = set of Char;
var
  c: TColor;
  cs, warm: TColors;
  ds: TSmall;
  d: TDigit;
  chars: TCharSet;
  s: String;
  i: Integer;

function Names(x: TColors): String;
var k: TColor;
begin
  Result := '';
  for k := Red to Black do
    if k in x then Result := Result + IntToStr(Ord(k));
  Result := '[' + Result + ']';
end;

begin
  c := Blue;
  WriteLn(IntToStr(Ord(c)) + IntToStr(Ord(Succ(c))) + IntToStr(Ord(Pred(c))) + IntToStr(Ord(High(TColor))) + IntToStr(Ord(Low(TColor))));
  if c > Green then WriteLn('ordered');
  cs := [Red, Blue];
  warm := [Red, Yellow];
  WriteLn(Names(cs) + Names(warm) + Names(cs + warm) + Names(cs * warm) + Names(cs - warm) + Names([]));
  Include(cs, Black); Exclude(cs, Red);
  WriteLn(Names(cs));
  if Green in cs then WriteLn('no') else WriteLn('green not in');
  if [Blue] <= cs then WriteLn('subset');
  if cs >= [Blue, Black] then WriteLn('superset');
  if cs = [Black, Blue] then WriteLn('equal');
  if cs <> warm then WriteLn('differ');
  cs := [Red..Yellow];
  WriteLn(Names(cs));
  ds := [1, 3, 5..7];
  s := '';
  for d := Low(TDigit) to High(TDigit) do
    if d in ds then s := s + IntToStr(d);
  WriteLn(s);
  chars := ['a'..'f', 'x', '0'..'9'];
  s := '';
  for i := 32 to 126 do
    if Chr(i) in chars then s := s + Chr(i);
  WriteLn(s);
  i := 5;
  if i in [1, 5, 9] then WriteLn('in literal set');
  if not (i in [6..8]) then WriteLn('not in range');
  c := Yellow;
  case c of
    Red, Green: WriteLn('cool');
    Blue..Yellow: WriteLn('case on enum');
  else WriteLn('black');
  end;
end.
