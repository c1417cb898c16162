program VarArgs;
{$mode delphi}
uses SysUtils;
type
  TPair = record
    Sum: Integer;
    Text: String;
  end;
  TOuter = record
    Inner: TPair;
    List: array[0..2] of Integer;
  end;
var
  P, Q: TPair;
  A: array[0..1] of Integer;
  O, Snapshot: TOuter;
  D: array of TPair;

// Two var arguments that lie in the same record or array both reach it.
procedure Fill(var n: Integer; var s: String);
begin
  n := n + 9;
  s := 'filled';
end;

procedure Swap(var x, y: Integer);
var
  t: Integer;
begin
  t := x;
  x := y;
  y := t;
end;

// A copy taken while a var parameter refers into the record keeps the old value.
procedure CopyThenWrite(var x: Integer);
begin
  Snapshot := O;
  x := 500;
  Snapshot.List[0] := Snapshot.List[0] + 1;
end;

// The variable a var parameter refers to is written directly too.
procedure Alias(var x: Integer);
begin
  P.Sum := 70;
  x := x + 1;
end;

procedure Locals;
var
  R: TPair;
  B: array[0..1] of Integer;
begin
  R.Sum := 0;
  Fill(R.Sum, R.Text);
  B[0] := 1;
  B[1] := 2;
  Swap(B[0], B[1]);
  WriteLn(IntToStr(R.Sum) + R.Text + IntToStr(B[0]) + IntToStr(B[1]));
end;

begin
  Fill(P.Sum, P.Text);
  A[0] := 1;
  A[1] := 2;
  Swap(A[0], A[1]);
  WriteLn(IntToStr(P.Sum) + P.Text + IntToStr(A[0]) + IntToStr(A[1]));
  Locals;
  O.List[0] := 1;
  O.List[1] := 2;
  Swap(O.List[0], O.List[1]);
  Fill(O.Inner.Sum, O.Inner.Text);
  WriteLn(IntToStr(O.List[0]) + IntToStr(O.List[1]) + ' ' + IntToStr(O.Inner.Sum) + O.Inner.Text);
  CopyThenWrite(O.List[2]);
  WriteLn(IntToStr(O.List[2]) + ' ' + IntToStr(Snapshot.List[2]) + ' ' + IntToStr(O.List[0]) + IntToStr(Snapshot.List[0]));
  Alias(P.Sum);
  WriteLn(IntToStr(P.Sum));
  Q := P;
  Fill(Q.Sum, Q.Text);
  WriteLn(IntToStr(P.Sum) + ' ' + IntToStr(Q.Sum));
  SetLength(D, 2);
  Fill(D[1].Sum, D[1].Text);
  Swap(D[0].Sum, D[1].Sum);
  WriteLn(IntToStr(D[0].Sum) + D[1].Text + IntToStr(D[1].Sum));
end.
