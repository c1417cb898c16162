#include <gtest/gtest.h>

#include <stdexcept>

#include "run/StartupLogic.h"

using namespace vs;
using namespace vs::setup;

namespace {
// Packs the major number into the top byte, the minor into the next and the build into the low 16
// bits: Ver(5, 1, 2600) is 0x05010A28. A minor above 255 would spill into the major.
constexpr uint32_t Ver(unsigned major, unsigned minor, unsigned build = 0) {
    return major << 24 | minor << 16 | build;
}
} // namespace

TEST(StartupLogic, VersionToStr) {
    struct Case {
        uint32_t v;
        uint16_t sp;
        const char* text;
    };
    // The minor number is read as two decimal digits with a trailing zero dropped, so 10 gives 4.1
    // but 1 gives 5.01. The service pack has its major in the high byte and its minor in the low
    // one: 0x0301 is 3.1. Zero builds and service packs are left out.
    for (Case c : {Case{Ver(4, 0), 0, "4.0"}, Case{Ver(4, 10), 0, "4.1"}, Case{Ver(4, 90), 0, "4.9"},
                   Case{Ver(5, 1), 0, "5.01"}, Case{Ver(5, 0, 2195), 0x0200, "5.0.2195 Service Pack 2"},
                   Case{Ver(5, 1, 2600), 0x0301, "5.01.2600 Service Pack 3.1"}, Case{Ver(6, 15), 0, "6.15"},
                   Case{0, 0, "0.0"}})
        EXPECT_EQ(VersionToStr(c.v, c.sp), c.text);
}

TEST(StartupLogic, UninstallKeyBaseName) {
    // 57 characters is the longest id kept as it is. A longer one becomes 48 characters, a tilde
    // and 8 hex digits, again 57 in all.
    std::string id57(57, 'a');
    EXPECT_EQ(MakeUninstallKeyBaseName(id57), id57);
    std::string id58 = std::string(57, 'a') + "b";
    std::string name = MakeUninstallKeyBaseName(id58);
    ASSERT_EQ(name.size(), 57u);
    EXPECT_EQ(name.substr(0, 49), std::string(48, 'a') + "~");
    EXPECT_EQ(name.find_first_not_of("0123456789abcdef", 49), std::string::npos) << name;
    EXPECT_NE(MakeUninstallKeyBaseName(std::string(57, 'a') + "c"), name) << "the CRC covers the whole id";
}

TEST(StartupLogic, ChooseLanguage) {
    TSetupData d;
    for (auto [name, id] : {std::pair{"en", 0x0409u}, std::pair{"DE", 0x0807u}, std::pair{"de2", 0x0407u}}) {
        TSetupLanguageEntry l;
        l.Name = name;
        l.LanguageID = id;
        d.Entries.Languages.push_back(l);
    }
    d.Header.ShowLanguageDialogSetting = TSetupLanguageDialog::Yes;
    // The name matches DE without regard to case and wins over the detected id 0x0409, which would
    // have given index 0.
    auto c = ChooseLanguage(d, "de", 0x0409);
    EXPECT_EQ(c.Index, 1);
    EXPECT_FALSE(c.ShowDialog) << "/Lang= suppresses the dialog";
    c = ChooseLanguage(d, "fr", 0x0407);
    EXPECT_EQ(c.Index, 2) << "exact id first";
    EXPECT_TRUE(c.ShowDialog);
    // With the exact 0x0407 entry gone, 0x0807 is the best match: both have 7 in their low ten
    // bits, which hold the primary language.
    d.Entries.Languages.erase(d.Entries.Languages.begin() + 2);
    EXPECT_EQ(ChooseLanguage(d, "", 0x0407).Index, 1) << "same primary language";
    d.Header.ShowLanguageDialogSetting = TSetupLanguageDialog::No;
    // Neither remaining entry shares a primary language with 0x0411, so the first one is the
    // fallback.
    c = ChooseLanguage(d, "", 0x0411);
    EXPECT_EQ(c.Index, 0);
    EXPECT_FALSE(c.ShowDialog);
    d.Header.ShowLanguageDialogSetting = TSetupLanguageDialog::Auto;
    EXPECT_TRUE(ChooseLanguage(d, "", 0x0411).ShowDialog) << "auto shows the dialog when nothing matched";
    EXPECT_FALSE(ChooseLanguage(d, "", 0x0409).ShowDialog) << "auto keeps quiet when detection matched";
    EXPECT_TRUE(ChooseLanguage(d, "", 0).ShowDialog) << "no detection id";
}

TEST(StartupLogic, DiskSpace) {
    TSetupData d;
    d.Header.ExtraDiskSpaceRequired = 1000;
    for (uint64_t size : {10u, 200u, 3000u, 40000u}) {
        TFileLocationEntry loc;
        loc.UncompressedSize = size;
        d.Entries.FileLocations.push_back(loc);
    }
    // A location of -1 takes the size from the callback instead of from FileLocations.
    auto file = [&](int loc, const char* components, const char* tasks = "", const char* check = "") {
        TFileEntry f;
        f.LocationEntry = loc;
        f.Components = components;
        f.Tasks = tasks;
        f.Check = check;
        f.SourceFilename = "ext";
        d.Entries.Files.push_back(f);
    };
    file(0, "");              // always: 10
    file(1, "main");          // main: 200
    file(2, "help,main");     // both: 3000
    file(3, "help", "t1");    // has tasks: counts nowhere
    file(-1, "");             // external, always: 500 000
    file(-1, "help");         // external: throws, counts 0
    auto comp = [&](const char* name, const char* types, uint64_t extra, bool fixed) {
        TComponentEntry c;
        c.Name = name;
        c.Types = types;
        c.ExtraDiskSpaceRequired = extra;
        if (fixed) c.Options.Include(coFixed);
        d.Entries.Components.push_back(c);
    };
    comp("main", "full,compact,custom", 5, true);
    comp("help", "full", 7, false);
    auto type = [&](const char* name, bool custom) {
        TSetupTypeEntry t;
        t.Name = name;
        if (custom) t.Options.Include(tyCustom);
        d.Entries.Types.push_back(t);
    };
    type("full", false);
    type("compact", false);
    type("custom", true);
    int calls = 0;
    // The callback sees the external files in list order, so the second call is for Files[5]; its
    // exception must not end the calculation.
    int64_t space = ComputeDiskSpace(d, [&](const TFileEntry&) -> uint64_t {
        if (++calls == 2) throw std::runtime_error("no such drive");
        return 500000;
    });
    // A file that names two components counts in full under both, so a type holding both counts
    // the 3000 twice: 3205 + 3007.
    EXPECT_EQ(d.Entries.Components[0].Size, 5u + 200 + 3000);
    EXPECT_EQ(d.Entries.Components[1].Size, 7u + 3000);
    EXPECT_EQ(d.Entries.Files[4].ExternalSize, 500000u);
    EXPECT_EQ(d.Entries.Files[5].ExternalSize, 0u);
    EXPECT_EQ(d.Entries.Types[0].Size, 3205u + 3007);
    EXPECT_EQ(d.Entries.Types[1].Size, 3205u);
    EXPECT_EQ(d.Entries.Types[2].Size, 3205u) << "custom counts fixed components only";
    // The components' share is 3205, the size of the smaller types, not the 6212 of the full one.
    EXPECT_EQ(space, 1000 + 10 + 500000 + 3205);
    d.Entries.Types.clear();
    EXPECT_EQ(ComputeDiskSpace(d, [](const TFileEntry&) -> uint64_t { return 0; }), 1000 + 10);
}

TEST(StartupLogic, PrivilegesFailure) {
    using P = TSetupPrivileges;
    struct Case {
        P required;
        bool admin, powerUserOrAdmin;
        std::optional<TSetupMessageID> refusal;
    };
    // Being a power user meets PowerUser but not Admin. Rows with admin set also set the second
    // flag, since that flag covers administrators too.
    for (Case c : {Case{P::None, false, false, std::nullopt}, Case{P::PowerUser, false, true, std::nullopt},
                   Case{P::PowerUser, false, false, msgPowerUserPrivilegesRequired},
                   Case{P::PowerUser, true, true, std::nullopt}, Case{P::Admin, false, true, msgAdminPrivilegesRequired},
                   Case{P::Admin, true, true, std::nullopt}})
        EXPECT_EQ(PrivilegesFailure(c.required, c.admin, c.powerUserOrAdmin), c.refusal)
            << int(c.required) << c.admin << c.powerUserOrAdmin;
}
