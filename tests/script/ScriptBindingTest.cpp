// The host's declarations read once and kept: each compilation with the kept binding writes what
// a compilation binding afresh writes, whatever the compilations before it used or declared.
#include <gtest/gtest.h>

#include <string>

#include "script/SetupScriptCompile.h"
#include "setupscript/SetupScriptLibrary.h"

namespace vs {
namespace {

TEST(ScriptBinding, AKeptBindingCompilesAsAFreshOne)
{
    script::THost host;
    script::AddSetupLibrary(host);
    const char* const scripts[] = {
        // Host classes, properties and methods: class indexes and imports in this order.
        "function InitializeSetup: Boolean;\nvar L: TStringList;\nbegin\n  L := TStringList.Create;\n  L.Add('a');\n"
        "  WizardForm.NextButton.Caption := L[0];\n  Result := MsgBox(L.Text, mbInformation, MB_OK) = IDOK;\nend;\n",
        // Other host functions first, a record type and names the first script did not use.
        "type TPoint = record X, Y: Integer; end;\nvar P: TPoint; T: String;\nprocedure CurStepChanged(CurStep: Integer);\n"
        "begin\n  T := ExpandConstant('{app}') + IntToStr(P.X);\n  if FileExists(T) then P.Y := 1;\nend;\n",
        // A script with errors between them leaves nothing behind.
        "procedure A;\nbegin\n  Undeclared := 1;\nend;\n",
        // A script declaring a name the host's prelude has.
        "const MB_OK = 5;\nvar TStringList: Integer;\nprocedure A;\nbegin\n  TStringList := MB_OK;\n  WizardForm.NextButton.Caption := 'x';\nend;\n",
    };
    pascal::TScriptBinding binding;
    for (int round = 0; round < 2; ++round)
        for (const char* src : scripts) {
            TDiagnostics fresh, kept;
            const pascal::TScriptCompiled a = test::CompileSetupScript(host, src, fresh);
            pascal::TScriptCompileOptions o;
            o.Host = &host;
            o.Events = script::EventDeclarations();
            o.AllowMain = false;
            o.Binding = &binding;
            const pascal::TScriptCompiled b = pascal::CompileScript(src, "setup.pas", o, kept);
            EXPECT_EQ(a.Code.empty(), src == scripts[2]) << src << fresh.Text();
            EXPECT_EQ(kept.Text(), fresh.Text()) << src;
            EXPECT_EQ(b.Code, a.Code) << src;
            EXPECT_EQ(b.Debug, a.Debug) << src;
            EXPECT_TRUE(binding.State) << src;
        }
}

} // namespace
} // namespace vs
