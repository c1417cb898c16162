#include "script/win32/LibSystem.h"
#include "script/win32/SetupLibraryWin32.h"

#include <memory>

namespace vs::setup {

void BindLibraryTable(script::THost& host, script::TLibraryGroup group, TLibraryTable table)
{
    auto shared = std::make_shared<const TLibraryTable>(std::move(table));
    script::BindLibraryGroup(host, group,
                             [shared](const std::string& name, script::TExec& exec, script::TValue* args,
                                      script::TValue* result) {
                                 const auto it = shared->find(name);
                                 if (it == shared->end()) return false;
                                 it->second(exec, args, result);
                                 return true;
                             });
}

void BindSystemFunctions(script::THost& host)
{
    BindInstallFunctions(host);
    BindWindowFunctions(host);
    BindDialogFunctions(host);
    BindSetupStateFunctions(host);
}

} // namespace vs::setup
