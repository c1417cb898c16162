program CurrencyExact;
{$mode delphi}
uses SysUtils, VsPrelude;
// Currency is exact to four places over the whole Int64 range: literals, StrToCurr and CurrToStr.
const
  Lowest = -922337203685477.5807;
var
  C, D: Currency;
begin
  C := 92233720368547.7581; WriteLn(CurrToStr(C));
  C := StrToCurr('1234567890123.4567'); WriteLn(CurrToStr(C));
  C := StrToCurr('922337203685477.5807'); WriteLn(CurrToStr(C));
  C := StrToCurr('-922337203685477.5807'); WriteLn(CurrToStr(C));
  C := Lowest; WriteLn(CurrToStr(C));
  C := 922337203685477.5807; WriteLn(CurrToStr(C));
  C := StrToCurr('0.00005'); WriteLn(CurrToStr(C));
  C := StrToCurr('0.00015'); WriteLn(CurrToStr(C));
  C := StrToCurr('1.23456'); WriteLn(CurrToStr(C));
  C := StrToCurr('  12.5  '); WriteLn(CurrToStr(C));
  C := StrToCurr('1e3'); WriteLn(CurrToStr(C));
  C := StrToCurr('-0.0001'); WriteLn(CurrToStr(C));
  D := 0.0001; C := 92233720368547.7580 + D; WriteLn(CurrToStr(C));
  C := -92233720368547.7581; WriteLn(CurrToStr(C));
  try
    C := StrToCurr('922337203685477.5808');
    WriteLn(CurrToStr(C));
  except
    on E: EConvertError do WriteLn('EConvertError');
  end;
  try
    C := StrToCurr('1.2.3');
    WriteLn(CurrToStr(C));
  except
    on E: EConvertError do WriteLn('EConvertError');
  end;
end.
