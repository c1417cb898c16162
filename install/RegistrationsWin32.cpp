// The registrations phase: COM servers and type libraries queued by the file phase, registered at
// once, or, when Windows restarts anyway, left to the registration helper at the next start.
#include <windows.h>

#include "install/InstallPhases.h"
#include "install/InstallServices.h"
#include "install/RegError.h"
#include "install/RegistrationList.h"
#include "run/InternalError.h"
#include "run/RunState.h"
#include "setupdata/Msgs.h"
#include "system/CmnFunc2Win32.h"
#include "system/Exceptions.h"
#include "system/File.h"
#include "system/InstFunc.h"
#include "system/RegKeyWin32.h"

namespace vs::install {
namespace {

void RegisterOne(const TRegisterFilesListRec& Rec) {
    for (;;) {
        try {
            if (Rec.TypeLib)
                RegisterTypeLibrary(Rec.Filename);
            else
                RegisterServer(Rec.Filename, Rec.NoErrorMessages);
            return;
        } catch (const ECancelled&) {
            throw;
        } catch (const std::exception& Error) {
            if (Rec.NoErrorMessages) return;
            const std::string Failure = FmtSetupMessage1(Rec.TypeLib ? msgErrorRegisterTypeLib : msgErrorRegisterServer,
                                                         AddPeriod(Error.what()));
            if (AbortRetryIgnoreBox(Rec.Filename + "\r\n\r\n" + Failure, SetupMessage(msgFileAbortRetryIgnore2)))
                return;
        }
    }
}

void WriteRegistrationList(const TInstallContext& C) {
    const std::string Text = RegistrationListText(C.RegisterFilesList);
    const auto F = OpenFile(RegistrationListFilename(C.RegSvrExeFilename, SystemLeadBytes()), TFileMode::CreateAlways);
    F->WriteBuffer(Text.data(), static_cast<uint32_t>(Text.size()));
}

// Writes the helper's RunOnce value under HKEY_LOCAL_MACHINE, or under HKEY_CURRENT_USER when the
// machine's key cannot be created or written; only the user's failure is an error.
void AddRunOnceValue(const std::string& Data) {
    struct TRoot {
        HKEY Handle;
        uint32_t Value; // as the setup data and the error messages name it
    };
    const TRoot Roots[] = {{HKEY_LOCAL_MACHINE, 0x80000002u}, {HKEY_CURRENT_USER, 0x80000001u}};
    for (const TRoot& Root : Roots) {
        const bool Last = Root.Handle == HKEY_CURRENT_USER;
        TRegKey Key;
        const LONG Created = Key.Create(Root.Handle, RunOnceKeyName, KEY_QUERY_VALUE | KEY_SET_VALUE);
        if (Created != ERROR_SUCCESS) {
            if (Last) RegError(TRegErrorFunc::CreateKey, Root.Value, RunOnceKeyName, static_cast<uint32_t>(Created));
            continue;
        }
        uint32_t N = 1;
        while (RegValueExists(Key.Get(), RunOnceValueName(N))) ++N;
        const LONG Written =
            RegSetValueExA(Key.Get(), RunOnceValueName(N).c_str(), 0, REG_SZ,
                           reinterpret_cast<const BYTE*>(Data.c_str()), static_cast<DWORD>(Data.size() + 1));
        if (Written == ERROR_SUCCESS) return;
        if (Last) RegError(TRegErrorFunc::SetValue, Root.Value, RunOnceKeyName, static_cast<uint32_t>(Written));
    }
}

void RegisterAtRestart(const TInstallContext& C) {
    if (C.RegSvrExeFilename.empty()) setup::InternalError("RegSvrExeFilename is unset");
    WriteRegistrationList(C);
    AddRunOnceValue(RunOnceValueData(C.RegSvrExeFilename, SystemLeadBytes()));
}

} // namespace

void ProcessRegisterFiles(TInstallContext& C) {
    if (C.Run.NeedsRestart) {
        RegisterAtRestart(C);
        return;
    }
    for (const TRegisterFilesListRec& Rec : C.RegisterFilesList) RegisterOne(Rec);
}

} // namespace vs::install
