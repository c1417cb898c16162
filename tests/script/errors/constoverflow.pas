program ConstOverflow;
{$mode delphi}
uses SysUtils;
const
  Big = $100000000;
  Fits = Big * $7FFFFFFF;
  TooBig = Big * Big;
begin
  WriteLn(IntToStr(Fits + TooBig));
end.
