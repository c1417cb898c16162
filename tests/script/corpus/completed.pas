program Completed;
{$mode delphi}
uses SysUtils, VsPrelude;
// Constructs of the language: a set constructor as a left operand, a character of a string
// constant, a nested routine assigning its enclosing function's result, enumerations with
// values, typed constants of an anonymous subrange, SizeOf and an array constructor assigned to
// a dynamic array.
type
  TE = (eA = 1, eB, eC = 10, eD);
  TR = record
    A: Integer;
    B: Byte;
  end;
  TPair = record
    B: Byte;
    L: Int64;
  end;
  TSmall = 1..4;
const
  Hello = 'hello';
  Quarter: 1..4 = 2;
  Big: 100..1000 = 999;
var
  S, K: set of Byte;
  C: Char;
  E: TE;
  I: Integer;
  A, B: array of Integer;
  R: TR;
  Arr: array[1..5] of Word;
  T: String;

function Outer(N: Integer): Integer;
  procedure Inner;
  begin
    Outer := N * 10;
  end;
  function Deeper: Integer;
    procedure Deepest;
    begin
      Outer := N + 1;
    end;
  begin
    Deepest;
    Deeper := 0;
  end;
begin
  Outer := 1;
  Inner;
  if N > 2 then Deeper;
end;

function Show(const X: array of Integer): String;
var
  J: Integer;
begin
  Result := '';
  for J := 0 to High(X) do Result := Result + IntToStr(X[J]) + ' ';
end;

begin
  K := [3, 200];
  S := [1, 2] + K;
  T := '';
  for I := 0 to 255 do if I in S then T := T + IntToStr(I) + ' ';
  WriteLn(T);
  S := [5] * [5, 6] + [7];
  T := '';
  for I := 0 to 255 do if I in S then T := T + IntToStr(I) + ' ';
  WriteLn(T);
  C := Hello[2]; WriteLn(C);
  I := 5; C := Hello[I]; WriteLn(C);
  WriteLn(IntToStr(Outer(1)) + ' ' + IntToStr(Outer(3)));
  E := eB; WriteLn(IntToStr(Ord(E)) + ' ' + IntToStr(Ord(eC)) + ' ' + IntToStr(Ord(eD)) + ' ' + IntToStr(Ord(High(TE))) + ' ' + IntToStr(Ord(Low(TE))));
  if E < eC then WriteLn('ordered');
  WriteLn(IntToStr(Quarter) + ' ' + IntToStr(Big));
  WriteLn(IntToStr(SizeOf(Integer)) + ' ' + IntToStr(SizeOf(Byte)) + ' ' + IntToStr(SizeOf(Word)) + ' ' + IntToStr(SizeOf(Int64)) + ' ' +
          IntToStr(SizeOf(Cardinal)) + ' ' + IntToStr(SizeOf(Char)) + ' ' + IntToStr(SizeOf(Boolean)) + ' ' + IntToStr(SizeOf(Double)) + ' ' +
          IntToStr(SizeOf(Currency)) + ' ' + IntToStr(SizeOf(TSmall)) + ' ' + IntToStr(SizeOf(TE)));
  WriteLn(IntToStr(SizeOf(R)) + ' ' + IntToStr(SizeOf(TPair)) + ' ' + IntToStr(SizeOf(Arr)) + ' ' + IntToStr(SizeOf(I)));
  A := [0, 0, 7, 0];
  WriteLn(IntToStr(Length(A)) + ' ' + Show(A));
  B := A;
  A := [];
  WriteLn(IntToStr(Length(A)) + ' ' + IntToStr(Length(B)));
end.
