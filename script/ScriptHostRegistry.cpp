#include "script/ScriptEngine.h"

#include <cctype>

#include "system/AsciiText.h"

namespace vs::script {

namespace {

std::vector<std::string> Split(const std::string& s, char sep)
{
    std::vector<std::string> parts;
    std::string cur;
    for (char c : s) {
        if (c == sep) { parts.emplace_back(Trim(cur)); cur.clear(); }
        else cur += c;
    }
    parts.emplace_back(Trim(cur));
    return parts;
}

// A method that works on its object: called on nil it would touch no object. (Free is the one
// method Delphi allows on nil.)
bool NeedsObject(const TDecl& d)
{
    return !d.Class.empty() && !d.Constructor && Upper(d.Name) != "FREE";
}

[[noreturn]] void BadDecl(const std::string& text, const std::string& why)
{
    throw EScriptLoadError("Declaration \"" + text + "\": " + why);
}

} // namespace

TDecl ParseDecl(const std::string& text)
{
    TDecl d;
    std::string t(Trim(text));
    const std::string up = Upper(t);
    if (up.rfind("FUNCTION ", 0) == 0) { d.IsFunction = true; t = t.substr(9); }
    else if (up.rfind("CONSTRUCTOR ", 0) == 0) { d.IsFunction = d.Constructor = true; t = t.substr(12); }
    else if (up.rfind("PROCEDURE ", 0) == 0) t = t.substr(10);
    else BadDecl(text, "it begins with neither procedure nor function");
    if (!t.empty() && t.back() == ';') t.pop_back();
    const size_t open = t.find('(');
    std::string head, params, tail;
    if (open != std::string::npos) {
        const size_t close = t.rfind(')');
        if (close == std::string::npos || close < open) BadDecl(text, "a parenthesis is missing");
        head = Trim(t.substr(0, open));
        params = t.substr(open + 1, close - open - 1);
        tail = Trim(t.substr(close + 1));
    } else {
        const size_t colon = t.find(':');
        head = Trim(t.substr(0, colon));
        tail = colon == std::string::npos ? "" : Trim(t.substr(colon));
    }
    if (d.Constructor) {
        if (!tail.empty()) BadDecl(text, "a constructor has no result type");
        tail = ": " + head.substr(0, head.find('.'));
    }
    if (d.IsFunction) {
        if (tail.empty() || tail[0] != ':') BadDecl(text, "a function needs a result type");
        d.Result = Trim(tail.substr(1));
        if (d.Result.empty()) BadDecl(text, "the result type is empty");
    } else if (!tail.empty()) BadDecl(text, "unexpected text after the parameters");
    const size_t dot = head.find('.');
    if (dot != std::string::npos) { d.Class = Trim(head.substr(0, dot)); head = Trim(head.substr(dot + 1)); }
    if (head.empty()) BadDecl(text, "the name is missing");
    for (char c : head)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_') BadDecl(text, "the name is not an identifier");
    d.Name = head;
    if (!Trim(params).empty()) {
        for (const std::string& group : Split(params, ';')) {
            std::string g = group;
            TDeclParam::TMode mode = TDeclParam::Value;
            const std::string gu = Upper(g);
            if (gu.rfind("CONST ", 0) == 0) { mode = TDeclParam::Const; g = g.substr(6); }
            else if (gu.rfind("VAR ", 0) == 0) { mode = TDeclParam::Var; g = g.substr(4); }
            else if (gu.rfind("OUT ", 0) == 0) { mode = TDeclParam::Out; g = g.substr(4); }
            const size_t colon = g.find(':');
            if (colon == std::string::npos) BadDecl(text, "a parameter has no type");
            std::string type(Trim(g.substr(colon + 1)));
            const size_t eq = type.find('=');
            if (eq != std::string::npos) type = Trim(type.substr(0, eq));
            for (const std::string& name : Split(g.substr(0, colon), ',')) {
                if (name.empty()) BadDecl(text, "a parameter name is empty");
                d.Params.push_back({name, type, mode});
            }
        }
    }
    return d;
}

THost::THost()
{
    for (const char* n : {"INTEGER", "LONGINT", "BYTE", "WORD", "SHORTINT", "SMALLINT", "BOOLEAN", "CHAR", "ANSICHAR",
                          "LONGBOOL", "TNOTIFYEVENT"})
        Types[n] = TKind::I32;
    for (const char* n : {"INT64", "CARDINAL", "LONGWORD", "DWORD", "CURRENCY"}) Types[n] = TKind::I64;
    for (const char* n : {"SINGLE", "DOUBLE", "EXTENDED", "REAL"}) Types[n] = TKind::F64;
    for (const char* n : {"STRING", "ANSISTRING", "PCHAR", "TSYSCHARSET"}) Types[n] = TKind::Str;
    Types["VARIANT"] = TKind::Var;
}

void THost::AddType(const std::string& name, TKind kind) { Types[Upper(name)] = kind; }

void THost::AddClass(const std::string& name, const std::string& parent)
{
    // Parents must be registered first, which also rules out cycles: a class naming itself as
    // parent fails here.
    const int32_t parentId = parent.empty() ? -1 : ClassId(Upper(parent));
    if (!parent.empty() && parentId < 0) throw EScriptLoadError("The parent class " + parent + " of " + name + " is not registered");
    if (HasClass(Upper(name))) throw EScriptLoadError("The class " + name + " is registered twice");
    // The id is the index the next line fills, so these two statements must stay in this order.
    ClassIds[Upper(name)] = static_cast<int32_t>(ClassInfos.size());
    ClassInfos.push_back({name, parent, parentId});
    Types[Upper(name)] = TKind::Obj;
}

int32_t THost::ClassId(const std::string& upperName) const
{
    const auto it = ClassIds.find(upperName);
    return it == ClassIds.end() ? -1 : it->second;
}

// Returns an empty string both for an unknown class and for one without a parent. The result is
// folded, so it can be passed straight back in to climb the hierarchy.
std::string THost::ParentOf(const std::string& upperName) const
{
    const int32_t id = ClassId(upperName);
    return id < 0 ? std::string() : Upper(ClassInfos[id].Parent);
}

void THost::AddVariable(const std::string& name, const std::string& typeName)
{
    // Called only for its throw; the kind is discarded.
    KindOf(typeName); // a type the host knows
    VariableList.push_back({name, typeName});
}

TValue THost::Object(void* object, const std::string& className) const
{
    TValue v(TKind::Obj);
    v.O = object;
    // An unregistered class does not throw here; the value carries index -1.
    v.Index = ClassId(Upper(className));
    return v;
}

void THost::AddProperty(const std::string& className, const std::string& declaration, THostFunction getter, THostFunction setter)
{
    // "property Name[Index: Integer; ...]: Type;"
    std::string t(Trim(declaration));
    if (Upper(t).rfind("PROPERTY ", 0) != 0) BadDecl(declaration, "it does not begin with property");
    t = Trim(t.substr(9));
    if (!t.empty() && t.back() == ';') t.pop_back();
    bool isDefault = false;
    if (const size_t semi = t.rfind(';'); semi != std::string::npos && Upper(Trim(t.substr(semi + 1))) == "DEFAULT") {
        isDefault = true;
        t = Trim(t.substr(0, semi));
    }
    const size_t colon = t.rfind(':');
    if (colon == std::string::npos) BadDecl(declaration, "the property has no type");
    const std::string type(Trim(t.substr(colon + 1)));
    std::string head(Trim(t.substr(0, colon))), params;
    const size_t open = head.find('[');
    if (open != std::string::npos) {
        if (head.back() != ']') BadDecl(declaration, "a bracket is missing");
        params = head.substr(open + 1, head.size() - open - 2);
        head = Trim(head.substr(0, open));
    }
    if (isDefault && params.empty()) BadDecl(declaration, "a default property needs an index");
    if (!HasClass(Upper(className))) BadDecl(declaration, "the class " + className + " is not registered");
    const std::string base = className + "." + head;
    const bool writable = static_cast<bool>(setter), readable = static_cast<bool>(getter);
    if (!readable && !writable) BadDecl(declaration, "the property can be neither read nor written");
    const std::string list = params.empty() ? "" : "(" + params + ")";
    const size_t declCount = DeclList.size();
    if (readable) AddFunction("function " + base + "_Get" + list + ": " + type + ";", std::move(getter));
    if (writable) AddFunction("procedure " + base + "_Set(" + (params.empty() ? "" : params + "; ") + "Value: " + type + ");", std::move(setter));
    PropertyList.push_back({className, declaration, writable, readable, isDefault});
    // The accessors are the engine's business, not declarations scripts call by name.
    DeclList.resize(declCount);
}

TKind THost::KindOf(const std::string& typeName) const
{
    const std::string u = Upper(typeName);
    if (u.rfind("ARRAY OF", 0) == 0) return TKind::Box;
    const auto it = Types.find(u);
    if (it == Types.end()) throw EScriptLoadError("Unknown type \"" + typeName + "\" in a declaration");
    return it->second;
}

TSignature THost::SignatureOf(const TDecl& d) const
{
    TSignature s;
    // Methods take the object as a hidden first parameter; a constructor has none yet. "procedure
    // TFoo.Move(A: Integer; var B: string)" becomes Obj, I32, Ref with no result.
    if (!d.Class.empty() && !d.Constructor) s.Params.push_back(TKind::Obj);
    for (const TDeclParam& p : d.Params)
        s.Params.push_back(p.Mode == TDeclParam::Var || p.Mode == TDeclParam::Out ? TKind::Ref : KindOf(p.Type));
    if (d.IsFunction) {
        s.HasResult = true;
        s.Result = KindOf(d.Result);
    }
    return s;
}

void THost::AddFunction(const std::string& declaration, THostFunction fn)
{
    const TDecl d = ParseDecl(declaration);
    const std::string name = Upper(d.Class.empty() ? d.Name : d.Class + "." + d.Name);
    const auto old = Functions.find(name);
    if (old != Functions.end()) {
        for (std::string& text : DeclList)
            if (text == old->second.Declaration) {
                text = declaration;
                break;
            }
        old->second = TFunction{declaration, SignatureOf(d), std::move(fn), NeedsObject(d)};
        return;
    }
    Functions[name] = TFunction{declaration, SignatureOf(d), std::move(fn), NeedsObject(d)};
    DeclList.push_back(declaration);
}

void THost::Bind(const std::string& upperName, THostFunction fn)
{
    const auto it = Functions.find(upperName);
    if (it == Functions.end()) throw EScriptLoadError("Cannot bind " + upperName + ": it is not registered");
    it->second.Fn = std::move(fn);
}

// The pointer refers to the stored entry, which the host keeps owning; null means the name is not
// registered.
const THost::TFunction* THost::Find(const std::string& upperName) const
{
    const auto it = Functions.find(upperName);
    return it == Functions.end() ? nullptr : &it->second;
}

} // namespace vs::script
