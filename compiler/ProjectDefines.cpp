#include "compiler/ProjectDefines.h"

#include "compiler/ProjectConstants.h"

namespace vs {
namespace {

void SubstituteNode(TReadContext& ctx, toml::node& node, const TDefines& defines) {
    if (auto* s = node.as_string()) {
        if (s->get().find("{#") == std::string::npos) return;
        TDefinesResult r = SubstituteDefines(s->get(), defines);
        for (const auto& [offset, message] : r.Errors) ctx.Diag.Error(PlaceInString(ctx, node.source(), offset), message);
        s->get() = std::move(r.Text);
    } else if (auto* t = node.as_table()) {
        for (auto&& [key, value] : *t) SubstituteNode(ctx, value, defines);
    } else if (auto* a = node.as_array()) {
        for (toml::node& item : *a) SubstituteNode(ctx, item, defines);
    }
}

} // namespace

TDefines ReadDefines(TReadContext& ctx, const toml::table& root, const TDefines& commandLine) {
    TDefines defines;
    if (const toml::node* node = root.get("defines")) {
        if (const auto* t = node->as_table()) {
            for (const auto& [key, value] : *t) {
                if (const auto* s = value.as_string())
                    defines[std::string(key.str())] = s->get();
                else
                    ctx.Diag.Error(PosOf(ctx, value.source()), "the define '" + std::string(key.str()) + "' must be a string");
            }
        } else {
            ctx.Diag.Error(PosOf(ctx, node->source()), "'defines' must be a table ([defines])");
        }
    }
    for (const auto& [name, value] : commandLine) defines[name] = value;
    return defines;
}

void SubstituteProjectDefines(TReadContext& ctx, toml::table& root, const TDefines& defines) {
    for (auto&& [key, value] : root) {
        if (key.str() == "defines") continue;
        if (key.str() == "code" && value.is_table()) {
            for (auto&& [k, v] : *value.as_table())
                if (k.str() != "source") SubstituteNode(ctx, v, defines);
            continue;
        }
        SubstituteNode(ctx, value, defines);
    }
}

} // namespace vs
