#include "setupscript/ScriptStringsWin32.h"

#include <algorithm>

#include "controls/NewCheckListBox.h"
#include "system/File.h"
#include "ui/Edits.h"

namespace vs::setup::classes {

using script::TExec;
using script::TValue;

namespace {

int AnsiCompare(const std::string& a, const std::string& b, bool caseSensitive)
{
    return CompareStringA(LOCALE_USER_DEFAULT, caseSensitive ? 0 : NORM_IGNORECASE, a.data(), static_cast<int>(a.size()), b.data(),
                          static_cast<int>(b.size())) -
           2;
}

[[noreturn]] void IndexError(int index) { throw Exception("List index out of bounds (" + std::to_string(index) + ")"); }

} // namespace

void TStringsObject::CheckIndex(int index, bool atEnd) const
{
    if (index < 0 || index > Count() || (index == Count() && !atEnd)) IndexError(index);
}

void TStringsObject::Put(int index, const std::string& s)
{
    CheckIndex(index);
    TScriptObject* o = Object(index);
    Delete(index);
    Insert(index, s);
    SetObject(index, o);
}

TScriptObject* TStringsObject::Object(int index) const
{
    CheckIndex(index);
    return nullptr;
}

void TStringsObject::SetObject(int index, TScriptObject*) { CheckIndex(index); }

int TStringsObject::Add(const std::string& s)
{
    const int at = Count();
    Insert(at, s);
    return at;
}

int TStringsObject::IndexOf(const std::string& s) const
{
    for (int i = 0; i < Count(); ++i)
        if (AnsiCompare(Get(i), s, false) == 0) return i;
    return -1;
}

std::string TStringsObject::TextValue() const
{
    std::string text;
    for (int i = 0; i < Count(); ++i) text += Get(i) + "\r\n";
    return text;
}

void TStringsObject::SetTextValue(const std::string& text)
{
    Clear();
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find_first_of("\r\n", start);
        if (end == std::string::npos) end = text.size();
        Add(text.substr(start, end - start));
        if (end < text.size() && text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n') ++end;
        start = end + 1;
    }
}

std::string TStringsObject::CommaText() const
{
    std::string text;
    for (int i = 0; i < Count(); ++i) {
        const std::string s = Get(i);
        if (i) text += ',';
        if (!s.empty() && s.find_first_of(" ,\"\t") == std::string::npos) {
            text += s;
            continue;
        }
        text += '"';
        for (char c : s) text += c == '"' ? std::string("\"\"") : std::string(1, c);
        text += '"';
    }
    return text;
}

void TStringsObject::SetCommaText(const std::string& text)
{
    Clear();
    size_t i = 0;
    auto blanks = [&] {
        while (i < text.size() && static_cast<unsigned char>(text[i]) <= ' ') ++i;
    };
    blanks();
    while (i < text.size()) {
        std::string item;
        if (text[i] == '"') {
            for (++i; i < text.size(); ++i) {
                if (text[i] == '"') {
                    if (i + 1 < text.size() && text[i + 1] == '"') ++i;
                    else {
                        ++i;
                        break;
                    }
                }
                item += text[i];
            }
        } else {
            while (i < text.size() && text[i] != ',' && static_cast<unsigned char>(text[i]) > ' ') item += text[i++];
        }
        Add(item);
        blanks();
        if (i < text.size() && text[i] == ',') {
            ++i;
            blanks();
            if (i == text.size()) Add("");
        }
    }
}

std::string TStringsObject::NameOf(int index) const
{
    const std::string s = Get(index);
    const size_t eq = s.find('=');
    return eq == std::string::npos ? std::string() : s.substr(0, eq);
}

namespace {

int IndexOfName(const TStringsObject& list, const std::string& name)
{
    for (int i = 0; i < list.Count(); ++i) {
        const std::string s = list.Get(i);
        const size_t eq = s.find('=');
        if (eq != std::string::npos && AnsiCompare(s.substr(0, eq), name, false) == 0) return i;
    }
    return -1;
}

} // namespace

std::string TStringsObject::Value(const std::string& name) const
{
    const int i = IndexOfName(*this, name);
    return i < 0 ? std::string() : Get(i).substr(Get(i).find('=') + 1);
}

void TStringsObject::SetValue(const std::string& name, const std::string& value)
{
    const int i = IndexOfName(*this, name);
    if (value.empty()) {
        if (i >= 0) Delete(i);
    } else if (i < 0) Add(name + "=" + value);
    else Put(i, name + "=" + value);
}

// ---- TStringList ---------------------------------------------------------------------------

void TStringListObject::CheckAlive() const
{
    if (Freed) throw Exception("The TStringList has been freed");
}

void TStringListObject::Free()
{
    Items.clear();
    Items.shrink_to_fit();
    Freed = true;
}

std::string TStringListObject::Get(int index) const
{
    CheckIndex(index);
    return Items[static_cast<size_t>(index)].first;
}

void TStringListObject::Put(int index, const std::string& s)
{
    if (Sorted) throw Exception("Operation not allowed on sorted string list");
    CheckIndex(index);
    Items[static_cast<size_t>(index)].first = s;
}

void TStringListObject::Insert(int index, const std::string& s)
{
    if (Sorted) throw Exception("Operation not allowed on sorted string list");
    CheckIndex(index, true);
    Items.insert(Items.begin() + index, {s, nullptr});
}

void TStringListObject::Delete(int index)
{
    CheckIndex(index);
    Items.erase(Items.begin() + index);
}

TScriptObject* TStringListObject::Object(int index) const
{
    CheckIndex(index);
    return Items[static_cast<size_t>(index)].second;
}

void TStringListObject::SetObject(int index, TScriptObject* o)
{
    CheckIndex(index);
    Items[static_cast<size_t>(index)].second = o;
}

int TStringListObject::Compare(const std::string& a, const std::string& b) const { return AnsiCompare(a, b, CaseSensitive); }

int TStringListObject::Add(const std::string& s)
{
    if (!Sorted) {
        Items.push_back({s, nullptr});
        return Count() - 1;
    }
    const auto at = std::lower_bound(Items.begin(), Items.end(), s, [this](const auto& item, const std::string& v) {
        return Compare(item.first, v) < 0;
    });
    if (at != Items.end() && Compare(at->first, s) == 0) {
        if (Duplicates == 0) return static_cast<int>(at - Items.begin());
        if (Duplicates == 2) throw Exception("String list does not allow duplicates");
    }
    return static_cast<int>(Items.insert(at, {s, nullptr}) - Items.begin());
}

int TStringListObject::IndexOf(const std::string& s) const
{
    for (int i = 0; i < Count(); ++i)
        if (Compare(Items[static_cast<size_t>(i)].first, s) == 0) return i;
    return -1;
}

void TStringListObject::Sort()
{
    std::stable_sort(Items.begin(), Items.end(), [this](const auto& a, const auto& b) { return Compare(a.first, b.first) < 0; });
}

void TStringListObject::SetSorted(bool on)
{
    if (on && !Sorted) Sort();
    Sorted = on;
}

// ---- Views of controls ---------------------------------------------------------------------

namespace {

class TControlView : public TStringsObject {
public:
    explicit TControlView(TControlObject& owner) : Owner(owner) {}
    void CheckAlive() const override { Owner.CheckAlive(); }

protected:
    HWND Wnd() const { return Owner.Control->Handle(); }
    TControlObject& Owner;
};

class TMemoLines : public TControlView {
public:
    using TControlView::TControlView;
    int Count() const override { return static_cast<int>(Lines().size()); }
    std::string Get(int index) const override {
        CheckIndex(index);
        return Lines()[static_cast<size_t>(index)];
    }
    void Put(int index, const std::string& s) override {
        auto lines = Lines();
        CheckIndex(index);
        lines[static_cast<size_t>(index)] = s;
        Store(lines);
    }
    void Insert(int index, const std::string& s) override {
        auto lines = Lines();
        CheckIndex(index, true);
        lines.insert(lines.begin() + index, s);
        Store(lines);
    }
    void Delete(int index) override {
        auto lines = Lines();
        CheckIndex(index);
        lines.erase(lines.begin() + index);
        Store(lines);
    }
    void Clear() override { Owner.Control->SetText(""); }

private:
    // The text's lines; a line break at the very end starts no further line.
    std::vector<std::string> Lines() const {
        std::vector<std::string> lines = static_cast<ui::TMemo*>(Owner.Control)->Lines();
        if (!lines.empty() && lines.back().empty()) lines.pop_back();
        return lines;
    }
    void Store(const std::vector<std::string>& lines) {
        std::string text;
        for (size_t i = 0; i < lines.size(); ++i) text += (i ? "\r\n" : "") + lines[i];
        // A last empty line needs its line break to be kept.
        if (!lines.empty() && lines.back().empty()) text += "\r\n";
        Owner.Control->SetText(text);
    }
};

// The items of a "ListBox" or "ComboBox" window, through its messages.
class TListItems : public TControlView {
public:
    TListItems(TControlObject& owner, bool combo, bool fixed) : TControlView(owner), Combo(combo), Fixed(fixed) {}
    int Count() const override { return static_cast<int>(Send(Combo ? CB_GETCOUNT : LB_GETCOUNT, 0, 0)); }
    std::string Get(int index) const override {
        CheckIndex(index);
        const LRESULT n = Send(Combo ? CB_GETLBTEXTLEN : LB_GETTEXTLEN, index, 0);
        std::string s(static_cast<size_t>(std::max<LRESULT>(n, 0)) + 1, '\0');
        const LRESULT got = Send(Combo ? CB_GETLBTEXT : LB_GETTEXT, index, reinterpret_cast<LPARAM>(s.data()));
        s.resize(got > 0 ? static_cast<size_t>(got) : 0);
        return s;
    }
    void Insert(int index, const std::string& s) override {
        Modifiable();
        CheckIndex(index, true);
        Send(Combo ? CB_INSERTSTRING : LB_INSERTSTRING, index, reinterpret_cast<LPARAM>(s.c_str()));
    }
    int Add(const std::string& s) override {
        Modifiable();
        // A sorted list box or combo box puts it in its place.
        return static_cast<int>(Send(Combo ? CB_ADDSTRING : LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s.c_str())));
    }
    void Delete(int index) override {
        Modifiable();
        CheckIndex(index);
        Send(Combo ? CB_DELETESTRING : LB_DELETESTRING, index, 0);
    }
    void Clear() override {
        if (auto* check = dynamic_cast<ui::TNewCheckListBox*>(Owner.Control)) return check->Clear();
        Modifiable();
        Send(Combo ? CB_RESETCONTENT : LB_RESETCONTENT, 0, 0);
    }
    TScriptObject* Object(int index) const override {
        CheckIndex(index);
        if (Fixed) return nullptr;
        // Only what a script stored there is an object of the script's.
        return Registry->KnownObject(reinterpret_cast<void*>(Send(Combo ? CB_GETITEMDATA : LB_GETITEMDATA, index, 0)));
    }
    void SetObject(int index, TScriptObject* o) override {
        Modifiable();
        CheckIndex(index);
        Send(Combo ? CB_SETITEMDATA : LB_SETITEMDATA, index, reinterpret_cast<LPARAM>(o));
    }

private:
    LRESULT Send(UINT msg, WPARAM w, LPARAM l) const { return SendMessageA(Wnd(), msg, w, l); }
    void Modifiable() const {
        if (Fixed) throw Exception("The items of a " + Owner.Class + " cannot be changed through Items");
    }
    bool Combo, Fixed;
};

class TPageNames : public TControlView {
public:
    using TControlView::TControlView;
    int Count() const override { return static_cast<int>(Pages().size()); }
    std::string Get(int index) const override {
        CheckIndex(index);
        return Pages()[static_cast<size_t>(index)]->Name;
    }
    void Insert(int, const std::string&) override { Refuse(); }
    void Delete(int) override { Refuse(); }
    void Clear() override { Refuse(); }
    TScriptObject* Object(int index) const override {
        CheckIndex(index);
        return &Registry->ForControl(*Pages()[static_cast<size_t>(index)]);
    }

private:
    std::vector<ui::TNotebookPage*> Pages() const { return static_cast<ui::TNotebook*>(Owner.Control)->Pages(); }
    [[noreturn]] static void Refuse() { throw Exception("The pages of a notebook cannot be changed"); }
};

bool ClassIs(HWND w, const char* name)
{
    char cls[32] = {};
    GetClassNameA(w, cls, sizeof cls);
    return lstrcmpiA(cls, name) == 0;
}

} // namespace

std::unique_ptr<TStringsObject> ControlStrings(TControlObject& owner)
{
    ui::TControl* c = owner.Control;
    std::unique_ptr<TStringsObject> s;
    if (dynamic_cast<ui::TMemo*>(c)) s = std::make_unique<TMemoLines>(owner);
    else if (dynamic_cast<ui::TNotebook*>(c)) s = std::make_unique<TPageNames>(owner);
    else if (ClassIs(c->Handle(), "ComboBox") || ClassIs(c->Handle(), "ListBox")) {
        // Owner-drawn lists of the program keep state per item: their items are not the script's.
        const bool fixed = owner.Class == "TNewCheckListBox" || owner.Class == "TNewDirectoryListBox" || owner.Class == "TNewDriveComboBox";
        s = std::make_unique<TListItems>(owner, ClassIs(c->Handle(), "ComboBox"), fixed);
    } else throw Exception("The " + owner.Class + " has no items");
    owner.Registry->Remember(*s);
    return s;
}

void BindStringsClasses(const TBinder& b)
{
    TScriptObjects& R = b.R();
    auto S = [](TValue* a) -> TStringsObject& { return Arg<TStringsObject>(a, 0); };
    b.Method("TStrings", "Add", [S](TExec&, TValue* a, TValue* r) { r->I = S(a).Add(Text(a[1])); });
    b.Method("TStrings", "Append", [S](TExec&, TValue* a, TValue*) { S(a).Add(Text(a[1])); });
    b.Method("TStrings", "AddObject", [S](TExec&, TValue* a, TValue* r) {
        TStringsObject& s = S(a);
        r->I = s.Add(Text(a[1]));
        if (r->I >= 0) s.SetObject(r->I, ObjectArg(a, 2));
    });
    b.Method("TStrings", "Insert", [S](TExec&, TValue* a, TValue*) { S(a).Insert(a[1].I, Text(a[2])); });
    b.Method("TStrings", "Delete", [S](TExec&, TValue* a, TValue*) { S(a).Delete(a[1].I); });
    b.Method("TStrings", "Clear", [S](TExec&, TValue* a, TValue*) { S(a).Clear(); });
    b.Method("TStrings", "IndexOf", [S](TExec&, TValue* a, TValue* r) { r->I = S(a).IndexOf(Text(a[1])); });
    b.Method("TStrings", "BeginUpdate", [S](TExec&, TValue* a, TValue*) { S(a); });
    b.Method("TStrings", "EndUpdate", [S](TExec&, TValue* a, TValue*) { S(a); });
    b.Method("TStrings", "LoadFromFile", [S](TExec&, TValue* a, TValue*) {
        auto file = OpenFile(Text(a[1]), TFileMode::OpenRead);
        std::string text(static_cast<size_t>(file->Size()), '\0');
        if (!text.empty()) file->ReadBuffer(text.data(), static_cast<uint32_t>(text.size()));
        S(a).SetTextValue(text);
    });
    b.Method("TStrings", "SaveToFile", [S](TExec&, TValue* a, TValue*) {
        const std::string text = S(a).TextValue();
        auto file = OpenFile(Text(a[1]), TFileMode::CreateAlways);
        if (!text.empty()) file->WriteBuffer(text.data(), static_cast<uint32_t>(text.size()));
    });
    b.Property("TStrings", "Count", [S](TExec&, TValue* a, TValue* r) { r->I = S(a).Count(); });
    b.Property("TStrings", "Strings", [S](TExec&, TValue* a, TValue* r) { *r = TValue::String(S(a).Get(a[1].I)); },
               [S](TExec&, TValue* a, TValue*) { S(a).Put(a[1].I, Text(a[2])); });
    b.Property("TStrings", "Objects", [S, &R](TExec&, TValue* a, TValue* r) { *r = R.Value(S(a).Object(a[1].I)); },
               [S](TExec&, TValue* a, TValue*) { S(a).SetObject(a[1].I, ObjectArg(a, 2)); });
    b.Property("TStrings", "Text", [S](TExec&, TValue* a, TValue* r) { *r = TValue::String(S(a).TextValue()); },
               [S](TExec&, TValue* a, TValue*) { S(a).SetTextValue(Text(a[1])); });
    b.Property("TStrings", "Names", [S](TExec&, TValue* a, TValue* r) { *r = TValue::String(S(a).NameOf(a[1].I)); });
    b.Property("TStrings", "Values", [S](TExec&, TValue* a, TValue* r) { *r = TValue::String(S(a).Value(Text(a[1]))); },
               [S](TExec&, TValue* a, TValue*) { S(a).SetValue(Text(a[1]), Text(a[2])); });
    b.Property("TStrings", "CommaText", [S](TExec&, TValue* a, TValue* r) { *r = TValue::String(S(a).CommaText()); },
               [S](TExec&, TValue* a, TValue*) { S(a).SetCommaText(Text(a[1])); });

    b.Method("TStringList", "Create", [&R](TExec&, TValue*, TValue* r) { *r = R.Value(&R.Add(std::make_unique<TStringListObject>())); });
    auto L = [](TValue* a) -> TStringListObject& { return Arg<TStringListObject>(a, 0); };
    b.Method("TStringList", "Sort", [L](TExec&, TValue* a, TValue*) { L(a).Sort(); });
    b.Property("TStringList", "Sorted", [L](TExec&, TValue* a, TValue* r) { r->I = L(a).Sorted; },
               [L](TExec&, TValue* a, TValue*) { L(a).SetSorted(a[1].I != 0); });
    b.Property("TStringList", "Duplicates", [L](TExec&, TValue* a, TValue* r) { r->I = L(a).Duplicates; },
               [L](TExec&, TValue* a, TValue*) { L(a).Duplicates = a[1].I; });
    b.Property("TStringList", "CaseSensitive", [L](TExec&, TValue* a, TValue* r) { r->I = L(a).CaseSensitive; },
               [L](TExec&, TValue* a, TValue*) { L(a).CaseSensitive = a[1].I != 0; });

    // The strings of controls: one view object per control, the same each time.
    auto view = [&R](TExec&, TValue* a, TValue* r) {
        TControlObject& o = Arg<TControlObject>(a, 0);
        if (!o.Strings) o.Strings = ControlStrings(o);
        *r = R.Value(o.Strings.get());
    };
    b.Property("TCustomMemo", "Lines", view);
    b.Property("TCustomComboBox", "Items", view);
    b.Property("TCustomListBox", "Items", view);
    b.Property("TNotebook", "Pages", view);
}

} // namespace vs::setup::classes
