program OnHandler;
{$mode delphi}
uses SysUtils, VsPrelude;
begin
  try
    RaiseException('x');
  except
    on E: Exception do WriteLn(E.Message);
    on E: NoSuchClass do WriteLn('never');
  end;
end.
