// The script's TStrings: a list of strings with an object each. TStringList keeps its own; a
// memo's Lines, a list's or combo box's Items and a notebook's Pages are views of their control.
#pragma once
#include <string>
#include <utility>
#include <vector>

#include "setupscript/ScriptObjectsWin32.h"

namespace vs::setup::classes {

class TStringsObject : public TScriptObject {
public:
    std::string ClassName() const override { return "TStrings"; }
    virtual int Count() const = 0;
    virtual std::string Get(int index) const = 0;
    virtual void Put(int index, const std::string& s);
    virtual void Insert(int index, const std::string& s) = 0;
    virtual void Delete(int index) = 0;
    virtual void Clear() = 0;
    virtual TScriptObject* Object(int index) const;
    virtual void SetObject(int index, TScriptObject* o);
    // Where Add puts S (a sorted list: in order); -1 when a sorted list ignores the duplicate.
    virtual int Add(const std::string& s);
    virtual int IndexOf(const std::string& s) const;

    std::string TextValue() const;
    void SetTextValue(const std::string& text);
    std::string CommaText() const;
    void SetCommaText(const std::string& text);
    // "Name=Value" items: the name of item I, and the value of the first item named Name
    // (setting it replaces that item, adds one, or with an empty value deletes it).
    std::string NameOf(int index) const;
    std::string Value(const std::string& name) const;
    void SetValue(const std::string& name, const std::string& value);

protected:
    // Raises the list index error unless 0 <= Index < Count (or <= Count when AtEnd).
    void CheckIndex(int index, bool atEnd = false) const;
};

class TStringListObject : public TStringsObject {
public:
    std::string ClassName() const override { return "TStringList"; }
    void CheckAlive() const override;
    void Free() override;
    int Count() const override { return static_cast<int>(Items.size()); }
    std::string Get(int index) const override;
    void Put(int index, const std::string& s) override;
    void Insert(int index, const std::string& s) override;
    void Delete(int index) override;
    void Clear() override { Items.clear(); }
    TScriptObject* Object(int index) const override;
    void SetObject(int index, TScriptObject* o) override;
    int Add(const std::string& s) override;
    int IndexOf(const std::string& s) const override;
    void Sort();
    void SetSorted(bool on);

    bool Sorted = false, CaseSensitive = false, Freed = false;
    int Duplicates = 0; // dupIgnore, dupAccept, dupError

private:
    int Compare(const std::string& a, const std::string& b) const;
    std::vector<std::pair<std::string, TScriptObject*>> Items;
};

// The lines of a memo, the items of a list box or combo box, or the pages of a notebook.
std::unique_ptr<TStringsObject> ControlStrings(TControlObject& owner);

} // namespace vs::setup::classes
