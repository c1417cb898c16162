// The compiled script: what the compiler writes and the engine loads. Register machine code per
// procedure, typed registers, tables of constants, type descriptions, imports and host classes.
// The byte form starts with the magic "VSPS" and a version; ReadProgram checks every table's
// bounds and VerifyProgram every instruction before anything runs.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "script/ScriptValue.h"

namespace vs::script {

enum class TOp : uint8_t {
#define OP(name, a, b, c) name,
#include "script/ScriptOps.def"
#undef OP
    Count
};
const char* OpName(TOp op);

struct TInstr {
    TOp Op = TOp::NOP;
    int32_t A = 0, B = 0, C = 0;
};

// How a box is made: Count repetitions of the item list (a record has Count 1 and one item per
// field; a static array one item and Count elements); a Shared box (dynamic array) starts empty.
struct TTypeDesc {
    bool Shared = false;
    uint32_t Count = 1;
    std::vector<TKind> ItemKinds;
    std::vector<int32_t> ItemInits; // per item: the description of a nested box, or -1
};

// Kinds of the parameters (a var parameter is a Ref) and of the result.
struct TSignature {
    std::vector<TKind> Params;
    bool HasResult = false;
    TKind Result = TKind::I32;
    bool operator==(const TSignature&) const = default;
};

// A try block: an exception raised at a code position in [Start, End) continues at Target.
struct THandler {
    uint32_t Start = 0, End = 0, Target = 0;
};

struct TProc {
    std::string Name; // upper case; empty for procedures only the script calls
    TSignature Sig;
    // The registers: the parameters first, then the result, then locals and temporaries.
    std::vector<TKind> Kinds;
    std::vector<int32_t> Inits; // per register: the description a box starts as, or -1
    std::vector<TInstr> Code;
    std::vector<THandler> Handlers; // innermost first
};

// A function of the host the script calls, bound by name when the script loads. Names of the
// form "dll:LIBRARY\0FUNCTION@CONVENTION" are calls into external libraries.
struct TImport {
    std::string Name;
    TSignature Sig;
};

struct TProgram {
    static constexpr uint32_t Version = 2;
    std::vector<int64_t> Ints;
    std::vector<double> Floats;
    std::vector<std::string> Strings;
    std::vector<TTypeDesc> Types;
    std::vector<TSignature> Sigs;
    std::vector<TImport> Imports;
    std::vector<std::string> Classes; // host classes by name, upper case
    std::vector<int32_t> ClassParents; // index into Classes, or -1
    std::vector<std::string> GlobalNames; // upper case
    std::vector<TKind> GlobalKinds;
    std::vector<int32_t> GlobalInits;
    std::vector<TProc> Procs;
    int32_t Main = -1; // the main block, or -1 for none
    int32_t Init = -1; // what gives initialised globals their values when the script loads, or -1
};

std::string WriteProgram(const TProgram& p);
// Raises EScriptLoadError for anything malformed.
TProgram ReadProgram(std::string_view bytes);

// The debug information kept beside the compiled code: names, types and source positions.
struct TDebugVar {
    std::string Name;
    std::string Type;
    uint32_t Register = 0;
};
struct TDebugProc {
    std::string Name;
    std::vector<TDebugVar> Params, Locals;
    // Code position → source line and column, sorted by position.
    struct TLine { uint32_t Pos, Line, Col; };
    std::vector<TLine> Lines;
};
// The field names of a record type, by the type description its boxes are made from.
struct TDebugRecord {
    int32_t Desc = -1;
    std::vector<std::string> Fields;
};
struct TDebugInfo {
    std::string File;
    std::vector<TDebugVar> Globals;
    std::vector<TDebugProc> Procs;
    std::vector<TDebugRecord> Records;
};
std::string WriteDebugInfo(const TDebugInfo& d);
TDebugInfo ReadDebugInfo(std::string_view bytes);

} // namespace vs::script
