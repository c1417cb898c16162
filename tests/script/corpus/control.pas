program Control;
{$mode delphi}
uses SysUtils, VsPrelude;
var
  i, j, n: Integer;
  s: String;
  c: Char;
  b: Byte;

function Classify(x: Integer): String;
begin
  case x of
    0: Result := 'zero';
    1, 2, 3: Result := 'small';
    4..9: Result := 'digit';
    -5..-1: Result := 'negative';
  else
    Result := 'other';
  end;
end;

function Kind(c: Char): String;
begin
  case c of
    'a'..'z': Result := 'lower';
    'A'..'Z': Result := 'upper';
    '0'..'9', '_': Result := 'digit or _';
  else Result := 'other';
  end;
end;

function FirstOver(limit: Integer): Integer;
var k: Integer;
begin
  Result := -1;
  for k := 1 to 100 do
    if k * k > limit then begin
      Result := k;
      Exit;
    end;
end;

begin
  for i := -6 to 11 do s := s + Classify(i)[1];
  WriteLn(s);
  WriteLn(Kind('q') + ' ' + Kind('Q') + ' ' + Kind('7') + ' ' + Kind('_') + ' ' + Kind('#'));
  // for downto, an empty range, the loop variable after the loop.
  s := '';
  for i := 5 downto 1 do s := s + IntToStr(i);
  WriteLn(s);
  n := 0;
  for i := 5 to 1 do Inc(n);
  WriteLn(IntToStr(n));
  // A loop to the type's last value ends.
  n := 0;
  for b := 250 to 255 do Inc(n);
  WriteLn(IntToStr(n));
  for c := 'a' to 'e' do s := s + c;
  WriteLn(s);
  // while, repeat, break, continue.
  i := 0; n := 0;
  while i < 20 do begin
    Inc(i);
    if i mod 3 = 0 then Continue;
    if i > 14 then Break;
    n := n + i;
  end;
  WriteLn(IntToStr(i) + ' ' + IntToStr(n));
  i := 0;
  repeat
    Inc(i);
    if i = 2 then Continue;
    if i = 7 then Break;
  until i >= 10;
  WriteLn(IntToStr(i));
  // Nested loops: break leaves the inner one only.
  n := 0;
  for i := 1 to 5 do
    for j := 1 to 5 do begin
      if j > i then Break;
      Inc(n);
    end;
  WriteLn(IntToStr(n));
  WriteLn(IntToStr(FirstOver(50)) + ' ' + IntToStr(FirstOver(100000)));
  // if/else chains, nested if with dangling else.
  for i := 1 to 4 do
    if i = 1 then WriteLn('one')
    else if i = 2 then WriteLn('two')
    else if i > 3 then
      if i = 4 then WriteLn('four') else WriteLn('never')
    else WriteLn('three');
end.
