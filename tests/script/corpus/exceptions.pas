program Exceptions;
{$mode delphi}
uses SysUtils, VsPrelude;
var
  log: String;
  i, n: Integer;

procedure Fail(const msg: String);
begin
  RaiseException(msg);
end;

function Safe(x: Integer): Integer;
begin
  try
    if x < 0 then Fail('negative ' + IntToStr(x));
    Result := x * 2;
  except
    log := log + '[' + GetExceptionMessage + ']';
    Result := -1;
  end;
end;

function WithFinally(x: Integer): Integer;
begin
  Result := 0;
  try
    if x = 1 then Exit;
    Result := x;
  finally
    log := log + '(finally ' + IntToStr(x) + ')';
  end;
  log := log + '(after ' + IntToStr(x) + ')';
end;

procedure Nested;
begin
  try
    try
      Fail('inner');
    finally
      log := log + '<f1>';
    end;
  except
    log := log + '<caught ' + GetExceptionMessage + '>';
    try
      Fail('second');
    except
      log := log + '<' + GetExceptionMessage + '>';
    end;
  end;
end;

procedure Reraise;
begin
  try
    Fail('again');
  except
    log := log + '{';
    raise;
  end;
end;

begin
  WriteLn(IntToStr(Safe(5)) + ' ' + IntToStr(Safe(-3)) + ' ' + log);
  log := '';
  WriteLn(IntToStr(WithFinally(1)) + IntToStr(WithFinally(7)) + ' ' + log);
  log := '';
  Nested;
  WriteLn(log);
  log := '';
  try
    Reraise;
  except
    log := log + GetExceptionMessage + '}';
  end;
  WriteLn(log);
  // break and continue leave a finally block through it.
  log := '';
  for i := 1 to 5 do begin
    try
      if i = 2 then Continue;
      if i = 4 then Break;
      log := log + IntToStr(i);
    finally
      log := log + 'f';
    end;
  end;
  WriteLn(log);
  // Leaving through a finally block that has loops of its own.
  log := '';
  n := 0;
  for i := 1 to 3 do begin
    try
      if i = 2 then Continue;
      if i = 3 then Break;
      log := log + 'b' + IntToStr(i);
    finally
      while n < 2 do begin
        n := n + 1;
        log := log + 'w';
      end;
      n := 0;
      log := log + 'f';
    end;
  end;
  WriteLn(log);
  // An exception unwinds through several calls and loops.
  n := 0;
  try
    for i := 1 to 10 do begin
      n := n + i;
      if n > 20 then Fail('over ' + IntToStr(n));
    end;
  except
    WriteLn(GetExceptionMessage);
  end;
  // Division by zero is an exception the script can catch.
  n := 0;
  try
    i := 10 div n;
    WriteLn('not reached');
  except
    WriteLn('caught division');
  end;
  try
    try
      Fail('outer');
    finally
      WriteLn('cleanup');
    end;
  except
    WriteLn('handled ' + GetExceptionMessage);
  end;
end.
