#include "run/ScriptEventCalls.h"

namespace vs::setup {

bool TScriptEventCalls::InitializeSetup() const {
    return !Runner || Runner->CallBooleanFunction("InitializeSetup", {}, false, true);
}

void TScriptEventCalls::DeinitializeSetup() const {
    if (Runner) Runner->CallProcedure("DeInitializeSetup", {}, false);
}

void TScriptEventCalls::InitializeWizard() const {
    if (Runner) Runner->CallProcedure("InitializeWizard", {}, false);
}

void TScriptEventCalls::CurStepChanged(int32_t CurStep, bool AfterError) const {
    if (!Runner) return;
    if (Runner->EventForm("CurStepChanged") == 1) { // CurStep: TSetupStep
        // ssInstall (1), ssPostInstall (2), ssDone (3); ssPreInstall (0) is reserved.
        const int32_t setupStep = CurStep == 2 ? 1 : CurStep == 3 ? 2 : CurStep == 4 && !AfterError ? 3 : -1;
        if (setupStep < 0) return;
        CurStep = setupStep;
    }
    Runner->CallProcedure("CurStepChanged", {{"CurStep", CurStep}}, false);
}

void TScriptEventCalls::CurPageChanged(int32_t CurPage) const {
    if (Runner) Runner->CallProcedure("CurPageChanged", {{"CurPage", CurPage}}, false);
}

bool TScriptEventCalls::NextButtonClick(int32_t CurPage) const {
    return !Runner || Runner->CallBooleanFunction("NextButtonClick", {{"CurPage", CurPage}}, false, true);
}

bool TScriptEventCalls::BackButtonClick(int32_t CurPage) const {
    return !Runner || Runner->CallBooleanFunction("BackButtonClick", {{"CurPage", CurPage}}, false, true);
}

bool TScriptEventCalls::SkipCurPage(int32_t CurPage) const {
    return Runner && Runner->CallBooleanFunction("SkipCurPage", {{"CurPage", CurPage}}, false, false);
}

bool TScriptEventCalls::DefinesCheckPassword() const { return Runner && Runner->ScriptFunctionExists("CheckPassword"); }

bool TScriptEventCalls::CheckPassword(const std::string& Password) const {
    return Runner && Runner->CallBooleanFunction("CheckPassword", {{"Password", Password}}, false, false);
}

bool TScriptEventCalls::NeedRestart() const {
    return Runner && Runner->CallBooleanFunction("NeedRestart", {}, false, false);
}

void TScriptEventCalls::RegisterPreviousData(int32_t PreviousDataKey) const {
    if (Runner) Runner->CallProcedure("RegisterPreviousData", {{"PreviousDataKey", PreviousDataKey}}, false);
}

bool TScriptEventCalls::DefinesUpdateReadyMemo() const {
    return Runner && Runner->ScriptFunctionExists("UpdateReadyMemo");
}

std::string TScriptEventCalls::UpdateReadyMemo(const TReadyMemoParts& Parts) const {
    if (!Runner) return "";
    return Runner->CallStringFunction("UpdateReadyMemo",
                                      {{"Space", Parts.Space},
                                       {"NewLine", Parts.NewLine},
                                       {"MemoUserInfoInfo", Parts.UserInfo},
                                       {"MemoDirInfo", Parts.Dir},
                                       {"MemoTypeInfo", Parts.Type},
                                       {"MemoComponentsInfo", Parts.Components},
                                       {"MemoGroupInfo", Parts.Group},
                                       {"MemoTasksInfo", Parts.Tasks}},
                                      true, "");
}

} // namespace vs::setup
