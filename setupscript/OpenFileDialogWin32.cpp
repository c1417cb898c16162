#include "setupscript/OpenFileDialogWin32.h"

#include <commdlg.h>

#include <cfenv>

#include "setupscript/LibDialogFilter.h"
#include "system/PathFunc.h"
#include "system/SystemLibrary.h"
#include "ui/Form.h"

namespace vs::setup {
namespace {

using TGetOpenFileName = BOOL(WINAPI*)(LPOPENFILENAMEA);

// The common dialog library comes from the system directory only, on first use.
TGetOpenFileName OpenFileNameFunction() {
    static TGetOpenFileName fn = [] {
        HMODULE lib = LoadSystemLibrary("comdlg32.dll");
        return lib ? reinterpret_cast<TGetOpenFileName>(reinterpret_cast<void*>(GetProcAddress(lib, "GetOpenFileNameA")))
                   : nullptr;
    }();
    return fn;
}

// Some dialog extensions change the floating-point control word: it is put back afterwards.
class TFloatEnvironmentKept {
public:
    TFloatEnvironmentKept() { std::fegetenv(&Env); }
    ~TFloatEnvironmentKept() { std::fesetenv(&Env); }
    TFloatEnvironmentKept(const TFloatEnvironmentKept&) = delete;
    TFloatEnvironmentKept& operator=(const TFloatEnvironmentKept&) = delete;

private:
    std::fenv_t Env;
};

} // namespace

bool ShowOpenFileDialog(HWND owner, const std::string& title, std::string& fileName, const std::string& initialDir,
                        const std::string& filter, const std::string& defaultExtension) {
    TGetOpenFileName getOpenFileName = OpenFileNameFunction();
    if (!getOpenFileName) return false;
    const std::string filterList = script::DialogFilterText(filter, SystemLeadBytes());
    char buffer[MAX_PATH]{};
    fileName.copy(buffer, MAX_PATH - 1);
    OPENFILENAMEA ofn{};
    // The size Windows 95 and NT 4 know too.
    ofn.lStructSize = OPENFILENAME_SIZE_VERSION_400A;
    ofn.hwndOwner = owner;
    ofn.lpstrFilter = filter.empty() ? nullptr : filterList.c_str();
    ofn.lpstrFile = buffer;
    ofn.nMaxFile = MAX_PATH;
    ofn.lpstrInitialDir = initialDir.empty() ? nullptr : initialDir.c_str();
    ofn.lpstrTitle = title.c_str();
    ofn.lpstrDefExt = defaultExtension.empty() ? nullptr : defaultExtension.c_str();
    ofn.Flags = OFN_HIDEREADONLY | OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST;
    BOOL ok;
    {
        ui::TTaskWindowsDisabled others;
        TFloatEnvironmentKept fpu;
        ok = getOpenFileName(&ofn);
    }
    if (!ok) return false;
    fileName = buffer;
    return true;
}

} // namespace vs::setup
