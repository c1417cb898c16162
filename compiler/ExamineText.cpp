// The readable listing of `vsc inspect` (without --json).
#include <string>

#include "compiler/Examine.h"

namespace vs {

namespace {

// Texts beyond this many bytes are cut in the listing; --json prints them whole.
constexpr size_t kMaxShown = 160;

std::string Scalar(const TJsonValue& v)
{
    if (v.IsString() && v.AsString().size() > kMaxShown) {
        std::string shown = v.AsString().substr(0, kMaxShown);
        while (!shown.empty() && (static_cast<unsigned char>(shown.back()) & 0xC0) == 0x80)
            shown.pop_back(); // do not cut a UTF-8 character in two
        if (!shown.empty() && static_cast<unsigned char>(shown.back()) >= 0xC0)
            shown.pop_back();
        return WriteJson(TJsonValue(shown), 0) + " ... (" + std::to_string(v.AsString().size()) + " bytes)";
    }
    return WriteJson(v, 0);
}

bool IsScalarArray(const TJsonArray& a)
{
    for (const TJsonValue& v : a)
        if (v.IsArray() || v.IsObject())
            return false;
    return true;
}

void Format(std::string& out, const std::string& key, const TJsonValue& v, int level)
{
    const std::string indent(static_cast<size_t>(level) * 2, ' ');
    if (v.IsObject()) {
        if (!key.empty())
            out += indent + key + ":\n";
        for (const auto& [k, member] : v.AsObject().Members())
            Format(out, k, member, key.empty() ? level : level + 1);
    } else if (v.IsArray() && IsScalarArray(v.AsArray())) {
        std::string line;
        for (const TJsonValue& e : v.AsArray())
            line += (line.empty() ? "" : ", ") + (e.IsString() ? e.AsString() : Scalar(e));
        out += indent + key + ": " + (line.empty() ? "(none)" : line) + "\n";
    } else if (v.IsArray()) {
        const TJsonArray& a = v.AsArray();
        if (a.empty())
            out += indent + key + ": (none)\n";
        for (size_t i = 0; i < a.size(); ++i)
            Format(out, key + "[" + std::to_string(i) + "]", a[i], level);
    } else {
        out += indent + key + ": " + Scalar(v) + "\n";
    }
}

} // namespace

std::string FormatInspectText(const TJsonValue& value)
{
    std::string out;
    Format(out, "", value, 0);
    if (!out.empty() && out.back() == '\n')
        out.pop_back();
    return out;
}

} // namespace vs
