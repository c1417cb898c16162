// The script's fonts, pens, brushes and canvases (the records behind TFont, TPen, TBrush, TCanvas).
#pragma once
#include <memory>
#include <string>

#include "setupscript/ScriptObjectsWin32.h"

namespace vs::setup::classes {

// A GDI object deleted with its holder.
struct TGdi {
    HGDIOBJ H = nullptr;
    TGdi() = default;
    explicit TGdi(HGDIOBJ h) : H(h) {}
    ~TGdi() {
        if (H) DeleteObject(H);
    }
    TGdi(const TGdi&) = delete;
    TGdi& operator=(const TGdi&) = delete;
};

class TFontObject : public TScriptObject {
public:
    std::string ClassName() const override { return "TFont"; }
    void CheckAlive() const override {
        if (Owner) Owner->CheckAlive();
    }
    TControlObject* Owner = nullptr; // a control's font; nullptr: a canvas's
    LOGFONTA Log{};
    COLORREF Color = CLR_INVALID;
    std::unique_ptr<TGdi> Handle;

    HFONT Current() {
        if (!Handle) Handle = std::make_unique<TGdi>(CreateFontIndirectA(&Log));
        return static_cast<HFONT>(Handle->H);
    }
    // After a change: a new font for the control (the old one lives until the control has it).
    void Changed() {
        auto next = std::make_unique<TGdi>(CreateFontIndirectA(&Log));
        if (Owner) Owner->Control->SetFont(static_cast<HFONT>(next->H));
        Handle = std::move(next);
    }
};

class TPenObject : public TScriptObject {
public:
    std::string ClassName() const override { return "TPen"; }
    COLORREF Color = 0;
    int Width = 1, Style = 0;
};

class TBrushObject : public TScriptObject {
public:
    std::string ClassName() const override { return "TBrush"; }
    COLORREF Color = 0xFFFFFF;
    int Style = 0;
};

class TCanvasObject : public TScriptObject {
public:
    std::string ClassName() const override { return "TCanvas"; }
    void CheckAlive() const override { Owner->CheckAlive(); }
    TControlObject* Owner = nullptr;
    HDC PaintDC = nullptr;
    POINT Pos{};
    TFontObject Font;
    TPenObject Pen;
    TBrushObject Brush;
};

} // namespace vs::setup::classes
