// The registration helper under Wine, started as Windows starts it at the next logon: it
// registers the servers of the list beside it and removes the list and itself afterwards; a
// damaged list is reported, nothing is registered, and both go all the same.
#include <gtest/gtest.h>

#include <chrono>

#include "SetupRunner.h"
#include "system/CmnFunc2Win32.h"
#include "system/InstFunc.h"
#include "system/RegKeyWin32.h"
#include "tests/win32/comserver/comserver.h"

using namespace vs;
using namespace vs::test;

namespace {

const std::string kHeader = "* List of files to be registered on the next reboot. DO NOT EDIT! *\r\n\r\n";
const std::string kClassKey = std::string("CLSID\\") + VS_TEST_REGHELPER_CLSID + "\\InprocServer32";

std::string ServerPath() {
    TRegKey key;
    std::string s;
    if (key.Open(HKEY_CLASSES_ROOT, kClassKey, KEY_READ) == ERROR_SUCCESS) RegQueryStringValue(key.Get(), "", s);
    return s;
}

// The helper ends before its copy has deleted it: wait for the files to go.
bool GoneWithin(const std::vector<std::string>& files, std::chrono::seconds limit) {
    auto deadline = std::chrono::steady_clock::now() + limit;
    for (;;) {
        bool any = false;
        for (const std::string& f : files) any = any || GetFileAttributesA(f.c_str()) != INVALID_FILE_ATTRIBUTES;
        if (!any) return true;
        if (std::chrono::steady_clock::now() > deadline) return false;
        Sleep(100);
    }
}

class RegHelper : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(CopyFileA((ProgramDir() + VS_TEST_REGHELPER_DLL).c_str(), Server.c_str(), FALSE));
        ASSERT_TRUE(CopyFileA((ProgramDir() + "..\\reghelper\\vsreg.exe").c_str(), Helper.c_str(), FALSE));
    }
    void TearDown() override {
        UnregisterServer(Server, true);
    }
    TSetupRun Run() {
        TBuiltSetup helper{Work.Path(), "vs-1A2B3.exe"};
        return RunSetupProgram(helper, "/REG", Temp.Path());
    }
    TTestDir Work{"reghelper"};
    TTestDir Temp{"reghelper-tmp"};
    std::string Server = Work / "server with blanks.dll";
    std::string Helper = Work / "vs-1A2B3.exe";
    std::string List = Work / "vs-1A2B3.lst";
};

TEST_F(RegHelper, RegistersTheListThenRemovesListAndItself) {
    ASSERT_EQ(ServerPath(), "") << "registered before the test";
    WriteWholeFile(List, kHeader + "[s]" + Server + "\r\n");
    TSetupRun run = Run();
    EXPECT_FALSE(run.Box) << run.Box->Text();
    EXPECT_EQ(run.ExitCode, std::optional<DWORD>(0));
    EXPECT_EQ(ServerPath(), Server);
    EXPECT_TRUE(GoneWithin({List, Helper}, std::chrono::seconds(30)));
}

TEST_F(RegHelper, ADamagedListRegistersNothing) {
    WriteWholeFile(List, "* another list *\r\n\r\n[s]" + Server + "\r\n");
    TSetupRun run = Run();
    ASSERT_TRUE(run.Box);
    EXPECT_EQ(run.Box->Text(), "These files could not be registered:\r\n\r\nThe registration list has no valid header.");
    EXPECT_EQ(run.ExitCode, std::optional<DWORD>(1));
    EXPECT_EQ(ServerPath(), "");
    EXPECT_TRUE(GoneWithin({List, Helper}, std::chrono::seconds(30)));
}

} // namespace
