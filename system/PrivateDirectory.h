// Folders for files a program writes and then loads or runs (a setup program, a helper library,
// the uninstaller's second run): made new, with an access list that lets only the current user
// in (and, in an elevated run, administrators and the system), so that no other user's process
// can put its own file there in between.
#pragma once
#ifdef _WIN32

namespace vs {

// Creates Path as a new folder; fails (GetLastError set) when it exists already, so a folder
// planted beforehand is never used. Where the system has no access lists (Windows 9x) or cannot
// build one, an ordinary new folder. Free of the C++ library: the single-file loader uses it.
bool CreatePrivateDirectory(const char* Path);

} // namespace vs
#endif
