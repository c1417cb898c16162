program CurrencyValues;
{$mode delphi}
uses SysUtils, Variants;
const
  Price: Currency = 19.99;
  Half = 0.00005;
type
  TLine = record
    Qty: Integer;
    Each: Currency;
  end;
var
  c, d, total: Currency;
  i: Integer;
  big: Int64;
  x: Double;
  v: Variant;
  ch: Char;
  lines: array of TLine;
begin
  { Literals and constants round to four places, a half to the even neighbour. }
  c := 1.00005; d := 1.00015;
  WriteLn(CurrToStr(c) + ' ' + CurrToStr(d) + ' ' + CurrToStr(Half) + ' ' + CurrToStr(Price));
  c := 2.00025; WriteLn(CurrToStr(c));
  { Exact sums where Double is not. }
  c := 0;
  for i := 1 to 10 do c := c + 0.1;
  if c = 1 then WriteLn('ten tenths are one');
  x := 0;
  for i := 1 to 10 do x := x + 0.1;
  if x <> 1 then WriteLn('not so in Double');
  { Products round to four places; integers scale. }
  c := 1.2345; d := 2.5;
  WriteLn(CurrToStr(c * d) + ' ' + CurrToStr(c * 3) + ' ' + CurrToStr(3 * c) + ' ' + CurrToStr(c + 1) + ' ' + CurrToStr(1 - c));
  c := 0.0003; d := 0.5; WriteLn(CurrToStr(c * d) + ' ' + CurrToStr(-c * d));
  c := 0.0001; WriteLn(CurrToStr(c * d));
  { Division, then stored as Currency. }
  c := 10; d := 3; c := c / d; WriteLn(CurrToStr(c));
  c := 7; i := 2; c := c / i; WriteLn(CurrToStr(c));
  { Round and Trunc: the even neighbour at a half. }
  c := 2.5; d := 3.5;
  WriteLn(IntToStr(Round(c)) + ' ' + IntToStr(Round(d)) + ' ' + IntToStr(Round(-c)) + ' ' + IntToStr(Trunc(-d)) + ' ' + IntToStr(Trunc(d)));
  c := 2.5001; WriteLn(IntToStr(Round(c)) + ' ' + IntToStr(Round(-c)));
  { The extremes of the range. }
  big := 922337203685477; c := big; WriteLn(CurrToStr(c));
  c := c + StrToCurr('0.5807'); WriteLn(CurrToStr(c) + ' ' + CurrToStr(-c));
  { Comparisons with integers and with Currency. }
  c := 5; i := 5; d := 5.0001;
  if (c = i) and (d > i) and (c < d) and not (c <> 5) and (d >= 5) then WriteLn('compare');
  { Conversions to text and Double. }
  c := -1234.5678;
  x := c;
  WriteLn(FloatToStr(c) + ' ' + Format('%.2f %.4f %.1f', [c, c, x]) + ' ' + FloatToStr(x));
  WriteLn(CurrToStr(Abs(c)) + ' ' + CurrToStr(Sqr(d)) + ' ' + CurrToStr(-c));
  x := 0.125; c := x; WriteLn(CurrToStr(c));
  c := StrToCurr('12.34567'); WriteLn(CurrToStr(c));
  { A Variant holds Currency as such. }
  c := 12.5;
  v := c;
  WriteLn(IntToStr(VarType(v)) + ' ' + VarToStr(v));
  v := v + 1;
  WriteLn(IntToStr(VarType(v)) + ' ' + VarToStr(v));
  v := v * c;
  d := v;
  WriteLn(CurrToStr(d));
  v := '3.25'; d := v; WriteLn(CurrToStr(d));
  { A Variant read as Char. }
  v := 'Q'; ch := v; WriteLn(ch);
  v := 7; ch := v; WriteLn(ch);
  { An array of records updated in a loop. }
  SetLength(lines, 3);
  for i := 0 to 2 do begin lines[i].Qty := i + 1; lines[i].Each := Price * (i + 1); end;
  total := 0;
  for i := 0 to High(lines) do total := total + lines[i].Each * lines[i].Qty;
  WriteLn(CurrToStr(total));
end.
