// The script runner natively: calls by name with argument pairs, defaults for missing
// functions, the script-error box, the runtime-error prefix, WIZARDFORM, GetVariableText.
#include <gtest/gtest.h>

#include "script/SetupScriptCompile.h"
#include "setupscript/ScriptRunner.h"

namespace {

using namespace vs;
using setup::TScriptRunner;

struct TRunnerFixture : ::testing::Test {
    TScriptRunner Runner;
    // Collects the texts that would be shown, so that tests can count the boxes and nothing waits
    // for a user.
    std::vector<std::string> Boxes;
    // Stands in for the form: the script's WizardForm points here, and its Tag method reads this
    // number at the time of the call.
    int Form = 0;

    void Load(const std::string& src) {
        // The runner's host declares TWizardForm and WizardForm; the test's form is an int.
        Runner.Host().Bind("TWIZARDFORM.CURPAGE_GET",
                           [](script::TExec&, script::TValue* a, script::TValue* r) { r->I = *static_cast<int*>(a[0].O); });
        Runner.ShowScriptErrorBox = [this](const std::string& t) { Boxes.push_back(t); };
        Runner.WizardForm = [this] { return Runner.Host().Object(&Form, "TWizardForm"); };
        TDiagnostics diag;
        const auto c = test::CompileSetupScript(Runner.Host(), src, diag);
        ASSERT_FALSE(diag.HasErrors()) << diag.Text();
        Runner.LoadScript(c.Code, c.Debug);
    }
};

TEST_F(TRunnerFixture, CallsByNameWithArgumentPairsAndDefaults)
{
    Load(R"(
var Calls: Integer; LastPage: Integer; Price: Currency;
function NextButtonClick(CurPage: Integer): Boolean;
begin
  Calls := Calls + 1;
  Price := Price + 1.25;
  LastPage := CurPage;
  Result := CurPage <> 3;
end;
function UpdateReadyMemo(Space, NewLine, MemoUserInfoInfo, MemoDirInfo, MemoTypeInfo, MemoComponentsInfo, MemoGroupInfo, MemoTasksInfo: String): String;
begin
  Result := MemoDirInfo + NewLine + Space + MemoTasksInfo;
end;
function Check(Param: String): Boolean;
begin
  if Param = 'two' then Result := True else Result := False;
end;
function FormTag: Boolean;
begin
  Result := WizardForm.CurPage = 42;
end;
procedure Boom(N: Integer);
begin
  RaiseException('boom ' + IntToStr(N));
end;
)");
    EXPECT_TRUE(Runner.ScriptFunctionExists("nextbuttonclick"));
    EXPECT_FALSE(Runner.ScriptFunctionExists("BackButtonClick"));
    EXPECT_TRUE(Runner.CallBooleanFunction("NextButtonClick", {{"CurPage", 1}}, false, false));
    EXPECT_FALSE(Runner.CallBooleanFunction("NextButtonClick", {{"CurPage", 3}}, false, true));
    // Missing and optional: the default, silently; missing and required: the box once, the default.
    EXPECT_TRUE(Runner.CallBooleanFunction("BackButtonClick", {{"CurPage", 1}}, false, true));
    EXPECT_TRUE(Boxes.empty());
    EXPECT_EQ(Runner.CallStringFunction("NoSuchCode", {{"Default", std::string("d")}}, true, "d"), "d");
    EXPECT_EQ(Boxes, std::vector<std::string>{"Script error: Could not call proc."});
    EXPECT_EQ(Runner.CallStringFunction("UpdateReadyMemo",
                                        {{"Space", std::string("      ")}, {"NewLine", std::string("\r\n")}, {"MemoUserInfoInfo", std::string("u")},
                                         {"MemoDirInfo", std::string("dir")}, {"MemoTypeInfo", std::string("t")},
                                         {"MemoComponentsInfo", std::string("c")}, {"MemoGroupInfo", std::string("g")},
                                         {"MemoTasksInfo", std::string("tasks")}},
                                        true, ""),
              "dir\r\n      tasks");
    EXPECT_TRUE(Runner.CallBooleanFunction("Check", {{"Param", std::string("two")}}, true, false));
    EXPECT_FALSE(Runner.CallBooleanFunction("Check", {{"Param", std::string("one")}}, true, true));
    Form = 42;
    EXPECT_TRUE(Runner.CallBooleanFunction("FormTag", {}, true, false));
    EXPECT_EQ(Runner.GetVariableText(0, 0, 0, ""), "WizardForm = object");
    EXPECT_EQ(Runner.GetVariableText(0, 0, 1, ""), "Calls = 2");
    EXPECT_EQ(Runner.GetVariableText(0, 0, 2, ""), "LastPage = 3");
    EXPECT_EQ(Runner.GetVariableText(0, 0, 3, ""), "Price = 2.5"); // not its ten-thousandths
    EXPECT_EQ(Runner.GetVariableText(3, 0, 0, ""), "");
    // A script error: the prefix with the engine's numbers, the class kept.
    try {
        Runner.CallProcedure("Boom", {{"N", 7}}, true);
        ADD_FAILURE() << "no error";
    } catch (const script::EScriptException& e) {
        EXPECT_EQ(e.Message.rfind("Runtime Error (at ", 0), 0u) << e.Message;
        EXPECT_NE(e.Message.find("):\r\n\r\nboom 7"), std::string::npos) << e.Message;
    }
    // A function called as a procedure's kind, or with the wrong arguments, is an engine error.
    EXPECT_THROW(Runner.CallProcedure("Check", {{"Param", std::string("x")}}, true), script::EScriptEngineError);
    EXPECT_THROW(Runner.CallBooleanFunction("Check", {{"Param", 1}}, true, false), script::EScriptEngineError);
}

TEST_F(TRunnerFixture, DamagedCompiledCodeIsALoadErrorWithThePrefix)
{
    try {
        // Begins with the VSPS of real compiled code, so the load has to fail on what comes after
        // it.
        Runner.LoadScript("VSPS\x01\x00\x00\x00garbage", "");
        ADD_FAILURE() << "loaded";
    } catch (const Exception& e) {
        // No instruction has run yet, so the place is 0:0; load errors carry the same prefix as
        // errors at run time.
        EXPECT_EQ(e.Message.rfind("Runtime Error (at 0:0):\r\n\r\n", 0), 0u) << e.Message;
    }
}

} // namespace
