// Page 10: shown only when a file this installation would write waits to be replaced at the next
// restart; Next is disabled there and Cancel leaves without asking.
#include "run/ConstExpansion.h"
#include "run/EntrySelection.h"
#include "run/RunState.h"
#include "setupdata/Msgs.h"
#include "system/CmnFunc2Win32.h"
#include "system/FindHandleWin32.h"
#include "system/PathFunc.h"
#include "system/RestartReplace.h"
#include "wizard/WizardForm.h"

namespace vs::wizard {
namespace {

using namespace ui;

const TLayoutItem kLayout[] = {
    {"PreparingErrorPaintBox", Make<TPaintBox>, nullptr, {0, 0, 16, 16}},
    {"PreparingLabel", Make<TWordWrapText>, nullptr, {24, 0, 393, 13}},
};

// The "STOPIMAGE" bitmap with silver as its transparent colour.
void PaintStopImage(HDC dc) {
    // The bitmap is loaded anew for each painting and belongs to this function, which deletes it
    // at the end. If it cannot be loaded, nothing is drawn.
    HBITMAP bmp = static_cast<HBITMAP>(
        LoadImageA(GetModuleHandleA(nullptr), "STOPIMAGE", IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
    if (!bmp) return;
    HDC mem = CreateCompatibleDC(dc);
    HGDIOBJ old = SelectObject(mem, bmp);
    // Copies the 16 by 16 pixels one at a time; leaving out the silver ones keeps what is already
    // on the target. The size is fixed and does not follow the box if that is scaled.
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            COLORREF c = GetPixel(mem, x, y);
            if (c != RGB(192, 192, 192)) SetPixelV(dc, x, y, c);
        }
    SelectObject(mem, old);
    DeleteDC(mem);
    DeleteObject(bmp);
}

class TPreparingPage : public TWizardPage {
public:
    using TWizardPage::TWizardPage;
    void CreateControls() override {
        Wizard.BuildLayout(kLayout, &Sheet);
        auto& box = Wizard.Find<TPaintBox>("PreparingErrorPaintBox");
        box.OnPaint = [](HDC dc, const RECT&) { PaintStopImage(dc); };
        // Both controls start hidden; CheckPreparing shows them once it has found a pending file.
        box.SetVisible(false);
        Wizard.Find<TNewStaticText>("PreparingLabel").SetVisible(false);
    }
    // This query has side effects: CheckPreparing also hides or fills in the page's controls. True
    // means that nothing is pending and the page can be passed over.
    bool SkippedByOptions() override { return Wizard.CheckPreparing(); }
    bool NextEnabled() override { return false; }
};

std::string Lower(const std::string& s) { return PathLowercase(s); }

} // namespace

std::unique_ptr<TWizardPage> CreatePreparingPage(TWizardForm& w, TWinControl& sheet) {
    return std::make_unique<TPreparingPage>(w, sheet);
}

bool TWizardForm::CheckPreparing() {
    auto& box = Find<TPaintBox>("PreparingErrorPaintBox");
    auto& label = Find<TNewStaticText>("PreparingLabel");
    box.SetVisible(false);
    label.SetVisible(false);
    // Paints at once, so that a message from an earlier check does not stay on the screen during
    // the scan of the files.
    UpdateWindow(Handle());
    if (!FilesPendingReplacement()) return true;
    label.SetText(SubstituteNames(SetupMessage(msgPreviousInstallNotCompleted)) + "\r\n\r\n\r\n" +
                  SetupMessage(msgCannotContinue));
    // The height depends on the text and so is adjusted only after SetText.
    AdjustLabelHeight(label);
    box.SetVisible(true);
    label.SetVisible(true);
    return false;
}

bool TWizardForm::FilesPendingReplacement() const {
    const setup::TRunState& r = setup::Run();
    if (r.Data.Entries.Files.empty()) return false;
    std::vector<std::string> pending;
    EnumFileReplaceOperationsFilenames(
        [&](const std::string& name, void*) {
            if (!name.empty()) pending.push_back(Lower(name));
        },
        nullptr);
    if (pending.empty()) return false;
    auto matches = [&](const std::string& name) {
        std::string n = r.IsNT ? Lower(name) : Lower(GetShortName(name));
        return std::find(pending.begin(), pending.end(), n) != pending.end();
    };
    for (const TFileEntry& f : r.Data.Entries.Files) {
        if (f.FileType == TFileType::UninstExe) continue;
        if (!setup::ShouldProcessEntry(&r.SelectedComponents, &r.SelectedTasks, f.Components, f.Tasks, f.Languages,
                                       f.Check))
            continue;
        std::string dest = setup::ExpandConstant(f.DestName);
        if (f.LocationEntry != -1) {
            if (matches(dest)) return true;
            continue;
        }
        std::string pattern = setup::ExpandConstant(f.SourceFilename);
        WIN32_FIND_DATAA fd;
        TFindHandle h(FindFirstFileA(pattern.c_str(), &fd));
        if (!h.Valid()) continue;
        bool found = false;
        do {
            if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
            std::string name = f.Options.Contains(foCustomDestName) ? dest : dest + fd.cFileName;
            found = matches(name);
        } while (!found && FindNextFileA(h.Get(), &fd));
        if (found) return true;
    }
    return false;
}

} // namespace vs::wizard
