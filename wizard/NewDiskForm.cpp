#include "wizard/NewDiskForm.h"

#include <algorithm>

#include "controls/NewStaticText.h"
#include "setupdata/Msgs.h"
#include "system/CmnFunc2.h"
#include "system/CmnFunc2Win32.h"
#include "ui/Buttons.h"
#include "ui/Edits.h"
#include "ui/FormFont.h"
#include "ui/MsgBox.h"
#include "ui/PaintBox.h"
#include "wizard/BrowseFunc.h"

namespace vs::wizard {
namespace {

using namespace ui;

constexpr int kDesignWidth = 377, kDesignHeight = 169;

const TLayoutItem kLayout[] = {
    {"SelectDiskLabel", Make<TWordWrapText>, nullptr, {72, 8, 297, 72}},
    {"PathLabel", Make<TNewStaticText>, nullptr, {8, 80, 100, 13}, akLeft | akTop, msgPathLabel},
    {"PathEdit", Make<TEdit>, nullptr, {8, 96, 281, 21}},
    {"BrowseButton", Make<TButton>, nullptr, {296, 95, 73, 23}, akLeft | akTop, msgButtonBrowse},
    {"OKButton", Make<TDefaultButton>, nullptr, {216, 137, 73, 23}, akLeft | akTop, msgButtonOK, 0, IDOK},
    {"CancelButton", Make<TButton>, nullptr, {296, 137, 73, 23}, akLeft | akTop, msgButtonCancel, 0, IDCANCEL},
    {"DiskPaintBox", Make<TPaintBox>, nullptr, {8, 8, 48, 48}},
};

// The shell asks the window in front whether to start automatic playback for a new disc.
UINT QueryCancelAutoPlayMessage() {
    // The static makes the registration happen once; later calls return the stored number, which
    // Windows assigns at run time and which therefore cannot be a case label.
    static const UINT message = RegisterWindowMessageA("QueryCancelAutoPlay");
    return message;
}

// The dialog stays disabled while one of its boxes is up, whoever owns the box: else a second
// Cancel (or OK) would open a second box.
class TDisabledWhileAsking {
public:
    explicit TDisabledWhileAsking(HWND dialog) : Dialog(dialog) { EnableWindow(Dialog, FALSE); }
    ~TDisabledWhileAsking() {
        EnableWindow(Dialog, TRUE);
        SetActiveWindow(Dialog);
    }
    TDisabledWhileAsking(const TDisabledWhileAsking&) = delete;
    TDisabledWhileAsking& operator=(const TDisabledWhileAsking&) = delete;

private:
    HWND Dialog;
};

} // namespace

TNewDiskForm::TNewDiskForm(std::string filename, std::function<bool()> confirmLeave)
    : Filename(std::move(filename)), ConfirmLeave(std::move(confirmLeave)) {
    QueryCancelAutoPlayMessage();
    CreateForm(SetupMessage(msgChangeDiskTitle), kDesignWidth, kDesignHeight);
    BuildLayout(kLayout);
    InitializeFormFont(*this, kDesignWidth, kDesignHeight);
    auto& selectLabel = Find<TNewStaticText>("SelectDiskLabel");
    selectLabel.SetShowAccelChar(false);
    auto& pathLabel = Find<TNewStaticText>("PathLabel");
    pathLabel.FocusControl = &Find<TEdit>("PathEdit");
    pathLabel.AdjustBounds();
    Find<TButton>("BrowseButton").OnClick = [this] { BrowseButtonClick(); };
    Find<TButton>("OKButton").OnClick = [this] { TryClose(IDOK); };
    Find<TButton>("CancelButton").OnClick = [this] { TryClose(IDCANCEL); };
    Find<TPaintBox>("DiskPaintBox").OnPaint = [this](HDC dc, const RECT& r) { DiskPaintBoxPaint(dc, r); };
    // Pure blue is the picture's background: it takes the dialog's colour.
    DiskBitmap = ResourceImage("DISKIMAGE", GetSysColor(COLOR_BTNFACE), RGB(0, 0, 255));
    CenterOnScreen();
}

void TNewDiskForm::Show() {
    TUIStateForm::Show();
    Find<TEdit>("PathEdit").SetFocus();
}

std::string TNewDiskForm::GetSanitizedPath() const {
    // A blank edit is returned as it is and not expanded, so FormCloseQuery can tell that no
    // directory was given.
    const std::string path = RemoveBackslashUnlessRoot(TrimCtl(Find<TEdit>("PathEdit").Text()));
    return path.empty() ? path : ExpandFileName(path);
}

void TNewDiskForm::TryClose(int result) {
    if (FormCloseQuery(result)) ModalResult = result;
}

bool TNewDiskForm::FormCloseQuery(int result) {
    TDisabledWhileAsking disabled(Handle());
    if (result == IDOK) {
        const std::string dir = GetSanitizedPath();
        if (dir.empty() || !FileExists(AddBackslash(dir) + Filename)) {
            MsgBox(FmtSetupMessage(msgFileNotInDir2, {Filename, dir}), "", mbError, MB_OK);
            return false;
        }
        return true;
    }
    if (result == IDCANCEL) return !ConfirmLeave || ConfirmLeave();
    return true;
}

void TNewDiskForm::BrowseButtonClick() {
    std::string dir = GetSanitizedPath();
    // The variable dir is both the folder to start from and the place for the answer; the edit
    // changes only when the browse call returns true.
    if (BrowseForFolder(SetupMessage(msgSelectDirectoryLabel), dir, Handle())) Find<TEdit>("PathEdit").SetText(dir);
}

void TNewDiskForm::DiskPaintBoxPaint(HDC dc, const RECT& client) {
    if (!DiskBitmap) return;
    BITMAP bm{};
    GetObjectA(DiskBitmap.Get(), sizeof bm, &bm);
    if (bm.bmWidth <= 0 || bm.bmHeight <= 0) return;
    // A box scaled for a larger font or screen gets the picture at a whole multiple of its size,
    // so its pixels stay sharp, centred on the dialog's colour.
    const int boxWidth = static_cast<int>(client.right - client.left);
    const int boxHeight = static_cast<int>(client.bottom - client.top);
    const int bmWidth = static_cast<int>(bm.bmWidth), bmHeight = static_cast<int>(bm.bmHeight);
    const int scale = std::max(1, std::min(boxWidth / bmWidth, boxHeight / bmHeight));
    FillRect(dc, &client, GetSysColorBrush(COLOR_BTNFACE));
    HDC source = CreateCompatibleDC(dc);
    HGDIOBJ old = SelectObject(source, DiskBitmap.Get());
    const int width = bmWidth * scale, height = bmHeight * scale;
    SetStretchBltMode(dc, COLORONCOLOR);
    StretchBlt(dc, client.left + std::max(0, (boxWidth - width) / 2), client.top + std::max(0, (boxHeight - height) / 2),
               width, height, source, 0, 0, bmWidth, bmHeight, SRCCOPY);
    SelectObject(source, old);
    DeleteDC(source);
}

LRESULT TNewDiskForm::WndProc(UINT msg, WPARAM w, LPARAM l) {
    // A nonzero answer tells the shell not to start automatic playback for the disc just inserted.
    if (msg == QueryCancelAutoPlayMessage()) return 1;
    // Zero refuses the end of the Windows session while the dialog is open.
    if (msg == WM_QUERYENDSESSION) return 0;
    return TUIStateForm::WndProc(msg, w, l);
}

bool SelectDisk(int diskNumber, const std::string& filename, std::string& path, std::function<bool()> confirmLeave) {
    TNewDiskForm form(filename, std::move(confirmLeave));
    form.Find<TNewStaticText>("SelectDiskLabel").SetText(FmtSetupMessage1(msgSelectDiskLabel2, std::to_string(diskNumber)));
    form.Find<TEdit>("PathEdit").SetText(path);
    MessageBeep(0);
    // On a cancelled dialog path keeps the caller's value; it is written only after OK.
    if (form.ShowModal() != IDOK) return false;
    path = form.GetSanitizedPath();
    return true;
}

} // namespace vs::wizard
