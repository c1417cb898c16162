// The scripting reference: every library function, event function and class the compiler checks
// scripts against has a description, no description names something that does not exist, and the
// checked-in docs/scripting.md is what `vsc doc scripting` writes.
#include <fstream>
#include <set>
#include <sstream>

#include <gtest/gtest.h>

#include "CheckedInDoc.h"
#include "compiler/ScriptDocs.h"
#include "compiler/SectionReaders.h"
#include "script/ScriptEvents.h"
#include "script/SetupScriptLibrary.h"

namespace vs {
namespace {

std::string NameOf(const std::string& declaration)
{
    return script::ParseDecl(declaration).Name;
}

TEST(ScriptDocs, EveryFunctionEventAndClassIsDescribed)
{
    for (const script::TLibraryFunction& f : script::SetupLibraryFunctions())
        EXPECT_FALSE(ScriptFunctionDoc(NameOf(f.Declaration)).empty()) << f.Declaration << " has no description";
    for (const std::string& e : script::EventDeclarations())
        EXPECT_FALSE(ScriptEventDoc(NameOf(e)).empty()) << e << " has no description";
    for (const auto& c : SetupScriptHost().ClassList())
        EXPECT_FALSE(ScriptClassDoc(c.Name).empty()) << "class " << c.Name << " has no description";
    std::set<std::string> functions, events;
    for (const script::TLibraryFunction& f : script::SetupLibraryFunctions())
        functions.insert(NameOf(f.Declaration));
    for (const std::string& e : script::EventDeclarations())
        events.insert(NameOf(e));
    for (std::string_view name : DescribedScriptFunctions())
        EXPECT_TRUE(functions.count(std::string(name)))
            << "a description for " << name << ", which is no library function (spelt as declared)";
    for (std::string_view name : DescribedScriptEvents())
        EXPECT_TRUE(events.count(std::string(name))) << "a description for " << name << ", which is no event";
    EXPECT_TRUE(ScriptFunctionDoc("NoSuchFunction").empty());
    EXPECT_EQ(ScriptFunctionDoc("msgbox"), ScriptFunctionDoc("MsgBox")); // names in any case, as scripts write them
}

// The reference shows each declaration once, in its family, with its description.
TEST(ScriptDocs, TheReferenceShowsEveryDeclarationWithItsDescription)
{
    const std::string md = ScriptingMarkdown();
    for (const script::TLibraryFunction& f : script::SetupLibraryFunctions()) {
        const std::string row = std::string("| `") + f.Declaration + "` | " +
                                std::string(ScriptFunctionDoc(NameOf(f.Declaration))) + " |";
        EXPECT_NE(md.find(row), std::string::npos) << row;
    }
    for (const std::string& e : script::EventDeclarations())
        EXPECT_NE(md.find("| `" + e + "` | " + std::string(ScriptEventDoc(NameOf(e)))), std::string::npos) << e;
    for (const char* constant : {"HKEY_LOCAL_MACHINE", "MB_YESNO", "wpSelectDir", "csCopy", "TArrayOfString"})
        EXPECT_NE(md.find(constant), std::string::npos) << constant;
}

TEST(ScriptDocs, TheCheckedInReferenceIsUpToDate)
{
    ExpectCheckedIn("docs/scripting.md", ScriptingMarkdown(), "build/host/compiler/vsc doc scripting");
}

} // namespace
} // namespace vs
