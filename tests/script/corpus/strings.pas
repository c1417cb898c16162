program Strings;
{$mode delphi}
uses SysUtils, VsPrelude;
var
  s, t, u: String;
  c: Char;
  i, n: Integer;
begin
  s := 'Hello';
  t := s;
  t[1] := 'J';           // copy on write: s keeps its text
  WriteLn(s + ' ' + t);
  s := s + ', ' + 'World' + '!';
  WriteLn(s + ' ' + IntToStr(Length(s)));
  WriteLn(Copy(s, 8, 5) + '|' + Copy(s, 10, 100) + '|' + Copy(s, 0, 2) + '|' + Copy(s, 50, 2) + '|');
  WriteLn(IntToStr(Pos('World', s)) + ' ' + IntToStr(Pos('x', s)) + ' ' + IntToStr(Pos('', s)));
  u := s; Delete(u, 6, 7); WriteLn(u);
  u := s; Delete(u, 1, 0); Delete(u, 100, 1); WriteLn(u);
  u := 'ac'; Insert('b', u, 2); Insert('>', u, 0); Insert('<', u, 100); WriteLn(u);
  WriteLn(UpperCase('abc xyZ 1') + LowerCase(' DEF') + '[' + Trim('  x y  ') + '][' + TrimLeft('  a ') + '][' + TrimRight(' b  ') + ']');
  WriteLn(StringOfChar('*', 5) + StringOfChar('-', 0) + '.');
  // Characters.
  c := s[1];
  WriteLn(c + IntToStr(Ord(c)) + Chr(66) + Chr(Ord('a') + 2));
  if c = 'H' then WriteLn('char compare');
  if (c >= 'A') and (c <= 'Z') then WriteLn('upper');
  n := 0;
  for i := 1 to Length(s) do
    if s[i] = 'l' then Inc(n);
  WriteLn('l count ' + IntToStr(n));
  // Building a string character by character; SetLength and indexing.
  u := '';
  for i := 0 to 25 do u := u + Chr(Ord('a') + i);
  WriteLn(u);
  SetLength(u, 3); WriteLn(u + IntToStr(Length(u)));
  u[2] := 'X'; WriteLn(u);
  // Comparisons are byte-wise.
  if 'abc' < 'abd' then WriteLn('lt');
  if 'ab' < 'abc' then WriteLn('prefix');
  if 'B' < 'a' then WriteLn('case');
  if not ('x' > 'y') and ('' < 'a') then WriteLn('empty');
  if s <> t then WriteLn('ne');
  // Conversions.
  WriteLn(IntToStr(StrToInt('123') + StrToInt(' -45') + StrToInt('$10')));
  WriteLn(IntToStr(StrToIntDef('12a', -1)) + ' ' + IntToStr(StrToIntDef('', 7)));
  WriteLn(IntToStr(StrToInt64('9000000000') div 1000));
  WriteLn(IntToStr(CompareStr('a', 'b')) + ' ' + IntToStr(CompareStr('b', 'a')) + ' ' + IntToStr(CompareStr('x', 'x')));
  if CompareText('ABC', 'abc') = 0 then WriteLn('same text');
  // Strings with quotes and character codes.
  s := 'It''s' + #33 + #$41;
  WriteLn(s + ' ' + IntToStr(Length(s)));
  // Long string built by appending.
  s := '';
  for i := 1 to 1000 do s := s + IntToStr(i mod 10);
  WriteLn(IntToStr(Length(s)) + ' ' + Copy(s, 995, 6));
end.
