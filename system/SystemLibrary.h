// Libraries taken only from the system directory. A setup program is often started from a
// shared download folder, where anyone can leave a DLL named like a system one; so nothing is
// ever loaded from the program's own folder or the current directory.
#pragma once
#ifdef _WIN32
#include <windows.h>

namespace vs {

// Loads Name (a bare file name) from the system directory; its own dependencies are looked up
// there first too. nullptr when it cannot be loaded.
HMODULE LoadSystemLibrary(const char* Name);

// Takes the current directory out of the DLL search path and, where the system can, limits it to
// the system directory; then loads, by full path, the system libraries that the program or the
// themed common controls would otherwise load by name. Called first thing in every program we
// ship (the single-file loader too: this file uses neither the C++ library nor exceptions).
void HardenDllSearch();

// Loads and initialises the common controls (once), by name after HardenDllSearch.
void InitCommonControlsLibrary();

} // namespace vs
#endif
