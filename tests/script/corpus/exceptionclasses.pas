program ExceptionClasses;
{$mode delphi}
uses SysUtils, Classes;
var
  i, zero: Integer;
  x, fzero: Double;
  log: String;

{ Which handler takes the error of case n, and the class it sees. }
procedure Provoke(n: Integer);
begin
  try
    case n of
      0: i := 10 div zero;
      1: i := 10 mod zero;
      2: x := 1 / fzero;
      3: raise EConvertError.Create('made');
      4: Abort;
      5: i := StrToInt('zz'); { the message is Delphi's, not Free Pascal's }
      6: raise EStringListError.CreateFmt('List index out of bounds (%d)', [5]);
      13: raise EListError.Create('list');
      7: raise EInvalidOp.Create('by hand');
      8: raise EAccessViolation.Create('nil');
      9: raise Exception.Create('plain');
      10: raise EOverflow.Create('too big');
      11: raise ERangeError.Create('out');
      12: raise EVariantError.Create('variant');
    end;
    WriteLn(IntToStr(n) + ' no error');
  except
    on E: EMathError do WriteLn(IntToStr(n) + ' math ' + E.ClassName);
    on E: EIntError do WriteLn(IntToStr(n) + ' int ' + E.ClassName);
    on E: EListError do WriteLn(IntToStr(n) + ' list ' + E.ClassName + ': ' + E.Message);
    on E: EConvertError do WriteLn(IntToStr(n) + ' convert ' + E.ClassName);
    on E: EExternal do WriteLn(IntToStr(n) + ' external ' + E.ClassName + ': ' + E.Message);
    on E: EAbort do WriteLn(IntToStr(n) + ' aborted');
    on E: Exception do WriteLn(IntToStr(n) + ' other ' + E.ClassName + ': ' + E.Message);
  end;
end;

{ A handler that does not fit lets the exception go on to an outer one. }
procedure Outer;
begin
  try
    try
      raise EConvertError.Create('passes');
    except
      on E: EMathError do WriteLn('wrong handler');
    end;
  except
    on E: EConvertError do WriteLn('outer ' + E.ClassName + ': ' + E.Message);
  end;
end;

{ raise in a handler raises the handled exception again, its class kept. }
procedure Again;
begin
  try
    try
      i := 1 div zero;
    except
      on E: EDivByZero do begin log := log + 'first '; raise; end;
    end;
  except
    on E: EIntError do log := log + 'then ' + E.ClassName;
  end;
  WriteLn(log);
end;

begin
  zero := 0;
  fzero := 0;
  for i := 0 to 13 do Provoke(i);
  Outer;
  Again;
end.
