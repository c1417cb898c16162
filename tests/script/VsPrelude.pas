{ What the script engine has built in and Free Pascal has not, for the differential tests. }
unit VsPrelude;
{$mode delphi}
interface
uses SysUtils;
procedure RaiseException(const Msg: String);
function GetExceptionMessage: String;
function GetArrayLength(const A: array of Integer): Integer;
implementation
procedure RaiseException(const Msg: String);
begin
  raise Exception.Create(Msg);
end;
function GetExceptionMessage: String;
begin
  if ExceptObject is Exception then Result := Exception(ExceptObject).Message else Result := '';
end;
function GetArrayLength(const A: array of Integer): Integer;
begin
  Result := Length(A);
end;
end.
