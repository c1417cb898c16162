#include "controls/NewDriveComboBox.h"

#include <dbt.h>

#include <algorithm>

#include "controls/NewDirectoryListBox.h"
#include "controls/NewFCtrlPaths.h"
#include "system/Exceptions.h"
#include "system/LibraryWin32.h"
#include "system/PathFunc.h"
#include "system/SystemLibrary.h"

namespace vs::ui {
namespace {

const char* DriveResource(UINT type) {
    switch (type) {
    case DRIVE_REMOVABLE: return "NFC_FLOPPY";
    case DRIVE_REMOTE: return "NFC_NETWORK";
    case DRIVE_CDROM: return "NFC_CDROM";
    case DRIVE_RAMDISK: return "NFC_RAM";
    default: return "NFC_HARD";
    }
}

std::string RootOf(char letter) { return std::string(1, letter) + ":\\"; }

std::string CasedLike(char letter, const std::string& s) {
    // Capitals come before small letters in the character set, so 'C' gives upper case and 'c'
    // lower case.
    return letter < 'a' ? PathUppercase(s) : PathLowercase(s);
}

char Upper(char c) { return static_cast<char>(toupper(static_cast<unsigned char>(c))); }

} // namespace

std::string GetVolumeName(char letter) {
    char name[260] = {};
    const UINT old = SetErrorMode(SEM_FAILCRITICALERRORS);
    const BOOL ok = GetVolumeInformationA(RootOf(letter).c_str(), name, sizeof name, nullptr, nullptr, nullptr, nullptr, 0);
    SetErrorMode(old);
    return ok ? CasedLike(letter, name) : std::string();
}

std::string GetDriveDescription(char letter) {
    // The network library from the system directory, bound at run time (setup.exe imports only
    // libraries Windows always takes from there).
    using TGetConnection = DWORD(WINAPI*)(LPCSTR, LPSTR, LPDWORD);
    // Looked up once, on the first call. It stays null if the library or the function is missing,
    // and the volume name is used instead.
    static const TGetConnection getConnection = [] {
        HMODULE m = LoadSystemLibrary("mpr.dll");
        return m ? GetProcAs<TGetConnection>(m, "WNetGetConnectionA") : nullptr;
    }();
    char name[260] = {};
    DWORD size = sizeof name;
    // The network call expects the bare device name, "Z:", without the backslash that the volume
    // calls need.
    const std::string local = std::string(1, Upper(letter)) + ":";
    if (getConnection && getConnection(local.c_str(), name, &size) == NO_ERROR) return CasedLike(letter, name);
    return GetVolumeName(letter);
}

class TNewDriveComboBox::TDeviceWatcher : public TControl {
public:
    // The combo box owns this window through Watcher, so the reference stays usable while the
    // window lives.
    explicit TDeviceWatcher(TNewDriveComboBox& owner) : Owner(owner) { Create(nullptr, {0, 0, 0, 0}); }

protected:
    void CreateParams(TCreateParams& p) override {
        p.ClassName = RegisterOwnClass("VsDriveWatcher");
        p.Style = WS_POPUP;
        p.ExStyle = WS_EX_TOOLWINDOW;
    }
    LRESULT WndProc(UINT msg, WPARAM w, LPARAM l) override {
        if (msg == WM_DEVICECHANGE) Owner.DeviceChange(w, l);
        return DefaultProc(msg, w, l);
    }

private:
    TNewDriveComboBox& Owner;
};

TNewDriveComboBox::TNewDriveComboBox() : DriveValue(DriveLetterOf(CurrentDirectory())) {}

TNewDriveComboBox::~TNewDriveComboBox() {
    if (DirListControl) DirListControl->DriveCombo = nullptr;
}

void TNewDriveComboBox::CreateParams(TCreateParams& p) {
    p.ClassName = "ComboBox";
    p.Style |= WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED | CBS_HASSTRINGS;
}

void TNewDriveComboBox::CreateWnd() {
    if (!Watcher) Watcher = std::make_unique<TDeviceWatcher>(*this);
    UpdateItemHeight();
    FillList();
    SelectDrive();
}

void TNewDriveComboBox::UpdateItemHeight() {
    const int h = std::max(FontItemHeight(Font()) + 2, 16);
    SendMessageA(Handle(), CB_SETITEMHEIGHT, 0, h);
    // Index -1 addresses the closed box's selection field, whose height is separate from that of
    // the rows.
    SendMessageA(Handle(), CB_SETITEMHEIGHT, static_cast<WPARAM>(-1), h);
}

COLORREF TNewDriveComboBox::BackColor() const { return Color != CLR_INVALID ? Color : GetSysColor(COLOR_WINDOW); }

int TNewDriveComboBox::Count() const { return static_cast<int>(SendMessageA(Handle(), CB_GETCOUNT, 0, 0)); }
int TNewDriveComboBox::ItemIndex() const { return static_cast<int>(SendMessageA(Handle(), CB_GETCURSEL, 0, 0)); }
int TNewDriveComboBox::DriveNumber(int index) const {
    return static_cast<int>(SendMessageA(Handle(), CB_GETITEMDATA, index, 0));
}

void TNewDriveComboBox::FillList() {
    SendMessageA(Handle(), CB_RESETCONTENT, 0, 0);
    // Forgets which names were read, since a letter may now belong to another volume.
    NamesRead = 0;
    const DWORD drives = GetLogicalDrives();
    // Bit 0 is A, so bit 2 gives 'C'; the bit number is stored with the row and later indexes the
    // name and picture arrays.
    for (int bit = 0; bit < 26; ++bit) {
        if (!(drives & (1u << bit))) continue;
        const char letter[2] = {static_cast<char>('A' + bit), '\0'};
        LRESULT i = SendMessageA(Handle(), CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(letter));
        if (i >= 0) SendMessageA(Handle(), CB_SETITEMDATA, i, bit);
    }
}

bool TNewDriveComboBox::DriveSelected() const {
    // Without a window: the drive set is selected once the window lists it.
    if (!HandleAllocated()) {
        const int bit = Upper(DriveValue) - 'A';
        return bit >= 0 && bit < 26 && (GetLogicalDrives() & (1u << bit));
    }
    return ItemIndex() >= 0;
}

void TNewDriveComboBox::SelectDrive() {
    if (!HandleAllocated()) return; // selected when the window is made
    int index = -1;
    if (DriveValue != '\0')
        for (int i = 0; i < Count(); ++i)
            if (DriveNumber(i) == Upper(DriveValue) - 'A') {
                index = i;
                break;
            }
    SendMessageA(Handle(), CB_SETCURSEL, index, 0);
}

void TNewDriveComboBox::SetDrive(char letter) {
    if (DriveSelected() && Upper(letter) == Upper(DriveValue)) return;
    const char old = DriveValue;
    try {
        DriveValue = Upper(letter);
        if (DriveValue >= 'A' && DriveValue <= 'Z' && TextCaseValue == tcLowerCase)
            DriveValue = static_cast<char>(tolower(DriveValue));
        SelectDrive();
        if (DirListControl) DirListControl->ChangeDrive(DriveValue);
        if (OnChange) OnChange();
    } catch (...) {
        DriveValue = old;
        SelectDrive();
        throw;
    }
}

void TNewDriveComboBox::SetDirList(TNewDirectoryListBox* list) {
    // The former list is unlinked first; otherwise it would go on sending its drive changes to
    // this combo box.
    if (DirListControl) DirListControl->DriveCombo = nullptr;
    DirListControl = list;
    if (list) list->DriveCombo = this;
}

void TNewDriveComboBox::SetTextCase(TNewTextCase c) {
    if (c == TextCaseValue) return;
    TextCaseValue = c;
    Invalidate();
}

void TNewDriveComboBox::Command(WORD code) {
    // The window has already moved its selection, so the row tells the new drive: number 2 gives
    // 'C'. If the drive cannot be entered, SetDrive puts the old row back.
    if (code == CBN_SELCHANGE && ItemIndex() >= 0) SetDrive(static_cast<char>('A' + DriveNumber(ItemIndex())));
}

void TNewDriveComboBox::DeviceChange(WPARAM w, LPARAM l) {
    // Some device messages carry no data, so l is tested before it is read as a header.
    if (!AutoRefresh || (w != DBT_DEVICEARRIVAL && w != DBT_DEVICEREMOVECOMPLETE) || !l) return;
    if (reinterpret_cast<const DEV_BROADCAST_HDR*>(l)->dbch_devicetype != DBT_DEVTYP_VOLUME) return;
    // Pictures go first because FillList resets only the names, and a letter may return as another
    // type of drive. SetDrive comes last, as it needs the new rows.
    FreeDriveImages();
    FillList();
    SetDrive(DriveValue);
}

void TNewDriveComboBox::FreeDriveImages() {
    for (auto& pair : DriveImages)
        for (TBitmapHandle& b : pair) b.Reset();
    ImagesLoaded = 0;
}

void TNewDriveComboBox::LoadDriveImages(int n) {
    if (DriveImages[n][0] || DriveImages[n][1]) return;
    const char letter = static_cast<char>('a' + n);
    const COLORREF colors[2] = {BackColor(), GetSysColor(COLOR_HIGHLIGHT)};
    for (int selected = 0; selected < 2; ++selected) {
        TBitmapHandle& image = DriveImages[n][selected];
        if (UseShellIcons()) image = ShellIconImage(RootOf(letter), 0, 0, colors[selected]);
        // Without a shell icon, the picture is picked by drive type, with the hard disk for types
        // not listed in DriveResource.
        if (!image)
            image = ResourceImage(ImageResourceName(DriveResource(GetDriveTypeA(RootOf(letter).c_str()))), colors[selected]);
    }
}

std::string TNewDriveComboBox::ItemDisplayText(int index) {
    if (index < 0 || index >= Count()) return {};
    const int n = DriveNumber(index);
    char letter = static_cast<char>('a' + n);
    if (!(NamesRead & (1u << n))) {
        // Marked before the read, so a drive that gives no name is not asked again at each
        // repaint. The mark holds until FillList clears it.
        NamesRead |= 1u << n;
        VolumeNames[n].clear();
        // Removable drives are never read: no floppy access when the list opens.
        switch (GetDriveTypeA(RootOf(letter).c_str())) {
        case DRIVE_REMOVABLE: break;
        case DRIVE_REMOTE: VolumeNames[n] = GetDriveDescription(letter); break;
        default: VolumeNames[n] = GetVolumeName(letter); break;
        }
    }
    if (TextCaseValue == tcUpperCase) letter = Upper(letter);
    return std::string(1, letter) + ": " + VolumeNames[n];
}

bool TNewDriveComboBox::DrawItem(DRAWITEMSTRUCT& d) {
    const int index = static_cast<int>(d.itemID);
    // A box with no selection is drawn with itemID -1, which becomes a blank row here.
    if (index < 0 || index >= Count()) {
        DrawPictureRow(d, BackColor(), {}, 0, 0, "", Font());
        return true;
    }
    const std::string text = ItemDisplayText(index);
    const int n = DriveNumber(index);
    if (!(ImagesLoaded & (1u << n))) {
        // As with the names, a failed load is not repeated at each repaint; FreeDriveImages clears
        // the mark.
        ImagesLoaded |= 1u << n;
        LoadDriveImages(n);
    }
    const TBitmapHandle& image = DriveImages[n][(d.itemState & ODS_SELECTED) != 0];
    // The picture starts at 4 and the text 4 pixels after it: with a width of 16, at 24.
    DrawPictureRow(d, BackColor(), image, 4, (image ? image.Width() : 16) + 8, text, Font());
    return true;
}

LRESULT TNewDriveComboBox::WndProc(UINT msg, WPARAM w, LPARAM l) {
    switch (msg) {
    case WM_DEVICECHANGE: DeviceChange(w, l); break;
    case WM_SETFONT: {
        LRESULT r = DefaultProc(msg, w, l);
        UpdateItemHeight();
        return r;
    }
    // The pictures were made for the old system colors, so they are dropped and loaded again when
    // next drawn.
    case WM_SYSCOLORCHANGE: FreeDriveImages(); break;
    default: break;
    }
    return DefaultProc(msg, w, l);
}

} // namespace vs::ui
