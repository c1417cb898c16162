program VariantArrays;
{$mode delphi}
uses SysUtils, Variants;
var
  a, b, c: Variant;
  i: Integer;
  s: String;

function Sum(const v: Variant): Integer;
var
  k: Integer;
begin
  Result := 0;
  for k := VarArrayLowBound(v, 1) to VarArrayHighBound(v, 1) do Result := Result + v[k];
end;

procedure Fill(var v: Variant);
begin
  v[VarArrayHighBound(v, 1)] := 'last';
end;

begin
  a := VarArrayOf([1, 'two', 3.5, True]);
  WriteLn(IntToStr(VarArrayLowBound(a, 1)) + '..' + IntToStr(VarArrayHighBound(a, 1)));
  for i := 0 to 3 do WriteLn(VarToStr(a[i]));
  WriteLn(IntToStr(VarType(a)) + ' ' + IntToStr(VarType(a[0])));
  { Items of a typed array take the value converted to their type. }
  b := VarArrayCreate([5, 8], varInteger);
  WriteLn(IntToStr(VarType(b)) + ' ' + IntToStr(VarType(b[5])));
  for i := 5 to 8 do b[i] := i * 10;
  b[6] := '7';
  WriteLn(IntToStr(Sum(b)));
  { A Variant array is a value: a copy is not changed by writes to the original. }
  c := b;
  b[5] := 1000;
  WriteLn(IntToStr(c[5]) + ' ' + IntToStr(b[5]));
  c := VarArrayCreate([0, 1], varVariant);
  WriteLn(IntToStr(VarType(c[0])));
  Fill(c);
  c[0] := VarArrayOf([4, 5]);
  WriteLn(VarToStr(c[1]) + ' ' + VarToStr(c[0][1]));
  if VarIsArray(c) and not VarIsArray(c[1]) then WriteLn('arrays told apart');
  try
    s := VarToStr(b[9]);
  except
    on E: EVariantError do WriteLn('bad index ' + E.ClassName);
  end;
  try
    i := a;
  except
    on E: EVariantError do WriteLn('not a number');
  end;
end.
