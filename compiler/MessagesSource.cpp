/*
 * Turns a TOML file of message texts into a messages file image. The texts start out as the
 * complete English set, and each valid entry replaces one of them after conversion to the
 * language's code page. Because of that start, an image can be built at every exit, even when the
 * file cannot be read or parsed. Problems go to the diagnostics instead of being thrown, so the
 * caller has to look there to learn whether the image is what the project asked for.
 */
#include "compiler/MessagesSource.h"

#include <algorithm>
#include <fstream>
#include <map>
#include <sstream>

#include "compiler/Toml.h"

#include "compiler/CodePage.h"
#include "compiler/ExamineNames.h"
#include "compiler/TomlPrecheck.h"
#include "setupdata/EnglishMessages.h"
#include "setupdata/MessagesFile.h"

namespace vs {
namespace {

// Message numbers by name, with and without the "msg" prefix.
const std::map<std::string, uint32_t, std::less<>>& MessageIds() {
    // Built once, on the first call. A message called "msgFoo" is entered as "msgFoo" and as
    // "Foo", both with the same number.
    static const auto ids = [] {
        std::map<std::string, uint32_t, std::less<>> m;
        for (uint32_t id = 0; id < kSetupMessageCount; ++id) {
            std::string name = MessageName(id);
            m[name] = id;
            if (name.rfind("msg", 0) == 0) m[name.substr(3)] = id;
        }
        return m;
    }();
    return ids;
}

TSourcePos Pos(const std::string& file, const toml::source_region& r) { return {file, r.begin.line, r.begin.column}; }

} // namespace

// The comparison is case-sensitive: "de.toml" is a source, "de.TOML" is not.
bool IsMessagesSource(const std::filesystem::path& file) { return file.extension() == ".toml"; }

std::string CompileMessagesSource(const std::filesystem::path& file, const std::string& displayName,
                                  uint32_t codePage, TDiagnostics& diag) {
    TMessageTexts texts = EnglishMessageTexts();
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    // An empty file passes this test, because the failed insertion marks the text stream and not
    // the input. It then counts as a table without entries, and all messages stay English.
    if (!in.is_open() || in.bad()) {
        diag.Error({displayName, 0, 0}, "cannot read the messages file");
        return BuildMessagesFile(texts);
    }
    toml::table root;
    if (!CheckTomlCharacters(text.str(), displayName, diag))
        return BuildMessagesFile(texts);
    try {
        root = toml::parse(text.str(), displayName);
    } catch (const toml::parse_error& e) {
        diag.Error(Pos(displayName, e.source()), std::string(e.description()));
        return BuildMessagesFile(texts);
    }
    // Indexed by message number and not by key, because TOML sees "Foo" and "msgFoo" as two
    // different keys although both mean one message. The same key written twice is already a parse
    // error.
    std::vector<bool> given(kSetupMessageCount, false);
    for (const auto& [key, node] : root) {
        auto it = MessageIds().find(key.str());
        if (it == MessageIds().end()) {
            diag.Error(Pos(displayName, key.source()), "unknown message '" + std::string(key.str()) + "'");
            continue;
        }
        const auto* value = node.as_string();
        if (!value) {
            diag.Error(Pos(displayName, node.source()), "the text of '" + std::string(key.str()) + "' must be a string");
            continue;
        }
        if (given[it->second])
            diag.Error(Pos(displayName, key.source()), "message '" + std::string(key.str()) + "' is given twice");
        try {
            // The zero character is looked for after the conversion, in the bytes that would be
            // stored. On either failure the English text stays in place.
            std::string ansi = Utf8ToAnsi(value->get(), codePage);
            if (ansi.find('\0') != std::string::npos)
                diag.Error(Pos(displayName, node.source()), "a message text cannot hold a zero character");
            else
                texts[it->second] = std::move(ansi);
        } catch (const EConvertError& e) {
            diag.Error(Pos(displayName, node.source()), e.what());
        }
        // Set even when the text was refused, so that a message with an error is not also counted
        // as missing. Unknown names and values that are not strings skip this line.
        given[it->second] = true;
    }
    size_t missing = static_cast<size_t>(std::count(given.begin(), given.end(), false));
    if (missing > 0)
        diag.Warning({displayName, 0, 0}, std::to_string(missing) + " of " + std::to_string(kSetupMessageCount) +
                                              " messages are not given and stay in English");
    return BuildMessagesFile(texts);
}

} // namespace vs
