#include "compiler/ProjectConstants.h"

#include "compiler/ConstantCheck.h"
#include "compiler/ProjectKeys.h"

namespace vs {
namespace {

// The line of Text that a 1-based line number names, without its line break.
std::string_view LineOf(std::string_view text, uint32_t line) {
    size_t start = 0;
    for (uint32_t n = 1; n < line; ++n) {
        start = text.find('\n', start);
        if (start == std::string_view::npos) return {};
        ++start;
    }
    const size_t end = text.find('\n', start);
    return text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
}

size_t Utf8Length(unsigned long codePoint) {
    return codePoint < 0x80 ? 1 : codePoint < 0x800 ? 2 : codePoint < 0x10000 ? 3 : 4;
}

// The names a field offers besides the shared constants.
std::vector<std::string_view> CustomNames(std::string_view section, std::string_view key) {
    if (section == "registry" && key == "value_data") return {"olddata", "break"};
    return {};
}

void CheckTable(TReadContext& ctx, const TSectionDoc& section, const toml::table& table) {
    for (const TKeyDoc& key : section.Keys) {
        if (key.Description.find("with constants") == std::string_view::npos) continue;
        const toml::node* node = table.get(key.Name);
        const auto* value = node ? node->as_string() : nullptr;
        if (!value) continue;
        for (const TConstantMistake& m : CheckConstants(value->get(), CustomNames(section.Name, key.Name)))
            ctx.Diag.Error(PlaceInString(ctx, node->source(), m.Offset), m.Message);
    }
}

} // namespace

TSourcePos PlaceInString(const TReadContext& ctx, const toml::source_region& token, size_t offset) {
    TSourcePos pos = PosOf(ctx, token);
    const std::string_view line = LineOf(ctx.Text, pos.Line);
    size_t j = pos.Column; // the character after the opening quote (columns count from 1)
    if (pos.Column == 0 || j > line.size()) return pos;
    const char quote = line[j - 1];
    if ((quote != '"' && quote != '\'') || line.substr(j - 1, 3) == std::string(3, quote)) return pos;
    for (size_t k = 0; k < offset && j < line.size();) {
        if (quote == '"' && line[j] == '\\' && j + 1 < line.size()) {
            const char e = line[j + 1];
            const size_t digits = e == 'u' ? 4 : e == 'U' ? 8 : 0;
            if (digits && j + 2 + digits <= line.size()) {
                k += Utf8Length(std::stoul(std::string(line.substr(j + 2, digits)), nullptr, 16));
                j += 2 + digits;
            } else {
                k += 1;
                j += 2;
            }
        } else {
            ++k;
            ++j;
        }
    }
    pos.Column = static_cast<uint32_t>(j + 1);
    return pos;
}

void CheckProjectConstants(TReadContext& ctx, const toml::table& root) {
    for (const TSectionDoc& section : ProjectSections()) {
        if (!section.TopLevel) continue;
        const toml::node* node = root.get(section.Name);
        if (!node) continue;
        if (const auto* table = node->as_table()) CheckTable(ctx, section, *table);
        if (const auto* array = node->as_array())
            for (const toml::node& item : *array)
                if (const auto* table = item.as_table()) CheckTable(ctx, section, *table);
    }
}

} // namespace vs
