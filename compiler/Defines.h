// Defines: names for texts a project uses in several places ("{#AppVersion}"), from its
// [defines] table and vsc's -D NAME=VALUE (the command line wins). They are replaced in every
// string of the project and in the script's source before either is read further.
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace vs {

using TDefines = std::map<std::string, std::string, std::less<>>;

// What one replacement changed, so that places in the result lead back to the original text.
struct TDefineUse {
    size_t Offset;         // of the "{#" in the result
    size_t OriginalLength; // of "{#Name}"
    size_t ValueLength;
};

struct TDefinesResult {
    std::string Text;
    std::vector<TDefineUse> Uses;
    // Undefined names: the offset of their "{#" in the original text and the message.
    std::vector<std::pair<size_t, std::string>> Errors;
};

// Replaces each "{#Name}" of Text; "{{" stays as it is (the constants' escape of a brace).
TDefinesResult SubstituteDefines(std::string_view text, const TDefines& defines);

// The 1-based column in the original line of a 1-based column Column of line Line of the result.
uint32_t OriginalColumn(const TDefinesResult& r, uint32_t line, uint32_t column);

// "NAME=VALUE" of the command line; false when there is no "=" or no name.
bool ParseDefine(std::string_view text, std::string& name, std::string& value);

} // namespace vs
