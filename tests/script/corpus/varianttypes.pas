program VariantTypes;
{$mode delphi}
uses SysUtils, Variants;
type
  TSlot = record
    Name: String;
    Value: Variant;
  end;
var
  v, w: Variant;
  b: Byte;
  i: Integer;
  c: Char;
  s: String;
  d: Double;
  ok: Boolean;
  big: Int64;
  card: Cardinal;
  slots: array of TSlot;
  list: array[0..2] of Variant;

function Describe(const x: Variant): String;
begin
  case VarType(x) of
    varEmpty: Result := 'empty';
    varNull: Result := 'null';
    varBoolean: Result := 'boolean';
    varString: Result := 'string ' + x;
    varDouble: Result := 'double ' + VarToStr(x);
  else
    Result := 'number ' + IntToStr(VarType(x)) + ' ' + VarToStr(x);
  end;
end;

begin
  // The type a value brings with it.
  v := 5; WriteLn(Describe(v));
  v := 300; WriteLn(Describe(v));
  v := 100000; WriteLn(Describe(v));
  b := 5; v := b; WriteLn(Describe(v));
  i := -7; v := i; WriteLn(Describe(v));
  big := 1234567890123; v := big; WriteLn(Describe(v));
  card := 4000000000; v := card; WriteLn(Describe(v));
  c := 'x'; v := c; WriteLn(Describe(v));
  v := 'literal'; WriteLn(Describe(v));
  d := 2.5; v := d; WriteLn(Describe(v));
  v := True; WriteLn(Describe(v));
  v := Unassigned; WriteLn(Describe(v));
  v := Null; WriteLn(Describe(v));
  if VarIsNull(v) and not VarIsEmpty(v) then WriteLn('null, not empty');
  WriteLn(Describe(w));
  // Reading a Variant as another type.
  v := True; i := v; s := v; WriteLn(IntToStr(i) + ' ' + s);
  v := 2.5; i := v; WriteLn(IntToStr(i));
  v := 3.5; i := v; WriteLn(IntToStr(i));
  v := '42'; i := v; d := v; WriteLn(IntToStr(i + 1) + ' ' + FloatToStr(d / 4));
  v := 300; b := v; WriteLn(IntToStr(b));
  v := Unassigned; i := v; s := v; WriteLn(IntToStr(i) + '[' + s + ']');
  v := 'true'; ok := v; if ok then WriteLn('true read');
  v := 0; ok := v; if not ok then WriteLn('zero is false');
  // Arithmetic by the values' types.
  v := '12'; w := 3; WriteLn(Describe(v + w));
  v := 'ab'; w := 'cd'; WriteLn(Describe(v + w));
  v := 7; w := 2;
  WriteLn(VarToStr(v / w) + ' ' + VarToStr(v div w) + ' ' + VarToStr(v mod w) + ' ' + VarToStr(v * w - 1) + ' ' + VarToStr(-v));
  v := 2147483647; w := 1; WriteLn(Describe(v + w));
  v := 1.5; WriteLn(Describe(v + 1));
  v := 10; i := v + 5; WriteLn(IntToStr(i));
  // Comparisons.
  v := 10; w := '9';
  if v > w then WriteLn('10 > ''9''');
  if v = 10 then WriteLn('= 10');
  if not (v < 2.5) then WriteLn('not < 2.5');
  v := 'b'; w := 'a';
  if v > w then WriteLn('b > a');
  if v = 'b' then WriteLn('= b');
  if v <> 'c' then WriteLn('<> c');
  // Variants in records and arrays.
  SetLength(slots, 2);
  slots[0].Name := 'count';
  slots[0].Value := 3;
  slots[1].Name := 'title';
  slots[1].Value := 'Setup';
  for i := 0 to 1 do WriteLn(slots[i].Name + '=' + VarToStr(slots[i].Value));
  list[0] := 1; list[1] := 'two'; list[2] := 3.25;
  s := '';
  for i := 0 to 2 do s := s + Describe(list[i]) + '; ';
  WriteLn(s);
  v := list[2] * 4;
  WriteLn(VarToStr(v));
end.
