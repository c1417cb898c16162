// Fonts installed for the file phase, and the registrations phase: servers and type libraries
// registered at once with their error boxes, or left to the helper program at the next start
// through the list file and the RunOnce value.
#include <windows.h>

#include <fstream>
#include <sstream>

#include "InstallPhaseTesting.h"
#include "install/InstallPhases.h"
#include "install/RegistrationList.h"
#include "system/Exceptions.h"
#include "system/InstFunc.h"
#include "system/RegKeyWin32.h"
#include "win32/comserver/comserver.h"

using namespace vs;
using namespace vs::install;
using namespace vs::test;

namespace {

const char* const kFontsKey = "Software\\Microsoft\\Windows\\CurrentVersion\\Fonts";

std::string ReadFile(const std::string& Name) {
    std::ifstream In(Name, std::ios::binary);
    std::ostringstream S;
    S << In.rdbuf();
    return S.str();
}

std::string RegString(HKEY Root, const std::string& Subkey, const std::string& Name) {
    TRegKey Key;
    std::string S = "<none>";
    if (Key.Open(Root, Subkey, KEY_QUERY_VALUE) == ERROR_SUCCESS) RegQueryStringValue(Key.Get(), Name, S);
    return S;
}

bool HKCRKeyExists(const std::string& Name) {
    TRegKey Key;
    return Key.Open(HKEY_CLASSES_ROOT, Name, KEY_READ) == ERROR_SUCCESS;
}

// Counts the WM_FONTCHANGE broadcasts that reach a top-level window of this thread: they follow
// only a font that was added to the running system.
class TFontChangeWatcher {
public:
    TFontChangeWatcher() {
        WNDCLASSA Class{};
        Class.lpfnWndProc = Proc;
        Class.hInstance = GetModuleHandleA(nullptr);
        Class.lpszClassName = "VsFontChangeWatcher";
        RegisterClassA(&Class);
        Window = CreateWindowA(Class.lpszClassName, "", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, Class.hInstance, nullptr);
    }
    ~TFontChangeWatcher() { DestroyWindow(Window); }
    int Count() {
        MSG Msg;
        while (PeekMessageA(&Msg, Window, 0, 0, PM_REMOVE)) DispatchMessageA(&Msg);
        return Changes;
    }

private:
    static LRESULT CALLBACK Proc(HWND W, UINT M, WPARAM WP, LPARAM LP) {
        if (M == WM_FONTCHANGE) ++Changes;
        return DefWindowProcA(W, M, WP, LP);
    }
    static inline int Changes = 0;
    HWND Window = nullptr;
};

class FontInstallation : public InstallPhaseTest {
protected:
    void SetUp() override {
        InstallPhaseTest::SetUp();
        Dir = GetTempDir() + "vs-fonts-" + Unique;
        CreateDirectoryA(Dir.c_str(), nullptr);
        Font = Dir + "\\vstestfont.ttf";
        ASSERT_TRUE(CopyFileA((ProgramDir() + "vstestfont.ttf").c_str(), Font.c_str(), FALSE));
        FontName = "Vell Setup Test Font " + Unique + " (TrueType)";
    }
    void TearDown() override {
        while (RemoveFontResourceA(Font.c_str())) {
        }
        WriteProfileStringA("Fonts", FontName.c_str(), nullptr);
        TRegKey Key;
        if (Key.Open(HKEY_LOCAL_MACHINE, kFontsKey, KEY_SET_VALUE) == ERROR_SUCCESS)
            RegDeleteValueA(Key.Get(), FontName.c_str());
        DelTree(Dir, true, true, true);
        InstallPhaseTest::TearDown();
    }
    std::string Dir, Font, FontName;
};

} // namespace

TEST_F(FontInstallation, FileNameIsBareOnlyInTheFontsDirectory) {
    EXPECT_EQ(GetFontFileName(Font, Dir), "vstestfont.ttf");
    EXPECT_EQ(GetFontFileName(Dir + "\\SUB\\..\\VsTestFont.ttf", Dir), "VsTestFont.ttf");
    EXPECT_EQ(GetFontFileName(Dir + "\\sub\\a.ttf", Dir), Dir + "\\sub\\a.ttf");
    EXPECT_EQ(GetFontFileName(Font, Dir + "\\"), "vstestfont.ttf") << "a trailing backslash in FontDir";
    EXPECT_EQ(GetFontFileName(Font, GetWinDir() + "\\Fonts"), Font);
}

TEST_F(FontInstallation, RegistersTheFontAndAddsItToTheRunningSystem) {
    setup::Run().IsNT = true;
    TFontChangeWatcher Watcher;
    const int Before = Watcher.Count();
    InstallFont(Font, FontName, true, setup::Run().IsNT);
    EXPECT_EQ(GetIniString("Fonts", FontName, "<none>", ""), Font);
    EXPECT_EQ(Watcher.Count(), Before + 1) << "the font was not added";
}

TEST_F(FontInstallation, OnWindows9xTheFontGoesToTheRegistryAndALaterOneWaitsForTheRestart) {
    setup::Run().IsNT = false;
    TRegKey Key;
    ASSERT_EQ(Key.Create(HKEY_LOCAL_MACHINE, kFontsKey, KEY_SET_VALUE), ERROR_SUCCESS);
    TFontChangeWatcher Watcher;
    const int Before = Watcher.Count();
    InstallFont(Font, FontName, false, setup::Run().IsNT);
    EXPECT_EQ(RegString(HKEY_LOCAL_MACHINE, kFontsKey, FontName), Font);
    EXPECT_EQ(GetIniString("Fonts", FontName, "<none>", ""), "<none>");
    EXPECT_EQ(Watcher.Count(), Before) << "a font left for the restart was added";
}

TEST_F(FontInstallation, AFontThatCannotBeAddedIsRetriedIgnoredOrAborted) {
    const std::string NotAFont = Dir + "\\broken.ttf";
    std::ofstream(NotAFont) << "not a font";
    std::vector<std::string> Texts;
    {
        Boxes.Answer({"Retry", "Ignore"});
        InstallFont(NotAFont, FontName, true, setup::Run().IsNT);
        Texts = Boxes.Texts();
    }
    ASSERT_EQ(Texts.size(), 2u);
    EXPECT_EQ(Texts[0].rfind("AddFontResource failed; code ", 0), 0u) << Texts[0];
    EXPECT_NE(Texts[0].find("\r\n\r\n" + SetupMessage(msgEntryAbortRetryIgnore)), std::string::npos) << Texts[0];
    EXPECT_EQ(Texts[1], Texts[0]);
    // Registered all the same: the registration comes first and its failures do not count.
    EXPECT_EQ(GetIniString("Fonts", FontName, "<none>", ""), NotAFont);

    Boxes.Answer({"Abort"});
    EXPECT_THROW(InstallFont(NotAFont, FontName, true, setup::Run().IsNT), ECancelled);
}

namespace {

const std::string kClassKey = std::string("CLSID\\") + VS_TEST_COMSERVER_CLSID;
const std::string kTypeLibKey = std::string("TypeLib\\") + VS_TEST_TYPELIB_GUID;

class Registrations : public InstallPhaseTest {
protected:
    void SetUp() override {
        InstallPhaseTest::SetUp();
        CleanUp();
    }
    void TearDown() override {
        CleanUp();
        InstallPhaseTest::TearDown();
    }
    void CleanUp() {
        RegDeleteKeyIncludingSubkeys(HKEY_CLASSES_ROOT, kClassKey);
        RegDeleteKeyIncludingSubkeys(HKEY_CLASSES_ROOT, kTypeLibKey);
    }
    static std::string Server() { return ProgramDir() + VS_TEST_COMSERVER_DLL; }
    static std::string Failing() { return ProgramDir() + VS_TEST_COMFAIL_DLL; }
    static std::string TypeLib() { return ProgramDir() + VS_TEST_TYPELIB_FILE; }
};

} // namespace

TEST_F(Registrations, RegistersServersAndTypeLibrariesAtOnce) {
    C.RegisterFilesList = {{Server(), false, false}, {TypeLib(), true, false}};
    Boxes.Answer({});
    ProcessRegisterFiles(C);
    EXPECT_TRUE(HKCRKeyExists(kClassKey));
    EXPECT_TRUE(HKCRKeyExists(kTypeLibKey));
    EXPECT_TRUE(Boxes.Texts().empty());
}

TEST_F(Registrations, AFailureIsOfferedWithRetryAndIgnoreUnlessSilenced) {
    const std::string NotATypeLib = ProgramDir() + "vs-not-a-typelib-" + Unique + ".tlb";
    std::ofstream(NotATypeLib) << "not a type library";
    C.RegisterFilesList = {
        {Failing(), false, true}, // no error messages: skipped without a box
        {Failing(), false, false},
        {NotATypeLib, true, false},
        {Server(), false, false},
    };
    std::vector<std::string> Texts;
    {
        Boxes.Answer({"Retry", "Ignore", "Ignore"});
        ProcessRegisterFiles(C);
        Texts = Boxes.Texts();
    }
    DeleteFileA(NotATypeLib.c_str());
    ASSERT_EQ(Texts.size(), 3u);
    const std::string Server2 = Failing() + "\r\n\r\nUnable to register the DLL/OCX: ";
    EXPECT_EQ(Texts[0].rfind(Server2, 0), 0u) << Texts[0];
    EXPECT_EQ(Texts[1], Texts[0]);
    EXPECT_EQ(Texts[2].rfind(NotATypeLib + "\r\n\r\nUnable to register the type library: ", 0), 0u) << Texts[2];
    for (const std::string& T : Texts) {
        EXPECT_NE(T.find(".\r\n\r\n" + SetupMessage(msgFileAbortRetryIgnore2)), std::string::npos) << T;
    }
    EXPECT_TRUE(HKCRKeyExists(kClassKey)) << "the records after a failure are still registered";

    Boxes.Answer({"Abort"});
    C.RegisterFilesList = {{Failing(), false, false}};
    EXPECT_THROW(ProcessRegisterFiles(C), ECancelled);
}

namespace {

// Deferred registration writes into RunOnce under HKLM (or HKCU): the values the tests add are
// removed afterwards, and those that were there stay.
class DeferredRegistration : public Registrations {
protected:
    void SetUp() override {
        Registrations::SetUp();
        setup::Run().NeedsRestart = true;
        Dir = GetTempDir() + "vs-regsvr-" + Unique;
        CreateDirectoryA(Dir.c_str(), nullptr);
        C.RegSvrExeFilename = Dir + "\\with space\\_regsvr.e32";
        CreateDirectoryA((Dir + "\\with space").c_str(), nullptr);
        Before[0] = ValueNames(HKEY_LOCAL_MACHINE);
        Before[1] = ValueNames(HKEY_CURRENT_USER);
    }
    void TearDown() override {
        for (HKEY Root : {HKEY_LOCAL_MACHINE, HKEY_CURRENT_USER}) {
            TRegKey Key;
            if (Key.Open(Root, RunOnceKeyName, KEY_SET_VALUE) != ERROR_SUCCESS) continue;
            const auto& Old = Before[Root == HKEY_LOCAL_MACHINE ? 0 : 1];
            for (const std::string& Name : ValueNames(Root))
                if (std::find(Old.begin(), Old.end(), Name) == Old.end()) RegDeleteValueA(Key.Get(), Name.c_str());
        }
        DelTree(Dir, true, true, true);
        Registrations::TearDown();
    }
    static std::vector<std::string> ValueNames(HKEY Root) {
        std::vector<std::string> Names;
        TRegKey Key;
        if (Key.Open(Root, RunOnceKeyName, KEY_QUERY_VALUE) != ERROR_SUCCESS) return Names;
        for (DWORD I = 0;; ++I) {
            char Name[256];
            DWORD Length = sizeof Name;
            if (RegEnumValueA(Key.Get(), I, Name, &Length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
            Names.emplace_back(Name, Length);
        }
        return Names;
    }
    // The first free number, as the registration finds it.
    static uint32_t FirstFree(HKEY Root) {
        uint32_t N = 1;
        while (RegString(Root, RunOnceKeyName, RunOnceValueName(N)) != "<none>") ++N;
        return N;
    }
    std::string Dir;
    std::vector<std::string> Before[2];
};

} // namespace

TEST_F(DeferredRegistration, WritesTheListAndTheRunOnceValue) {
    C.RegisterFilesList = {{Dir + "\\A.dll", false, false}, {Dir + "\\B.tlb", true, true}};
    const uint32_t N = FirstFree(HKEY_LOCAL_MACHINE);
    ProcessRegisterFiles(C);
    EXPECT_EQ(ReadFile(Dir + "\\with space\\_regsvr.lst"),
              "* List of files to be registered on the next reboot. DO NOT EDIT! *\r\n\r\n"
              "[s]" + Dir + "\\A.dll\r\n[t]" + Dir + "\\B.tlb\r\n");
    EXPECT_EQ(RegString(HKEY_LOCAL_MACHINE, RunOnceKeyName, RunOnceValueName(N)),
              "\"" + C.RegSvrExeFilename + "\" /REG");
    EXPECT_FALSE(HKCRKeyExists(kClassKey));

    // A second one takes the next number; the list file is replaced.
    C.RegisterFilesList = {{Dir + "\\C.dll", false, false}};
    ProcessRegisterFiles(C);
    EXPECT_EQ(RegString(HKEY_LOCAL_MACHINE, RunOnceKeyName, RunOnceValueName(N + 1)),
              "\"" + C.RegSvrExeFilename + "\" /REG");
    EXPECT_EQ(ReadFile(Dir + "\\with space\\_regsvr.lst"),
              "* List of files to be registered on the next reboot. DO NOT EDIT! *\r\n\r\n[s]" + Dir + "\\C.dll\r\n");
}

// With the machine's keys out of reach the value goes to the user's RunOnce key, without a
// message. HKLM is mapped onto a volatile key, below which no lasting key can be created.
TEST_F(DeferredRegistration, FallsBackToTheUserWhenTheMachineKeyCannotBeWritten) {
    const std::string Substitute = "Software\\VellSetupTests\\Machine-" + Unique;
    HKEY Volatile = nullptr;
    ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, Substitute.c_str(), 0, nullptr, REG_OPTION_VOLATILE, KEY_ALL_ACCESS,
                              nullptr, &Volatile, nullptr),
              ERROR_SUCCESS);
    const TRegKey Unwritable(Volatile);
    C.RegisterFilesList = {{Dir + "\\A.dll", false, false}};
    const uint32_t N = FirstFree(HKEY_CURRENT_USER);
    ASSERT_EQ(RegOverridePredefKey(HKEY_LOCAL_MACHINE, Unwritable.Get()), ERROR_SUCCESS);
    {
        Boxes.Answer({});
        try {
            ProcessRegisterFiles(C);
        } catch (const std::exception& E) {
            ADD_FAILURE() << E.what();
        }
        EXPECT_TRUE(Boxes.Texts().empty());
    }
    RegOverridePredefKey(HKEY_LOCAL_MACHINE, nullptr);
    TRegKey Probe;
    EXPECT_NE(Probe.Open(HKEY_CURRENT_USER, Substitute + "\\" + RunOnceKeyName, KEY_READ), ERROR_SUCCESS)
        << "the substitute was written";
    EXPECT_EQ(RegString(HKEY_CURRENT_USER, RunOnceKeyName, RunOnceValueName(N)), "\"" + C.RegSvrExeFilename + "\" /REG");
    RegDeleteKeyIncludingSubkeys(HKEY_CURRENT_USER, Substitute);
}

TEST_F(DeferredRegistration, NeedsTheHelperProgram) {
    C.RegSvrExeFilename.clear();
    C.RegisterFilesList = {{Dir + "\\A.dll", false, false}};
    try {
        ProcessRegisterFiles(C);
        ADD_FAILURE() << "nothing raised";
    } catch (const Exception& E) {
        EXPECT_NE(E.Message.find("RegSvrExeFilename is unset"), std::string::npos) << E.Message;
    }
}
