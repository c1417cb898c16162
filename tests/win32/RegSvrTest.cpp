/*
 * Registers and unregisters a COM server library and a type library, and reads the results under
 * HKEY_CLASSES_ROOT. Registering reports failure by raising an exception whose text is compared,
 * while unregistering only returns false. The fixture loads the English messages those texts need
 * and clears both keys around each test. Several tests also check that the caller's current
 * directory is unchanged after the call.
 */
#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "harness/Harness.h"
#include "setupdata/EnglishMessages.h"
#include "setupdata/Msgs.h"
#include "system/CmnFunc2.h"
#include "system/CmnFunc2Win32.h"
#include "system/ComWin32.h"
#include "system/Exceptions.h"
#include "system/InstFunc.h"
#include "system/RegKeyWin32.h"
#include "win32/comserver/comserver.h"

using namespace vs;

namespace {

const std::string kClassKey = std::string("CLSID\\") + VS_TEST_COMSERVER_CLSID;
const std::string kTypeLibKey = std::string("TypeLib\\") + VS_TEST_TYPELIB_GUID;

// A key that can't be opened for reading counts as absent, whatever the reason.
bool KeyExists(const std::string& name) {
    TRegKey key;
    return key.Open(HKEY_CLASSES_ROOT, name, KEY_READ) == ERROR_SUCCESS;
}

// Gives an empty string for a missing key, so comparing with real text also proves the key exists.
// An empty value name reads the key's default value.
std::string KeyValue(const std::string& name, const std::string& value) {
    TRegKey key;
    std::string s;
    if (key.Open(HKEY_CLASSES_ROOT, name, KEY_READ) == ERROR_SUCCESS) RegQueryStringValue(key.Get(), value, s);
    return s;
}

std::string CurrentDir() {
    char buffer[MAX_PATH];
    DWORD n = GetCurrentDirectoryA(sizeof buffer, buffer);
    return std::string(buffer, n);
}

// The English messages for the error texts; the class and type library keys are removed
// before and after each test, so a failed run leaves nothing behind.
class Registration : public ::testing::Test {
protected:
    void SetUp() override {
        AssignSetupMessages(EnglishMessagesFile());
        CleanUp();
    }
    void TearDown() override {
        CleanUp();
        ClearSetupMessages();
    }
    static void CleanUp() {
        RegDeleteKeyIncludingSubkeys(HKEY_CLASSES_ROOT, kClassKey);
        RegDeleteKeyIncludingSubkeys(HKEY_CLASSES_ROOT, kTypeLibKey);
    }
    std::string Server() const { return test::ProgramDir() + VS_TEST_COMSERVER_DLL; }
    // Returns the text of the exception raised by the call. If there is none, the fixed reply
    // makes the comparison fail with a readable reason.
    std::string Message(const std::function<void()>& f) {
        try {
            f();
        } catch (const Exception& e) {
            return e.Message;
        }
        return "(nothing raised)";
    }
    // As a member it is constructed before SetUp and destroyed after TearDown, so it spans the
    // whole test.
    TComInitialization Com;
};

} // namespace

TEST_F(Registration, RegistersAndUnregistersAServerFromItsOwnDirectory) {
    std::string before = CurrentDir();
    // SetErrorMode returns the previous mode, so the mode is read by setting another and putting
    // it back at once. The check after registering uses the same return value.
    UINT modeBefore = SetErrorMode(0);
    SetErrorMode(modeBefore);

    RegisterServer(Server(), true);
    EXPECT_EQ(KeyValue(kClassKey, ""), "Vell Setup test server");
    EXPECT_EQ(PathCompare(KeyValue(kClassKey + "\\InprocServer32", ""), Server()), 0);
    // The library ran with its own directory current, and the caller's came back.
    EXPECT_EQ(PathCompare(AddBackslash(KeyValue(kClassKey, "CurrentDirectory")), test::ProgramDir()), 0);
    EXPECT_EQ(CurrentDir(), before);
    EXPECT_EQ(SetErrorMode(modeBefore), modeBefore);

    EXPECT_TRUE(UnregisterServer(Server(), false));
    EXPECT_FALSE(KeyExists(kClassKey));
    EXPECT_EQ(CurrentDir(), before);
}

TEST_F(Registration, RegisterServerFailuresRaiseTheirMessages) {
    std::string before = CurrentDir();
    EXPECT_EQ(Message([&] { RegisterServer(test::ProgramDir() + VS_TEST_COMFAIL_DLL, true); }),
              "DllRegisterServer failed; code 0x80040201");
    // kernel32.dll loads without trouble but has no such export, which separates this failure from
    // a failed load.
    EXPECT_EQ(Message([&] { RegisterServer(AddBackslash(GetSystemDir()) + "kernel32.dll", true); }),
              "The DllRegisterServer export was not found");
    std::string missing = Message([&] { RegisterServer(test::ProgramDir() + "vs-no-such-server.dll", true); });
    // Code 126 means the module was not found. The system's own description follows on the next
    // line in the system's language, so only its presence is checked, by length.
    EXPECT_EQ(missing.rfind("LoadLibrary failed; code 126.\r\n", 0), 0u) << missing;
    EXPECT_GT(missing.size(), std::string("LoadLibrary failed; code 126.\r\n").size()) << missing;
    EXPECT_EQ(CurrentDir(), before);
    EXPECT_FALSE(KeyExists(kClassKey));
}

// The same three failures as above, given as false instead of an exception.
TEST_F(Registration, UnregisterServerFailuresGiveFalse) {
    EXPECT_FALSE(UnregisterServer(test::ProgramDir() + VS_TEST_COMFAIL_DLL, true));
    EXPECT_FALSE(UnregisterServer(AddBackslash(GetSystemDir()) + "kernel32.dll", true));
    EXPECT_FALSE(UnregisterServer(test::ProgramDir() + "vs-no-such-server.dll", true));
}

TEST_F(Registration, RegistersAndUnregistersATypeLibrary) {
    std::string tlb = test::ProgramDir() + VS_TEST_TYPELIB_FILE;
    RegisterTypeLibrary(tlb);
    std::string version = kTypeLibKey + "\\" + VS_TEST_TYPELIB_VERSION;
    EXPECT_EQ(KeyValue(version, ""), "Vell Setup test type library");
    // Below the version, "0" is the neutral language and "win32" the platform whose file is
    // registered.
    EXPECT_EQ(PathCompare(KeyValue(version + "\\0\\win32", ""), tlb), 0);
    EXPECT_EQ(KeyValue(version + "\\HELPDIR", ""), VS_TEST_TYPELIB_HELPDIR);

    EXPECT_TRUE(UnregisterTypeLibrary(tlb));
    // Only the version's key is checked here; whatever remains above it is removed by CleanUp.
    EXPECT_FALSE(KeyExists(version));
}

TEST_F(Registration, TypeLibraryFailures) {
    std::string notALibrary = test::ProgramDir() + "vs-not-a-typelib.tlb";
    HANDLE h = CreateFileA(notALibrary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    DWORD written = 0;
    WriteFile(h, "garbage, not MSFT", 17, &written, nullptr);
    CloseHandle(h);
    std::string message = Message([&] { RegisterTypeLibrary(notALibrary); });
    EXPECT_EQ(message.rfind("LoadTypeLib failed; code 0x8", 0), 0u) << message;
    // The exact error code is left open: the text must begin with a failure code's leading 8 and
    // end after eight hex digits.
    EXPECT_EQ(message.size(), std::string("LoadTypeLib failed; code 0x12345678").size()) << message;
    EXPECT_FALSE(UnregisterTypeLibrary(notALibrary));
    DeleteFileA(notALibrary.c_str());
    // Not registered: loading works, unregistering does not.
    EXPECT_FALSE(UnregisterTypeLibrary(test::ProgramDir() + VS_TEST_TYPELIB_FILE));
}
