#include <gtest/gtest.h>

#include "FakeCodeRunner.h"
#include "run/EntrySelection.h"
#include "run/RunState.h"
#include "setupdata/EnglishMessages.h"
#include "setupdata/Msgs.h"
#include "system/Exceptions.h"

using namespace vs;
using namespace vs::setup;

namespace {

// Test fixtures have a Run() of their own.
TRunState& State() { return vs::setup::Run(); }

// Packs a version so that plain integer comparison orders it: major in the top byte, minor in the
// next, build in the low 16 bits. Ver(5, 0, 2195) is 0x05000893. A build above 65535 would spill
// into the minor number.
constexpr uint32_t Ver(unsigned major, unsigned minor, unsigned build = 0) {
    return major << 24 | minor << 16 | build;
}

// Starts each test with an empty run state: no script runner, no active language and no loaded
// messages.
class EntrySelection : public ::testing::Test {
protected:
    void SetUp() override {
        ResetRun();
        ResetActiveLanguage();
        ClearSetupMessages();
    }
    void TearDown() override {
        ResetRun();
        ResetActiveLanguage();
        ClearSetupMessages();
    }
    // The run state keeps the address of the fixture's Runner, and the reset in TearDown comes
    // before the fixture is destroyed.
    void UseScript() { State().CodeRunner = &Runner; }
    // Appends one entry per name and then activates by zero-based index, so active must refer to
    // the list after the additions. All entries share the English messages, since the tests care
    // about the names alone.
    void ActivateLanguages(std::vector<std::string> names, int active) {
        for (auto& n : names) {
            TSetupLanguageEntry e;
            e.Name = n;
            e.MessagesData = EnglishMessagesFile();
            State().Data.Entries.Languages.push_back(e);
        }
        SetActiveLanguage(State().Data, active);
    }
    test::TFakeCodeRunner Runner;
};

// Gives the message of a thrown Exception, or a marker text that matches no expected message when
// nothing is thrown.
std::string ErrorOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const Exception& e) {
        return e.Message;
    }
    return "(no error)";
}

// An empty selection, which is not the same as a null pointer. Null means the selection is not
// tested and the entry passes, while &None fails an entry that names a component or task.
const std::vector<std::string> None;

} // namespace

TEST_F(EntrySelection, InstallOnThisVersionOnNT) {
    struct Case {
        uint32_t running;
        uint16_t sp;
        // The fields are the 9x version, the NT version and the NT service pack, in this order. A
        // zero minimum for the running platform excludes it, and a zero below-version sets no
        // upper limit.
        TSetupVersion min, below;
        TInstallOnThisVersionResult expected;
    };
    const uint32_t w2k = Ver(5, 0, 2195);
    // The service pack decides only when the versions are equal, and a limit with build 0 equals
    // any build of that version. So 5.0.2195 with pack 0x100 is below 5.0 with pack 0x200 and
    // installs. Against 5.0.2000 with the same pack it is too high, because the later build
    // settles it first.
    const Case cases[] = {
        {w2k, 0x100, {Ver(4, 0), 0, 0}, {}, irNotOnThisPlatform}, // only the NT fields count
        {w2k, 0x100, {0, Ver(4, 0), 0}, {}, irInstall},
        {w2k, 0x100, {0, Ver(5, 1), 0}, {}, irVersionTooLow},
        {w2k, 0x100, {0, Ver(5, 0), 0x200}, {}, irVersionTooLow},       // same version, service pack too low
        {w2k, 0x100, {0, Ver(5, 0), 0x101}, {}, irVersionTooLow},       // the minor service pack counts
        {w2k, 0x100, {0, Ver(5, 0, 2195), 0x100}, {}, irInstall},
        {w2k, 0x100, {0, Ver(4, 0), 0x600}, {}, irInstall},             // another version: no service pack test
        {w2k, 0x100, {0, Ver(4, 0), 0}, {0, Ver(5, 0, 2195), 0x200}, irInstall}, // running SP is lower
        {w2k, 0x100, {0, Ver(4, 0), 0}, {0, Ver(5, 0, 2195), 0x100}, irVersionTooHigh},
        {w2k, 0x100, {0, Ver(4, 0), 0}, {0, Ver(5, 0), 0}, irVersionTooHigh}, // build 0: the running build is ignored
        {w2k, 0x100, {0, Ver(4, 0), 0}, {0, Ver(5, 0), 0x200}, irInstall},
        {w2k, 0x100, {0, Ver(4, 0), 0}, {0, Ver(5, 0, 2000), 0x200}, irVersionTooHigh}, // later build
        {w2k, 0x100, {0, Ver(4, 0), 0}, {0, Ver(5, 1), 0}, irInstall},
        {w2k, 0x100, {0, Ver(4, 0), 0}, {0, Ver(4, 0), 0x600}, irVersionTooHigh},
        {w2k, 0x100, {0, Ver(4, 0), 0}, {Ver(4, 0), 0, 0}, irInstall}, // the 9x below-version is not read
        {Ver(4, 0, 1381), 0x600, {0, Ver(4, 0), 0x600}, {0, Ver(5, 0), 0}, irInstall},
        {Ver(6, 0, 6000), 0, {0, Ver(5, 0), 0}, {0, Ver(5, 1), 0}, irVersionTooHigh},
    };
    State().IsNT = true;
    for (const Case& c : cases) {
        // Version and service pack are inputs taken from the run state and not from the arguments,
        // so they are set anew for every case.
        State().WindowsVersion = c.running;
        State().NTServicePack = c.sp;
        EXPECT_EQ(InstallOnThisVersion(c.min, c.below), c.expected)
            << std::hex << "running " << c.running << " sp " << c.sp << " min " << c.min.NTVersion << "/"
            << c.min.NTServicePack << " below " << c.below.NTVersion << "/" << c.below.NTServicePack;
    }
}

TEST_F(EntrySelection, InstallOnThisVersionOn9x) {
    struct Case {
        TSetupVersion min, below;
        TInstallOnThisVersionResult expected;
    };
    // A minimum of 4.10 without a build accepts build 1998, while build 2222 does not. For the
    // upper limit, 4.10 without a build already excludes the running version, and 4.10.1999 still
    // lets it in.
    const Case cases[] = {
        {{0, Ver(4, 0), 0}, {}, irNotOnThisPlatform},
        {{Ver(4, 10), 0, 0}, {}, irInstall},
        {{Ver(4, 10, 1998), 0, 0}, {}, irInstall},
        {{Ver(4, 10, 2222), 0, 0}, {}, irVersionTooLow},
        {{Ver(4, 90), 0, 0}, {}, irVersionTooLow},
        {{Ver(4, 10), 0, 0x900}, {}, irInstall}, // no service packs on 9x
        {{Ver(4, 0), 0, 0}, {Ver(4, 10), 0, 0}, irVersionTooHigh},
        {{Ver(4, 0), 0, 0}, {Ver(4, 10, 1998), 0, 0}, irVersionTooHigh}, // below means strictly below
        {{Ver(4, 0), 0, 0}, {Ver(4, 10, 1999), 0, 0}, irInstall},
        {{Ver(4, 0), 0, 0}, {Ver(4, 90), 0, 0}, irInstall},
        {{Ver(4, 0), 0, 0}, {0, Ver(4, 0), 0}, irInstall},
    };
    State().IsNT = false;
    // One running version, 4.10.1998, serves the whole table. The cases vary only the limits
    // around it.
    State().WindowsVersion = Ver(4, 10, 1998);
    for (const Case& c : cases)
        EXPECT_EQ(InstallOnThisVersion(c.min, c.below), c.expected)
            << std::hex << "min " << c.min.WinVersion << " below " << c.below.WinVersion;
}

TEST_F(EntrySelection, ComponentsAndTasksAreAnyOf) {
    struct Case {
        const std::vector<std::string>* selComps;
        const std::vector<std::string>* selTasks;
        const char *components, *tasks;
        bool expected;
    };
    // Names are matched without regard to case, and quotes hold a name with a space together.
    // Outside quotes a space separates names just as a comma does, so "a b" matches the selection
    // B.
    const std::vector<std::string> b = {"B"}, c = {"c"}, xy = {"x y"}, both = {"zz", "a"};
    // One match is enough within a list, but components and tasks must both pass: selections B and
    // c satisfy "b" with "c" and fail "b" with "d". An empty parameter passes whatever is
    // selected.
    const Case cases[] = {
        {nullptr, nullptr, "", "", true},    {&None, &None, "", "", true},
        {&b, nullptr, "a,b", "", true},      {&c, nullptr, "a,b", "", false},
        {&None, nullptr, "a,b", "", false},  {nullptr, nullptr, "a,b", "t", true},
        {&b, nullptr, "a b", "", true},      {&xy, nullptr, "\"x y\",z", "", true},
        {&both, nullptr, "a", "", true},     {nullptr, &c, "", "C,d", true},
        {nullptr, &b, "", "C,d", false},     {&b, &c, "b", "d", false},
        {&b, &c, "b", "c", true},            {&None, &c, "", "c", true},
    };
    for (const Case& k : cases)
        EXPECT_EQ(ShouldProcessEntry(k.selComps, k.selTasks, k.components, k.tasks, "", ""), k.expected)
            << k.components << " / " << k.tasks;
}

TEST_F(EntrySelection, LanguagesMatchTheActiveLanguageInAnyCase) {
    ActivateLanguages({"en", "DE"}, 1);
    EXPECT_TRUE(ShouldProcessEntry(nullptr, nullptr, "", "", "en,de", ""));
    EXPECT_TRUE(ShouldProcessEntry(nullptr, nullptr, "", "", "de", ""));
    EXPECT_FALSE(ShouldProcessEntry(nullptr, nullptr, "", "", "en", ""));
    // Whole names are compared, so "deu" does not match the active "DE".
    EXPECT_FALSE(ShouldProcessEntry(nullptr, nullptr, "", "", "en,deu", ""));
}

TEST_F(EntrySelection, CheckNeedsAScript) {
    EXPECT_EQ(ErrorOf([] { ShouldProcessEntry(nullptr, nullptr, "", "", "", "IsOk"); }),
              "Internal error: \"Check\" parameter with no CodeRunner");
    // The Check is asked only when the other tests pass.
    const std::vector<std::string> other = {"other"};
    // No runner is attached here, so reaching the Check would throw. The plain false shows that
    // the component test ended the decision first.
    EXPECT_FALSE(ShouldProcessEntry(&other, nullptr, "main", "", "", "IsOk"));
}

TEST_F(EntrySelection, CheckFunctionDecides) {
    UseScript();
    bool answer = false;
    // The function reads answer by reference, so the test changes the script's reply without
    // registering it again.
    Runner.AddBoolean("IsOk", [&](const auto&) { return answer; });
    EXPECT_FALSE(ShouldProcessEntry(nullptr, nullptr, "", "", "", "IsOk"));
    answer = true;
    EXPECT_TRUE(ShouldProcessEntry(nullptr, nullptr, "", "", "", "IsOk"));
    ASSERT_EQ(Runner.Calls.size(), 2u);
    EXPECT_EQ(Runner.Calls[0].Name, "IsOk");
    // A Check written without parentheses is called with no arguments, unlike "IsOk()", which
    // would pass one empty string.
    EXPECT_TRUE(Runner.Calls[0].Args.empty());

    const std::vector<std::string> other = {"other"};
    Runner.Calls.clear();
    EXPECT_FALSE(ShouldProcessEntry(&other, nullptr, "main", "", "", "IsOk"));
    EXPECT_TRUE(Runner.Calls.empty());

    // A missing Check function shows the script error and counts as passed.
    EXPECT_TRUE(ShouldProcessEntry(nullptr, nullptr, "", "", "", "Missing"));
    // The count proves that the missing function was reported and not passed over silently.
    EXPECT_EQ(Runner.ScriptErrorsShown, 1);
}

TEST_F(EntrySelection, CheckParameterParsing) {
    UseScript();
    // Needed by the case with {tmp}: constants in the parameter are expanded before the script
    // sees them.
    State().SetupTempDir = "C:\\TEMP\\vs-1.tmp";
    struct Case {
        const char* check;
        const char* function;
        const char* parameter;
    };
    // The name ends at the first opening parenthesis and the parameter at the first closing one,
    // with the rest ignored. So "MyCheck(a(b)c)" passes "a(b", and the x after "MyCheck(abc)" is
    // dropped.
    const Case cases[] = {
        {"MyCheck(abc)x", "MyCheck", "abc"},
        {"MyCheck()", "MyCheck", ""},
        {"x)y(z", "x)y", ""},
        {"MyCheck({tmp}\\a)", "MyCheck", "C:\\TEMP\\vs-1.tmp\\a"},
        {"MyCheck(a(b)c)", "MyCheck", "a(b"},
    };
    for (const Case& c : cases) {
        Runner.Calls.clear();
        // None of these functions is registered. A missing function counts as passed, so the
        // result is true, and the attempted call is still recorded for the checks below.
        EXPECT_TRUE(ShouldProcessEntry(nullptr, nullptr, "", "", "", c.check)) << c.check;
        ASSERT_EQ(Runner.Calls.size(), 1u) << c.check;
        EXPECT_EQ(Runner.Calls[0].Name, c.function);
        ASSERT_EQ(Runner.Calls[0].Args.size(), 1u) << c.check;
        EXPECT_EQ(Runner.Calls[0].Args[0].Name, "Parameter");
        EXPECT_EQ(test::TFakeCodeRunner::StringArg(Runner.Calls[0].Args, 0), c.parameter) << c.check;
    }
    // Without any closing parenthesis the parameter cannot be delimited, so this is an error and
    // no call is made.
    EXPECT_EQ(ErrorOf([] { ShouldProcessEntry(nullptr, nullptr, "", "", "", "MyCheck(abc"); }),
              "Internal error: Failed to parse \"Check\" parameter");
}

TEST_F(EntrySelection, RunEntriesFollowTheRunMode) {
    struct Case {
        TSetupInstallMode mode;
        TRunOption option;
        bool expected;
    };
    // Silent and very silent are treated alike by both skip options. The last case shows that
    // ruPostInstall by itself does not exclude an entry in a very silent run.
    const Case cases[] = {
        {TSetupInstallMode::Normal, ruSkipIfSilent, true},       {TSetupInstallMode::Silent, ruSkipIfSilent, false},
        {TSetupInstallMode::VerySilent, ruSkipIfSilent, false},  {TSetupInstallMode::Normal, ruSkipIfNotSilent, false},
        {TSetupInstallMode::Silent, ruSkipIfNotSilent, true},    {TSetupInstallMode::VerySilent, ruSkipIfNotSilent, true},
        {TSetupInstallMode::VerySilent, ruPostInstall, true},
    };
    for (const Case& c : cases) {
        State().Data.Header.InstallMode = c.mode;
        TRunEntry e;
        e.Options.Include(c.option);
        EXPECT_EQ(ShouldProcessRunEntry(nullptr, nullptr, e), c.expected)
            << static_cast<int>(c.mode) << " " << static_cast<int>(c.option);
    }
    // This entry has no options, so the install mode left over from the last case does not matter.
    // The general selection rules still apply: "t" matches the selected "T" and fails against an
    // empty selection.
    TRunEntry e;
    e.Tasks = "t";
    const std::vector<std::string> t = {"T"};
    EXPECT_TRUE(ShouldProcessRunEntry(nullptr, &t, e));
    EXPECT_FALSE(ShouldProcessRunEntry(nullptr, &None, e));
}

TEST_F(EntrySelection, IconsWithoutGroupNeedATask) {
    TIconEntry plain, withTask;
    withTask.Tasks = "desktopicon";
    const std::vector<std::string> tasks = {"desktopicon"};
    // The third argument says that no program group is wanted. An icon without a Tasks parameter
    // is then dropped, even though a task is selected.
    EXPECT_FALSE(ShouldProcessIconEntry(nullptr, &tasks, true, plain));
    EXPECT_TRUE(ShouldProcessIconEntry(nullptr, &tasks, true, withTask));
    // Having a Tasks parameter is not enough by itself, as the task must also be selected.
    EXPECT_FALSE(ShouldProcessIconEntry(nullptr, &None, true, withTask));
    EXPECT_TRUE(ShouldProcessIconEntry(nullptr, &tasks, false, plain));
    plain.Components = "docs";
    // With a group in use the special rule is off, but the component test still rejects the icon.
    EXPECT_FALSE(ShouldProcessIconEntry(&None, &tasks, false, plain));
}
