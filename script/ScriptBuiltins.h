// The engine's built-in routines: one table, each routine with its declaration text. Most are
// host functions the engine registers itself; the rest (Intrinsic) the compiler turns into
// instructions because they take any type (Length, Inc, High, Format's array of const, ...).
#pragma once
#include <string>
#include <vector>

#include "script/ScriptEngine.h"

namespace vs::script {

struct TBuiltin {
    const char* Declaration;
    bool Intrinsic;
    THostFunction Fn; // empty for intrinsics
};

const std::vector<TBuiltin>& Builtins();
// Registers every built-in host function.
void AddBuiltins(THost& host);

// Delphi's Format for the values of an array of const (items tagged I32, I64, F64, Str).
std::string FormatText(const std::string& fmt, const std::vector<TValue>& args);
// Delphi's FloatToStr: 15 significant digits, general format.
std::string FloatText(double v);

} // namespace vs::script
