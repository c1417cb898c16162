// Helpers of the installation, the rollback, start-up and the script that work on the system:
// unique names, deleting directory trees, application mutexes, computer and user names, starting
// programs and documents, self-registering libraries, type libraries, shell links, MS-DOS program
// information files and fonts. None of them shows a message box.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "system/File.h"

namespace vs {

// A name "vs-XXXXX" + Extension in Path that no file or directory has yet; nothing is created.
// Raises Exception (message 64) when every name is taken.
std::string GenerateUniqueName(const std::string& Path, const std::string& Extension);
// The random source behind GenerateUniqueName (numbers from 0 to 0x1FFFFFF); start-up seeds it.
void SeedUniqueNames(unsigned seed);
// Creates a new file under such a name in Path, open for writing, and returns it with its name
// in Name. Creating is the test: looking for a name first costs a second lookup per file, and
// under Wine a lookup of a missing name reads the whole directory. Raises Exception (message 64)
// when every name is taken, EInOutError when the file cannot be created for another reason.
std::unique_ptr<TFile> CreateUniqueFile(const std::string& Path, const std::string& Extension, std::string& Name);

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

// -- Starting programs and documents ------------------------------------------------------------

// Called while InstExec waits for a program to end, so the caller's windows stay responsive.
using TProcessMessagesProc = std::function<void()>;

// The command line InstExec starts: Filename quoted, then Params; a batch file (".bat", ".cmd")
// runs through the system directory's cmd.exe on Windows NT, COMMAND.COM of the Windows
// directory otherwise.
std::string InstExecCommandLine(const std::string& Filename, const std::string& Params, bool IsNT);
// WorkingDir, or when empty the directory of Filename (a drive's root keeps its backslash);
// empty when Filename has no directory either.
std::string InstExecWorkingDir(const std::string& Filename, const std::string& WorkingDir);

// Starts Filename. True when it started; ResultCode is then its exit code (259 while it still
// runs), else the system's error code.
bool InstExec(const std::string& Filename, const std::string& Params, const std::string& WorkingDir,
              bool WaitUntilTerminated, bool WaitUntilIdle, int ShowCmd,
              const TProcessMessagesProc& ProcessMessagesProc, int& ResultCode);
// Opens Filename through the shell. False, with the shell's value (32 or less) in ErrorCode,
// when the shell refused.
bool InstShellExec(const std::string& Filename, const std::string& Params, const std::string& WorkingDir,
                   int ShowCmd, int& ErrorCode);
// Opens Filename with Verb (the file type's default when empty) through the shell and, when the
// shell started a process, waits for it as InstExec does. False, with the system's error code in
// ErrorCode, when the shell refused.
bool InstShellExecVerb(const std::string& Verb, const std::string& Filename, const std::string& Params,
                       const std::string& WorkingDir, int ShowCmd, bool WaitUntilTerminated, bool WaitUntilIdle,
                       const TProcessMessagesProc& ProcessMessagesProc, int& ErrorCode);

// -- Self-registering libraries and type libraries ----------------------------------------------

// Calls the library's DllRegisterServer; raises Exception (messages 47, 55 or 45) on failure.
void RegisterServer(const std::string& Filename, bool FailCriticalErrors);
// Calls DllUnregisterServer; every failure gives False without a message.
bool UnregisterServer(const std::string& Filename, bool FailCriticalErrors);
// Raises Exception (message 45) on failure.
void RegisterTypeLibrary(const std::string& Filename);
bool UnregisterTypeLibrary(const std::string& Filename);

// -- Shell links, MS-DOS program information files, fonts --------------------------------------

// Writes the link file Filename (with its extension). True when it was saved; raises Exception
// (message 45) when the shell link object cannot be had.
bool CreateShellLink(const std::string& Filename, const std::string& Description, const std::string& ShortcutTo,
                     const std::string& Parameters, const std::string& WorkingDir,
                     const std::string& IconFilename, int IconIndex, int ShowCmd, uint16_t HotKey = 0);

// Sets whether the MS-DOS window of a ".pif" closes when its program exits. False when the file is
// too short to hold the flag; raises EInOutError when it cannot be opened, read or written.
bool ModifyPifFile(const std::string& Filename, bool CloseOnExit);
inline constexpr size_t PifMinSize = 369;
inline constexpr size_t PifFlagsOffset = 99;
inline constexpr uint8_t PifCloseOnExitFlag = 0x10;

// Forgets the font FontName and removes its resource; reports nothing.
void UnregisterFont(const std::string& FontName, const std::string& FontFilename);

// -- Errors -------------------------------------------------------------------------------------

// Raises Exception with message 45: FunctionName and ResultCode as "0x" + eight upper-case
// hexadecimal digits.
[[noreturn]] void RaiseOleError(const std::string& FunctionName, uint32_t ResultCode);
// "0x" + the eight upper-case hexadecimal digits of Value.
std::string HexResultCode(uint32_t Value);

} // namespace vs
