// vsc doc project|scripting [-o FILE]: writes a reference written from the compiler's own tables
// (docs/project-format.md, docs/scripting.md) to standard output or FILE.
#pragma once

namespace vs {

int RunDocCommand(int argc, char** argv); // argv[0] is "doc"

} // namespace vs
