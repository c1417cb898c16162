#include <gtest/gtest.h>

#include <map>

#include "run/CommandLine.h"
#include "system/Exceptions.h"

using namespace vs::setup;
using Params = std::vector<std::string>;

TEST(CommandLine, DirectStartReadsSwitchesFromParameterOne) {
    auto cl = ParseCommandLine({"C:\\d\\setup.exe", "/silent", "/DIR=C:\\My App", "/group=Tools", "/unknown",
                                "/Lang=de", "/NOICONS", "/NoCancel", "/NoRestart", "/DetachedMsg",
                                "/LoadInf=a.ini", "/SaveInf=b.ini"});
    EXPECT_FALSE(cl.LoaderMode);
    EXPECT_EQ(cl.SetupFileName, "C:\\d\\setup.exe");
    EXPECT_EQ(cl.SetupDataOffset, 0);
    EXPECT_TRUE(cl.InitSilent);
    EXPECT_FALSE(cl.InitVerySilent);
    EXPECT_EQ(cl.InitDir, "C:\\My App");
    EXPECT_EQ(cl.InitGroup, "Tools");
    EXPECT_EQ(cl.InitLang, "de");
    EXPECT_TRUE(cl.InitNoIcons && cl.InitNoCancel && cl.InitNoRestart && cl.DetachedMessages);
    EXPECT_EQ(cl.InitLoadInf, "a.ini");
    EXPECT_EQ(cl.InitSaveInf, "b.ini");
}

TEST(CommandLine, VerySilentDoesNotSetSilentAndLaterParametersWin) {
    // Names must match in full: "/SilentX" does not set InitSilent, and neither does
    // "/VERYSILENT".
    auto cl = ParseCommandLine({"setup.exe", "/VERYSILENT", "/Dir=a", "/dir=b", "/SilentX"});
    EXPECT_TRUE(cl.InitVerySilent);
    EXPECT_FALSE(cl.InitSilent);
    EXPECT_EQ(cl.InitDir, "b");
}

TEST(CommandLine, LoaderForm) {
    // The values after "/SL4" are, in order, the window, the setup file and the two offsets. The
    // setup file name comes from there and not from index 0, which here is "setup.tmp".
    auto cl = ParseCommandLine({"setup.tmp", "/sl4", "1234", "D:\\setup.exe", "5000", "70000", "/Silent"});
    EXPECT_TRUE(cl.LoaderMode);
    EXPECT_EQ(cl.LoaderWindow, 1234u);
    EXPECT_EQ(cl.SetupFileName, "D:\\setup.exe");
    EXPECT_EQ(cl.SetupDataOffset, 5000);
    EXPECT_EQ(cl.FileDataOffset, 70000);
    EXPECT_TRUE(cl.InitSilent);
}

TEST(CommandLine, LoaderFormNeedsFiveParameters) {
    // "/SL4" with too few values is no loader start: it is ignored like an unknown switch, and
    // a switch among the values still counts.
    auto cl = ParseCommandLine({"C:\\setup.exe", "/SL4", "1", "x", "/Silent"});
    EXPECT_FALSE(cl.LoaderMode);
    EXPECT_EQ(cl.SetupFileName, "C:\\setup.exe");
    EXPECT_TRUE(cl.InitSilent);
}

TEST(CommandLine, BadIntegersAreConversionErrors) {
    // Each list spoils one number: the window, the first offset (empty), the second offset, and
    // the debug window.
    for (const Params& p : {Params{"s", "/SL4", "12a", "f", "0", "0"}, Params{"s", "/SL4", "1", "f", "", "0"},
                            Params{"s", "/SL4", "1", "f", "0", "x"}, Params{"s", "/DEBUGWND=abc"}}) {
        try {
            ParseCommandLine(p);
            ADD_FAILURE() << "accepted " << p[2];
        } catch (const vs::EConvertError& e) {
            EXPECT_NE(std::string(e.what()).find("is not a valid integer value"), std::string::npos);
        }
    }
    EXPECT_EQ(ParseCommandLine({"s", "/DEBUGWND=$1F"}).DebugWnd, 0x1Fu);
}

TEST(CommandLine, ComponentsAreCommaText) {
    // Blanks around an item are dropped unless it is quoted, and a doubled quote inside quotes
    // stands for one. A trailing comma adds an empty item, but empty text gives no items at all.
    EXPECT_EQ(ParseCommandLine({"s", "/Components=main,help"}).InitComponents, (Params{"main", "help"}));
    EXPECT_EQ(SplitCommaText("a, b ,c"), (Params{"a", "b", "c"}));
    EXPECT_EQ(SplitCommaText("\"a b\",\"say \"\"hi\"\"\""), (Params{"a b", "say \"hi\""}));
    EXPECT_EQ(SplitCommaText("a,,b"), (Params{"a", "", "b"}));
    EXPECT_EQ(SplitCommaText(""), Params{});
    EXPECT_EQ(SplitCommaText("a,"), (Params{"a", ""}));
    // Joining must quote items that hold blanks, quotes or nothing, or splitting would not give
    // the same list back.
    for (const Params& items : {Params{"a", "b c", "x\"y", ""}, Params{}, Params{"main"}})
        EXPECT_EQ(SplitCommaText(JoinCommaText(items)), items);
}

TEST(CommandLine, SettingsFileOverridesOnlyWhatItHolds) {
    auto cl = ParseCommandLine({"s", "/Lang=en", "/DIR=C:\\a", "/NoCancel", "/Components=x"});
    std::map<std::string, std::string> ini = {{"Dir", "D:\\b"}, {"Silent", "1"}, {"Components", "y,z"},
                                              {"NoCancel", "0"}};
    // Both readers return the passed default for a missing key, which is how "/Lang=en" survives.
    // Looking up with count first keeps ini[k] from adding empty entries.
    TSettingsReader reader{
        [&](const std::string& k, const std::string& def) { return ini.count(k) ? ini[k] : def; },
        [&](const std::string& k, bool def) { return ini.count(k) ? ini[k] != "0" : def; }};
    ApplySettingsFile(cl, reader);
    EXPECT_EQ(cl.InitLang, "en");
    EXPECT_EQ(cl.InitDir, "D:\\b");
    EXPECT_TRUE(cl.InitSilent);
    EXPECT_TRUE(cl.InitNoCancel) << "there is no NoCancel key";
    // The list from the file replaces the one from the command line; "x" is not kept beside it.
    EXPECT_EQ(cl.InitComponents, (Params{"y", "z"}));
}

TEST(CommandLine, ChoicesLogAndHelpSwitches) {
    auto cl = ParseCommandLine({"setup.exe", "/Tasks=\"desktop icon\",quick", "/MERGETASKS=a,!b", "/type=compact",
                                "/SuppressMsgBoxes", "/log=C:\\t\\my log.txt", "/?"});
    ASSERT_TRUE(cl.InitTasks.has_value());
    EXPECT_EQ(*cl.InitTasks, (Params{"desktop icon", "quick"}));
    EXPECT_EQ(cl.InitMergeTasks, (Params{"a", "!b"}));
    EXPECT_EQ(cl.InitType, "compact");
    EXPECT_TRUE(cl.InitSuppressMsgBoxes && cl.InitLog && cl.ShowHelp);
    EXPECT_EQ(cl.InitLogFile, "C:\\t\\my log.txt");

    // "/TASKS=" with nothing after it is a choice of no tasks, not the defaults; "/LOG" after
    // "/LOG=" asks for the default file again.
    cl = ParseCommandLine({"setup.exe", "/TASKS=", "/LOG=x.txt", "/LOG", "/HELP"});
    ASSERT_TRUE(cl.InitTasks.has_value());
    EXPECT_TRUE(cl.InitTasks->empty());
    EXPECT_TRUE(cl.InitLog && cl.ShowHelp);
    EXPECT_EQ(cl.InitLogFile, "");

    cl = ParseCommandLine({"setup.exe", "/LOGX", "/TASK=a"});
    EXPECT_FALSE(cl.InitLog || cl.InitTasks.has_value());
}
