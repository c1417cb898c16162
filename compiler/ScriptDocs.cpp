#include "compiler/ScriptDocs.h"

#include <algorithm>
#include <cctype>
#include <map>

#include "system/AsciiText.h"

namespace vs {

namespace {

struct TDoc {
    std::string_view Name, Text;
};

constexpr TDoc FunctionDocs[] = {
    // Script dialog pages
    {"ScriptDlgPageOpen", "Opens the script page over the wizard page shown now (for example from NextButtonClick): saves what the wizard shows and takes over Back and Next. Nothing new appears until an input or output function fills the page. Needs the wizard (not in InitializeSetup); the functions that wait for Next or Back raise an error while the wizard is not shown (in InitializeWizard, in a very silent run)."},
    {"ScriptDlgPageSetCaption", "Sets the page heading (the bold line at the top of the wizard), opening the script page when it is not open."},
    {"ScriptDlgPageSetSubCaption1", "Sets the line below the page heading, opening the script page when it is not open."},
    {"ScriptDlgPageSetSubCaption2", "Sets the label at the top of the input pages (InputQuery, InputOption, InputDir, InputFile and their array forms). Does not open the page; the text stays in force after the page is closed and on later openings until set again."},
    {"ScriptDlgPageShowBackButton", "Whether the input and waiting pages show the Back button. Does not open the page; every opening shows Back again, so a call lasts until the page is next opened."},
    {"InputDir", "Shows a folder picker (edit box, folder list, drive list) on the script page and waits; choosing a folder puts it, with AppendDir added, into the edit box. Value is the edit box's text without a trailing backslash (unless a root). True for Next, False for Back or when setup ends."},
    {"InputFile", "Asks for a file name, with a Browse button whose dialog uses Filter (descriptions and patterns separated by vertical bars) and DefaultExtension. True for Next, False for Back."},
    {"InputFileArray", "Asks for several file names at once, one edit box with a Browse button per prompt; Values gets one text per prompt. True for Next, False for Back."},
    {"InputQuery", "Asks for one line of text on the script page and waits; Value gets the text whichever button was clicked. True for Next, False for Back."},
    {"InputQueryArray", "Asks for several lines of text, one edit box per prompt; Values gets one text per prompt. An empty Prompts raises an error."},
    {"InputQueryArrayEx", "As InputQueryArray; a PasswordChars item other than #0 hides that box's text."},
    {"InputOption", "Asks a yes/no question as a check box: Value '1' checks it at first (any other text does not); it comes back as '1' or '0'. True for Next, False for Back."},
    {"InputOptionArray", "Offers several options as check boxes, or radio buttons when Exclusive, drawn on the page or in a list box (ListBox); a value of '1' checks a row at first, and every value comes back as '1' or '0'. True for Next, False for Back."},
    {"OutputMsg", "Shows a message on the script page. With WaitUntilClick it waits and returns True for Next, False for Back; without, Back and Next are hidden and it returns True at once, the message staying while the script goes on."},
    {"OutputMsgMemo", "Shows a prompt and a long text (plain or rich text) in a read-only memo on the script page, and waits: True for Next, False for Back."},
    {"OutputProgress", "Shows two lines and a progress bar (Progress of MaxProgress) on the script page with Back and Next hidden, and returns at once: call it again for every step."},
    {"ScriptDlgPageClearCustom", "Removes every control from the script page's panel (WizardForm.ScriptDlgPanel), also when the page is closed."},
    {"ScriptDlgPageProcessCustom", "Shows the script page with the controls the script put on WizardForm.ScriptDlgPanel and waits: True for Next, False for Back or when setup ends."},
    {"ScriptDlgPageClose", "Closes the script page and gives Back and Next their own handling again. With FullRestore the wizard page, buttons and captions come back as they were; without, the wizard stays on the emptied script page."},
    // Dialogs
    {"BrowseForFolder", "Shows the system's folder browser; False when cancelled."},
    {"GetOpenFileName", "Shows the system's open-file dialog; False when cancelled."},
    {"MsgBox", "Shows a message box of the setup's kind (information, confirmation, error) with MB_ buttons; returns the ID of the button pressed."},
    // Files, INI files, environment, paths and registry
    {"FileExists", "Whether a file of that name exists."},
    {"DirExists", "Whether a folder of that name exists."},
    {"FileOrDirExists", "Whether a file or folder of that name exists."},
    {"GetIniString", "Reads a string from an INI file, or Default."},
    {"GetIniInt", "Reads an integer from an INI file, limited to Min..Max, or Default."},
    {"GetIniBool", "Reads a Boolean from an INI file (a number: not 0 is True), or Default."},
    {"IniKeyExists", "Whether a key exists in a section of an INI file."},
    {"IsIniSectionEmpty", "Whether a section of an INI file holds no keys."},
    {"SetIniString", "Writes a string into an INI file."},
    {"SetIniInt", "Writes an integer into an INI file."},
    {"SetIniBool", "Writes a Boolean into an INI file."},
    {"DeleteIniEntry", "Deletes a key from an INI file."},
    {"DeleteIniSection", "Deletes a whole section from an INI file."},
    {"GetEnv", "The value of an environment variable."},
    {"GetCmdTail", "Setup's command line after the program name."},
    {"ParamCount", "The number of command-line parameters."},
    {"ParamStr", "A command-line parameter; 0 is the program itself."},
    {"AddBackslash", "Adds a trailing backslash unless there is one."},
    {"RemoveBackslash", "Removes trailing backslashes."},
    {"RemoveBackslashUnlessRoot", "Removes a trailing backslash unless the path is a root such as C:\\."},
    {"AddQuotes", "Puts quotes around a text that holds blanks."},
    {"RemoveQuotes", "Removes the quotes around a text."},
    {"GetShortName", "The short (8.3) form of a path."},
    {"GetWinDir", "The Windows folder."},
    {"GetSystemDir", "The Windows system folder."},
    {"GetTempDir", "The system's temporary folder (not setup's own {tmp})."},
    {"StringChange", "Replaces every FromStr in S by ToStr."},
    {"StringChangeEx", "Replaces every FromStr in S by ToStr and returns how many it replaced; with SupportDBCS a double-byte character's second byte never starts a match."},
    {"GetWindowsVersionEx", "Fills Version with the Windows version: Major, Minor, Build, ServicePackMajor, ServicePackMinor, NTPlatform, ProductType (1 workstation, 2 domain controller, 3 server) and SuiteMask; the last two are 0 where Windows does not tell them."},
    {"UsingWinNT", "Whether setup runs on the Windows NT family."},
    {"FileCopy", "Copies a file; with FailIfExists an existing NewFile is kept."},
    {"ConvertPercentStr", "Decodes %xx escapes in S; False for a bad escape."},
    {"RegValueExists", "Whether a registry value exists."},
    {"RegQueryStringValue", "Reads a string value (REG_SZ or REG_EXPAND_SZ)."},
    {"RegQueryMultiStringValue", "Reads a REG_MULTI_SZ value, its strings separated by #0."},
    {"RegKeyExists", "Whether a registry key exists."},
    {"RegGetSubkeyNames", "The names of a key's subkeys."},
    {"RegQueryDWordValue", "Reads a REG_DWORD value."},
    {"RegQueryBinaryValue", "Reads a REG_BINARY value as a string of bytes."},
    {"RegWriteStringValue", "Writes a REG_SZ value (or keeps an existing REG_EXPAND_SZ type), creating the key."},
    {"RegWriteMultiStringValue", "Writes a REG_MULTI_SZ value from strings separated by #0."},
    {"RegWriteDWordValue", "Writes a REG_DWORD value."},
    {"RegWriteBinaryValue", "Writes a REG_BINARY value from a string of bytes."},
    {"RegDeleteValue", "Deletes a value; False when the key or the value is not there or cannot be changed."},
    {"RegDeleteKeyIncludingSubkeys", "Deletes a key with every key and value below it."},
    {"RegDeleteKeyIfEmpty", "Deletes a key when it has neither subkeys nor values."},
    {"IsAdminLoggedOn", "Whether setup runs with administrator rights."},
    {"IsPowerUserLoggedOn", "Whether setup runs as a power user or administrator."},
    {"AddPeriod", "Adds a full stop to a sentence that ends without one."},
    // Temporary files
    {"ExtractTemporaryFile", "Extracts a file of the setup (by its destination name) into {tmp}; use it with the dont-copy file option."},
    // Installation operations
    {"CheckForMutexes", "Whether one of the comma-separated mutexes exists (the program is running)."},
    {"DelayDeleteFile", "Deletes a file, trying Tries times a quarter of a second apart."},
    {"DelTree", "Deletes files matching Path, or a folder with its files and subfolders."},
    {"GenerateUniqueName", "A file name in Path with that extension that does not exist yet."},
    {"GetComputerNameString", "The computer's name."},
    {"GetUserNameString", "The user's logon name."},
    {"IncrementSharedCount", "Raises a file's shared-use count in the registry."},
    {"DecrementSharedCount", "Lowers a file's shared-use count; True when it reached 0."},
    {"InstExec", "Runs a program, optionally waiting; ResultCode is its exit code or the error."},
    {"InstShellExec", "Opens a file through the shell (a document with its program)."},
    {"Exec", "Runs a program, waiting as Wait says (ewNoWait, ewWaitUntilTerminated, ewWaitUntilIdle); ResultCode is its exit code when it waited until the program ended, else the error. Setup's own file is refused."},
    {"ShellExec", "Opens a file through the shell with Verb ('open', 'print', ...; '' for the default), waiting as Wait says when the shell starts a program; ErrorCode is the error when it fails. Setup's own file is refused."},
    {"ModifyPifFile", "Sets whether an MS-DOS program's window closes when it ends."},
    {"RegisterServer", "Registers a COM server DLL (DllRegisterServer)."},
    {"UnregisterServer", "Unregisters a COM server DLL (DllUnregisterServer)."},
    {"UnregisterFont", "Removes a font's registration and the font resource."},
    {"RestartReplace", "Replaces DestFile by TempFile when Windows restarts (an empty DestFile deletes TempFile)."},
    // Shortcuts and type libraries
    {"CreateShellLink", "Creates a shortcut file."},
    {"RegisterTypeLibrary", "Registers a type library."},
    {"UnregisterTypeLibrary", "Unregisters a type library."},
    // Setup state
    {"ActiveLanguage", "The name of the language setup runs in."},
    {"ShouldProcessEntry", "srYes (1) when an entry with these Components and Tasks lists would be installed with the components and tasks now selected on the wizard, srNo (0) when not; srUnknown (2) when asked before the wizard exists (in InitializeSetup)."},
    {"ExpandConstant", "Expands the constants ({app}, {pf}, ...) in a text."},
    {"ExpandConstantEx", "Expands constants, with one more constant of the script's own."},
    {"ExitSetupMsgBox", "Asks the user whether to exit setup, as the Cancel button does."},
    {"GetShellFolder", "A shell folder (desktop, Start menu, ...), the user's or the common one."},
    {"InstallOnThisVersion", "Tests this Windows against a version range given as \"Windows,NT\" pairs such as \"4.1,5.0sp2\" (\"0,0\" as OnlyBelowVersion sets no upper limit): 0 install (irInstall), 1 not on this platform, its version being 0 (irNotOnThisPlatform), 2 the version is too low (irVerTooLow), 3 too high (irVerTooHigh), 4 a version text it cannot read (also a minimum below Windows 4.0 or NT 3.51)."},
    {"IsWin64", "Whether Windows is a 64-bit one (x64 or Arm64), where setup, a 32-bit program, runs under WoW64."},
    {"Is64BitInstallMode", "Whether setup installs in 64-bit mode (the project's architectures_install_in_64bit_mode names this machine's architecture): {pf}, {cf} and {sys} are the 64-bit folders and the registry functions use the 64-bit view unless a root such as HKLM32 says otherwise."},
    {"ProcessorArchitecture", "The machine's processor architecture, whatever setup runs as: paX86, paX64, paArm64 or paUnknown."},
    // Messages, numbers
    {"SetupMessage", "The unformatted text of a message of the active language, by its ID (msgButtonNext, ...); an ID outside the table raises an error."},
    {"Random", "A random number from 0 to Range - 1."},
    {"FileSize", "The size of a file in bytes."},
    // Runtime library
    {"Beep", "Plays the default sound."},
    {"Trim", "The text without blanks and control characters at both ends."},
    {"TrimLeft", "The text without blanks and control characters at the start."},
    {"TrimRight", "The text without blanks and control characters at the end."},
    {"GetCurrentDir", "The current folder."},
    {"SetCurrentDir", "Changes the current folder."},
    {"ExpandFileName", "The full path of a relative file name."},
    {"ExpandUNCFileName", "The full path, with mapped network drives as \\\\server\\share."},
    {"ExtractRelativePath", "DestName relative to the folder of BaseName."},
    {"ExtractFileDir", "The folder of a path, without a trailing backslash."},
    {"ExtractFileDrive", "The drive (C:) or \\\\server\\share of a path."},
    {"ExtractFileExt", "The extension of a file name, with its dot."},
    {"ExtractFileName", "The file name of a path."},
    {"ExtractFilePath", "The folder of a path, with its trailing backslash."},
    {"ChangeFileExt", "The file name with another extension."},
    {"FileSearch", "Looks for a file in a semicolon-separated list of folders."},
    {"RenameFile", "Renames (moves) a file."},
    {"DeleteFile", "Deletes a file."},
    {"CreateDir", "Creates a folder (its parent must exist)."},
    {"RemoveDir", "Removes an empty folder."},
    {"DiskFree", "The free bytes on a drive."},
    {"DiskSize", "The size of a drive in bytes."},
    {"CompareStr", "Compares two texts, case-sensitively: < 0, 0 or > 0."},
    {"CompareText", "Compares two texts, ignoring case: < 0, 0 or > 0."},
    {"Format1", "Format with one string argument."},
    {"Format2", "Format with two string arguments."},
    {"Format3", "Format with three string arguments."},
    {"Format4", "Format with four string arguments."},
    {"GetTimeString", "The current time as hh:mm."},
    {"GetDateString", "The current date as mm-dd-yyyy."},
    {"GetDateTimeString", "The current date and time as mm-dd-yyyy, hh:mm."},
    {"SysErrorMessage", "The system's text for an error code."},
    {"FindFirst", "The first file matching a wildcard, or an empty string."},
    {"FindNext", "The next file of the last FindFirst, or an empty string."},
    // Folders and version resources
    {"ForceDirectories", "Creates a folder with its missing parents."},
    {"GetVersionNumbers", "A file's version from its version resource, as two numbers."},
    {"GetVersionNumbersString", "A file's version from its version resource, as \"1.2.3.4\"."},
    // Windows, messages and libraries
    {"Sleep", "Waits that many milliseconds."},
    {"FindWindowByClassName", "The window of that class, or 0."},
    {"FindWindowByWindowName", "The window of that title, or 0."},
    {"SendMessage", "Sends a window message and returns its result."},
    {"PostMessage", "Posts a window message."},
    {"SendNotifyMessage", "Sends a window message without waiting."},
    {"RegisterWindowMessage", "The number of a named window message."},
    {"SendBroadcastMessage", "Sends a message to every top-level window."},
    {"PostBroadcastMessage", "Posts a message to every top-level window."},
    {"SendBroadcastNotifyMessage", "Sends a message to every top-level window without waiting."},
    {"LoadDLL", "Loads a DLL; its handle, or 0 with the error code."},
    {"CallDLLProc", "Calls a stdcall function of a loaded DLL with two integers."},
    {"FreeDLL", "Unloads a DLL loaded with LoadDLL."},
    {"CreateMutex", "Creates a named mutex that lives as long as setup (for app_mutex checks)."},
    {"OemToCharBuff", "Converts text from the OEM code page into the ANSI one."},
    {"CharToOemBuff", "Converts text from the ANSI code page into the OEM one."},
    // Wizard and run state, previous data, text files
    {"BringToFrontAndRestore", "Brings setup's window to the front, restored."},
    {"ScaleX", "X scaled as the wizard scales its controls (from the text height it was designed for to the one it got); X itself before the wizard exists."},
    {"ScaleY", "Y scaled as the wizard scales its controls; Y itself before the wizard exists."},
    {"WizardDirValue", "The application folder in the wizard's folder edit box now, without a trailing backslash (unless a root); empty before the wizard exists."},
    {"WizardGroupValue", "The Start menu folder in the wizard's group edit box now, without a trailing backslash; empty before the wizard exists."},
    {"WizardNoIcons", "Whether the wizard's check box for creating no Start menu folder is checked; False before the wizard exists."},
    {"WizardSetupType", "The setup type chosen on the wizard: its description when Description is True, else its name; empty before the wizard exists or while no type is chosen."},
    {"WizardSelectedComponents", "The components checked on the wizard now, by name or by description, as comma text (an item with blanks, commas or quotes is quoted); empty before the wizard exists."},
    {"WizardSelectedTasks", "The tasks checked on the wizard now, by name or by description, as comma text; empty before the wizard exists."},
    {"WizardSilent", "Whether setup runs silently."},
    {"CastStringToInteger", "The address of a string as an integer, for DLL calls."},
    {"CastIntegerToString", "The string at an address, for DLL calls."},
    {"Terminated", "Whether setup has been asked to end (for example the user confirmed Cancel during a script page)."},
    {"GetPreviousData", "A value the previous installation stored with SetPreviousData, or the default."},
    {"SetPreviousData", "Stores a value for the next installation in the uninstall key that RegisterPreviousData received; an empty value writes nothing and returns True."},
    {"LoadStringFromFile", "Reads a whole file into a string, byte for byte; False (S unchanged) when it cannot be read."},
    {"LoadStringsFromFile", "Reads a text file's lines (without their line breaks); False when it cannot be read."},
    {"SaveStringToFile", "Writes (or, with Append, appends) a string to a file as it is; appending to a missing file creates it."},
    {"SaveStringsToFile", "Writes (or appends) lines to a text file, each ended by CR LF."},
    // The wizard's selection by name (beyond the families above)
    {"IsComponentSelected", "Whether the components checked on the wizard now satisfy Components, a list as entries give it ('main,help\\docs': any of them; names in any case, subcomponents as parent\\child); an empty list holds. An error before the wizard exists (InitializeSetup)."},
    {"SuppressibleMsgBox", "As MsgBox; in a silent run with /SUPPRESSMSGBOXES no box is shown and Default (IDYES, IDOK, ...) is returned."},
    {"Log", "Writes S as a line into the setup log of /LOG; nothing when no log is kept."},
    {"IsTaskSelected", "Whether the tasks checked on the wizard now satisfy Tasks, a list as entries give it; a task of a component that is no longer selected does not count. An error before the wizard exists (InitializeSetup)."},
};

constexpr TDoc EventDocs[] = {
    {"InitializeSetup", "Once, after the script is loaded and before any window exists. Return False to end setup quietly (exit code 1)."},
    {"InitializeWizard", "Right after the wizard is created, before it is shown: the place to change its controls."},
    {"CurStepChanged", "With csStart once the main window exists, then csWizard, csCopy (before installing), csFinished (after installing) and csTerminate at the end, also after an error. Declared with CurStep: TSetupStep instead, only the steps of a successful installation: ssInstall as the copy step begins, ssPostInstall as the finished step begins and ssDone at the end (ssPreInstall is reserved)."},
    {"CurPageChanged", "Each time a wizard page is shown (wpWelcome, ...)."},
    {"SkipCurPage", "Before a page is shown: return True to skip it."},
    {"NextButtonClick", "When Next is pressed and the page's own checks passed: return False to stay on the page."},
    {"BackButtonClick", "When Back is pressed: return False to stay on the page."},
    {"CheckPassword", "When the typed password is not the setup's password: return True to accept it. Its presence alone shows the password page."},
    {"UpdateReadyMemo", "When the ready page is built: returns the whole text of its memo, from the default sections given."},
    {"RegisterPreviousData", "While the uninstall key is written: store values for the next installation with SetPreviousData."},
    {"NeedRestart", "During installation, while no restart is needed yet: return True to ask for one."},
    {"DeInitializeSetup", "At the end of every run in which the script was loaded, also when InitializeSetup returned False."},
};

constexpr TDoc ClassDocs[] = {
    {"TObject", "The root of all classes."},
    {"TPersistent", "An object that can be assigned to another."},
    {"TComponent", "An object with a name and an owner that frees it."},
    {"TStrings", "A list of strings (a memo's lines, a list box's items)."},
    {"TStringList", "A list of strings of its own, optionally sorted."},
    {"TFont", "A control's font: name, size, colour, style."},
    {"TCanvas", "What a control paints on."},
    {"TGraphicsObject", "The base of pens and brushes."},
    {"TPen", "Lines: colour, width, style."},
    {"TBrush", "Fills: colour, style."},
    {"TControl", "A visible element: position, size, caption, visibility."},
    {"TWinControl", "A control with a window of its own, which can have children."},
    {"TGraphicControl", "A control without a window, painted by its parent."},
    {"TCustomControl", "A windowed control that paints itself."},
    {"TDragObject", "What is dragged in a drag operation."},
    {"TScrollingWinControl", "A windowed control that scrolls its children."},
    {"TForm", "A window: the wizard and the script's own forms."},
    {"TCustomLabel", "The base of labels."},
    {"TLabel", "A text label."},
    {"TCustomEdit", "The base of edit boxes."},
    {"TEdit", "A one-line edit box."},
    {"TCustomMemo", "The base of memos."},
    {"TMemo", "A multi-line edit box."},
    {"TCustomComboBox", "The base of combo boxes."},
    {"TComboBox", "A drop-down list."},
    {"TButtonControl", "The base of buttons and check boxes."},
    {"TButton", "A push button."},
    {"TCustomCheckBox", "The base of check boxes."},
    {"TCheckBox", "A check box."},
    {"TRadioButton", "A radio button."},
    {"TCustomListBox", "The base of list boxes."},
    {"TListBox", "A list box."},
    {"TPaintBox", "An area the script paints on."},
    {"TBevel", "A bevelled line or frame."},
    {"TCustomPanel", "The base of panels."},
    {"TPanel", "A panel holding other controls."},
    {"TPage", "One page of a notebook."},
    {"TNotebook", "A stack of pages, one shown at a time (the wizard's pages)."},
    {"TUIStateForm", "A form that shows keyboard cues only when the keyboard is used."},
    {"TSetupChildForm", "The base of setup's own forms."},
    {"TWizardForm", "The wizard (the global WizardForm): its pages, buttons and controls by name."},
    {"TNewStaticText", "setup's static text, with word wrap and the language's font."},
    {"TNewCheckListBox", "A list of check boxes and radio buttons in a tree (components, tasks)."},
    {"TNewProgressBar", "setup's progress bar."},
    {"TRichEditViewer", "A read-only rich-text view (license and information pages)."},
    {"TNewPathLabel", "A label that shortens a path to fit."},
    {"TNewDirectoryListBox", "A folder tree of a drive."},
    {"TNewDriveComboBox", "A drive list."},
};

template <size_t N>
std::string_view Lookup(const TDoc (&docs)[N], std::string_view name)
{
    const std::string u = Upper(name);
    for (const TDoc& d : docs)
        if (Upper(d.Name) == u)
            return d.Text;
    return {};
}

template <size_t N>
std::vector<std::string_view> Names(const TDoc (&docs)[N])
{
    std::vector<std::string_view> names;
    for (const TDoc& d : docs)
        names.push_back(d.Name);
    return names;
}

} // namespace

std::vector<std::string_view> DescribedScriptFunctions()
{
    return Names(FunctionDocs);
}

std::vector<std::string_view> DescribedScriptEvents()
{
    return Names(EventDocs);
}

std::string_view ScriptFunctionDoc(std::string_view name)
{
    return Lookup(FunctionDocs, name);
}

std::string_view ScriptEventDoc(std::string_view name)
{
    return Lookup(EventDocs, name);
}

std::string_view ScriptClassDoc(std::string_view name)
{
    return Lookup(ClassDocs, name);
}

} // namespace vs
