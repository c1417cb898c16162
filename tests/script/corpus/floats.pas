program Floats;
{$mode delphi}
uses SysUtils, VsPrelude;
var
  x, y: Double;
  e: Extended;
  sg: Single;
  i: Integer;
  l: Int64;
begin
  x := 1.5; y := 2;
  WriteLn(Format('%.3f %.3f %.3f %.3f', [x + y, x - y, x * y, x / y]));
  WriteLn(Format('%.2f', [7 / 2]) + ' ' + Format('%.4f', [1 / 3]));
  i := 7;
  x := i / 2 + 0.25;
  WriteLn(Format('%.2f', [x]));
  WriteLn(IntToStr(Round(2.5)) + IntToStr(Round(3.5)) + IntToStr(Round(-2.5)) + ' ' + IntToStr(Trunc(-7.9)) + ' ' + IntToStr(Round(7.6)));
  l := Trunc(1e12 + 0.5);
  WriteLn(IntToStr(l));
  e := Sqrt(2);
  WriteLn(Format('%.6f', [e]));
  WriteLn(Format('%.3f', [Abs(-4.25)]) + ' ' + Format('%.1f', [Sqr(1.5)]) + ' ' + Format('%.2f', [Int(3.75)]) + ' ' + Format('%.2f', [Frac(3.75)]));
  sg := 0.1;
  WriteLn(Format('%.9f', [sg]));
  if (x > 3) and (x < 4) and (x <> 3.5) then WriteLn('compare');
  x := 0;
  for i := 1 to 10 do x := x + 0.1;
  WriteLn(Format('%.10f', [x]));
  WriteLn(FloatToStr(0.5) + ' ' + FloatToStr(100) + ' ' + FloatToStr(-1.25) + ' ' + FloatToStr(1e20) + ' ' + FloatToStr(1.5e-7));
  WriteLn(Format('[%8.3f] [%-8.2f] [%.2f] [%.0f] [%.1f]', [3.14159, 2.5, -0.004, 2.5, 0.05]));
  WriteLn(Format('%d %5d %-5d| %x %s %%', [42, 7, 7, 255, 'str']));
  WriteLn(Format('%.5d %3s|%-3s|', [42, 'a', 'b']));
end.
