#include "script/ScriptValue.h"

#include <cstring>

namespace vs::script {

const char* KindName(TKind k)
{
    static const char* const names[KindCount] = {"Integer", "Int64", "Double", "String", "Box", "Ref", "Object", "Variant"};
    const unsigned i = static_cast<unsigned>(k);
    return i < KindCount ? names[i] : "?";
}

TValue TValue::String(std::string_view s)
{
    TValue r(TKind::Str);
    if (!s.empty()) r.S = new TStrRep{1, std::string(s)};
    return r;
}

void TValue::FreeBox(TBox* first)
{
    // Boxes whose last holder went away; their items are detached first so that freeing a long
    // chain of nested boxes never recurses.
    std::vector<TBox*> pending{first};
    while (!pending.empty()) {
        TBox* b = pending.back();
        pending.pop_back();
        for (TValue& v : b->Items) {
            if (v.Kind == TKind::Box || (v.Kind == TKind::Var && (v.Index & VariantArrayFlag))) {
                TBox* inner = v.B;
                v.Kind = TKind::I32;
                v.L = 0;
                v.Index = 0;
                if (inner && --inner->Rc == 0 && inner->Pins == 0) pending.push_back(inner);
            }
        }
        delete b;
    }
}

std::string& MutableText(TValue& v)
{
    if (!v.S) v.S = new TStrRep{1, {}};
    else if (v.S->Rc > 1) {
        TStrRep* copy = new TStrRep{1, v.S->Text};
        --v.S->Rc;
        v.S = copy;
    }
    return v.S->Text;
}

TBox* TValue::CopyBox(const TBox* b)
{
    return new TBox{1, false, b->Desc, b->Items};
}

TBox* UnshareBox(TValue& v)
{
    TBox* b = v.B;
    TBox* copy = new TBox{1, false, b->Desc, b->Items};
    --b->Rc;
    v.B = copy;
    return copy;
}

int CompareText(std::string_view a, std::string_view b)
{
    const size_t n = a.size() < b.size() ? a.size() : b.size();
    // Bytes compare as unsigned, and a prefix sorts first: "ab" against "abc" gives -1.
    const int c = n ? std::memcmp(a.data(), b.data(), n) : 0;
    if (c != 0) return c < 0 ? -1 : 1;
    return a.size() < b.size() ? -1 : a.size() > b.size() ? 1 : 0;
}

} // namespace vs::script
