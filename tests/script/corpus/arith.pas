program Arith;
{$mode delphi}
uses SysUtils, VsPrelude;
var
  a, b, c: Integer;
  by: Byte; w: Word; si: ShortInt; sm: SmallInt;
  l, m: Int64;
  card: Cardinal;
  ok: Boolean;
begin
  // Precedence: * before +, unary minus, parentheses.
  a := 2 + 3 * 4 - 6 div 4; WriteLn(IntToStr(a));
  a := -2 * -3 + (7 - 10) * 2; WriteLn(IntToStr(a));
  // div and mod truncate toward zero.
  a := -7; b := 2;
  WriteLn(IntToStr(a div b) + ' ' + IntToStr(a mod b) + ' ' + IntToStr(7 div -2) + ' ' + IntToStr(7 mod -2));
  // Wrap-around when the value is stored.
  a := MaxInt; a := a + 1; WriteLn(IntToStr(a));
  a := -2147483647; a := a - 2; WriteLn(IntToStr(a));
  a := 65536; a := a * a; WriteLn(IntToStr(a));
  a := 123456789; a := a * 100; WriteLn(IntToStr(a));
  // Narrow types keep their low bits.
  by := 250; by := by + 10; WriteLn(IntToStr(by));
  w := 65535; w := w + 2; WriteLn(IntToStr(w));
  si := 127; si := si + 1; WriteLn(IntToStr(si));
  sm := -32768; sm := sm - 1; WriteLn(IntToStr(sm));
  by := 300 mod 256; WriteLn(IntToStr(by));
  // Bitwise operators and shifts.
  a := $F0F0; b := $0FF0;
  WriteLn(IntToStr(a and b) + ' ' + IntToStr(a or b) + ' ' + IntToStr(a xor b) + ' ' + IntToStr(not a));
  WriteLn(IntToStr(1 shl 10) + ' ' + IntToStr(1024 shr 3) + ' ' + IntToStr($7FFFFFFF shr 30));
  // Int64.
  l := 3000000000; m := l * 3; WriteLn(IntToStr(m));
  l := 9223372036854775807; l := l + 1; WriteLn(IntToStr(l));
  m := -l div 7; WriteLn(IntToStr(m) + ' ' + IntToStr(m mod 1000));
  l := 1; l := l shl 40; WriteLn(IntToStr(l));
  // Cardinal.
  card := 4000000000; WriteLn(IntToStr(card));
  card := 0; card := card - 1; WriteLn(IntToStr(card));
  // Booleans, comparisons, short-circuit evaluation.
  a := 0;
  ok := (a <> 0) and (10 div a > 1); if not ok then WriteLn('short and');
  ok := (a = 0) or (10 div a > 1); if ok then WriteLn('short or');
  ok := (3 < 4) xor (5 > 6); if ok then WriteLn('xor');
  c := 5;
  if (c >= 5) and (c <= 5) and not (c > 5) then WriteLn('range');
  WriteLn(IntToStr(Ord(True)) + IntToStr(Ord(False)) + IntToStr(Ord(c > 2)));
  // Built-ins on ordinals.
  WriteLn(IntToStr(Abs(-17)) + ' ' + IntToStr(Sqr(12)) + ' ' + IntToStr(Succ(9)) + ' ' + IntToStr(Pred(9)));
  if Odd(7) and not Odd(8) then WriteLn('odd');
  a := 10; Inc(a); Inc(a, 5); Dec(a, 3); Dec(a); WriteLn(IntToStr(a));
  l := 5; Inc(l, 10000000000); WriteLn(IntToStr(l));
  by := 255; Inc(by); WriteLn(IntToStr(by));
  WriteLn(IntToStr(High(Integer)) + ' ' + IntToStr(Low(Integer)) + ' ' + IntToStr(High(Byte)) + ' ' + IntToStr(Low(ShortInt)));
  WriteLn(IntToStr(High(Int64)));
  WriteLn(IntToHex(255, 4) + ' ' + IntToHex(-1, 2) + ' ' + IntToHex(3000000000, 10));
end.
