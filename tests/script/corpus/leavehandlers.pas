program LeaveHandlers;
{$mode delphi}
uses SysUtils, VsPrelude;
var log: String; i: Integer;

procedure ExitInside;
begin
  try
    RaiseException('outer');
  except
    try
      Exit;
    finally
      log := log + '[' + GetExceptionMessage + ']';
    end;
  end;
end;

procedure ExitThrough;
begin
  try
    try
      RaiseException('inner');
    except
      Exit;
    end;
  finally
    log := log + '(' + GetExceptionMessage + ')';
  end;
end;

begin
  ExitInside;
  ExitThrough;
  for i := 1 to 2 do
    try
      RaiseException('loop');
    except
      try
        Break;
      finally
        log := log + '{' + GetExceptionMessage + '}';
      end;
    end;
  WriteLn(log);
end.
