program Handlers;
{$mode delphi}
uses SysUtils, VsPrelude;
var
  log: String;
  i, n: Integer;

procedure Fail(const msg: String);
begin
  RaiseException(msg);
end;

// A handler that handles another exception first and then raises its own again.
procedure NestedReraise;
begin
  try
    Fail('outer');
  except
    try
      Fail('inner');
    except
      log := log + '[' + GetExceptionMessage + ']';
    end;
    log := log + '(' + GetExceptionMessage + ')';
    raise;
  end;
end;

// Raise again from inside an inner handler: the inner exception goes on.
procedure ReraiseInner;
begin
  try
    Fail('first');
  except
    try
      Fail('second');
    except
      raise;
    end;
  end;
end;

// A new exception raised inside a handler replaces the one being handled.
procedure RaiseInHandler;
begin
  try
    Fail('old');
  except
    Fail('new from ' + GetExceptionMessage);
  end;
end;

function ExitFromHandler: Integer;
begin
  Result := 1;
  try
    Fail('leaving');
  except
    Result := 2;
    Exit;
  end;
  Result := 3;
end;

begin
  try
    NestedReraise;
  except
    on E: Exception do log := log + '{' + E.Message + '}';
  end;
  WriteLn(log);
  try
    ReraiseInner;
  except
    on E: Exception do WriteLn('got ' + E.Message);
  end;
  try
    RaiseInHandler;
  except
    on Exception do WriteLn('anonymous ' + GetExceptionMessage);
  end;
  // Leaving handlers by exit and break keeps the outer exception in view.
  try
    Fail('kept');
  except
    n := ExitFromHandler;
    WriteLn(IntToStr(n) + ' ' + GetExceptionMessage);
    for i := 1 to 3 do
      try
        Fail('loop ' + IntToStr(i));
      except
        if i = 2 then Break;
      end;
    WriteLn(IntToStr(i) + ' ' + GetExceptionMessage);
  end;
  // After a handler there is no exception any more.
  WriteLn('[' + GetExceptionMessage + ']');
  // An exception from a finally block run for another exception.
  try
    try
      Fail('body');
    finally
      try
        Fail('in finally');
      except
        on E: Exception do WriteLn('finally caught ' + E.Message);
      end;
    end;
  except
    on E: Exception do WriteLn('then ' + E.Message);
  end;
  // Division by zero and failed conversions are Exceptions too.
  n := 0;
  try
    i := 5 div n;
  except
    on E: Exception do WriteLn('division caught');
  end;
  try
    i := StrToInt('abc');
  except
    on E: Exception do WriteLn('conversion caught');
  end;
  // Handlers with an else part and several handlers: the first that fits runs.
  try
    Fail('several');
  except
    on E: Exception do WriteLn('first ' + E.Message);
    on E: Exception do WriteLn('second ' + E.Message);
  else
    WriteLn('else');
  end;
  // Handlers by class: the first that fits takes the exception, else it goes on.
  n := 0;
  for i := 1 to 3 do
    try
      try
        case i of
          1: n := StrToInt('abc');
          2: n := 10 div n;
          3: Fail('plain');
        end;
      except
        on E: EConvertError do WriteLn('convert: ' + E.ClassName);
        on E: EDivByZero do WriteLn('divide: ' + E.ClassName);
      end;
    except
      on E: Exception do WriteLn('outer: ' + E.ClassName + ' ' + E.Message);
    end;
  try
    n := 1 div n;
  except
    on EConvertError do WriteLn('not this one');
    on E: EIntError do WriteLn('an integer error');
  else
    WriteLn('not the else');
  end;
  try
    try
      raise Exception.CreateFmt('formatted %d-%s', [7, 'x']);
    except
      on E: Exception do begin
        WriteLn('caught ' + E.Message);
        raise;
      end;
    end;
  except
    on E: Exception do WriteLn('raised again: ' + E.Message);
  end;
  try
    try
      Fail('deep');
    except
      on E: Exception do begin
        log := E.Message;
        raise;
      end;
    end;
  except
    WriteLn('again ' + log + ' ' + GetExceptionMessage);
  end;
end.
