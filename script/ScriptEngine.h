// The script engine's host interface: what a program embedding the engine uses.
// - THost: the functions (each registered with its Pascal declaration text), host classes and
//   the import hook for functions of external libraries. The compiler reads the same
//   declarations, so a script's calls are checked against exactly what the host offers.
// - TExec: loads a compiled script (verified in full before anything runs), runs its main
//   block, calls its procedures by name with arguments, reads its globals, and reports where an
//   error happened (procedure number and code position, translated through the debug information).
#pragma once
#include <cstdint>
#include <cstddef>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "script/ScriptErrors.h"
#include "script/ScriptExceptionObjects.h"
#include "script/ScriptProgram.h"
#include "script/ScriptValue.h"

namespace vs::script {

class TExec;

// A host function gets its arguments in declaration order (a var parameter as a Ref, see
// Deref) and the result register, already of the result's kind.
using THostFunction = std::function<void(TExec& exec, TValue* args, TValue* result)>;

// The parsed form of a declaration such as "function Pos(Sub, S: String): Integer;".
struct TDeclParam {
    std::string Name;
    std::string Type; // as written, e.g. "String", "array of String"
    enum TMode { Value, Const, Var, Out } Mode = Value;
};
struct TDecl {
    std::string Name;     // as written
    std::string Class;    // for "TClass.Method" declarations, the class
    bool IsFunction = false;
    bool Constructor = false; // "constructor TClass.Create(...)": returns a TClass, takes no object
    std::vector<TDeclParam> Params;
    std::string Result;
};
// Raises EScriptLoadError for a declaration that does not parse.
TDecl ParseDecl(const std::string& text);

class THost {
public:
    THost();
    // Registers a function; its name (upper case) comes from the declaration. Type names the
    // engine does not know must be registered first (AddType, AddClass). A second registration of
    // the same name replaces the first, declaration and all.
    void AddFunction(const std::string& declaration, THostFunction fn);
    // Gives a registered function (or property accessor, "CLASS.NAME_GET"/"_SET") a new
    // implementation; its declaration stays. Raises EScriptLoadError for a name not registered.
    void Bind(const std::string& upperName, THostFunction fn);
    // Pascal declarations (const and type sections) the compiler reads before a script, for the
    // types and constants the host's declarations and scripts use. The runtime needs only the
    // kinds of the type names (AddType).
    void AddPrelude(const std::string& pascalDeclarations) { PreludeList.push_back(pascalDeclarations); }
    const std::vector<std::string>& Prelude() const { return PreludeList; }
    // A named type of the host's declarations: an enumeration or set (I32 / Str), a record...
    void AddType(const std::string& name, TKind kind);
    // A host class and its parent ("" for none, else registered before). Its methods are
    // functions declared "function TClass.Name(...)" (the object comes first in the arguments),
    // its constructors "constructor TClass.Create(...)".
    void AddClass(const std::string& name, const std::string& parent);
    // A property, "property Caption: String;" or indexed "property Items[Index: Integer]: String;"
    // ("...; default;" makes an indexed one the class's default property):
    // the getter gets (object, indexes...) and fills the result, the setter (object, indexes...,
    // value); no setter makes it read-only, no getter write-only. An event is a property of a
    // procedural type: the host keeps the value and calls the script's procedure with
    // TExec::CallProcValue.
    void AddProperty(const std::string& className, const std::string& declaration, THostFunction getter,
                     THostFunction setter = {});
    // A global variable the host gives every script ("WizardForm" of a class type); the host
    // reads and sets it through TExec::FindGlobal.
    void AddVariable(const std::string& name, const std::string& typeName);
    struct TVariable {
        std::string Name, Type;
    };
    const std::vector<TVariable>& Variables() const { return VariableList; }
    // A value for a host object of that class (nullptr is nil).
    TValue Object(void* object, const std::string& className) const;
    // Resolves imports of external-library functions ("dll:LIB\0FUNC@CONV"); without it they
    // cannot be loaded.
    std::function<THostFunction(const std::string& name, const TSignature& sig)> DllImport;

    struct TFunction {
        std::string Declaration;
        TSignature Sig;
        THostFunction Fn;
        bool NeedsObject; // a method (not Free, not a constructor): a nil object is an access violation
    };
    const TFunction* Find(const std::string& upperName) const;
    const std::vector<std::string>& Declarations() const { return DeclList; }
    bool HasClass(const std::string& upperName) const { return ClassIds.count(upperName) != 0; }
    std::string ParentOf(const std::string& upperName) const;
    struct TClassInfo {
        std::string Name, Parent; // as registered
        int32_t ParentId = -1;
    };
    const std::vector<TClassInfo>& ClassList() const { return ClassInfos; }
    int32_t ClassId(const std::string& upperName) const;
    struct TPropertyDecl {
        std::string Class, Declaration;
        bool Writable;
        bool Readable = true;
        bool Default = false; // "...; default;": Obj[I] reads and writes it
    };
    const std::vector<TPropertyDecl>& Properties() const { return PropertyList; }
    // The kind of a type name of a declaration, or raises EScriptLoadError.
    TKind KindOf(const std::string& typeName) const;
    TSignature SignatureOf(const TDecl& d) const;

private:
    std::map<std::string, TFunction> Functions;
    std::vector<std::string> DeclList;
    std::map<std::string, TKind> Types;
    std::map<std::string, int32_t> ClassIds;
    std::vector<TClassInfo> ClassInfos;
    std::vector<TPropertyDecl> PropertyList;
    std::vector<TVariable> VariableList;
    std::vector<std::string> PreludeList;
};

// Checks every table and instruction of a program against itself and the host; raises
// EScriptLoadError naming the first fault.
void VerifyProgram(const TProgram& p);

class TExec {
public:
    TExec();
    ~TExec();
    TExec(const TExec&) = delete;
    TExec& operator=(const TExec&) = delete;

    // Reads, verifies and binds a compiled script. Raises EScriptLoadError (also for an import
    // the host lacks or refuses).
    void Load(std::string_view compiled, const THost& host);
    void LoadDebugInfo(std::string_view debugInfo);
    bool Loaded() const { return Program != nullptr; }
    const TProgram& Prog() const { return *Program; }

    // The procedure of that name (any case), or -1.
    int32_t FindProc(const std::string& name) const;
    int32_t FindGlobal(const std::string& name) const;
    TValue& Global(int32_t index) { return Globals[index]; }

    // Runs the main block, if any.
    void RunMain();
    // Calls a procedure with values of its parameters' kinds; returns its result (I32 0 for a
    // procedure). An error of the script propagates as its exception, keeping its class.
    TValue Call(int32_t proc, std::vector<TValue> args);

    // Where the last error happened: procedure number and code position (-1 when none).
    int32_t ErrorProc = -1;
    int32_t ErrorPos = -1;
    // The source position of a code position, from the debug information ("" without it).
    std::string SourcePosition(int32_t proc, int32_t pos) const;
    const TDebugInfo* Debug() const { return DebugInfo.get(); }

    // Backward jumps, calls and entries into exception handlers allowed before the run stops
    // with an error that no handler of the script can catch; -1 is unlimited.
    int64_t Budget = -1;
    // Calls the script procedure a procedural value (an event handler) holds; nothing for nil.
    TValue CallProcValue(int32_t procValue, std::vector<TValue> args);
    // The host's data (the script runner sets itself here).
    void* UserData = nullptr;
    // The message of the exception being handled, for GetExceptionMessage.
    std::string ExceptionMessage();
    // Output of WriteLn; standard output when not set.
    std::function<void(const std::string&)> WriteLine;

    // For host functions: the value a Ref argument refers to.
    static TValue& Deref(TValue& ref);
    // The frame of the procedure now running, for the debugger's variable display.
    int32_t CurrentProc() const;
    TValue* CurrentRegisters();

    // Source positions for a debugger, once debug information is loaded and OnPosition set:
    // OnPosition gets the source line of each position of the line table the run reaches, with
    // Paused() telling whether the stepping mode stops there. Step into stops at the very next
    // position; step over at the next one at the current call depth or above.
    std::function<void(int32_t line)> OnPosition;
    void StepInto() { StepDepth = SIZE_MAX; }
    void StepOver() { StepDepth = Frames.size(); }
    bool Paused() const { return Frames.size() <= StepDepth; }
    // The source line of a code position (-1 when the debug information has none).
    int32_t SourceLine(int32_t proc, int32_t pos) const;

private:
    struct TFrame {
        int32_t Proc;
        uint32_t Pc;
        uint32_t Base;
    };
    void Execute(size_t stopDepth);
    [[noreturn]] void RunOutOfBudget();
    bool OutOfBudget = false; // the budget ran out: the error passes every handler
    void PushFrame(int32_t proc, uint32_t base);
    void Reach(size_t registers);
    void PopFrame();
    void ClearFrame(int32_t proc, uint32_t base);
    void MoveArguments(int32_t proc, uint32_t base, TValue* args);
    void InitRegister(TValue& v, TKind k, int32_t init);
    TValue NewBox(int32_t desc);
    void SetLength(TValue& v, int32_t n, int32_t desc);

    std::unique_ptr<TProgram> Program;
    std::unique_ptr<TDebugInfo> DebugInfo;
    std::vector<THostFunction> Bound;
    std::vector<uint8_t> BoundNeedsObject; // per import: TFunction::NeedsObject
    std::vector<int32_t> ProcSigs; // per procedure: its signature's index in Sigs, or -1
    std::vector<uint8_t> PlainArgs; // per procedure: every parameter is a number
    std::vector<std::vector<uint32_t>> Managed; // per procedure: its registers that hold no Integer
    std::vector<uint64_t> ElementCells; // per type description: the values one box of it makes
    std::vector<int32_t> ClassHost;   // per class of the program: the host's class id
    std::vector<int32_t> HostParents; // per host class id: its parent's id, or -1
    std::vector<TValue> Stack;
    std::vector<TValue> Globals;
    std::vector<TFrame> Frames;
    // The exceptions being handled, innermost last: a handler's entry is pushed when it catches
    // and popped when its except block is left, so that "raise" and GetExceptionMessage in a
    // nested handler see their own exception and the outer one again afterwards.
    struct TCaught {
        std::exception_ptr Ex;
        std::string Message;
        int32_t Class;      // its script-visible class (TExceptionClassId)
        int64_t Object = 0; // its exception object, once it has one (the object's message wins)
    };
    std::vector<TCaught> Caught;
    TExceptionObjects ExceptionObjects;
    // The handled exception's object, made for it on first use.
    int64_t CaughtObject();
    // Ends the handling of Caught entries [from, to): their objects are freed, but for the one
    // `keep` (an object raised again goes on living).
    void DropCaught(size_t from, size_t to, int64_t keep = 0);
    // Raises the handled exception again, as its object now is: the exception itself (of its
    // C++ type: an EAbort stays one) while its object still says what it said.
    [[noreturn]] void RaiseCaught(const TCaught& c);
    // The exception RaiseCaught raised as itself and the object that goes with it, for the
    // handler that takes it next.
    std::exception_ptr RaisedAgain;
    int64_t RaisedAgainObject = 0;
    bool PositionSet = false;
    size_t StepDepth = SIZE_MAX;
    // Per procedure and code position: the source line starting there, or 0.
    std::vector<std::vector<uint32_t>> LineStarts;
};

} // namespace vs::script
