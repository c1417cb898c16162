// TNewDriveComboBox: a drop-down list of the drive letters that exist, each drawn with the
// drive's picture and its volume or network name. Linked to a directory list (DirList), choosing
// a drive moves the list to that drive's current directory. It refills itself when a volume
// arrives or is removed. Item texts are the upper-case letters ("C"), read with CB_GETLBTEXT.
#pragma once
#include <array>
#include <cstdint>
#include <memory>

#include "controls/ShellImages.h"
#include "ui/Control.h"

namespace vs::ui {

class TNewDirectoryListBox;

enum TNewTextCase { tcLowerCase, tcUpperCase };

class TNewDriveComboBox : public TControl {
public:
    TNewDriveComboBox();
    ~TNewDriveComboBox() override;

    bool AutoRefresh = true;
    char Drive() const { return DriveValue; }
    // Selects the drive and moves the linked list there; on an error the previous drive and
    // selection come back and the error propagates.
    void SetDrive(char letter);
    TNewDirectoryListBox* DirList() const { return DirListControl; }
    void SetDirList(TNewDirectoryListBox* list);
    void SetTextCase(TNewTextCase c);
    virtual void FillList();
    std::function<void()> OnChange;

    int Count() const;
    int ItemIndex() const;
    // The text an item is drawn with: "c: VOLUME" in the chosen letter case.
    std::string ItemDisplayText(int index);

    bool DrawItem(DRAWITEMSTRUCT& d) override;
    void Command(WORD code) override;

protected:
    void CreateParams(TCreateParams& p) override;
    void CreateWnd() override;
    LRESULT WndProc(UINT msg, WPARAM w, LPARAM l) override;

private:
    friend class TNewDirectoryListBox;
    void DirListGone() { DirListControl = nullptr; }
    void SelectDrive();
    bool DriveSelected() const;
    int DriveNumber(int index) const;
    void LoadDriveImages(int n);
    void FreeDriveImages();
    void UpdateItemHeight();
    COLORREF BackColor() const;
    void DeviceChange(WPARAM w, LPARAM l);

    uint32_t ImagesLoaded = 0;
    TNewDirectoryListBox* DirListControl = nullptr;
    char DriveValue = '\0';
    TNewTextCase TextCaseValue = tcLowerCase;
    std::array<std::string, 26> VolumeNames;
    uint32_t NamesRead = 0;
    TBitmapHandle DriveImages[26][2];
    // A hidden top-level window: volume arrival and removal are broadcast to top-level windows.
    class TDeviceWatcher;
    std::unique_ptr<TDeviceWatcher> Watcher;
};

// The volume label of the drive's root (empty when it cannot be read), in upper case for an
// upper-case letter and in lower case otherwise.
std::string GetVolumeName(char letter);
// The network connection of the drive, else its volume name, cased the same way.
std::string GetDriveDescription(char letter);

} // namespace vs::ui
