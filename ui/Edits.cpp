#include "ui/Edits.h"

namespace vs::ui {

void TEdit::CreateParams(TCreateParams& p) {
    p.ClassName = "Edit";
    p.Style |= WS_TABSTOP | ES_AUTOHSCROLL | (ReadOnly ? ES_READONLY : 0) | (PasswordChar ? ES_PASSWORD : 0);
    p.ExStyle |= WS_EX_CLIENTEDGE;
}

void TEdit::CreateWnd() {
    if (MaxLength > 0) SendMessageA(Handle(), EM_LIMITTEXT, MaxLength, 0);
    // The cast to BYTE keeps a character above 127 from being sign-extended into a wrong value.
    if (PasswordChar) SendMessageA(Handle(), EM_SETPASSWORDCHAR, static_cast<BYTE>(PasswordChar), 0);
}

void TEdit::Command(WORD code) {
    if (code == EN_CHANGE && OnChange) OnChange();
}

void TEdit::SetReadOnly(bool readOnly) {
    ReadOnly = readOnly;
    if (HandleAllocated()) SendMessageA(Handle(), EM_SETREADONLY, readOnly, 0);
}

void TMemo::CreateParams(TCreateParams& p) {
    TEdit::CreateParams(p);
    // A multi-line edit wraps its lines only without this style, so it returns just when WordWrap
    // is off.
    p.Style &= ~ES_AUTOHSCROLL;
    p.Style |= ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN;
    if (!WordWrap) p.Style |= ES_AUTOHSCROLL;
    if (ScrollBars) p.Style |= WS_VSCROLL | (WordWrap ? 0 : WS_HSCROLL);
}

std::vector<std::string> TMemo::Lines() const {
    std::vector<std::string> lines;
    std::string text = Text();
    if (text.empty()) return lines;
    size_t start = 0;
    for (;;) {
        size_t end = text.find("\r\n", start);
        // A trailing line break yields a last empty line: "a\r\nb\r\n" gives "a", "b" and "".
        lines.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos) break;
        start = end + 2;
    }
    return lines;
}

void TMemo::SelectStart() {
    SendMessageA(Handle(), EM_SETSEL, 0, 0);
    SendMessageA(Handle(), EM_SCROLLCARET, 0, 0);
}

LRESULT TMemo::WndProc(UINT msg, WPARAM w, LPARAM l) {
    if (msg == WM_CHAR && OnKeyPress && OnKeyPress(static_cast<char>(w))) return 0;
    return TEdit::WndProc(msg, w, l);
}

} // namespace vs::ui
