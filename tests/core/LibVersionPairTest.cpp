// Reading the version pairs of the script's InstallOnThisVersion, and its result for them.
#include <gtest/gtest.h>

#include <optional>

#include "setupscript/LibVersionPair.h"
#include "run/RunState.h"

using namespace vs;
using namespace vs::script;

namespace {

constexpr uint32_t Ver(unsigned major, unsigned minor, unsigned build = 0) {
    return major << 24 | minor << 16 | build;
}

} // namespace

TEST(LibVersionPair, ReadsPairsAndRefusesMalformedOnes) {
    struct Case {
        const char* text;
        std::optional<TSetupVersion> expected; // none: invalid
    };
    const Case cases[] = {
        {"4.1,4.0sp6", TSetupVersion{Ver(4, 10), Ver(4, 0), 1536}},
        {"4.01,4.0", TSetupVersion{Ver(4, 1), Ver(4, 0), 0}},      // a leading 0 keeps the minor as written
        {"4.10,5.0.2195", TSetupVersion{Ver(4, 10), Ver(5, 0, 2195), 0}},
        {" 4.0 , 5.0 ", TSetupVersion{Ver(4, 0), Ver(5, 0), 0}},   // the parts are trimmed
        {"0,4.0", TSetupVersion{0, Ver(4, 0), 0}},                 // 0: not on that platform
        {"4,5", TSetupVersion{Ver(4, 0), Ver(5, 0), 0}},           // major alone
        {"4.9,5.5", TSetupVersion{Ver(4, 90), Ver(5, 50), 0}},
        {"4.99,5.0.65535", TSetupVersion{Ver(4, 99), Ver(5, 0, 65535), 0}},
        {"0,5.0SP2", TSetupVersion{0, Ver(5, 0), 512}},             // lower-cased first
        {"0,5.0.2195sp4", TSetupVersion{0, Ver(5, 0, 2195), 1024}},
        {"$4.$A,$5.$5", TSetupVersion{Ver(4, 10), Ver(5, 50), 0}}, // numbers read as the runtime reads them
        {"4.0sp1,4.0", std::nullopt},  // a service pack on the Windows side
        {"4.0sp0,4.0", std::nullopt},  // even service pack 0
        {"4.,4.0", std::nullopt},      // ends with a full stop
        {"4.0,5.0.", std::nullopt},
        {"4.0", std::nullopt},         // no comma
        {",4.0", std::nullopt},        // an empty part
        {"4.0,", std::nullopt},
        {"256.0,4.0", std::nullopt},   // major above 255
        {"4.100,4.0", std::nullopt},   // minor above 99
        {"4.0.65536,4.0", std::nullopt},
        {"0,4.0sp256", std::nullopt},  // service pack above 255
        {"0,4.0sp", std::nullopt},
        {"-1,4.0", std::nullopt},
        {"4.x,4.0", std::nullopt},
        {"4..1,4.0", std::nullopt},
        {"0,4.0 sp6", std::nullopt},   // the text before "sp" must read as it stands
        {"4.0,4.0,4.0", std::nullopt},
    };
    for (const Case& c : cases) {
        TSetupVersion v{1, 2, 3};
        const bool ok = ReadVersionPair(c.text, v);
        EXPECT_EQ(ok, c.expected.has_value()) << c.text;
        if (c.expected && ok) {
            EXPECT_EQ(v.WinVersion, c.expected->WinVersion) << c.text;
            EXPECT_EQ(v.NTVersion, c.expected->NTVersion) << c.text;
            EXPECT_EQ(v.NTServicePack, c.expected->NTServicePack) << c.text;
        }
        if (!ok) {
            EXPECT_EQ(v, (TSetupVersion{1, 2, 3})) << c.text << ": changed although invalid";
        }
    }
}

TEST(LibVersionPair, InstallOnThisVersionGivesFourForWhatCannotBeTested) {
    setup::ResetRun();
    setup::Run().IsNT = true;
    setup::Run().WindowsVersion = Ver(5, 0, 2195);
    setup::Run().NTServicePack = 0x100;
    struct Case {
        const char *min, *below;
        int32_t expected;
    };
    const Case cases[] = {
        {"4.0,4.0", "0,0", 0},
        {"4.0,5.0sp1", "0,0", 0},
        {"4.0,5.0sp2", "0,0", 2},       // the service pack is too low
        {"4.0,5.1", "0,0", 2},
        {"4.0,0", "0,0", 1},            // not on NT
        {"4.0,4.0", "0,5.0", 3},
        {"4.0,4.0", "0,5.1", 0},
        {"3.95,4.0", "0,0", 4},         // Windows below 4.0
        {"4.0,3.51", "0,0", 0},
        {"4.0,3.5", "0,0", 4},          // NT below 3.51 (3.5 is 3.50)
        {"0,4.0", "0,0", 0},
        {"4.0sp1,4.0", "0,0", 4},
        {"4.,4.0", "0,0", 4},
        {"4.0,4.0", "5.0", 4},          // an invalid below-version
        {"4.0,4.0", "", 4},
    };
    for (const Case& c : cases) EXPECT_EQ(ScriptInstallOnThisVersion(c.min, c.below), c.expected) << c.min << " / " << c.below;
    setup::Run().IsNT = false;
    setup::Run().WindowsVersion = Ver(4, 10, 1998);
    EXPECT_EQ(ScriptInstallOnThisVersion("4.1,4.0sp6", "0,0"), 0);
    EXPECT_EQ(ScriptInstallOnThisVersion("4.9,4.0", "0,0"), 2);
    EXPECT_EQ(ScriptInstallOnThisVersion("4.0,4.0", "4.1,0"), 3);
    setup::ResetRun();
}
