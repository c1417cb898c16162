// The script's event functions as the program calls them: one typed call per event, the one place
// that names them (their declarations, which the compiler checks: setupscript/ScriptEvents.cpp).
// Without a script (Runner nullptr) nothing is called and each returns the result the program
// takes when a script lacks that event. A missing event is never an error; script errors
// propagate as TCodeRunner says.
#pragma once
#include <cstdint>
#include <string>

#include "run/CodeRunner.h"

namespace vs::setup {

// The texts UpdateReadyMemo receives: the separators and the ready page's sections.
struct TReadyMemoParts {
    std::string Space, NewLine, UserInfo, Dir, Type, Components, Group, Tasks;
};

class TScriptEventCalls {
public:
    explicit TScriptEventCalls(TCodeRunner* Runner) : Runner(Runner) {}

    bool InitializeSetup() const;  // True without the event: the setup goes on
    void DeinitializeSetup() const;
    void InitializeWizard() const;
    // The step (csStart .. csTerminate) the run enters; a script declaring the event with a
    // TSetupStep is called only at the steps of a successful installation: ssInstall as the copy
    // step begins, ssPostInstall as the finished step begins, ssDone at the terminate step
    // (AfterError: the run is ending on an error).
    void CurStepChanged(int32_t CurStep, bool AfterError = false) const;
    void CurPageChanged(int32_t CurPage) const;
    bool NextButtonClick(int32_t CurPage) const; // True without the event
    bool BackButtonClick(int32_t CurPage) const; // True without the event
    bool SkipCurPage(int32_t CurPage) const;     // False without the event
    bool DefinesCheckPassword() const;
    bool CheckPassword(const std::string& Password) const; // False without the event
    bool NeedRestart() const;                               // False without the event
    void RegisterPreviousData(int32_t PreviousDataKey) const;
    bool DefinesUpdateReadyMemo() const;
    // Only where the script defines it (a script that lacks it gets its script-error box).
    std::string UpdateReadyMemo(const TReadyMemoParts& Parts) const;

private:
    TCodeRunner* Runner;
};

} // namespace vs::setup
