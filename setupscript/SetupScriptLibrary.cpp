#include "setupscript/SetupScriptLibrary.h"

#include <cctype>

#include "script/ScriptBuiltins.h"
#include "script/ScriptErrors.h"

namespace vs::script {

const std::vector<TLibraryFunction>& SetupLibraryFunctions()
{
    // The declarations are the script interface itself: kept character for character.
    static const std::vector<TLibraryFunction> functions = {
    {TLibraryGroup::ScriptDlg, "procedure ScriptDlgPageOpen;"},
    {TLibraryGroup::ScriptDlg, "procedure ScriptDlgPageSetCaption(const Caption: String);"},
    {TLibraryGroup::ScriptDlg, "procedure ScriptDlgPageSetSubCaption1(const SubCaption1: String);"},
    {TLibraryGroup::ScriptDlg, "procedure ScriptDlgPageSetSubCaption2(const SubCaption2: String);"},
    {TLibraryGroup::ScriptDlg, "procedure ScriptDlgPageShowBackButton(const Show: Boolean);"},
    {TLibraryGroup::ScriptDlg, "function InputDir(const AppendDir: String; var Value: String): Boolean;"},
    {TLibraryGroup::ScriptDlg, "function InputFile(const Prompt, Filter, DefaultExtension: string; var Value: string): Boolean;"},
    {TLibraryGroup::ScriptDlg, "function InputFileArray(const Prompts, Filters, DefaultExtensions: TArrayOfString; var Values: TArrayOfString): Boolean;"},
    {TLibraryGroup::ScriptDlg, "function InputQuery(const Prompt: String; var Value: String): Boolean;"},
    {TLibraryGroup::ScriptDlg, "function InputQueryArray(const Prompts: TArrayOfString; var Values: TArrayOfString): Boolean;"},
    {TLibraryGroup::ScriptDlg, "function InputQueryArrayEx(const Prompts: TArrayOfString; const PasswordChars: TArrayOfChar; var Values: TArrayOfString): Boolean;"},
    {TLibraryGroup::ScriptDlg, "function InputOption(const Prompt: String; var Value: String): Boolean;"},
    {TLibraryGroup::ScriptDlg, "function InputOptionArray(const Prompts: TArrayOfString; var Values: TArrayOfString; const Exclusive, ListBox: Boolean): Boolean;"},
    {TLibraryGroup::ScriptDlg, "function OutputMsg(const Msg: String; const WaitUntilClick: Boolean): Boolean;"},
    {TLibraryGroup::ScriptDlg, "function OutputMsgMemo(const Prompt, Msg: String): Boolean;"},
    {TLibraryGroup::ScriptDlg, "procedure OutputProgress(const Msg1, Msg2: String; const Progress, MaxProgress: Longint);"},
    {TLibraryGroup::ScriptDlg, "procedure ScriptDlgPageClearCustom();"},
    {TLibraryGroup::ScriptDlg, "function ScriptDlgPageProcessCustom(): Boolean;"},
    {TLibraryGroup::ScriptDlg, "procedure ScriptDlgPageClose(const FullRestore: Boolean);"},
    {TLibraryGroup::Dialogs, "function BrowseForFolder(const Prompt: String; var Directory: String): Boolean;"},
    {TLibraryGroup::Dialogs, "function GetOpenFileName(const Prompt: String; var FileName: String; const InitialDirectory, Filter, DefaultExtension: String): Boolean;"},
    {TLibraryGroup::MsgBox, "function MsgBox(const Text: String; const Typ: TMsgBoxType; const Buttons: Integer): Integer;"},
    {TLibraryGroup::FilesIniRegistry, "function FileExists(const Name: String): Boolean;"},
    {TLibraryGroup::FilesIniRegistry, "function DirExists(const Name: String): Boolean;"},
    {TLibraryGroup::FilesIniRegistry, "function FileOrDirExists(const Name: String): Boolean;"},
    {TLibraryGroup::FilesIniRegistry, "function GetIniString(const Section, Key, Default, Filename: String): String;"},
    {TLibraryGroup::FilesIniRegistry, "function GetIniInt(const Section, Key: String; const Default, Min, Max: Longint; const Filename: String): Longint;"},
    {TLibraryGroup::FilesIniRegistry, "function GetIniBool(const Section, Key: String; const Default: Boolean; const Filename: String): Boolean;"},
    {TLibraryGroup::FilesIniRegistry, "function IniKeyExists(const Section, Key, Filename: String): Boolean;"},
    {TLibraryGroup::FilesIniRegistry, "function IsIniSectionEmpty(const Section, Filename: String): Boolean;"},
    {TLibraryGroup::FilesIniRegistry, "function SetIniString(const Section, Key, Value, Filename: String): Boolean;"},
    {TLibraryGroup::FilesIniRegistry, "function SetIniInt(const Section, Key: String; const Value: Longint; const Filename: String): Boolean;"},
    {TLibraryGroup::FilesIniRegistry, "function SetIniBool(const Section, Key: String; const Value: Boolean; const Filename: String): Boolean;"},
    {TLibraryGroup::FilesIniRegistry, "procedure DeleteIniEntry(const Section, Key, Filename: String);"},
    {TLibraryGroup::FilesIniRegistry, "procedure DeleteIniSection(const Section, Filename: String);"},
    {TLibraryGroup::FilesIniRegistry, "function GetEnv(const EnvVar: String): String;"},
    {TLibraryGroup::FilesIniRegistry, "function GetCmdTail: String;"},
    {TLibraryGroup::FilesIniRegistry, "function ParamCount: Integer;"},
    {TLibraryGroup::FilesIniRegistry, "function ParamStr(Index: Integer): string;"},
    {TLibraryGroup::FilesIniRegistry, "function AddBackslash(const S: String): String;"},
    {TLibraryGroup::FilesIniRegistry, "function RemoveBackslash(const S: String): String;"},
    {TLibraryGroup::FilesIniRegistry, "function RemoveBackslashUnlessRoot(const S: String): String;"},
    {TLibraryGroup::FilesIniRegistry, "function AddQuotes(const S: String): String;"},
    {TLibraryGroup::FilesIniRegistry, "function RemoveQuotes(const S: String): String;"},
    {TLibraryGroup::FilesIniRegistry, "function GetShortName(const LongName: String): String;"},
    {TLibraryGroup::FilesIniRegistry, "function GetWinDir: String;"},
    {TLibraryGroup::FilesIniRegistry, "function GetSystemDir: String;"},
    {TLibraryGroup::FilesIniRegistry, "function GetTempDir: String;"},
    {TLibraryGroup::FilesIniRegistry, "procedure StringChange(var S: String; const FromStr, ToStr: String);"},
    {TLibraryGroup::FilesIniRegistry, "function StringChangeEx(var S: String; const FromStr, ToStr: String; const SupportDBCS: Boolean): Integer;"},
    {TLibraryGroup::FilesIniRegistry, "procedure GetWindowsVersionEx(var Version: TWindowsVersion);"},
    {TLibraryGroup::FilesIniRegistry, "function UsingWinNT: Boolean;"},
    {TLibraryGroup::FilesIniRegistry, "function FileCopy(const ExistingFile, NewFile: String; const FailIfExists: Boolean): Boolean;"},
    {TLibraryGroup::FilesIniRegistry, "function ConvertPercentStr(var S: String): Boolean;"},
    {TLibraryGroup::FilesIniRegistry, "function RegValueExists(const RootKey: Integer; const SubKeyName, ValueName: String): Boolean;"},
    {TLibraryGroup::FilesIniRegistry, "function RegQueryStringValue(const RootKey: Integer; const SubKeyName, ValueName: String; var ResultStr: String): Boolean;"},
    {TLibraryGroup::FilesIniRegistry, "function RegQueryMultiStringValue(const RootKey: Integer; const SubKeyName, ValueName: String; var ResultStr: String): Boolean;"},
    {TLibraryGroup::FilesIniRegistry, "function RegKeyExists(const RootKey: Integer; const SubKeyName: String): Boolean;"},
    {TLibraryGroup::FilesIniRegistry, "function RegGetSubkeyNames(const RootKey: Integer; const SubKeyName: String; var Names: TArrayOfString): Boolean;"},
    {TLibraryGroup::FilesIniRegistry, "function RegQueryDWordValue(const RootKey: Integer; const SubKeyName, ValueName: String; var ResultDWord: Cardinal): Boolean;"},
    {TLibraryGroup::FilesIniRegistry, "function RegQueryBinaryValue(const RootKey: Integer; const SubKeyName, ValueName: String; var ResultStr: String): Boolean;"},
    {TLibraryGroup::FilesIniRegistry, "function RegWriteStringValue(const RootKey: Integer; const SubKeyName, ValueName, Value: String): Boolean;"},
    {TLibraryGroup::FilesIniRegistry, "function RegWriteMultiStringValue(const RootKey: Integer; const SubKeyName, ValueName, Value: String): Boolean;"},
    {TLibraryGroup::FilesIniRegistry, "function RegWriteDWordValue(const RootKey: Integer; const SubKeyName, ValueName: String; const Value: Cardinal): Boolean;"},
    {TLibraryGroup::FilesIniRegistry, "function RegWriteBinaryValue(const RootKey: Integer; const SubKeyName, ValueName, Value: String): Boolean;"},
    {TLibraryGroup::FilesIniRegistry, "function RegDeleteValue(const RootKey: Integer; const SubKeyName, ValueName: String): Boolean;"},
    {TLibraryGroup::FilesIniRegistry, "function RegDeleteKeyIncludingSubkeys(const RootKey: Integer; const SubkeyName: String): Boolean;"},
    {TLibraryGroup::FilesIniRegistry, "function RegDeleteKeyIfEmpty(const RootKey: Integer; const SubkeyName: String): Boolean;"},
    {TLibraryGroup::FilesIniRegistry, "function IsAdminLoggedOn: Boolean;"},
    {TLibraryGroup::FilesIniRegistry, "function IsPowerUserLoggedOn: Boolean;"},
    {TLibraryGroup::FilesIniRegistry, "function AddPeriod(const S: String): String;"},
    {TLibraryGroup::TempFiles, "function ExtractTemporaryFile(const FileName: String): Boolean;"},
    {TLibraryGroup::InstallOps, "function CheckForMutexes(Mutexes: String): Boolean;"},
    {TLibraryGroup::InstallOps, "procedure DelayDeleteFile(const Filename: String; const Tries: Integer);"},
    {TLibraryGroup::InstallOps, "function DelTree(const Path: String; const IsDir, DeleteFiles, DeleteSubdirsAlso: Boolean): Boolean;"},
    {TLibraryGroup::InstallOps, "function GenerateUniqueName(Path: String; const Extension: String): String;"},
    {TLibraryGroup::InstallOps, "function GetComputerNameString: String;"},
    {TLibraryGroup::InstallOps, "function GetUserNameString: String;"},
    {TLibraryGroup::InstallOps, "procedure IncrementSharedCount(const Filename: String; const AlreadyExisted: Boolean);"},
    {TLibraryGroup::InstallOps, "function DecrementSharedCount(const Filename: String): Boolean;"},
    {TLibraryGroup::InstallOps, "function InstExec(const Filename, Params: String; WorkingDir: String; const WaitUntilTerminated, WaitUntilIdle: Boolean; const ShowCmd: Integer; var ResultCode: Integer): Boolean;"},
    {TLibraryGroup::InstallOps, "function InstShellExec(const Filename, Params: String; WorkingDir: String; const ShowCmd: Integer; var ErrorCode: Integer): Boolean;"},
    {TLibraryGroup::InstallOps, "function Exec(const Filename, Params, WorkingDir: String; const ShowCmd: Integer; const Wait: TExecWait; var ResultCode: Integer): Boolean;"},
    {TLibraryGroup::InstallOps, "function ShellExec(const Verb, Filename, Params, WorkingDir: String; const ShowCmd: Integer; const Wait: TExecWait; var ErrorCode: Integer): Boolean;"},
    {TLibraryGroup::InstallOps, "function ModifyPifFile(const Filename: String; const CloseOnExit: Boolean): Boolean;"},
    {TLibraryGroup::InstallOps, "procedure RegisterServer(const Filename: String; const FailCriticalErrors: Boolean);"},
    {TLibraryGroup::InstallOps, "function UnregisterServer(const Filename: String; const FailCriticalErrors: Boolean): Boolean;"},
    {TLibraryGroup::InstallOps, "procedure UnregisterFont(const FontName, FontFilename: String);"},
    {TLibraryGroup::InstallOps, "procedure RestartReplace(const TempFile, DestFile: String);"},
    {TLibraryGroup::ShellLinks, "function CreateShellLink(const Filename, Description, ShortcutTo, Parameters, WorkingDir, IconFilename: String; const IconIndex, ShowCmd: Integer): Boolean;"},
    {TLibraryGroup::ShellLinks, "procedure RegisterTypeLibrary(const Filename: String);"},
    {TLibraryGroup::ShellLinks, "function UnregisterTypeLibrary(const Filename: String): Boolean;"},
    {TLibraryGroup::SetupState, "function ActiveLanguage: String;"},
    {TLibraryGroup::SetupState, "function ShouldProcessEntry(const Components, Tasks: String): TShouldProcessEntryResult;"},
    {TLibraryGroup::SetupState, "function ExpandConstant(const S: String): String;"},
    {TLibraryGroup::SetupState, "function ExpandConstantEx(const S: String; const CustomConst, CustomValue: String): String;"},
    {TLibraryGroup::SetupState, "function ExitSetupMsgBox: Boolean;"},
    {TLibraryGroup::SetupState, "function GetShellFolder(Common: Boolean; const ID: TShellFolderID): String;"},
    {TLibraryGroup::SetupState, "function InstallOnThisVersion(const MinVersion, OnlyBelowVersion: String): Integer;"},
    {TLibraryGroup::SetupState, "function IsWin64: Boolean;"},
    {TLibraryGroup::SetupState, "function Is64BitInstallMode: Boolean;"},
    {TLibraryGroup::SetupState, "function ProcessorArchitecture: TSetupProcessorArchitecture;"},
    {TLibraryGroup::Messages, "function SetupMessage(const ID: TSetupMessageID): String;"},
    {TLibraryGroup::Numbers, "function Random(const Range: Integer): Integer;"},
    {TLibraryGroup::Numbers, "function FileSize(const Name: String; var Size: Integer): Boolean;"},
    {TLibraryGroup::RuntimeLib, "procedure Beep;"},
    {TLibraryGroup::RuntimeLib, "function Trim(const S: string): string;"},
    {TLibraryGroup::RuntimeLib, "function TrimLeft(const S: string): string;"},
    {TLibraryGroup::RuntimeLib, "function TrimRight(const S: string): string;"},
    {TLibraryGroup::RuntimeLib, "function GetCurrentDir: string;"},
    {TLibraryGroup::RuntimeLib, "function SetCurrentDir(const Dir: string): Boolean;"},
    {TLibraryGroup::RuntimeLib, "function ExpandFileName(const FileName: string): string;"},
    {TLibraryGroup::RuntimeLib, "function ExpandUNCFileName(const FileName: string): string;"},
    {TLibraryGroup::RuntimeLib, "function ExtractRelativePath(const BaseName, DestName: string): string;"},
    {TLibraryGroup::RuntimeLib, "function ExtractFileDir(const FileName: string): string;"},
    {TLibraryGroup::RuntimeLib, "function ExtractFileDrive(const FileName: string): string;"},
    {TLibraryGroup::RuntimeLib, "function ExtractFileExt(const FileName: string): string;"},
    {TLibraryGroup::RuntimeLib, "function ExtractFileName(const FileName: string): string;"},
    {TLibraryGroup::RuntimeLib, "function ExtractFilePath(const FileName: string): string;"},
    {TLibraryGroup::RuntimeLib, "function ChangeFileExt(const FileName, Extension: string): string;"},
    {TLibraryGroup::RuntimeLib, "function FileSearch(const Name, DirList: string): string;"},
    {TLibraryGroup::RuntimeLib, "function RenameFile(const OldName, NewName: string): Boolean;"},
    {TLibraryGroup::RuntimeLib, "function DeleteFile(const FileName: string): Boolean;"},
    {TLibraryGroup::RuntimeLib, "function CreateDir(const Dir: string): Boolean;"},
    {TLibraryGroup::RuntimeLib, "function RemoveDir(const Dir: string): Boolean;"},
    {TLibraryGroup::RuntimeLib, "function DiskFree(Drive: Char): Integer;"},
    {TLibraryGroup::RuntimeLib, "function DiskSize(Drive: Char): Integer;"},
    {TLibraryGroup::RuntimeLib, "function CompareStr(const S1, S2: string): Integer;"},
    {TLibraryGroup::RuntimeLib, "function CompareText(const S1, S2: string): Integer;"},
    {TLibraryGroup::RuntimeLib, "function Format1(const Format, S1: String): String;"},
    {TLibraryGroup::RuntimeLib, "function Format2(const Format, S1, S2: String): String;"},
    {TLibraryGroup::RuntimeLib, "function Format3(const Format, S1, S2, S3: String): String;"},
    {TLibraryGroup::RuntimeLib, "function Format4(const Format, S1, S2, S3, S4: String): String;"},
    {TLibraryGroup::RuntimeLib, "function GetTimeString: String;"},
    {TLibraryGroup::RuntimeLib, "function GetDateString: String;"},
    {TLibraryGroup::RuntimeLib, "function GetDateTimeString: String;"},
    {TLibraryGroup::RuntimeLib, "function SysErrorMessage(ErrorCode: Integer): String;"},
    {TLibraryGroup::RuntimeLib, "function FindFirst(const FileName: String): String;"},
    {TLibraryGroup::RuntimeLib, "function FindNext: String;"},
    {TLibraryGroup::DirsVersions, "procedure ForceDirectories(Dir: string);"},
    {TLibraryGroup::DirsVersions, "function GetVersionNumbers(const Filename: String; var VersionMS, VersionLS: Cardinal): Boolean;"},
    {TLibraryGroup::DirsVersions, "function GetVersionNumbersString(const Filename: String; var Version: String): Boolean;"},
    {TLibraryGroup::WindowsDlls, "procedure Sleep(const Milliseconds: LongInt);"},
    {TLibraryGroup::WindowsDlls, "function FindWindowByClassName(const ClassName: String): Longint;"},
    {TLibraryGroup::WindowsDlls, "function FindWindowByWindowName(const WindowName: String): Longint;"},
    {TLibraryGroup::WindowsDlls, "function SendMessage(const Wnd, Msg, WParam, LParam: Longint): Longint;"},
    {TLibraryGroup::WindowsDlls, "function PostMessage(const Wnd, Msg, WParam, LParam: Longint): Boolean;"},
    {TLibraryGroup::WindowsDlls, "function SendNotifyMessage(const Wnd, Msg, WParam, LParam: Longint): Boolean;"},
    {TLibraryGroup::WindowsDlls, "function RegisterWindowMessage(const Name: String): Longint;"},
    {TLibraryGroup::WindowsDlls, "function SendBroadcastMessage(const Msg, WParam, LParam: Longint): Longint;"},
    {TLibraryGroup::WindowsDlls, "function PostBroadcastMessage(const Msg, WParam, LParam: Longint): Boolean;"},
    {TLibraryGroup::WindowsDlls, "function SendBroadcastNotifyMessage(const Msg, WParam, LParam: Longint): Boolean;"},
    {TLibraryGroup::WindowsDlls, "function LoadDLL(const DLLName: String; var ErrorCode: Integer): Longint;"},
    {TLibraryGroup::WindowsDlls, "function CallDLLProc(const DLLHandle: Longint; const ProcName: String; const Param1, Param2: Longint; var Result: Longint): Boolean;"},
    {TLibraryGroup::WindowsDlls, "function FreeDLL(const DLLHandle: Longint): Boolean;"},
    {TLibraryGroup::WindowsDlls, "procedure CreateMutex(const Name: String);"},
    {TLibraryGroup::WindowsDlls, "procedure OemToCharBuff(var S: String);"},
    {TLibraryGroup::WindowsDlls, "procedure CharToOemBuff(var S: String);"},
    {TLibraryGroup::WizardState, "procedure BringToFrontAndRestore;"},
    {TLibraryGroup::WizardState, "function ScaleX(X: Integer): Integer;"},
    {TLibraryGroup::WizardState, "function ScaleY(Y: Integer): Integer;"},
    {TLibraryGroup::WizardState, "function WizardDirValue: String;"},
    {TLibraryGroup::WizardState, "function WizardGroupValue: String;"},
    {TLibraryGroup::WizardState, "function WizardNoIcons: Boolean;"},
    {TLibraryGroup::WizardState, "function WizardSetupType(const Description: Boolean): String;"},
    {TLibraryGroup::WizardState, "function WizardSelectedComponents(const Descriptions: Boolean): String;"},
    {TLibraryGroup::WizardState, "function WizardSelectedTasks(const Descriptions: Boolean): String;"},
    {TLibraryGroup::WizardState, "function WizardSilent: Boolean;"},
    {TLibraryGroup::WizardState, "function CastStringToInteger(var S: String): Longint;"},
    {TLibraryGroup::WizardState, "function CastIntegerToString(const L: Longint): String;"},
    {TLibraryGroup::WizardState, "function Terminated: Boolean;"},
    {TLibraryGroup::WizardState, "function GetPreviousData(const ValueName, DefaultValueData: String): String;"},
    {TLibraryGroup::WizardState, "function SetPreviousData(const PreviousDataKey: Integer; const ValueName, ValueData: String): Boolean;"},
    {TLibraryGroup::WizardState, "function LoadStringFromFile(const FileName: String; var S: String): Boolean;"},
    {TLibraryGroup::WizardState, "function LoadStringsFromFile(const FileName: String; var S: TArrayOfString): Boolean;"},
    {TLibraryGroup::WizardState, "function SaveStringToFile(const FileName, S: String; const Append: Boolean): Boolean;"},
    {TLibraryGroup::WizardState, "function SaveStringsToFile(const FileName: String; const S: TArrayOfString; const Append: Boolean): Boolean;"},
    };
    return functions;
}

const std::vector<TLibraryFunction>& ExtraLibraryFunctions()
{
    static const std::vector<TLibraryFunction> functions = {
    {TLibraryGroup::WizardState, "function IsComponentSelected(const Components: String): Boolean;"},
    {TLibraryGroup::WizardState, "function IsTaskSelected(const Tasks: String): Boolean;"},
    {TLibraryGroup::MsgBox, "function SuppressibleMsgBox(const Text: String; const Typ: TMsgBoxType; const Buttons, Default: Integer): Integer;"},
    {TLibraryGroup::SetupState, "procedure Log(const S: String);"},
    };
    return functions;
}

namespace {

// Every function a script can call: the declared library, then the extras.
template <class F>
void ForEachLibraryFunction(F&& f)
{
    for (const TLibraryFunction& fn : SetupLibraryFunctions()) f(fn);
    for (const TLibraryFunction& fn : ExtraLibraryFunctions()) f(fn);
}

} // namespace

std::string LibraryName(const TLibraryFunction& f)
{
    std::string name = ParseDecl(f.Declaration).Name;
    for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return name;
}

void BindLibraryGroup(THost& host, TLibraryGroup group, TLibraryDispatch dispatch)
{
    auto shared = std::make_shared<TLibraryDispatch>(std::move(dispatch));
    ForEachLibraryFunction([&](const TLibraryFunction& f) {
        if (f.Group != group) return;
        const std::string name = LibraryName(f);
        const THost::TFunction* before = host.Find(name);
        // What the routine does not handle goes to what was bound before: the engine's built-in
        // routine of that name, or the refusal.
        THostFunction fallback = before ? before->Fn : THostFunction();
        host.Bind(name, [shared, name, fallback](TExec& exec, TValue* args, TValue* result) {
            if ((*shared)(name, exec, args, result)) return;
            if (!fallback) throw EScriptEngineError("Function " + name + " not handled");
            fallback(exec, args, result);
        });
    });
}

void AddSetupLibrary(THost& host)
{
    AddBuiltins(host);
    AddSetupTypes(host);
    AddSetupClasses(host);
    ForEachLibraryFunction([&](const TLibraryFunction& f) {
        const std::string name = LibraryName(f);
        // A few (Trim, CompareStr, ...) are built-in routines of the engine as well: the library's
        // declaration stands, the engine's implementation does the work everywhere.
        if (const THost::TFunction* builtin = host.Find(name)) {
            host.AddFunction(f.Declaration, builtin->Fn);
            return;
        }
        host.AddFunction(f.Declaration, [name](TExec&, TValue*, TValue*) {
            throw EScriptEngineError("Function " + name + " is not available in this program");
        });
    });
}

} // namespace vs::script
