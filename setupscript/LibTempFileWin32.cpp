// ExtractTemporaryFile: a file of the setup written into the setup's temporary directory, for the
// script and for the libraries its "files:" imports name.
#include <windows.h>

#include "extract/FileExtractor.h"
#include "install/InstallPhases.h"
#include "setupscript/SetupLibraryPortable.h"
#include "setupscript/LibFilesWin32.h"
#include "setupscript/TempFilesWin32.h"
#include "run/ConstExpansion.h"
#include "run/RunState.h"
#include "system/File.h"
#include "system/PathFunc.h"

namespace vs::setup {

namespace {

bool SameAsciiName(const std::string& a, const std::string& b)
{
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z') x = static_cast<char>(x + 32);
        if (y >= 'A' && y <= 'Z') y = static_cast<char>(y + 32);
        if (x != y) return false;
    }
    return true;
}

const TFileEntry* StoredFileNamed(const std::string& FileName)
{
    for (const TFileEntry& f : Run().Data.Entries.Files)
        if (f.LocationEntry >= 0 && SameAsciiName(PathExtractName(f.DestName), FileName)) return &f;
    return nullptr;
}

} // namespace

bool ExtractTemporaryFile(const std::string& FileName)
{
    // Every failure (extraction, damaged data, a cancelled disk prompt, the file system) is a
    // False result without a message.
    try {
        const TFileEntry* f = StoredFileNamed(FileName);
        if (!f) return false;
        const TFileLocationEntry& loc = Run().Data.Entries.FileLocations.at(static_cast<size_t>(f->LocationEntry));
        const std::string target = ExpandConstant("{tmp}\\" + PathExtractName(f->DestName));
        // An earlier extraction may have left the file hidden or read-only, which the system
        // refuses to overwrite.
        const DWORD existing = GetFileAttributesA(target.c_str());
        if (existing != INVALID_FILE_ATTRIBUTES && !(existing & FILE_ATTRIBUTE_DIRECTORY))
            SetFileAttributesA(target.c_str(), FILE_ATTRIBUTE_NORMAL);
        {
            auto file = OpenFile(target, TFileMode::CreateAlways);
            TFileExtractor& x = SharedFileExtractor();
            x.MoveToFile(loc);
            x.ExtractFileData(loc, *file);
            SetFileTimes(*file, install::LocationTimeUTC(loc));
        }
        install::ApplyEntryAttributes(target, f->Attribs);
        return true;
    } catch (...) {
        return false;
    }
}

void AddTempFileFunctions(script::TLibraryTable& t)
{
    t["EXTRACTTEMPORARYFILE"] = [](TExec&, TValue* a, TValue* r) {
        SetBoolean(r, ExtractTemporaryFile(ArgText(a[0])));
    };
}

} // namespace vs::setup
