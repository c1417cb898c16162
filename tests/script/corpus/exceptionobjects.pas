program ExceptionObjects;
{$mode delphi}
uses SysUtils;
var
  Kept: Exception;

{ An exception object handed to a routine, which reads it. }
function Describe(E: Exception): String;
begin
  Result := E.ClassName + ': ' + E.Message;
end;

{ A function may make the object that its caller raises. }
function Failure(const What: String; Code: Integer): EConvertError;
begin
  Result := EConvertError.CreateFmt('%s failed with %d', [What, Code]);
end;

procedure RaiseMade;
var
  E: Exception;
begin
  E := Exception.Create('made first');
  E.Message := E.Message + ', raised later';
  raise E;
end;

{ A handler that changes the message and raises the exception again: the outer handler sees the
  new message and the class it had. }
procedure Rewrap;
begin
  try
    try
      raise Failure('reading', 7);
    except
      on E: EConvertError do begin
        E.Message := 'while loading: ' + E.Message;
        raise;
      end;
    end;
  except
    on E: Exception do WriteLn('outer ' + Describe(E));
  end;
end;

procedure Compare;
var
  A, B: Exception;
begin
  A := EInvalidOp.Create('a');
  B := A;
  if A = B then WriteLn('same object');
  if A is EMathError then WriteLn('an EMathError');
  if not (A is EConvertError) then WriteLn('not an EConvertError');
  B := nil;
  if B = nil then WriteLn('B is nil');
  if Assigned(A) then WriteLn('A assigned');
  A.Free;
end;

begin
  try
    RaiseMade;
  except
    on E: Exception do WriteLn(Describe(E));
  end;
  Rewrap;
  try
    raise Failure('parsing', 3);
  except
    on E: EConvertError do WriteLn('convert ' + E.Message);
  end;
  { One that is never raised is the program's to free. }
  Kept := EAbort.Create('kept');
  WriteLn(Describe(Kept));
  Kept.Free;
  Compare;
  { The handled exception of an engine error is an object as well. }
  try
    WriteLn(IntToStr(StrToInt('zz')));
  except
    on E: EConvertError do begin
      Kept := E;
      WriteLn('handled ' + Kept.ClassName);
    end;
  end;
end.
