#include "controls/RichEditViewer.h"

#include <richedit.h>
#include <shellapi.h>

#include <cstring>

#include "system/SystemLibrary.h"

namespace vs::ui {
namespace {

int UseCount = 0;
HMODULE Module = nullptr;
int Version = 1;

void LoadRichEdit() {
    if (UseCount == 0) {
        Version = 2;
        Module = LoadSystemLibrary("RICHED20.DLL");
        if (!Module) {
            Version = 1;
            Module = LoadSystemLibrary("RICHED32.DLL");
        }
    }
    // Counted even when neither library loaded, so that each load still pairs with one
    // UnloadRichEdit.
    ++UseCount;
}

void UnloadRichEdit() {
    if (UseCount <= 0) return;
    if (--UseCount == 0) {
        if (Module) FreeLibrary(Module);
        Module = nullptr;
    }
}

struct TStreamState {
    const std::string* Text;
    size_t Pos;
};

DWORD CALLBACK StreamIn(DWORD_PTR cookie, LPBYTE buffer, LONG count, LONG* done) {
    auto& s = *reinterpret_cast<TStreamState*>(cookie);
    size_t left = s.Text->size() - s.Pos;
    // The control calls back until it gets 0 bytes: 10000 bytes asked for 4096 at a time go out as
    // 4096, 4096, 1808 and 0.
    size_t n = static_cast<size_t>(count) < left ? static_cast<size_t>(count) : left;
    std::memcpy(buffer, s.Text->data() + s.Pos, n);
    s.Pos += n;
    *done = static_cast<LONG>(n);
    return 0;
}

} // namespace

TRichEditViewer::TRichEditViewer() {
    ReadOnly = true;
    WordWrap = true;
}

TRichEditViewer::~TRichEditViewer() {
    if (RichEditLoaded) {
        RichEditLoaded = false;
        UnloadRichEdit();
    }
}

int TRichEditViewer::RichEditUseCount() { return UseCount; }
int TRichEditViewer::RichEditVersion() { return Version; }

void TRichEditViewer::LoadLibraryOnce() {
    if (RichMode && !RichEditLoaded) {
        RichEditLoaded = true;
        LoadRichEdit();
    }
}

// The library is the viewer's from its making, whether its window comes then or later.
void TRichEditViewer::Created() { LoadLibraryOnce(); }

void TRichEditViewer::CreateParams(TCreateParams& p) {
    LoadLibraryOnce();
    TMemo::CreateParams(p);
    if (RichMode) p.ClassName = Version == 2 ? RICHEDIT_CLASSA : "RICHEDIT";
}

void TRichEditViewer::CreateWnd() {
    if (RichMode && Version == 2) {
        LRESULT mask = SendMessageA(Handle(), EM_GETEVENTMASK, 0, 0);
        // Keeps the events already asked for; without ENM_LINK the control sends no EN_LINK to
        // Notify.
        SendMessageA(Handle(), EM_SETEVENTMASK, 0, mask | ENM_LINK);
        SendMessageA(Handle(), EM_AUTOURLDETECT, 1, 0);
    }
}

void TRichEditViewer::SetUseRichEdit(bool on) {
    if (RichMode == on) return;
    RichMode = on;
    // The rich-edit window has to go before the library is unloaded, since its window procedure
    // lives there.
    if (Handle()) RecreateHandle();
    if (!on && RichEditLoaded) {
        RichEditLoaded = false;
        UnloadRichEdit();
    }
}

void TRichEditViewer::SetRTFText(const std::string& s) {
    if (!RichMode) {
        SetText(s);
        return;
    }
    // Streaming plain text obeys the control's text limit, 32,767 characters by default, so it is
    // raised for the fallback below.
    SendMessageA(Handle(), EM_EXLIMITTEXT, 0, 0x7FFFFFFE);
    TStreamState state{&s, 0};
    EDITSTREAM es{reinterpret_cast<DWORD_PTR>(&state), 0, &StreamIn};
    SendMessageA(Handle(), EM_STREAMIN, SF_RTF, reinterpret_cast<LPARAM>(&es));
    if (es.dwError != 0) {
        // The failed attempt may have consumed part of the string, so the second one starts over
        // from the first byte.
        state.Pos = 0;
        es.dwError = 0;
        SendMessageA(Handle(), EM_STREAMIN, SF_TEXT, reinterpret_cast<LPARAM>(&es));
    }
}

LRESULT TRichEditViewer::Notify(NMHDR* header) {
    if (header->code != EN_LINK) return 0;
    auto* link = reinterpret_cast<ENLINK*>(header);
    if (link->msg != WM_LBUTTONDOWN) return 0;
    CHARRANGE range = link->chrg;
    // The range 0 to -1 means the whole text. Otherwise the count is one above the length: 10 to
    // 30 gives 21, the buffer gets 22, and the 20 characters copied set the final size.
    LONG n = range.cpMin == 0 && range.cpMax == -1 ? static_cast<LONG>(SendMessageA(Handle(), WM_GETTEXTLENGTH, 0, 0))
                                                  : range.cpMax - range.cpMin + 1;
    if (n <= 0) return 0;
    std::string text(static_cast<size_t>(n) + 1, '\0');
    TEXTRANGEA tr{range, text.data()};
    LRESULT got = SendMessageA(Handle(), EM_GETTEXTRANGE, 0, reinterpret_cast<LPARAM>(&tr));
    text.resize(got > 0 ? static_cast<size_t>(got) : 0);
    if (!text.empty()) ShellExecuteA(Handle(), "open", text.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
    return 0;
}

} // namespace vs::ui
