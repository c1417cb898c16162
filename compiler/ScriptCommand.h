// vsc script FILE.pas: compiles a program and runs its main block, WriteLn writing lines to
// standard output. Exit codes: 0 done, 1 a compile error (its diagnostics on standard error),
// 2 an uncaught exception (its message on standard error).
#pragma once

namespace vs {

int RunScriptCommand(int argc, char** argv);

} // namespace vs
