// The next-disk dialog: asks for the directory that holds a slice file the extractor did not
// find. It does not close with OK until that file is there, and Cancel is the question whether
// to leave setup.
#pragma once
#include <functional>

#include "controls/ShellImages.h"
#include "controls/UIStateForm.h"

namespace vs::wizard {

class TNewDiskForm : public ui::TUIStateForm {
public:
    // ConfirmLeave asks whether to leave setup; true lets Cancel close the dialog.
    TNewDiskForm(std::string filename, std::function<bool()> confirmLeave);
    void Show() override;
    // The edit's text trimmed, without a trailing backslash unless a root, as a full path.
    std::string GetSanitizedPath() const;
    // Closes the dialog with Result when the close query allows it.
    void TryClose(int result);

protected:
    const char* FormClassName() const override { return "TNewDiskForm"; }
    LRESULT WndProc(UINT msg, WPARAM w, LPARAM l) override;
    bool CloseQuery() override { return FormCloseQuery(IDCANCEL); }
    void OnClose() override { ModalResult = IDCANCEL; }

private:
    bool FormCloseQuery(int result);
    void BrowseButtonClick();
    void DiskPaintBoxPaint(HDC dc, const RECT& client);

    std::string Filename;
    std::function<bool()> ConfirmLeave;
    ui::TBitmapHandle DiskBitmap;
};

// Shows the dialog for disk DiskNumber; Path is the initial directory and, on a true return, the
// chosen one (where Filename exists). False when the user cancelled and confirmed leaving.
bool SelectDisk(int diskNumber, const std::string& filename, std::string& path, std::function<bool()> confirmLeave);

} // namespace vs::wizard
