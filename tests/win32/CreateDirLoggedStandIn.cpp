// CreateDirLogged for the tests of the phases that create folders on their way (shortcuts), until
// the directories phase joins the installation library.
#include <windows.h>

#include <shlobj.h>

#include "install/InstallPhases.h"
#include "setup/RunState.h"
#include "system/CmnFunc2Win32.h"
#include "system/Exceptions.h"

namespace vs::install {

// Bits of Flags: 1 leaves the folder unrecorded, 2 also records one that already exists, 4 lists
// it for removal after installation, 8 notifies the shell. The result tells only whether this
// folder was created.
bool CreateDirLogged(TInstallContext& C, const std::string& Path, uint32_t Flags) {
    std::string Dir = RemoveBackslash(Path);
    if (Dir.empty() || Dir.back() == ':' || PathExtractPath(Dir) == Dir) return false;
    bool Created = false;
    if (DirExists(Dir)) {
        if (!(Flags & 2)) return false;
    } else {
        // Parents come first, and without bit 2, so that those already present are not recorded
        // for removal.
        CreateDirLogged(C, PathExtractPath(Dir), Flags & ~2u);
        Dir = ExpandFileName(Dir);
        if (!CreateDirectoryA(Dir.c_str(), nullptr)) throw Exception("CreateDirectory failed: " + Dir);
        Created = true;
        if (Flags & 8) {
            SHChangeNotify(SHCNE_MKDIR, SHCNF_PATH, Dir.c_str(), nullptr);
            SHChangeNotify(SHCNE_UPDATEDIR, SHCNF_PATH | SHCNF_FLUSH,
                           RemoveBackslashUnlessRoot(PathExtractPath(Dir)).c_str(), nullptr);
        }
    }
    // Bit 4 wins over bit 1.
    if (Flags & 4)
        setup::Run().DirsToRemoveAfterInstall.push_back(Dir);
    else if (!(Flags & 1))
        C.Log.Append(utRemoveDirOrFiles, {Dir}, (Flags & 8) ? utRemove_CreatedDirNotify : utRemove_CreatedDir);
    return Created;
}

} // namespace vs::install
