{ The script of the script pages example: after the folder page it asks for the user's name and
  two choices on pages of its own, shows its progress while it "checks" the folder, and writes
  the answers into settings.txt once the files are installed. The answers are kept with the
  uninstall registration, so the next installation offers them again. }

var
  UserName: String;
  Options: TArrayOfString;

function InitializeSetup: Boolean;
begin
  UserName := GetPreviousData('UserName', GetUserNameString);
  SetArrayLength(Options, 2);
  Options[0] := GetPreviousData('Shortcuts', '1');
  Options[1] := GetPreviousData('Updates', '0');
  Result := True;
end;

function AskQuestions: Boolean;
var
  Prompts: TArrayOfString;
  I: Integer;
begin
  ScriptDlgPageSetCaption('About you');
  ScriptDlgPageSetSubCaption1('A few questions before the files are installed.');
  ScriptDlgPageSetSubCaption2('Please answer, then click Next.');
  Result := InputQuery('Your name:', UserName);
  if Result then begin
    SetArrayLength(Prompts, 2);
    Prompts[0] := 'Remember my window positions';
    Prompts[1] := 'Look for updates every week';
    Result := InputOptionArray(Prompts, Options, False, False);
  end;
  if Result then
    for I := 0 to 4 do
      OutputProgress('Checking the folder...', WizardDirValue, I, 4);
  ScriptDlgPageClose(True);
end;

function NextButtonClick(CurPage: Integer): Boolean;
begin
  Result := True;
  if CurPage = wpSelectDir then Result := AskQuestions;
end;

procedure CurStepChanged(CurStep: Integer);
var
  Lines: TArrayOfString;
begin
  if CurStep = csFinished then begin
    SetArrayLength(Lines, 3);
    Lines[0] := 'Name=' + UserName;
    Lines[1] := 'RememberPositions=' + Options[0];
    Lines[2] := 'WeeklyUpdates=' + Options[1];
    SaveStringsToFile(AddBackslash(WizardDirValue) + 'settings.txt', Lines, False);
  end;
end;

procedure RegisterPreviousData(PreviousDataKey: Integer);
begin
  SetPreviousData(PreviousDataKey, 'UserName', UserName);
  SetPreviousData(PreviousDataKey, 'Shortcuts', Options[0]);
  SetPreviousData(PreviousDataKey, 'Updates', Options[1]);
end;
