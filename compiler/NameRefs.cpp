/*
 * Checks the names by which project entries refer to each other. References are only collected
 * while sections are being read, since an entry may name something defined further down; Resolve
 * then compares them with the finished project. The four kinds are kept apart, so a task and a
 * component may share a name. Names are compared without regard to ASCII case, both for duplicates
 * and for references.
 */
#include "compiler/NameRefs.h"

namespace vs {

namespace {

// Points into the project's own entries, so it is valid only while their lists are neither changed
// nor destroyed.
struct TDefined {
    const std::string* Name;
    const TSourcePos* Pos;
};

const char* KindName(TNameKind k)
{
    switch (k) {
    case TNameKind::Language: return "language";
    case TNameKind::Type: return "setup type";
    case TNameKind::Component: return "component";
    case TNameKind::Task: return "task";
    }
    return "";
}

template <class T>
std::vector<TDefined> Defined(const std::vector<T>& list)
{
    std::vector<TDefined> r;
    for (const T& e : list)
        r.push_back({&e.Name, &e.Pos});
    return r;
}

std::vector<TDefined> DefinedOf(const TProject& p, TNameKind k)
{
    switch (k) {
    case TNameKind::Language: return Defined(p.Languages);
    case TNameKind::Type: return Defined(p.Types);
    case TNameKind::Component: return Defined(p.Components);
    case TNameKind::Task: return Defined(p.Tasks);
    }
    return {};
}

// Compares each entry with those before it and stops at the first match, so each repeated entry
// gives one error. Three entries named "a" give two errors, both pointing to the line of the
// first.
void ReportDuplicates(const std::vector<TDefined>& defs, TNameKind k, TDiagnostics& diag)
{
    for (size_t i = 0; i < defs.size(); ++i)
        for (size_t j = 0; j < i; ++j)
            if (SameName(*defs[i].Name, *defs[j].Name)) {
                diag.Error(*defs[i].Pos, std::string(KindName(k)) + " '" + *defs[i].Name +
                                             "' is defined twice (first at line " +
                                             std::to_string(defs[j].Pos->Line) + ")");
                break;
            }
}

} // namespace

// Folds only A to Z, by adding 32 ('A' 65 becomes 'a' 97). Other bytes, such as those of UTF-8
// letters, must be equal.
bool SameName(const std::string& a, const std::string& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z')
            x = static_cast<char>(x + 32);
        if (y >= 'A' && y <= 'Z')
            y = static_cast<char>(y + 32);
        if (x != y)
            return false;
    }
    return true;
}

bool IsValidName(const std::string& name, bool hierarchical)
{
    // True at the start and after each backslash, until a character follows. With hierarchical
    // set, "a\b" passes, while "\a", "a\\b", "a\" and the empty name fail. Without it a backslash
    // is refused like any other foreign character.
    bool segmentEmpty = true;
    for (char c : name) {
        if (c == '\\' && hierarchical) {
            if (segmentEmpty)
                return false;
            segmentEmpty = true;
            continue;
        }
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
        if (!ok)
            return false;
        segmentEmpty = false;
    }
    return !segmentEmpty;
}

void TNameRefs::Add(TNameKind kind, std::string name, TSourcePos pos)
{
    Refs.push_back({kind, std::move(name), std::move(pos)});
}

// Call this after the last section has been read; a reference to an entry not yet in the project
// would be reported as unknown.
void TNameRefs::Resolve(const TProject& p, TDiagnostics& diag) const
{
    for (TNameKind k : {TNameKind::Language, TNameKind::Type, TNameKind::Component, TNameKind::Task})
        ReportDuplicates(DefinedOf(p, k), k, diag);
    for (const TRef& r : Refs) {
        bool found = false;
        for (const TDefined& d : DefinedOf(p, r.Kind))
            found = found || SameName(*d.Name, r.Name);
        if (!found)
            diag.Error(r.Pos, std::string(KindName(r.Kind)) + " '" + r.Name + "' does not exist");
    }
}

} // namespace vs
