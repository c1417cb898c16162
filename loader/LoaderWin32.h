// The single-file setup's loader: it writes the setup program it carries into a private
// temporary folder, starts it with "/SL4", its window and the data offsets, and passes its own
// switches on. Everything here avoids the C++ library and exceptions: the loader is the part
// of every single-file setup that is not the setup, and stays a few tens of kilobytes.
#pragma once
#include <windows.h>

#include "loader/LoaderInfo.h"
#include "system/HandleWin32.h"

namespace vs::loader {

// The loader's own block; False when it carries no setup or the block is damaged.
bool ReadLoaderInfo(TLoaderInfo& info);

// A folder of its own under the system's temporary folder; removed with its files on Remove.
class TPrivateTempDir {
public:
    bool Create();
    // Path + "\\" + name into out (MAX_PATH); False when too long.
    bool FilePath(const char* name, char* out) const;
    void Remove(const char* fileInside);
    const char* Path() const { return Dir; }

private:
    char Dir[MAX_PATH] = {};
};

// Copies the setup program out of the loader's file `self` into `dest`, checking its size and
// CRC, then opens it again into `held`, shared for reading only, and checks that it holds the
// bytes the loader carries. The caller keeps `held` open until the setup has ended. On failure
// `dest` does not exist and the result is an English error text.
const char* WriteSetupProgram(const char* self, const TLoaderInfo& info, const char* dest, THandle& held);

// Starts `program` with the loader form of the command line and the loader's own switches,
// serves the loader window until the program ends and returns its exit code; `restart` is set
// when the setup asked for a restart of Windows. An English error text when it cannot start.
const char* RunSetupProgram(const char* program, const char* self, const TLoaderInfo& info, DWORD& exitCode,
                            bool& restart);

// Restarts Windows, after the setup asked for it; False when Windows refused.
bool RestartWindows();

} // namespace vs::loader
