// The script of the "script" example.

// A check function: True on the first installation, when no earlier one left its key.
function IsFirstInstall: Boolean;
begin
  Result := not RegKeyExists(HKEY_CURRENT_USER, 'Software\Vell Setup Examples\Scripted\Installed');
end;

// A code constant, {code:SettingsName|settings.ini}: the settings file's name on this system.
function SettingsName(Default: String): String;
begin
  if UsingWinNT then
    Result := Default
  else
    Result := ChangeFileExt(Default, '.cfg');
end;

// After the files are installed: the date of the first installation, kept by later ones.
procedure CurStepChanged(CurStep: Integer);
begin
  if (CurStep = csFinished) and IsFirstInstall then
    RegWriteStringValue(HKEY_CURRENT_USER, 'Software\Vell Setup Examples\Scripted\Installed', 'Date',
      GetDateString);
end;
