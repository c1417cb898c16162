// Containers: panels, notebooks with their pages, and bevels (lines and frames).
#pragma once
#include "ui/Control.h"

namespace vs::ui {

// A plain area holding controls; keyboard navigation passes into it (WS_EX_CONTROLPARENT).
class TPanel : public TWinControl {
protected:
    void CreateParams(TCreateParams& p) override;
};

class TNotebook;

// One page of a notebook: shown only while it is the notebook's active page.
class TNotebookPage : public TPanel {
public:
    int PageIndex() const;
};

// Pages on top of each other, one visible at a time. Pages are the notebook's children in the
// order they were created.
class TNotebook : public TPanel {
public:
    std::vector<TNotebookPage*> Pages() const;
    int ActivePage() const { return Active; }
    void SetActivePage(int index);
    void SetBounds(const TBounds& b) override;

private:
    int Active = -1;
};

// An etched line or frame (a "STATIC" window with an etched style).
class TBevel : public TControl {
public:
    enum TShape { bsTopLine, bsFrame };
    TShape Shape = bsTopLine;

protected:
    void CreateParams(TCreateParams& p) override;
};

} // namespace vs::ui
