// Fonts, pens, brushes and the canvas of a paint box: the font of a control changes the control's
// font; a canvas draws on its paint box, into the paint's device context during OnPaint and into
// the window's at other times.
#include <algorithm>

#include "setupscript/ScriptGraphicsWin32.h"
#include "ui/PaintBox.h"

namespace vs::setup::classes {

using script::TExec;
using script::TValue;

namespace {

constexpr int kPenStyles[] = {PS_SOLID, PS_DASH, PS_DOT, PS_DASHDOT, PS_DASHDOTDOT, PS_NULL, PS_INSIDEFRAME};
constexpr int kHatches[] = {-1, -1, HS_HORIZONTAL, HS_VERTICAL, HS_FDIAGONAL, HS_BDIAGONAL, HS_CROSS, HS_DIAGCROSS};

// A device context to draw on the canvas's control with its pen, brush and font selected.
class TDraw {
public:
    explicit TDraw(TCanvasObject& c) : Canvas(c), Wnd(c.Owner->Control->Handle()) {
        Dc = c.PaintDC ? c.PaintDC : GetDC(Wnd);
        Saved = SaveDC(Dc);
        const int style = kPenStyles[std::clamp(c.Pen.Style, 0, 6)];
        Pen = std::make_unique<TGdi>(CreatePen(style, c.Pen.Width, c.Pen.Color));
        const int b = std::clamp(c.Brush.Style, 0, 7);
        if (b == 1) Brush = std::make_unique<TGdi>(nullptr);
        else if (b == 0) Brush = std::make_unique<TGdi>(CreateSolidBrush(c.Brush.Color));
        else Brush = std::make_unique<TGdi>(CreateHatchBrush(kHatches[b], c.Brush.Color));
        SelectObject(Dc, Pen->H);
        SelectObject(Dc, Brush->H ? Brush->H : GetStockObject(NULL_BRUSH));
        SelectObject(Dc, c.Font.Current());
        SetTextColor(Dc, c.Font.Color == CLR_INVALID ? GetSysColor(COLOR_WINDOWTEXT) : c.Font.Color);
        SetBkColor(Dc, c.Brush.Color);
        SetBkMode(Dc, b == 1 ? TRANSPARENT : OPAQUE);
        MoveToEx(Dc, c.Pos.x, c.Pos.y, nullptr);
    }
    ~TDraw() {
        POINT p{};
        GetCurrentPositionEx(Dc, &p);
        Canvas.Pos = p;
        RestoreDC(Dc, Saved);
        if (!Canvas.PaintDC) ReleaseDC(Wnd, Dc);
    }
    TDraw(const TDraw&) = delete;
    TDraw& operator=(const TDraw&) = delete;
    HDC Dc = nullptr;
    HBRUSH BrushHandle() const { return static_cast<HBRUSH>(Brush->H); }

private:
    TCanvasObject& Canvas;
    HWND Wnd;
    int Saved = 0;
    std::unique_ptr<TGdi> Pen, Brush;
};

LOGFONTA LogOf(HFONT font)
{
    LOGFONTA lf{};
    GetObjectA(font ? font : GetStockObject(DEFAULT_GUI_FONT), sizeof lf, &lf);
    return lf;
}

int PixelsPerInch()
{
    HDC dc = GetDC(nullptr);
    const int ppi = GetDeviceCaps(dc, LOGPIXELSY);
    ReleaseDC(nullptr, dc);
    return ppi;
}

std::string StyleSet(const LOGFONTA& lf)
{
    std::string set(32, '\0');
    set[0] = static_cast<char>((lf.lfWeight >= FW_BOLD ? 1 : 0) | (lf.lfItalic ? 2 : 0) | (lf.lfUnderline ? 4 : 0) | (lf.lfStrikeOut ? 8 : 0));
    return set;
}

TCanvasObject& CanvasOf(TScriptObjects& r, TControlObject& o)
{
    if (!o.Canvas) {
        auto c = std::make_unique<TCanvasObject>();
        c->Owner = &o;
        c->Font.Log = LogOf(o.Control->Font());
        for (TScriptObject* part : {static_cast<TScriptObject*>(c.get()), static_cast<TScriptObject*>(&c->Font),
                                    static_cast<TScriptObject*>(&c->Pen), static_cast<TScriptObject*>(&c->Brush)})
            r.Remember(*part);
        o.Canvas = std::move(c);
    }
    return *o.Canvas;
}

} // namespace

void BindGraphicsClasses(const TBinder& b)
{
    TScriptObjects& R = b.R();
    b.Property("TControl", "Font", [&R](TExec&, TValue* a, TValue* r) {
        TControlObject& o = Arg<TControlObject>(a, 0);
        if (!o.Font) {
            o.Font = std::make_unique<TFontObject>();
            R.Remember(*o.Font);
            o.Font->Owner = &o;
            o.Font->Log = LogOf(o.Control->Font());
            o.Font->Color = o.Control->FontColor;
        }
        *r = R.Value(o.Font.get());
    });
    auto F = [](TValue* a) -> TFontObject& { return Arg<TFontObject>(a, 0); };
    b.Property("TFont", "Name", [F](TExec&, TValue* a, TValue* r) { *r = TValue::String(F(a).Log.lfFaceName); },
               [F](TExec&, TValue* a, TValue*) {
                   lstrcpynA(F(a).Log.lfFaceName, std::string(a[1].Text()).c_str(), LF_FACESIZE);
                   F(a).Changed();
               });
    b.Property("TFont", "Height", [F](TExec&, TValue* a, TValue* r) { r->I = F(a).Log.lfHeight; },
               [F](TExec&, TValue* a, TValue*) {
                   F(a).Log.lfHeight = a[1].I;
                   F(a).Changed();
               });
    b.Property("TFont", "Size",
               [F](TExec&, TValue* a, TValue* r) {
                   const int h = F(a).Log.lfHeight;
                   r->I = h < 0 ? MulDiv(-h, 72, PixelsPerInch()) : h;
               },
               [F](TExec&, TValue* a, TValue*) {
                   F(a).Log.lfHeight = -MulDiv(a[1].I, PixelsPerInch(), 72);
                   F(a).Changed();
               });
    b.Property("TFont", "Color", [F](TExec&, TValue* a, TValue* r) {
        const COLORREF c = F(a).Color;
        r->I = c == CLR_INVALID ? static_cast<int32_t>(0x80000008u) : static_cast<int32_t>(c);
    },
               [F](TExec&, TValue* a, TValue*) {
                   TFontObject& f = F(a);
                   f.Color = ColorOf(a[1].I);
                   if (f.Owner) {
                       f.Owner->Control->FontColor = f.Color;
                       f.Owner->Control->Invalidate();
                   }
               });
    b.Property("TFont", "Style", [F](TExec&, TValue* a, TValue* r) { *r = TValue::String(StyleSet(F(a).Log)); },
               [F](TExec&, TValue* a, TValue*) {
                   const std::string_view set = a[1].Text();
                   const int bits = set.empty() ? 0 : static_cast<unsigned char>(set[0]);
                   LOGFONTA& lf = F(a).Log;
                   lf.lfWeight = (bits & 1) ? FW_BOLD : FW_NORMAL;
                   lf.lfItalic = (bits & 2) != 0;
                   lf.lfUnderline = (bits & 4) != 0;
                   lf.lfStrikeOut = (bits & 8) != 0;
                   F(a).Changed();
               });

    auto Pen = [](TValue* a) -> TPenObject& { return Arg<TPenObject>(a, 0); };
    b.Property("TPen", "Color", [Pen](TExec&, TValue* a, TValue* r) { r->I = static_cast<int32_t>(Pen(a).Color); },
               [Pen](TExec&, TValue* a, TValue*) { Pen(a).Color = ColorOf(a[1].I); });
    b.Property("TPen", "Width", [Pen](TExec&, TValue* a, TValue* r) { r->I = Pen(a).Width; },
               [Pen](TExec&, TValue* a, TValue*) { Pen(a).Width = std::max(0, a[1].I); });
    b.Property("TPen", "Style", [Pen](TExec&, TValue* a, TValue* r) { r->I = Pen(a).Style; },
               [Pen](TExec&, TValue* a, TValue*) { Pen(a).Style = a[1].I; });
    auto Brush = [](TValue* a) -> TBrushObject& { return Arg<TBrushObject>(a, 0); };
    b.Property("TBrush", "Color", [Brush](TExec&, TValue* a, TValue* r) { r->I = static_cast<int32_t>(Brush(a).Color); },
               [Brush](TExec&, TValue* a, TValue*) { Brush(a).Color = ColorOf(a[1].I); });
    b.Property("TBrush", "Style", [Brush](TExec&, TValue* a, TValue* r) { r->I = Brush(a).Style; },
               [Brush](TExec&, TValue* a, TValue*) { Brush(a).Style = a[1].I; });

    auto Cv = [](TValue* a) -> TCanvasObject& { return Arg<TCanvasObject>(a, 0); };
    b.Property("TCanvas", "Pen", [Cv, &R](TExec&, TValue* a, TValue* r) { *r = R.Value(&Cv(a).Pen); });
    b.Property("TCanvas", "Brush", [Cv, &R](TExec&, TValue* a, TValue* r) { *r = R.Value(&Cv(a).Brush); });
    b.Property("TCanvas", "Font", [Cv, &R](TExec&, TValue* a, TValue* r) { *r = R.Value(&Cv(a).Font); });
    b.Method("TCanvas", "TextOut", [Cv](TExec&, TValue* a, TValue*) {
        TDraw d(Cv(a));
        const std::string t = Text(a[3]);
        TextOutA(d.Dc, a[1].I, a[2].I, t.c_str(), static_cast<int>(t.size()));
    });
    auto extent = [Cv](TValue* a) {
        TDraw d(Cv(a));
        const std::string t = Text(a[1]);
        SIZE s{};
        GetTextExtentPoint32A(d.Dc, t.c_str(), static_cast<int>(t.size()), &s);
        return s;
    };
    b.Method("TCanvas", "TextWidth", [extent](TExec&, TValue* a, TValue* r) { r->I = extent(a).cx; });
    b.Method("TCanvas", "TextHeight", [extent](TExec&, TValue* a, TValue* r) { r->I = extent(a).cy; });
    b.Method("TCanvas", "Rectangle", [Cv](TExec&, TValue* a, TValue*) {
        TDraw d(Cv(a));
        ::Rectangle(d.Dc, a[1].I, a[2].I, a[3].I, a[4].I);
    });
    b.Method("TCanvas", "Ellipse", [Cv](TExec&, TValue* a, TValue*) {
        TDraw d(Cv(a));
        ::Ellipse(d.Dc, a[1].I, a[2].I, a[3].I, a[4].I);
    });
    b.Method("TCanvas", "FillRect", [Cv](TExec&, TValue* a, TValue*) {
        const script::TBox* box = a[1].B;
        RECT rc{};
        if (box && box->Items.size() >= 4) rc = {box->Items[0].I, box->Items[1].I, box->Items[2].I, box->Items[3].I};
        TDraw d(Cv(a));
        if (d.BrushHandle()) FillRect(d.Dc, &rc, d.BrushHandle());
    });
    b.Method("TCanvas", "MoveTo", [Cv](TExec&, TValue* a, TValue*) { Cv(a).Pos = {a[1].I, a[2].I}; });
    b.Method("TCanvas", "LineTo", [Cv](TExec&, TValue* a, TValue*) {
        TDraw d(Cv(a));
        LineTo(d.Dc, a[1].I, a[2].I);
    });

    b.Property("TPaintBox", "Canvas", [&R](TExec&, TValue* a, TValue* r) {
        (void)ControlArg<ui::TPaintBox>(a, 0);
        *r = R.Value(&CanvasOf(R, Arg<TControlObject>(a, 0)));
    });
    b.Property("TPaintBox", "OnPaint",
               [](TExec&, TValue* a, TValue* r) {
                   TControlObject& o = Arg<TControlObject>(a, 0);
                   const auto it = o.Events.find("OnPaint");
                   r->I = it == o.Events.end() ? 0 : it->second;
               },
               [&R](TExec&, TValue* a, TValue*) {
                   auto& box = ControlArg<ui::TPaintBox>(a, 0);
                   TControlObject& o = Arg<TControlObject>(a, 0);
                   o.Events["OnPaint"] = a[1].I;
                   if (!a[1].I) {
                       box.OnPaint = nullptr;
                       return;
                   }
                   box.OnPaint = [&R, &o](HDC dc, const RECT&) {
                       TCanvasObject& canvas = CanvasOf(R, o);
                       struct TPainting {
                           TCanvasObject& C;
                           ~TPainting() { C.PaintDC = nullptr; }
                       } painting{canvas};
                       canvas.PaintDC = dc;
                       R.Fire(o, o.Events["OnPaint"]);
                   };
                   box.Invalidate();
               });
}

} // namespace vs::setup::classes
