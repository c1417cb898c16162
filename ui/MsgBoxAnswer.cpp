#include "ui/MsgBoxAnswer.h"

namespace vs::ui {
namespace {

// The buttons of each MB_ button set, in order.
struct TButtonSet {
    UINT Type;
    int Buttons[3];
};
constexpr TButtonSet kButtonSets[] = {
    {MB_OK, {IDOK, 0, 0}},
    {MB_OKCANCEL, {IDOK, IDCANCEL, 0}},
    {MB_ABORTRETRYIGNORE, {IDABORT, IDRETRY, IDIGNORE}},
    {MB_YESNOCANCEL, {IDYES, IDNO, IDCANCEL}},
    {MB_YESNO, {IDYES, IDNO, 0}},
    {MB_RETRYCANCEL, {IDRETRY, IDCANCEL, 0}},
};

} // namespace

int SuppressedAnswer(UINT flags) {
    const UINT type = flags & MB_TYPEMASK;
    const TButtonSet* set = &kButtonSets[0];
    for (const TButtonSet& s : kButtonSets)
        if (s.Type == type) set = &s;
    const UINT icon = flags & MB_ICONMASK;
    if (icon == MB_ICONSTOP || icon == MB_ICONEXCLAMATION)
        for (int b : set->Buttons)
            if (b == IDABORT || b == IDCANCEL) return b;
    unsigned index = 0;
    switch (flags & MB_DEFMASK) {
    case MB_DEFBUTTON2: index = 1; break;
    case MB_DEFBUTTON3: index = 2; break;
    default: break;
    }
    return set->Buttons[index] ? set->Buttons[index] : set->Buttons[0];
}

std::string ButtonName(int id) {
    switch (id) {
    case IDOK: return "OK";
    case IDCANCEL: return "Cancel";
    case IDABORT: return "Abort";
    case IDRETRY: return "Retry";
    case IDIGNORE: return "Ignore";
    case IDYES: return "Yes";
    case IDNO: return "No";
    default: return std::to_string(id);
    }
}

std::string OneLine(const std::string& text) {
    std::string line;
    for (char c : text) {
        if (c == '\n') continue;
        line += c == '\r' ? ' ' : c;
    }
    return line;
}

} // namespace vs::ui
