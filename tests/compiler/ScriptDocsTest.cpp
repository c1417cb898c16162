// The scripting reference: every library function, event function and class the compiler checks
// scripts against has a description, no description names something that does not exist, and the
// checked-in docs/scripting.md is what `vsc doc scripting` writes.
#include <fstream>
#include <set>
#include <sstream>

#include <gtest/gtest.h>

#include "CheckedInDoc.h"
#include "compiler/ScriptCommand.h"
#include "compiler/ScriptCompiler.h"
#include "compiler/ScriptDocs.h"
#include "compiler/SectionReaders.h"
#include "setupscript/ScriptEvents.h"
#include "setupscript/SetupScriptLibrary.h"

namespace vs {
namespace {

std::string NameOf(const std::string& declaration)
{
    return script::ParseDecl(declaration).Name;
}

// The declared library and the functions offered beyond it.
std::vector<script::TLibraryFunction> AllLibraryFunctions()
{
    std::vector<script::TLibraryFunction> all = script::SetupLibraryFunctions();
    const auto& extra = script::ExtraLibraryFunctions();
    all.insert(all.end(), extra.begin(), extra.end());
    return all;
}

TEST(ScriptDocs, EveryFunctionEventAndClassIsDescribed)
{
    for (const script::TLibraryFunction& f : AllLibraryFunctions())
        EXPECT_FALSE(ScriptFunctionDoc(NameOf(f.Declaration)).empty())
            << f.Declaration << " has no description in compiler/ScriptDocs.cpp";
    for (const std::string& e : script::EventDeclarations())
        EXPECT_FALSE(ScriptEventDoc(NameOf(e)).empty()) << e << " has no description in compiler/ScriptDocs.cpp";
    for (const auto& c : SetupScriptHost().ClassList())
        EXPECT_FALSE(ScriptClassDoc(c.Name).empty())
            << "class " << c.Name << " has no description in compiler/ScriptDocs.cpp";
    std::set<std::string> functions, events;
    for (const script::TLibraryFunction& f : AllLibraryFunctions())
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

// The setup scripts the reference's chapters show compile as the [code] of a setup (the vsc script
// example, a program with a main block, is run below).
TEST(ScriptDocs, TheReferencesSetupScriptsCompile)
{
    const std::string md = ScriptingMarkdown();
    // The chapters before the reference tables (whose prelude is Pascal too, but no script).
    const size_t library = md.find("## The library");
    int scripts = 0;
    for (size_t at = md.find("```pascal\n"); at != std::string::npos && at < library; at = md.find("```pascal\n", at)) {
        at += 10;
        const std::string source = md.substr(at, md.find("```", at) - at);
        pascal::TScriptCompileOptions options;
        options.Host = &SetupScriptHost();
        options.Events = script::EventDeclarations();
        options.AllowMain = false;
        TDiagnostics diag;
        pascal::CompileScript(source, "scripting.md", options, diag);
        EXPECT_FALSE(diag.HasErrors()) << diag.Text() << source;
        ++scripts;
    }
    EXPECT_GT(scripts, 0);
}

// The example of trying logic with `vsc script` prints what the reference shows.
TEST(ScriptDocs, TheScriptCommandExampleRunsAsShown)
{
    const std::string md = ScriptingMarkdown();
    const size_t chapter = md.find("## Trying logic");
    ASSERT_NE(chapter, std::string::npos);
    const size_t begin = md.find("```pascal\n", chapter) + 10, end = md.find("```", begin);
    const std::string program = md.substr(begin, end - begin);
    const std::string prompt = "    $ vsc script try.pas\n";
    const size_t shown = md.find(prompt, end);
    ASSERT_NE(shown, std::string::npos);
    std::string expected;
    std::istringstream lines(md.substr(shown + prompt.size()));
    for (std::string line; std::getline(lines, line) && line.rfind("    ", 0) == 0;)
        expected += line.substr(4) + "\n";
    ASSERT_FALSE(expected.empty());

    const std::filesystem::path file = std::filesystem::temp_directory_path() / "vs-scripting-doc-try.pas";
    std::ofstream(file, std::ios::binary) << program;
    std::string path = file.string(), command = "script";
    char* argv[] = {command.data(), path.data()};
    testing::internal::CaptureStdout();
    const int code = RunScriptCommand(2, argv);
    const std::string printed = testing::internal::GetCapturedStdout();
    std::filesystem::remove(file);
    EXPECT_EQ(code, 0);
    EXPECT_EQ(printed, expected);
}

TEST(ScriptDocs, TheCheckedInReferenceIsUpToDate)
{
    ExpectCheckedIn("docs/scripting.md", ScriptingMarkdown(), "build/host/compiler/vsc doc scripting");
}

} // namespace
} // namespace vs
