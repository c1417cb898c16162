// The readable listing of `vsc inspect` (without --json).
#include <string>

#include "compiler/Examine.h"

namespace vs {

namespace {

// Texts beyond this many bytes are cut in the listing; --json prints them whole.
constexpr size_t kMaxShown = 160;

std::string Scalar(const TJson& v)
{
    if (v.is_string() && v.get_ref<const std::string&>().size() > kMaxShown) {
        const std::string& text = v.get_ref<const std::string&>();
        std::string shown = text.substr(0, kMaxShown);
        // A whole character at the end is dropped too: after C3 A9 the loop removes A9 and the
        // next test removes C3. Valid text thus loses at most four bytes and still ends on a
        // character boundary.
        while (!shown.empty() && (static_cast<unsigned char>(shown.back()) & 0xC0) == 0x80)
            shown.pop_back(); // do not cut a UTF-8 character in two
        if (!shown.empty() && static_cast<unsigned char>(shown.back()) >= 0xC0)
            shown.pop_back();
        return WriteJson(TJson(shown), 0) + " ... (" + std::to_string(text.size()) + " bytes)";
    }
    return WriteJson(v, 0);
}

// An empty array counts as scalar, so `Format` prints it on one line as "(none)".
bool IsScalarArray(const TJson& a)
{
    for (const TJson& v : a)
        if (v.is_array() || v.is_object())
            return false;
    return true;
}

void Format(std::string& out, const std::string& key, const TJson& v, int level)
{
    const std::string indent(static_cast<size_t>(level) * 2, ' ');
    if (v.is_object()) {
        if (!key.empty())
            out += indent + key + ":\n";
        // The empty key marks the root object, which has no heading line, so its members stay at
        // the same level instead of moving in.
        for (const auto& member : v.items())
            Format(out, member.key(), member.value(), key.empty() ? level : level + 1);
    } else if (v.is_array() && IsScalarArray(v)) {
        std::string line;
        // Strings in a list are joined as they are, without quotes and without the length limit of
        // `Scalar`.
        for (const TJson& e : v)
            line += (line.empty() ? "" : ", ") + (e.is_string() ? e.get<std::string>() : Scalar(e));
        out += indent + key + ": " + (line.empty() ? "(none)" : line) + "\n";
    } else if (v.is_array()) {
        if (v.empty())
            out += indent + key + ": (none)\n";
        // Elements keep the array's level and carry their index in the key, such as "Files[0]";
        // only their members move in.
        for (size_t i = 0; i < v.size(); ++i)
            Format(out, key + "[" + std::to_string(i) + "]", v[i], level);
    } else {
        out += indent + key + ": " + Scalar(v) + "\n";
    }
}

} // namespace

std::string FormatInspectText(const TJson& value)
{
    std::string out;
    Format(out, "", value, 0);
    if (!out.empty() && out.back() == '\n')
        out.pop_back();
    return out;
}

} // namespace vs
