// Names that entries refer to (languages, setup types, components, tasks), gathered while the
// project is read and checked once every section is known.
#pragma once
#include <string>
#include <vector>

#include "compiler/Diagnostics.h"
#include "compiler/Project.h"

namespace vs {

enum class TNameKind { Language, Type, Component, Task };

// Names in comma text must survive the runtime's list parsing (commas and blanks separate items),
// so they are limited to letters, digits and "_"; components and tasks nest with "\".
bool IsValidName(const std::string& name, bool hierarchical);

class TNameRefs {
public:
    void Add(TNameKind kind, std::string name, TSourcePos pos);
    // Reports names that no entry defines and names defined twice.
    void Resolve(const TProject& p, TDiagnostics& diag) const;

private:
    struct TRef {
        TNameKind Kind;
        std::string Name;
        TSourcePos Pos;
    };
    std::vector<TRef> Refs;
};

bool SameName(const std::string& a, const std::string& b);

} // namespace vs
