// What the compiler says about a setup's script: the leniencies of the published dialect, each
// with its warning, and the errors whose wording points at the fault.
#include <gtest/gtest.h>

#include <string>

#include "script/SetupScriptCompile.h"
#include "setupscript/SetupScriptLibrary.h"

namespace vs {
namespace {

TEST(ScriptDiagnostics, SourceToDiagnostics)
{
    script::THost host;
    script::AddSetupLibrary(host);
    const struct {
        const char* Source;
        const char* Diagnostics; // all of them, one a line
    } cases[] = {
        // Leniencies: accepted, with a warning.
        {"function InitializeSetup: Boolean;\nbegin\n  Result := True\n  Result := False;\nend;\n",
         "setup.pas:4:3: warning: \";\" missing after the statement ending on line 3\n"},
        {"procedure A;\nvar S: String;\nbegin\n  S := 'a' #13#10 'b';\nend;\n",
         "setup.pas:4:12: warning: string parts separated by blanks are joined: write them without blanks between\n"
         "setup.pas:4:19: warning: string parts separated by blanks are joined: write them without blanks between\n"},
        {"procedure A;\nbegin\nend;\n\nbegin\nend.\n",
         "setup.pas:5:1: warning: a setup's script has no main block: the empty \"begin end.\" is ignored\n"},
        {"program Mine;\nprocedure A;\nbegin\nend;\n", "setup.pas:1:1: warning: a setup's script is not a program: \"program\" is ignored\n"},
        {"procedure A;\nbegin\nend;\nprocedure B;\nbegin\nend.\n", "setup.pas:6:4: warning: \"end.\" closes the last routine: write \"end;\"\n"},
        {"function InitializeSetup: Boolean;\nbegin\n  Result := InstallOnThisVersion('4.0,4.0', '0,0') in [irInstall, irVerTooHigh];\n"
         "  Result := (irNotOnThisPlatform = 1) and (irVerTooLow = 2) and (irVerTooHigh = 3);\nend;\n",
         ""},
        // Not a leniency: a missing ";" on the same line is still an error.
        {"procedure A;\nvar I: Integer;\nbegin\n  I := 1 I := 2;\nend;\n", "setup.pas:4:10: error: syntax error, \";\" expected but identifier \"I\" found\n"},
        // Messages.
        {"procedure A;\nbegin\n  WizardForm.Nothing := 1;\nend;\n", "setup.pas:3:14: error: \"TWizardForm\" has no member \"Nothing\"\n"},
        {"procedure A;\nvar S: String;\nbegin\n  S := S #13#10;\nend;\n",
         "setup.pas:4:10: error: syntax error, \";\" expected but string #13#10 found\n"},
        {"procedure A;\nvar S: String;\nbegin\n  S := S 'it''s'#9;\nend;\n",
         "setup.pas:4:10: error: syntax error, \";\" expected but string 'it''s'#9 found\n"},
        {"procedure A;\nvar S: String;\nbegin\n  S := #13#10 #9 1;\nend;\n",
         "setup.pas:4:15: warning: string parts separated by blanks are joined: write them without blanks between\n"
         "setup.pas:4:18: error: syntax error, \";\" expected but integer 1 found\n"},
        {"procedure A;\nvar S: String;\nbegin\n  S := 'x' 'y'#13#10\n  S := '';\nend;\n",
         "setup.pas:4:12: warning: string parts separated by blanks are joined: write them without blanks between\n"
         "setup.pas:5:3: warning: \";\" missing after the statement ending on line 4\n"},
        {"procedure P;\nbegin\nend;\nprocedure A;\nvar I: Integer;\nbegin\n  I := P;\nend;\n",
         "setup.pas:7:8: error: \"P\" is a procedure: it returns nothing, so it has no value\n"},
        {"procedure P;\nbegin\nend;\nprocedure A;\nbegin\n  if P then P;\nend;\n",
         "setup.pas:6:6: error: \"P\" is a procedure: it returns nothing, so it has no value\n"},
        {"procedure A;\nvar S: array[0..1] of String;\nbegin\n  S := ['a', 'b'];\nend;\n",
         "setup.pas:4:8: error: incompatible types: got \"array constructor\" expected \"array[0..1] of String\"\n"},
        {"procedure Take(const L: TArrayOfString);\nbegin\nend;\nprocedure A;\nvar L: TArrayOfString;\nbegin\n  L := ['a', 'b'];\n"
         "  Take(['c']);\nend;\n",
         ""},
        // An error in a routine's heading: its body is passed over, not taken for a main block.
        {"procedure A(X: Intger);\nvar I: Integer;\nbegin\n  I := 1;\nend;\nprocedure B;\nbegin\nend;\n",
         "setup.pas:1:16: error: identifier not found \"Intger\"\n"},
        {"procedure A(X: Integer; Y: Strin);\nbegin\nend;\nprocedure B;\nbegin\nend;\n",
         "setup.pas:1:28: error: identifier not found \"Strin\"\n"},
        // Events: a name off by a letter or two, or in other case, is warned of; wrong parameters
        // stay an error.
        {"function InitialiseSetup: Boolean;\nbegin\n  Result := True;\nend;\n",
         "setup.pas:1:10: warning: \"InitialiseSetup\" is not an event: did you mean \"InitializeSetup\"?\n"},
        {"procedure CurStepChange(CurStep: Integer);\nbegin\nend;\n",
         "setup.pas:1:11: warning: \"CurStepChange\" is not an event: did you mean \"CurStepChanged\"?\n"},
        {"function initializesetup: Boolean;\nbegin\n  Result := True;\nend;\n",
         "setup.pas:1:10: warning: \"initializesetup\" is the event \"InitializeSetup\" written in other case\n"},
        {"function InitializeSetup(X: Integer): Boolean;\nbegin\n  Result := True;\nend;\n",
         "setup.pas:1:10: error: the event function \"InitializeSetup\" must be declared as: function InitializeSetup: Boolean;\n"},
        {"procedure MyHelper;\nbegin\nend;\n", ""},
    };
    for (const auto& c : cases) {
        TDiagnostics diag;
        test::CompileSetupScript(host, c.Source, diag);
        EXPECT_EQ(diag.Text(), c.Diagnostics) << c.Source;
    }
}

} // namespace
} // namespace vs
