#include "controls/NewDirectoryListBox.h"

#include <algorithm>
#include <vector>

#include "controls/NewDriveComboBox.h"
#include "controls/NewFCtrlPaths.h"
#include "system/CmnFunc2Win32.h"
#include "system/Exceptions.h"
#include "system/FindHandleWin32.h"
#include "system/PathFunc.h"
#include "ui/Lists.h"

namespace vs::ui {
namespace {

const char* const kFolderResources[3] = {"NFC_CLOSEDFOLDER", "NFC_OPENFOLDER", "NFC_CURRENTFOLDER"};

void ChangeDirOrRaise(const std::string& dir) {
    if (!SetCurrentDirectoryA(dir.c_str())) RaiseIOError(GetLastError());
}

// Critical-error boxes (a drive without a disk) are suppressed while it lives.
class TNoCriticalErrors {
public:
    TNoCriticalErrors() : Old(SetErrorMode(SEM_FAILCRITICALERRORS)) {}
    ~TNoCriticalErrors() { SetErrorMode(Old); }
    TNoCriticalErrors(const TNoCriticalErrors&) = delete;
    TNoCriticalErrors& operator=(const TNoCriticalErrors&) = delete;

private:
    UINT Old;
};

} // namespace

std::string CurrentDirectory() {
    char buffer[MAX_PATH + 1];
    // When the buffer is too small the call returns the size it needs, so n reaches sizeof buffer
    // and the result is empty rather than cut off.
    DWORD n = GetCurrentDirectoryA(sizeof buffer, buffer);
    if (n == 0 || n >= sizeof buffer) return {};
    return std::string(buffer, n);
}

std::vector<std::string> ReadSubfolders(const std::string& parent) {
    std::vector<std::string> names;
    WIN32_FIND_DATAA data;
    TFindHandle h(FindFirstFileExA(AppendPathName(parent, "*.*").c_str(), FindExInfoStandard, &data,
                                   FindExSearchLimitToDirectories, nullptr, 0));
    if (!h.Valid()) return names;
    do {
        const std::string name = data.cFileName;
        if ((data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && name != "." && name != "..") names.push_back(name);
    } while (FindNextFileA(h.Get(), &data));
    return names;
}

// Resolves the text by walking the process into it. For "D:\Data\New" the root is "D:", DirPart
// becomes "\Data" and FilePart "New". If no file has that name, New is entered as a folder and
// DirPart ends as "\Data\New" with FilePart empty; an existing file or a wildcard stays in
// FilePart. A folder that cannot be entered raises.
TEnteredPath SplitEnteredPath(const std::string& text) {
    const std::string saved = CurrentDirectory();
    TEnteredPath r{DriveLetterOf(saved), text, {}};
    std::string root;
    // Brackets mark a folder name, so no drive is looked for inside them and the letter of the
    // saved directory stands.
    if (r.DirPart.size() >= 2 && r.DirPart.front() == '[' && r.DirPart.back() == ']') {
        r.DirPart = r.DirPart.substr(1, r.DirPart.size() - 2);
    } else {
        root = DrivePartOf(r.DirPart);
        if (root.empty()) root = DrivePartOf(saved);
        else r.DirPart.erase(0, root.size());
        r.Drive = DriveLetterOf(root);
    }
    // Set up before the first change of directory, so the saved one comes back on a normal return
    // and also when ChangeDirOrRaise throws.
    struct TRestore {
        const std::string& Dir;
        ~TRestore() { SetCurrentDirectoryA(Dir.c_str()); }
    } restore{saved};
    if (!root.empty()) SetCurrentDirectoryA(root.c_str());
    r.FilePart = r.DirPart.substr(PathLastDelimiter("\\:", r.DirPart));
    // Only one backslash precedes the file part, as in "\New"; cutting it off would leave an empty
    // path instead of the root.
    if (r.DirPart.size() == r.FilePart.size() + 1) {
        r.DirPart = "\\";
    } else if (r.DirPart.size() > r.FilePart.size()) {
        r.DirPart.resize(r.DirPart.size() - r.FilePart.size() - 1);
    } else {
        // There was no delimiter: the text was a bare name, or nothing was left after a drive such
        // as "D:". The folder is then the one the process stands in now, after the step to the
        // root above.
        r.DirPart = CurrentDirectory().substr(DrivePartOf(CurrentDirectory()).size());
        if (r.DirPart.empty()) r.DirPart = "\\";
    }
    if (!r.DirPart.empty()) ChangeDirOrRaise(r.DirPart);
    if (!r.FilePart.empty() && r.FilePart.find_first_of("*?") == std::string::npos && !FileExists(r.FilePart)) {
        ChangeDirOrRaise(r.FilePart);
        r.DirPart = r.DirPart.size() == 1 ? "\\" + r.FilePart : r.DirPart + "\\" + r.FilePart;
        r.FilePart.clear();
    }
    // A network path has no letter to carry its root, so the root goes back in front:
    // "\\srv\share" and "\Data" give "\\srv\share\Data".
    if (r.Drive == '\0') r.DirPart = root + r.DirPart;
    return r;
}

TNewDirectoryListBox::TNewDirectoryListBox() : DirectoryValue(CurrentDirectory()) {}

// The combo box's destructor clears its link in the same way, so either control may be destroyed
// first.
TNewDirectoryListBox::~TNewDirectoryListBox() {
    if (DriveCombo) DriveCombo->DirListGone();
}

void TNewDirectoryListBox::CreateParams(TCreateParams& p) {
    p.ClassName = "ListBox";
    p.Style |= WS_TABSTOP | WS_VSCROLL | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT | LBS_OWNERDRAWFIXED | LBS_HASSTRINGS;
    p.ExStyle |= WS_EX_CLIENTEDGE;
}

void TNewDirectoryListBox::CreateWnd() {
    UpdateItemHeight();
    FillList();
}

int FontItemHeight(HFONT font) {
    HDC dc = GetDC(nullptr);
    HGDIOBJ old = SelectObject(dc, font);
    TEXTMETRICA tm{};
    GetTextMetricsA(dc, &tm);
    // The old font goes back before the release, because a device context must not be released
    // with the caller's font still selected.
    SelectObject(dc, old);
    ReleaseDC(nullptr, dc);
    return tm.tmHeight;
}

// Rows never get lower than 16 pixels: a font 13 high still gives 16.
void TNewDirectoryListBox::UpdateItemHeight() {
    SendMessageA(Handle(), LB_SETITEMHEIGHT, 0, std::max(FontItemHeight(Font()), 16));
}

COLORREF TNewDirectoryListBox::BackColor() const { return Color != CLR_INVALID ? Color : GetSysColor(COLOR_WINDOW); }

int TNewDirectoryListBox::Count() const { return static_cast<int>(SendMessageA(Handle(), LB_GETCOUNT, 0, 0)); }
std::string TNewDirectoryListBox::ItemText(int index) const { return ListBoxString(Handle(), index); }
TFolderKind TNewDirectoryListBox::ItemKind(int index) const {
    return static_cast<TFolderKind>(SendMessageA(Handle(), LB_GETITEMDATA, index, 0));
}
int TNewDirectoryListBox::ItemIndex() const { return static_cast<int>(SendMessageA(Handle(), LB_GETCURSEL, 0, 0)); }
void TNewDirectoryListBox::SetItemIndex(int index) { SendMessageA(Handle(), LB_SETCURSEL, index, 0); }

void TNewDirectoryListBox::AddItem(const std::string& text, TFolderKind kind) {
    LRESULT i = SendMessageA(Handle(), LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
    // A negative answer is an error code and not a row, so no kind is stored for it.
    if (i >= 0) SendMessageA(Handle(), LB_SETITEMDATA, i, kind);
}

void TNewDirectoryListBox::FillList() {
    if (!HandleAllocated()) return; // filled when the window is made
    SendMessageA(Handle(), WM_SETREDRAW, FALSE, 0);
    SendMessageA(Handle(), LB_RESETCONTENT, 0, 0);
    struct TRedraw {
        HWND W;
        ~TRedraw() {
            SendMessageA(W, WM_SETREDRAW, TRUE, 0);
            InvalidateRect(W, nullptr, TRUE);
        }
    } redraw{Handle()};
    const std::string root = DrivePartOf(DirectoryValue) + "\\";
    DWORD flags = 0;
    if (!GetVolumeInformationA(root.c_str(), nullptr, 0, nullptr, nullptr, &flags, nullptr, 0)) return;
    PreserveCaseValue = (flags & (FS_CASE_IS_PRESERVED | FS_CASE_SENSITIVE)) != 0;
    CaseSensitiveValue = (flags & FS_CASE_SENSITIVE) != 0;
    int level = 0;
    std::string rest = DirectoryValue;
    if (root.size() >= 2 && root[1] == '\\') {
        rest = DirectoryValue.size() > root.size() ? DirectoryValue.substr(root.size()) : std::string();
        AddItem(root, rest.empty() ? fkCurrent : fkAncestor);
        level = 1;
    }
    if (!rest.empty()) {
        if (const char* last = PathLastChar(rest); *last != '\\') {
            for (size_t slash; (slash = NthBackslash(rest, 1)) != std::string::npos;) {
                std::string part = rest.substr(0, slash);
                if (level == 0) part += '\\';
                rest.erase(0, slash + 1);
                AddItem(part, fkAncestor);
                ++level;
            }
        }
        AddItem(rest, fkCurrent);
    }
    const int current = Count() - 1;
    std::vector<std::string> names = ReadSubfolders(DirectoryValue);
    std::sort(names.begin(), names.end(),
              [](const std::string& a, const std::string& b) { return lstrcmpiA(a.c_str(), b.c_str()) < 0; });
    for (const std::string& n : names) AddItem(n, fkSubfolder);
    SetItemIndex(current);
}

std::string TNewDirectoryListBox::GetItemPath(int index) const {
    if (index < 0 || index >= Count()) return {};
    const std::string drive = DrivePartOf(DirectoryValue);
    if (index == 0) return drive + "\\";
    switch (ItemKind(index)) {
    case fkSubfolder: return AppendPathName(DirectoryValue, ItemText(index));
    case fkCurrent: return DirectoryValue;
    default: {
        const std::string after = DirectoryValue.substr(drive.size());
        // In the chain the row number is the depth. With C:\Windows\System32, row 1 looks for the
        // second backslash of "\Windows\System32", finds it at 8 and returns "C:\Windows".
        return drive + after.substr(0, NthBackslash(after, index + 1));
    }
    }
}

char TNewDirectoryListBox::Drive() const { return DriveLetterOf(DirectoryValue); }

void TNewDirectoryListBox::SetDrive(char letter) {
    if (toupper(static_cast<unsigned char>(letter)) != toupper(static_cast<unsigned char>(Drive())))
        SetDirectory(std::string(1, letter) + ":");
}

// Case counts only if the volume last read by FillList is case-sensitive; otherwise both sides are
// lowered first.
int TNewDirectoryListBox::FileCompareText(const std::string& a, const std::string& b) const {
    if (CaseSensitiveValue) return a.compare(b);
    return PathLowercase(a).compare(PathLowercase(b));
}

void TNewDirectoryListBox::SetDirectory(const std::string& text) {
    if (text.empty() || FileCompareText(text, DirectoryValue) == 0) return;
    // The folder is tried here first, so one that cannot be entered raises before the drive, the
    // stored path or the rows are touched.
    const TEnteredPath entered = SplitEnteredPath(text);
    if (entered.Drive != Drive()) {
        // While this is set, ChangeDrive leaves out its own refill and report, also when the combo
        // box calls it; ChangeDirectory below does both once.
        ChangingDrive = true;
        struct TReset {
            bool& Flag;
            ~TReset() { Flag = false; }
        } reset{ChangingDrive};
        if (DriveCombo) DriveCombo->SetDrive(entered.Drive);
        else ChangeDrive(entered.Drive);
    }
    ChangeDirectory(entered.DirPart);
}

void TNewDirectoryListBox::ChangeDirectory(const std::string& path) {
    // The process may stand elsewhere by now. A relative path, or one without a drive such as
    // "\Data", has to be resolved from this list's directory.
    SetCurrentDirectoryA(DirectoryValue.c_str());
    ChangeDirOrRaise(path);
    DirectoryValue = CurrentDirectory();
    FillList();
    Change();
}

void TNewDirectoryListBox::ChangeDrive(char letter) {
    if (toupper(static_cast<unsigned char>(letter)) == toupper(static_cast<unsigned char>(Drive()))) return;
    // The null letter stands for a path without a drive letter; the directory then stays as it is,
    // and ChangeDirectory enters the network path afterwards.
    if (letter != '\0') {
        TNoCriticalErrors quiet;
        // The drive's own current directory, which the system keeps per drive.
        if (!SetCurrentDirectoryA((std::string(1, letter) + ":").c_str())) throw Exception(SysErrorMessage(GetLastError()));
        DirectoryValue = CurrentDirectory();
    }
    if (!ChangingDrive) {
        FillList();
        Change();
    }
}

void TNewDirectoryListBox::OpenCurrent() { SetDirectory(GetItemPath(ItemIndex())); }

void TNewDirectoryListBox::Refresh() {
    FillList();
    Change();
}

void TNewDirectoryListBox::Change() {
    if (DirLabelControl) DirLabelControl->SetText(DirectoryValue);
    if (OnChange) OnChange();
}

void TNewDirectoryListBox::SetDirLabel(TControl* label) {
    DirLabelControl = label;
    if (label) label->SetText(DirectoryValue);
}

// Each kind gets two pictures, one for the normal and one for the selected background. The
// built-in resource steps in where shell icons are off or give nothing.
void TNewDirectoryListBox::LoadFolderImages() {
    const COLORREF colors[2] = {BackColor(), GetSysColor(COLOR_HIGHLIGHT)};
    for (int kind = 0; kind < 3; ++kind) {
        for (int selected = 0; selected < 2; ++selected) {
            TBitmapHandle& image = FolderImages[kind][selected];
            image.Reset();
            if (UseShellIcons())
                image = ShellIconImage("c:\\directory", FILE_ATTRIBUTE_DIRECTORY,
                                       SHGFI_USEFILEATTRIBUTES | (kind != fkSubfolder ? SHGFI_OPENICON : 0),
                                       colors[selected]);
            if (!image) image = ResourceImage(ImageResourceName(kFolderResources[kind]), colors[selected]);
        }
    }
    ImagesLoaded = true;
}

bool TNewDirectoryListBox::DrawItem(DRAWITEMSTRUCT& d) {
    const int index = static_cast<int>(d.itemID);
    if (index < 0 || index >= Count()) {
        DrawPictureRow(d, BackColor(), {}, 0, 0, "", Font());
        return true;
    }
    if (!ImagesLoaded) LoadFolderImages();
    const TFolderKind kind = ItemKind(index);
    const TBitmapHandle& image = FolderImages[std::clamp<int>(kind, 0, 2)][(d.itemState & ODS_SELECTED) != 0];
    // Each level moves 4 pixels right: for C:\Windows the root starts at 4 and Windows at 8, and
    // with a picture its subfolders start at 4 * 2 + 4 = 12.
    int imageWidth = 16, indent = 4 * index + 4;
    if (image) {
        // Subdirectories sit one step right of the current directory.
        if (kind == fkSubfolder) indent = 4 * DirectoryDepth(DirectoryValue) + 4;
        imageWidth = image.Width();
    }
    DrawPictureRow(d, BackColor(), image, indent, imageWidth + indent + 4, ItemText(index), Font());
    return true;
}

LRESULT TNewDirectoryListBox::WndProc(UINT msg, WPARAM w, LPARAM l) {
    switch (msg) {
    case WM_LBUTTONDBLCLK: {
        // The list box handles the click first, so that the selection is up to date when
        // OpenCurrent reads it.
        LRESULT r = DefaultProc(msg, w, l);
        OpenCurrent();
        return r;
    }
    case WM_KEYDOWN: {
        LRESULT r = DefaultProc(msg, w, l);
        if (w == VK_RETURN) OpenCurrent();
        return r;
    }
    case WM_GETDLGCODE: {
        // Enter opens the selected folder instead of pressing the dialog's default button.
        auto* m = reinterpret_cast<MSG*>(l);
        if (m && m->message == WM_KEYDOWN && m->wParam == VK_RETURN) return DLGC_WANTMESSAGE;
        break;
    }
    case WM_SETFONT: {
        LRESULT r = DefaultProc(msg, w, l);
        UpdateItemHeight();
        return r;
    }
    // The pictures were made for the old system colors; the next DrawItem loads them again.
    case WM_SYSCOLORCHANGE: ImagesLoaded = false; break;
    default: break;
    }
    return DefaultProc(msg, w, l);
}

} // namespace vs::ui
