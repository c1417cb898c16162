#include <windows.h>

#include "install/InstallJournal.h"
#include "install/SetAsideFiles.h"
#include "system/CmnFunc2Win32.h"
#include "system/Exceptions.h"
#include "system/InstFunc.h"
#include "system/RestartReplace.h"

namespace vs::install {
namespace {

// Both names are in one folder: a rename, never a copy.
bool PutBack(const TSetAsideFile& F) {
    // The new file may carry attributes (read-only) that would keep it from being replaced.
    SetFileAttributesA(F.Original.c_str(), FILE_ATTRIBUTE_NORMAL);
    if (!MoveFileExA(F.Aside.c_str(), F.Original.c_str(), MOVEFILE_REPLACE_EXISTING)) return false;
    SetFileAttributesA(F.Original.c_str(), F.Attributes);
    return true;
}

} // namespace

bool SetAsideExisting(TInstallContext& C, const std::string& Filename, uint32_t Attributes) {
    const std::string Aside = GenerateUniqueName(PathExtractPath(ExpandFileName(Filename)), kSetAsideExtension);
    // Noted first: a run stopped right after the rename is put right from the journal.
    JournalNote(C, jnSetAside, {Filename, Aside}, Attributes);
    if (!MoveFileA(Filename.c_str(), Aside.c_str())) return false;
    C.SetAside.push_back({Filename, Aside, Attributes});
    return true;
}

void PutBackLastSetAside(TInstallContext& C) {
    if (C.SetAside.empty()) return;
    PutBack(C.SetAside.back());
    C.SetAside.pop_back();
}

void PutBackOverwritten(TInstallContext& C) {
    for (auto It = C.Restores.rbegin(); It != C.Restores.rend(); ++It) {
        try {
            (*It)();
        } catch (const std::exception& E) {
            C.Log.ReportRecordError(E);
        }
    }
    C.Restores.clear();
    for (auto It = C.SetAside.rbegin(); It != C.SetAside.rend(); ++It)
        if (!PutBack(*It)) C.Log.ReportRecordError(Exception(It->Original + ": " + SysErrorMessage(GetLastError())));
    C.SetAside.clear();
}

void ForgetOverwritten(TInstallContext& C) {
    C.Restores.clear();
    for (const TSetAsideFile& F : C.SetAside) {
        SetFileAttributesA(F.Aside.c_str(), FILE_ATTRIBUTE_NORMAL);
        if (DeleteFileA(F.Aside.c_str())) continue;
        try {
            RestartReplace(F.Aside, "");
        } catch (const std::exception&) {
            // Only a stale copy stays behind; the installation itself succeeded.
        }
    }
    C.SetAside.clear();
}

} // namespace vs::install
