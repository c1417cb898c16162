program FloatErrors;
{$mode delphi}
uses SysUtils;
var
  one, zero, big, z: Double;
  v: Variant;

{ The error of case n, as the handler for its class sees it. }
procedure Provoke(n: Integer);
begin
  try
    case n of
      0: z := one / zero;
      1: z := zero / zero;
      2: z := -one / zero;
      3: z := big + big;
      4: z := big * big;
      5: z := Sqrt(-one);
      6: z := Ln(-one);
      7: z := Ln(zero);
      8: z := big * one + one;
      9: z := Sqrt(zero) + Ln(one);
      10: begin v := one; v := v / zero; end;
    end;
    WriteLn(IntToStr(n) + ' no error: ' + FloatToStr(z));
  except
    on E: EZeroDivide do WriteLn(IntToStr(n) + ' zero divide ' + E.ClassName + ': ' + E.Message);
    on E: EInvalidOp do WriteLn(IntToStr(n) + ' invalid ' + E.ClassName + ': ' + E.Message);
    on E: EMathError do WriteLn(IntToStr(n) + ' math ' + E.ClassName + ': ' + E.Message);
  end;
end;

{ Every floating-point error is an EMathError and so an EExternal. }
procedure Ancestors;
begin
  try
    z := one / zero;
  except
    on E: EExternal do WriteLn('external ' + E.ClassName);
  end;
end;

var
  i: Integer;
begin
  one := 1;
  zero := 0;
  big := 1e308;
  for i := 0 to 10 do Provoke(i);
  Ancestors;
end.
