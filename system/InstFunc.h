// Helpers of the installation and start-up that work on the system: unique names, deleting
// directory trees, application mutexes, computer and user names.
#pragma once
#include <functional>
#include <string>

namespace vs {

// A name "vs-XXXXX" + Extension in Path that no file or directory has yet; nothing is created.
// Raises Exception (message 64) when every name is taken.
std::string GenerateUniqueName(const std::string& Path, const std::string& Extension);
// The random source behind GenerateUniqueName (numbers from 0 to 0x1FFFFFF); start-up seeds it.
void SeedUniqueNames(unsigned seed);

// Called to remove a directory instead of RemoveDirectory; returns its success.
using TDeleteDirProc = std::function<bool(const std::string& DirName)>;
// Deletes files (of directory Path, or matching the pattern Path) and, when asked, subdirectory
// trees, then removes Path itself when IsDir. False when a directory could not be removed.
bool DelTree(const std::string& Path, bool IsDir, bool DeleteFiles, bool DeleteSubdirsAlso,
             const TDeleteDirProc& DeleteDirProc = {});

// True when a mutex of one of the comma-separated names exists.
bool CheckForMutexes(std::string Mutexes);

std::string GetComputerNameString();
std::string GetUserNameString();

} // namespace vs
