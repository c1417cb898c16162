program Wrapping;
{$mode delphi}
uses SysUtils, VsPrelude;
// Stores into Cardinal, Byte and Word wrap round whatever the operation; Boolean casts keep the
// low byte; a store into an array inside a for-in loop over an array.
function YesNo(B: Boolean): String;
begin
  if B then Result := 'TRUE' else Result := 'FALSE';
end;

var
  C: Cardinal;
  B: Byte;
  W: Word;
  X: Int64;
  I: Integer;
  A, D: array of Integer;
  S: array[0..2] of Integer;
begin
  C := 0; Dec(C); X := C; WriteLn(IntToStr(X));
  C := 4294967295; Inc(C); X := C; WriteLn(IntToStr(X));
  C := 5; Dec(C, 10); X := C; WriteLn(IntToStr(X));
  C := 4294967290; Inc(C, 10); X := C; WriteLn(IntToStr(X));
  C := 0; C := C - 1; X := C; WriteLn(IntToStr(X));
  C := 0; C := Pred(C); X := C; WriteLn(IntToStr(X));
  C := 4294967295; C := Succ(C); X := C; WriteLn(IntToStr(X));
  B := 0; Dec(B); WriteLn(IntToStr(B));
  B := 250; Inc(B, 10); WriteLn(IntToStr(B));
  W := 0; Dec(W, 2); WriteLn(IntToStr(W));
  I := 256; WriteLn(YesNo(Boolean(I)));
  I := 257; WriteLn(YesNo(Boolean(I)));
  X := $FFFFFFFFFFFFFF00; WriteLn(YesNo(Boolean(X)));
  X := $100000001; WriteLn(YesNo(Boolean(X)));
  WriteLn(YesNo(Boolean(512)));
  SetLength(A, 2); SetLength(D, 1);
  A[0] := 3; A[1] := 4;
  for I in A do D[0] := I;
  WriteLn(IntToStr(D[0]));
  for I in S do S[0] := S[0] + 1;
  WriteLn(IntToStr(S[0]));
  for I in A do begin
    D[0] := D[0] + I;
    S[1] := I;
  end;
  WriteLn(IntToStr(D[0]) + ' ' + IntToStr(S[1]));
  WriteLn('done');
end.
