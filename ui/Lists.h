// List boxes and drop-down combo boxes: windows of the system classes "ListBox" and "ComboBox".
#pragma once
#include "ui/Control.h"

namespace vs::ui {

// The string of a list box item (LB_GETTEXT); empty for an index outside the list.
std::string ListBoxString(HWND list, int index);

class TListBox : public TControl {
public:
    std::function<void()> OnSelect;
    int Add(const std::string& item);
    void Clear();
    int Count() const;
    std::string Item(int index) const;
    int ItemIndex() const;
    void SetItemIndex(int index);
    void Command(WORD code) override;

protected:
    void CreateParams(TCreateParams& p) override;
};

class TComboBox : public TControl {
public:
    std::function<void()> OnChange;
    int Add(const std::string& item);
    void Clear();
    int Count() const;
    int ItemIndex() const;
    void SetItemIndex(int index);
    void Command(WORD code) override;

protected:
    void CreateParams(TCreateParams& p) override;
};

} // namespace vs::ui
