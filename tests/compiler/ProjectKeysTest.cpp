// The key descriptions the project readers use: complete, true to the readers, written out to
// docs/project-format.md, and the source of the suggestions for mistyped names.
#include <fstream>
#include <set>
#include <sstream>

#include "CheckedInDoc.h"
#include "ProjectFixture.h"
#include "compiler/ProjectKeys.h"
#include "compiler/TableReader.h"

namespace vs {
namespace {

bool IsNamed(const TKeyDoc& k)
{
    return k.Kind == TKeyKind::Enum || k.Kind == TKeyKind::Options || k.Kind == TKeyKind::Mask;
}

TEST(ProjectKeys, EveryTableKeyAndValueIsDescribed)
{
    std::set<std::string_view> tables;
    for (const TSectionDoc& s : ProjectSections()) {
        SCOPED_TRACE(std::string(s.Heading));
        EXPECT_TRUE(tables.insert(s.Heading).second) << "described twice";
        EXPECT_FALSE(s.Description.empty());
        EXPECT_FALSE(s.Keys.empty());
        std::set<std::string_view> keys;
        for (const TKeyDoc& k : s.Keys) {
            SCOPED_TRACE(std::string(k.Name));
            EXPECT_TRUE(keys.insert(k.Name).second) << "described twice";
            EXPECT_FALSE(k.Description.empty());
            EXPECT_FALSE(k.Example.empty());
            EXPECT_EQ(IsNamed(k), !k.Values.empty()) << "names go with enumerations, options and masks only";
            for (const TNamedValue& v : k.Values)
                EXPECT_TRUE(v.Doc && *v.Doc) << "value '" << v.Name << "' has no description";
        }
    }
}

// Each example is a value of its key's kind; named values are among the key's values.
TEST(ProjectKeys, ExamplesAreValuesOfTheirKind)
{
    for (const TSectionDoc& s : ProjectSections())
        for (const TKeyDoc& k : s.Keys) {
            SCOPED_TRACE(std::string(s.Heading) + " " + std::string(k.Name) + " = " + std::string(k.Example));
            toml::table t;
            ASSERT_NO_THROW(t = toml::parse("v = " + std::string(k.Example)));
            const toml::node& v = *t.get("v");
            const auto named = [&](std::string_view name) {
                for (const TNamedValue& n : k.Values)
                    if (name == n.Name || (k.Kind == TKeyKind::Options && name == "no-" + std::string(n.Name)))
                        return true;
                return false;
            };
            switch (k.Kind) {
            case TKeyKind::String:
            case TKeyKind::File:
            case TKeyKind::Colour:
                EXPECT_TRUE(v.is_string());
                break;
            case TKeyKind::List:
                EXPECT_TRUE(v.is_string() || (v.is_array() && v.as_array()->is_homogeneous<std::string>()));
                break;
            case TKeyKind::Integer:
                EXPECT_TRUE(v.is_integer());
                break;
            case TKeyKind::Boolean:
                EXPECT_TRUE(v.is_boolean());
                break;
            case TKeyKind::Version:
                EXPECT_TRUE(v.is_table());
                break;
            case TKeyKind::Enum:
                ASSERT_TRUE(v.is_string());
                EXPECT_TRUE(named(v.as_string()->get()));
                break;
            case TKeyKind::Options:
            case TKeyKind::Mask:
                ASSERT_TRUE(v.is_array());
                for (const toml::node& item : *v.as_array()) {
                    ASSERT_TRUE(item.is_string());
                    EXPECT_TRUE(named(item.as_string()->get())) << item.as_string()->get();
                }
                break;
            case TKeyKind::Any:
                break;
            }
        }
}

class ProjectKeysRead : public ProjectFixture {};

// A table holding every described key, each with its example: the reader reads them all (none is
// unknown) and asks for no key without a description.
TEST_F(ProjectKeysRead, ReadersReadExactlyTheDescribedKeys)
{
    std::string version = "{ ";
    for (const TKeyDoc& k : SectionDoc("version table").Keys)
        version += std::string(version.size() > 2 ? ", " : "") + std::string(k.Name) + " = " + std::string(k.Example);
    version += " }";
    for (const TSectionDoc& s : ProjectSections()) {
        if (!s.TopLevel)
            continue;
        SCOPED_TRACE(std::string(s.Heading));
        std::string text = s.Name == "setup" ? "" : "[setup]\napp_name = \"A\"\n";
        text += std::string(s.Heading) + "\n";
        for (const TKeyDoc& k : s.Keys)
            text += std::string(k.Name) + " = " + (k.Kind == TKeyKind::Version ? version : std::string(k.Example)) +
                    "\n";
        Read(text);
        const std::string diag = Diag.Text();
        EXPECT_EQ(diag.find("unknown key"), std::string::npos) << diag;
        EXPECT_EQ(diag.find("internal error"), std::string::npos) << diag;
        EXPECT_EQ(diag.find("must be"), std::string::npos) << "an example of the wrong type\n" << diag;
    }
}

// Reading a key that has no description, or as another kind than described, is reported: so a
// description cannot be left out without every test that reads the key failing.
TEST(ProjectKeysReader, UndescribedOrMisreadKeysAreInternalErrors)
{
    struct TCase {
        const char* Name;
        void (*Read)(TTableReader&);
        const char* Expected;
    };
    const TCase cases[] = {
        {"undescribed", [](TTableReader& r) { r.Utf8("app_colour"); },
         "the key 'app_colour' of [setup] has no description"},
        {"wrong kind", [](TTableReader& r) { r.Int("app_name", 0, 1); },
         "the key 'app_name' of [setup] is described as string but read as integer"},
        {"file read as string", [](TTableReader& r) { r.Utf8("license_file"); },
         "the key 'license_file' of [setup] is described as file name but read as string"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TDiagnostics diag;
        TReadContext ctx{diag, "p.toml", "."};
        const toml::table t = toml::parse("app_name = \"A\"");
        TTableReader r(ctx, t, "setup");
        c.Read(r);
        EXPECT_NE(diag.Text().find(std::string("internal error: ") + c.Expected), std::string::npos) << diag.Text();
    }
}

TEST(ProjectKeys, TheCheckedInReferenceIsUpToDate)
{
    ExpectCheckedIn("docs/project-format.md", ProjectFormatMarkdown(), "build/host/compiler/vsc doc project");
}

TEST(ProjectKeys, NearestNames)
{
    const std::vector<std::string_view> keys = {"app_name", "app_id", "dest_dir", "dest_name", "recurse_subdirs"};
    struct TCase {
        const char* Typed;
        const char* Expected; // "" = no suggestion
    } cases[] = {
        {"app_nmae", "app_name"},       // two letters swapped: one edit
        {"appname", "app_name"},        // one left out
        {"app_namee", "app_name"},      // one too many
        {"dest_dri", "dest_dir"},
        {"dest-name", "dest_name"},     // a dash for the underscore
        {"recurse_subdir", "recurse_subdirs"},
        {"recurse_sbudirz", "recurse_subdirs"}, // long names allow more edits
        {"id", ""},                     // short: too far from app_id
        {"publisher", ""},              // nothing like it
        {"destination", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(NearestName(c.Typed, keys), c.Expected) << c.Typed;
    EXPECT_EQ(EditDistance("", "abc"), 3u);
    EXPECT_EQ(EditDistance("ab", "ba"), 1u);
    EXPECT_EQ(EditDistance("kitten", "sitting"), 3u);
}

TEST_F(ProjectKeysRead, UnknownKeysAndSectionsAreAnsweredWithTheNearest)
{
    struct TCase {
        const char* Toml;
        const char* Expected;
    } cases[] = {
        {"[setup]\napp_nmae = \"A\"\napp_name = \"A\"\n",
         "project.toml:2:1: error: unknown key 'app_nmae' in [setup]; did you mean 'app_name'?\n"},
        {"[setup]\napp_name = \"A\"\n[[file]]\nsource = \"x\"\n",
         "project.toml:3:3: error: unknown section 'file'; did you mean 'files'?\n"},
        {"[setup]\napp_name = \"A\"\n[[icons]]\nname = \"{group}\\\\A\"\nfilename = \"{app}\\\\a.exe\"\nworkdir = \"{app}\"\n",
         "project.toml:6:1: error: unknown key 'workdir' in [[icons]] entry\n"},
        {"[setup]\napp_name = \"A\"\n[[uninstall-delete]]\nname = \"{app}\"\ntpye = \"files\"\n",
         "project.toml:5:1: error: unknown key 'tpye' in deletion entry; did you mean 'type'?\n"},
        {"[setup]\napp_name = \"A\"\nmin_version = { windows = \"4.0\", ntt = \"4.0\" }\n",
         "project.toml:3:34: error: unknown key 'ntt' in 'min_version'; did you mean 'nt'?\n"},
    };
    for (const auto& c : cases) {
        Read(c.Toml);
        EXPECT_EQ(Diag.Text(), c.Expected) << c.Toml;
    }
}

} // namespace
} // namespace vs
