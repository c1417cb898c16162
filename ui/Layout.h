// A form's layout described once, as data: each row names a control, its kind, its parent, its
// bounds at the design size (96 dpi, a text height of 13 pixels), its anchors and the message
// that captions it. Rows create controls in tab order.
#pragma once
#include <memory>

#include "system/MsgIDs.h"
#include "ui/Control.h"

namespace vs::ui {

using TControlFactory = std::unique_ptr<TControl> (*)();
template <class T> std::unique_ptr<TControl> Make() { return std::make_unique<T>(); }

inline constexpr int kNoCaption = -1;
// A width or height of kFill takes the parent's client size.
inline constexpr int kFill = -1;

struct TLayoutItem {
    const char* Name;
    TControlFactory Kind;
    const char* Parent; // nullptr: the table's root
    TBounds Bounds;
    int Anchors = akLeft | akTop;
    int Caption = kNoCaption; // a message number
    DWORD Style = 0;          // window styles beyond the kind's own
    int Id = 0;               // a fixed control id (IDOK, IDCANCEL), else 0
};

} // namespace vs::ui
