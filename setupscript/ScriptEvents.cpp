#include "setupscript/ScriptEvents.h"

namespace vs::script {

const std::vector<std::string>& EventDeclarations()
{
    static const std::vector<std::string> events = {
        "function InitializeSetup: Boolean;",
        "procedure InitializeWizard;",
        "procedure CurStepChanged(CurStep: Integer);",
        "procedure CurStepChanged(CurStep: TSetupStep);",
        "procedure CurPageChanged(CurPage: Integer);",
        "function SkipCurPage(CurPage: Integer): Boolean;",
        "function NextButtonClick(CurPage: Integer): Boolean;",
        "function BackButtonClick(CurPage: Integer): Boolean;",
        "function CheckPassword(Password: String): Boolean;",
        "function UpdateReadyMemo(Space, NewLine, MemoUserInfoInfo, MemoDirInfo, MemoTypeInfo, MemoComponentsInfo, "
        "MemoGroupInfo, MemoTasksInfo: String): String;",
        "procedure RegisterPreviousData(PreviousDataKey: Integer);",
        "function NeedRestart: Boolean;",
        "procedure DeInitializeSetup;",
    };
    return events;
}

} // namespace vs::script
