// Every table and key of a project file with its type, default, allowed values, what it does and an
// example. The table readers look each key up here as they read it, so a key cannot be read without
// its description, and the project format's reference (docs/project-format.md) is written from it.
#pragma once
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "compiler/OptionNames.h"

namespace vs {

// How a key's value is written; the readers' accessors check that they read a key of their kind.
enum class TKeyKind {
    String,   // a string
    File,     // a string naming a file beside the project
    List,     // a string or an array of strings
    Integer,  // an integer
    Boolean,  // true or false
    Enum,     // one name of Values
    Options,  // an array of names of Values; "no-NAME" turns a default off
    Mask,     // an array of names of Values, or-ed
    Colour,   // "#RRGGBB" or a colour name
    Version,  // a version table { windows = "4.1", nt = "5.0 sp2" }
    Any,      // a type that depends on another key
};

struct TKeyDoc {
    std::string_view Name;
    TKeyKind Kind;
    bool Required;
    std::string_view Default;     // what the key stands for when left out; empty: nothing
    std::string_view Description; // what it does at install time
    std::string_view Example;     // a TOML value
    std::span<const TNamedValue> Values = {};
};

struct TSectionDoc {
    std::string_view Name;        // the TOML name ("setup", "files"); nested tables have no top-level name
    std::string_view Heading;     // as written in a project: "[setup]", "[[files]]"
    std::string_view What;        // how diagnostics name one table of it: "[setup]", "[[files]] entry"
    std::string_view Description;
    std::vector<TKeyDoc> Keys;
    bool TopLevel = true;         // false for tables inside a key's value (version tables)
};

const std::vector<TSectionDoc>& ProjectSections();
// The section of that name; a missing one is a fault of the readers (std::logic_error).
const TSectionDoc& SectionDoc(std::string_view name);
const TKeyDoc* FindKey(const TSectionDoc& section, std::string_view key);
std::string_view KindName(TKeyKind kind);

// Edit distance with adjacent transpositions (so "app_nmae" is 1 away from "app_name").
size_t EditDistance(std::string_view a, std::string_view b);
// The candidate nearest to a mistyped name, when it is near enough to be a likely typo; else empty.
std::string NearestName(std::string_view name, const std::vector<std::string_view>& candidates);
// "; did you mean 'x'?" for the nearest candidate, or nothing.
std::string DidYouMean(std::string_view name, const std::vector<std::string_view>& candidates);

// The reference of the project format, as Markdown.
std::string ProjectFormatMarkdown();

} // namespace vs
