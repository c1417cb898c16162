/*
 * Sets up the windows of panels, notebook pages and bevels, and keeps a notebook's pages stacked.
 * A page fills the notebook's client area, and switching pages is a matter of visibility.
 */
#include "ui/Containers.h"

namespace vs::ui {

void TPanel::CreateParams(TCreateParams& p) {
    p.ClassName = RegisterOwnClass("TPanel");
    p.Style |= WS_CLIPSIBLINGS;
    p.ExStyle |= WS_EX_CONTROLPARENT;
}

int TNotebookPage::PageIndex() const {
    const auto& siblings = Parent()->Children();
    int i = 0;
    for (TControl* c : siblings) {
        if (c == this) return i;
        // Children that are not pages do not count, so the result matches the page's position in
        // TNotebook::Pages.
        if (dynamic_cast<TNotebookPage*>(c)) ++i;
    }
    return -1;
}

std::vector<TNotebookPage*> TNotebook::Pages() const {
    std::vector<TNotebookPage*> pages;
    for (TControl* c : Children())
        if (auto* p = dynamic_cast<TNotebookPage*>(c)) pages.push_back(p);
    return pages;
}

void TNotebook::SetActivePage(int index) {
    auto pages = Pages();
    // Show the new page before hiding the old one, so the focus never falls out of the form.
    if (index >= 0 && index < static_cast<int>(pages.size())) {
        pages[index]->SetBounds({0, 0, ClientWidth(), ClientHeight()});
        pages[index]->SetVisible(true);
    }
    for (int i = 0; i < static_cast<int>(pages.size()); ++i)
        if (i != index) pages[i]->SetVisible(false);
    // An index outside the list, such as -1, hides every page and is stored as given.
    Active = index;
}

void TNotebook::SetBounds(const TBounds& b) {
    TPanel::SetBounds(b);
    // Hidden pages are resized as well.
    for (TNotebookPage* p : Pages()) p->SetBounds({0, 0, ClientWidth(), ClientHeight()});
}

void TBevel::CreateParams(TCreateParams& p) {
    p.ClassName = "STATIC";
    p.Style |= Shape == bsTopLine ? SS_ETCHEDHORZ : SS_ETCHEDFRAME;
}

} // namespace vs::ui
