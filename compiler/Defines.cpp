#include "compiler/Defines.h"

#include "compiler/ProjectKeys.h"

namespace vs {

TDefinesResult SubstituteDefines(std::string_view text, const TDefines& defines) {
    TDefinesResult r;
    r.Text.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        if (text.compare(i, 2, "{{") == 0) {
            r.Text += "{{";
            i += 2;
            continue;
        }
        const size_t close = text.compare(i, 2, "{#") == 0 ? text.find('}', i + 2) : std::string_view::npos;
        if (close == std::string_view::npos) {
            r.Text += text[i++];
            continue;
        }
        const std::string_view name = text.substr(i + 2, close - i - 2);
        const auto it = defines.find(name);
        if (it == defines.end()) {
            std::vector<std::string_view> names;
            for (const auto& [n, v] : defines) names.push_back(n);
            const std::string near = NearestName(name, names);
            r.Errors.push_back({i, "undefined define \"" + std::string(name) + "\"" +
                                       (near.empty() ? "" : "; did you mean \"" + near + "\"?")});
            r.Text.append(text.substr(i, close + 1 - i));
        } else {
            r.Uses.push_back({r.Text.size(), close + 1 - i, it->second.size()});
            r.Text += it->second;
        }
        i = close + 1;
    }
    return r;
}

uint32_t OriginalColumn(const TDefinesResult& r, uint32_t line, uint32_t column) {
    // The offset in the result where the line begins.
    size_t lineStart = 0;
    for (uint32_t n = 1; n < line; ++n) {
        const size_t nl = r.Text.find('\n', lineStart);
        if (nl == std::string::npos) return column;
        lineStart = nl + 1;
    }
    const size_t at = lineStart + (column ? column - 1 : 0);
    int64_t shift = 0;
    for (const TDefineUse& u : r.Uses) {
        if (u.Offset < lineStart || u.Offset >= at) continue;
        // A place inside a replaced value is the place of its "{#".
        if (at < u.Offset + u.ValueLength) return static_cast<uint32_t>(u.Offset - lineStart + shift + 1);
        shift += static_cast<int64_t>(u.OriginalLength) - static_cast<int64_t>(u.ValueLength);
    }
    return column ? static_cast<uint32_t>(static_cast<int64_t>(column) + shift) : 0;
}

bool ParseDefine(std::string_view text, std::string& name, std::string& value) {
    const size_t eq = text.find('=');
    if (eq == std::string_view::npos || eq == 0) return false;
    name = text.substr(0, eq);
    value = text.substr(eq + 1);
    return true;
}

} // namespace vs
