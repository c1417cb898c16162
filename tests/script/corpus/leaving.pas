program Leaving;
{$mode delphi}
uses SysUtils, VsPrelude;
type TR = record A, B: Integer; end;
var r: TR; log: String; arr: array of Integer; i: Integer;

function FirstBig(const v: array of Integer): Integer;
var e: Integer;
begin
  Result := -1;
  for e in v do
    if e > 10 then Exit(e);
end;

procedure Work(n: Integer);
  procedure Check(k: Integer);
  begin
    if k = 3 then RaiseException('bad ' + IntToStr(k + n));
    log := log + IntToStr(k);
  end;
var k: Integer;
begin
  for k := 1 to 5 do
    try
      Check(k);
    except
      on E: Exception do begin
        log := log + '[' + E.Message + ']';
        if k = 4 then Exit;
      end;
    end;
end;

function WithExit(var x: TR): Integer;
begin
  with x do begin
    A := 5;
    if A = 5 then begin Result := A + B; Exit; end;
    B := 100;
  end;
  Result := -1;
end;

begin
  SetLength(arr, 4); arr[0] := 3; arr[1] := 12; arr[2] := 40;
  WriteLn(IntToStr(FirstBig(arr)) + IntToStr(FirstBig([1, 2])));
  Work(10);
  WriteLn(log);
  r.B := 2;
  WriteLn(IntToStr(WithExit(r)) + IntToStr(r.B));
  log := '';
  for i in arr do
    try
      if i = 12 then Continue;
      if i = 40 then Break;
      log := log + IntToStr(i);
    finally
      log := log + '.';
    end;
  WriteLn(log);
end.
