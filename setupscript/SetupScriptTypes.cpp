// The types and constants the setup's scripts see besides their own: the library's parameter
// types, message numbers, message box buttons and answers, registry roots, show commands, page
// and step numbers.
#include <string>

#include "setupscript/SetupScriptLibrary.h"

namespace vs::script {

namespace {

// One literal, ", name, name, ...", made by the preprocessor: a string built up name by name
// is code, some 20 KB of it.
constexpr const char* kMessageNames =
#define MSG(number, name, text) ", " #name
#include "resources/EnglishMessages.def"
#undef MSG
    ;

std::string MessageIds()
{
    return std::string("type\n  TSetupMessageID = (") + (kMessageNames + 2) + ");\n";
}

const char* const kTypes = R"(
type
  TArrayOfString = array of String;
  TArrayOfChar = array of Char;
  TMsgBoxType = (mbInformation, mbConfirmation, mbError, mbCriticalError);
  TShouldProcessEntryResult = (srNo, srYes, srUnknown);
  TShellFolderID = (sfDesktop, sfStartMenu, sfPrograms, sfStartup, sfSendTo, sfFonts, sfAppData, sfDocs,
    sfTemplates, sfFavorites, sfLocalAppData);
  TExecWait = (ewNoWait, ewWaitUntilTerminated, ewWaitUntilIdle);
  TSetupStep = (ssPreInstall, ssInstall, ssPostInstall, ssDone);
  TWindowsVersion = record
    Major, Minor, Build, ServicePackMajor, ServicePackMinor: Cardinal;
    NTPlatform: Boolean;
    ProductType: Byte;
    SuiteMask: Word;
  end;
  TSetupProcessorArchitecture = (paUnknown, paX86, paX64, paArm64);
)";

// Registry roots are the predefined key handles, which an Integer holds as negative numbers; the
// roots with 32 and 64 carry the bits that choose a view of the registry (system/RegistryView.h).
const char* const kConstants = R"(
const
  MB_OK = 0; MB_OKCANCEL = 1; MB_ABORTRETRYIGNORE = 2; MB_YESNOCANCEL = 3; MB_YESNO = 4;
  MB_RETRYCANCEL = 5; MB_DEFBUTTON1 = 0; MB_DEFBUTTON2 = 256; MB_DEFBUTTON3 = 512;
  MB_SETFOREGROUND = 65536;
  IDOK = 1; IDCANCEL = 2; IDABORT = 3; IDRETRY = 4; IDIGNORE = 5; IDYES = 6; IDNO = 7;
  HKEY_CLASSES_ROOT = -2147483648; HKEY_CURRENT_USER = -2147483647; HKEY_LOCAL_MACHINE = -2147483646;
  HKEY_USERS = -2147483645; HKEY_PERFORMANCE_DATA = -2147483644; HKEY_CURRENT_CONFIG = -2147483643;
  HKEY_DYN_DATA = -2147483642;
  HKCR = HKEY_CLASSES_ROOT; HKCU = HKEY_CURRENT_USER; HKLM = HKEY_LOCAL_MACHINE; HKU = HKEY_USERS;
  HKEY_CLASSES_ROOT_32 = -2147483136; HKEY_CURRENT_USER_32 = -2147483135; HKEY_LOCAL_MACHINE_32 = -2147483134;
  HKEY_CLASSES_ROOT_64 = -2147483392; HKEY_CURRENT_USER_64 = -2147483391; HKEY_LOCAL_MACHINE_64 = -2147483390;
  HKCR32 = HKEY_CLASSES_ROOT_32; HKCU32 = HKEY_CURRENT_USER_32; HKLM32 = HKEY_LOCAL_MACHINE_32;
  HKCR64 = HKEY_CLASSES_ROOT_64; HKCU64 = HKEY_CURRENT_USER_64; HKLM64 = HKEY_LOCAL_MACHINE_64;
  SW_HIDE = 0; SW_SHOWNORMAL = 1; SW_SHOWMINIMIZED = 2; SW_SHOWMAXIMIZED = 3; SW_SHOWNOACTIVATE = 4;
  SW_SHOW = 5; SW_MINIMIZE = 6; SW_SHOWMINNOACTIVE = 7; SW_SHOWNA = 8; SW_RESTORE = 9;
  wpWelcome = 0; wpLicense = 1; wpPassword = 2; wpInfoBefore = 3; wpUserInfo = 4; wpSelectDir = 5;
  wpSelectComponents = 6; wpSelectProgramGroup = 7; wpSelectTasks = 8; wpReady = 9; wpPreparing = 10;
  wpInstalling = 11; wpInfoAfter = 12; wpFinished = 13;
  csStart = 0; csWizard = 1; csCopy = 2; csFinished = 3; csTerminate = 4;
  irInstall = 0; irNotOnThisPlatform = 1; irVerTooLow = 2; irVerTooHigh = 3;
)";

} // namespace

void AddSetupTypes(THost& host)
{
    host.AddPrelude(kTypes);
    host.AddPrelude(MessageIds());
    host.AddPrelude(kConstants);
    host.AddType("TArrayOfString", TKind::Box);
    host.AddType("TArrayOfChar", TKind::Box);
    host.AddType("TWindowsVersion", TKind::Box);
    for (const char* ordinal : {"TMsgBoxType", "TShouldProcessEntryResult", "TShellFolderID", "TSetupMessageID", "TExecWait",
                                "TSetupStep", "TSetupProcessorArchitecture"})
        host.AddType(ordinal, TKind::I32);
}

} // namespace vs::script
