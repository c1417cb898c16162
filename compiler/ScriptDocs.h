// One-line descriptions of what the setup's scripts see: the library functions, the event
// functions and the classes, by name, for docs/scripting.md. The declarations themselves come from
// the tables the compiler checks scripts against; only what each does is written here.
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace vs {

// The description of a library function or event function (by its name, any case), or of a
// script-visible class; empty when it has none.
std::string_view ScriptFunctionDoc(std::string_view name);
std::string_view ScriptEventDoc(std::string_view name);
std::string_view ScriptClassDoc(std::string_view name);
// The names that have a description, so that none outlives its function or event.
std::vector<std::string_view> DescribedScriptFunctions();
std::vector<std::string_view> DescribedScriptEvents();

// The reference of the setup's scripting, as Markdown: written from the script host the compiler
// checks scripts against, with these descriptions and the hand-written chapters.
std::string ScriptingMarkdown();

} // namespace vs
