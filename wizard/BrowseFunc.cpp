/*
 * Wraps the shell's folder dialog: it opens the dialog at the given directory through a callback,
 * turns the chosen item into a path and gives the focus back to the window that had it.
 */
#include "wizard/BrowseFunc.h"

#include <shlobj.h>

#include "system/CmnFunc2.h"
#include "ui/Application.h"
#include "ui/Form.h"

namespace vs::wizard {
namespace {

int CALLBACK OpenAtStart(HWND window, UINT msg, LPARAM, LPARAM data) {
    if (msg == BFFM_INITIALIZED) SendMessageA(window, BFFM_SETSELECTIONA, TRUE, data);
    return 0;
}

} // namespace

bool BrowseForFolder(const std::string& prompt, std::string& directory, HWND owner) {
    const std::string start = RemoveBackslashUnlessRoot(directory);
    IMalloc* allocator = nullptr;
    if (FAILED(SHGetMalloc(&allocator))) allocator = nullptr;
    char displayName[MAX_PATH] = {};
    BROWSEINFOA info{};
    info.hwndOwner = owner;
    info.pszDisplayName = displayName;
    info.lpszTitle = prompt.c_str();
    info.ulFlags = BIF_RETURNONLYFSDIRS;
    if (!start.empty()) {
        info.lpfn = OpenAtStart;
        // The callback receives this pointer as its data, so start must outlive the dialog.
        info.lParam = reinterpret_cast<LPARAM>(start.c_str());
    }
    HWND active = GetActiveWindow();
    LPITEMIDLIST list;
    {
        // The inner scope ends the disabling before the windows are activated again below.
        ui::TTaskWindowsDisabled others;
        list = SHBrowseForFolderA(&info);
    }
    if (HWND app = ui::TApplication::Instance().MainWindow) SetActiveWindow(app);
    if (active) SetActiveWindow(active);
    bool result = false;
    char path[MAX_PATH] = {};
    if (list && SHGetPathFromIDListA(list, path)) {
        directory = path;
        result = true;
    }
    // The item list belongs to the caller and is freed even when it has no file-system path.
    if (list && allocator) allocator->Free(list);
    if (allocator) allocator->Release();
    return result;
}

} // namespace vs::wizard
