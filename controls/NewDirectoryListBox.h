// TNewDirectoryListBox: the path of the current directory as an indented chain of open folders
// (root first, the current directory last), followed by its subdirectories. Double-clicking an
// entry or pressing Enter on it makes it the current directory; every change is reported through
// OnChange. Item texts are path components, read back with LB_GETTEXT.
#pragma once
#include <functional>

#include "controls/ShellImages.h"
#include "ui/Control.h"

namespace vs::ui {

class TNewDriveComboBox;

enum TFolderKind { fkSubfolder = 0, fkAncestor = 1, fkCurrent = 2 };

class TNewDirectoryListBox : public TControl {
public:
    TNewDirectoryListBox();
    ~TNewDirectoryListBox() override;

    const std::string& Directory() const { return DirectoryValue; }
    // Moves to Text (a full or relative path, a drive "D:", or "[dir]"); raises the input/output
    // error when it cannot be entered, keeping the previous directory and items.
    virtual void SetDirectory(const std::string& text);
    char Drive() const;
    void SetDrive(char letter);
    bool PreserveCase() const { return PreserveCaseValue; }
    bool CaseSensitive() const { return CaseSensitiveValue; }
    int FileCompareText(const std::string& a, const std::string& b) const;
    std::string GetItemPath(int index) const;
    void OpenCurrent();
    void Refresh();
    virtual void Change();
    // Receives the directory as its caption after every change; not owned.
    void SetDirLabel(TControl* label);
    std::function<void()> OnChange;

    int Count() const;
    std::string ItemText(int index) const;
    TFolderKind ItemKind(int index) const;
    int ItemIndex() const;
    void SetItemIndex(int index);

    bool DrawItem(DRAWITEMSTRUCT& d) override;

protected:
    void CreateParams(TCreateParams& p) override;
    void CreateWnd() override;
    LRESULT WndProc(UINT msg, WPARAM w, LPARAM l) override;
    virtual void FillList();

private:
    friend class TNewDriveComboBox;
    void ChangeDirectory(const std::string& path);
    void ChangeDrive(char letter);
    void AddItem(const std::string& text, TFolderKind kind);
    void LoadFolderImages();
    void UpdateItemHeight();
    COLORREF BackColor() const;

    TNewDriveComboBox* DriveCombo = nullptr;
    TControl* DirLabelControl = nullptr;
    bool ChangingDrive = false;
    bool PreserveCaseValue = false, CaseSensitiveValue = false;
    TBitmapHandle FolderImages[3][2];
    bool ImagesLoaded = false;
    std::string DirectoryValue;
};

// The character height of Font, measured on the screen.
int FontItemHeight(HFONT font);
// The process's current directory.
std::string CurrentDirectory();
// What a typed path means: the drive, the directory part (without drive for local paths) and
// the file part, with the process's current directory restored afterwards.
struct TEnteredPath {
    char Drive;
    std::string DirPart, FilePart;
};
TEnteredPath SplitEnteredPath(const std::string& text);
// The subdirectory names of Parent ("." and ".." left out), unsorted.
std::vector<std::string> ReadSubfolders(const std::string& parent);

} // namespace vs::ui
