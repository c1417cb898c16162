// List boxes and drop-down combo boxes: windows of the system classes "ListBox" and "ComboBox".
// Until the window exists the list keeps its items and selection, and hands them over to it.
#pragma once
#include "ui/Control.h"

namespace vs::ui {

// The string of a list box item (LB_GETTEXT); empty for an index outside the list.
std::string ListBoxString(HWND list, int index);

// The messages a kind of list understands for its strings.
struct TListMessages {
    UINT AddString, ResetContent, GetCount, GetCurSel, SetCurSel;
};

class TStringsControl : public TControl {
public:
    int Add(const std::string& item);
    void Clear();
    int Count() const;
    int ItemIndex() const;
    void SetItemIndex(int index);

protected:
    explicit TStringsControl(const TListMessages& m) : Msgs(m) {}
    void CreateWnd() override;
    // The items kept while there is no window.
    const std::vector<std::string>& KeptItems() const { return Kept; }

private:
    const TListMessages& Msgs;
    std::vector<std::string> Kept;
    int KeptIndex = -1;
};

class TListBox : public TStringsControl {
public:
    TListBox();
    std::function<void()> OnSelect;
    std::string Item(int index) const;
    void Command(WORD code) override;

protected:
    void CreateParams(TCreateParams& p) override;
};

class TComboBox : public TStringsControl {
public:
    TComboBox();
    std::function<void()> OnChange;
    void Command(WORD code) override;

protected:
    void CreateParams(TCreateParams& p) override;
};

} // namespace vs::ui
