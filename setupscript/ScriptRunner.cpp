#include "setupscript/ScriptRunner.h"

#include "script/ScriptVariant.h"

#include <cctype>
#include <cstdint>

#include "script/ScriptBuiltins.h"
#include "script/ScriptCurrency.h"
#include "setupscript/SetupScriptLibrary.h"
#include "system/AsciiText.h"

namespace vs::setup {

using script::TKind;
using script::TValue;

struct TScriptRunner::TLibraries {
    TExternalLibraries Loader;
};

TScriptRunner::TScriptRunner() : Libraries(std::make_unique<TLibraries>())
{
    Exec.UserData = this;
    script::AddSetupLibrary(HostFns);
    HostFns.DllImport = [this](const std::string& name, const script::TSignature& sig) { return ImportDll(name, sig); };
}

TScriptRunner::~TScriptRunner() = default;

script::THostFunction TScriptRunner::ImportDll(const std::string& name, const script::TSignature& sig)
{
    // "dll:" LIBRARY byte-0 FUNCTION byte-0 CONVENTION
    const size_t zero = name.find('\0');
    if (name.rfind("dll:", 0) != 0 || zero == std::string::npos) throw script::EScriptLoadError("Invalid import " + name);
    std::string library = name.substr(4, zero - 4);
    if (OnLibraryImport) OnLibraryImport(library);
    const std::string rest = name.substr(zero + 1);
    const size_t zero2 = rest.find('\0');
    const std::string function = rest.substr(0, zero2);
    const std::string conv = zero2 == std::string::npos ? "stdcall" : rest.substr(zero2 + 1);
    return Libraries->Loader.Bind(library, function, conv != "cdecl", sig);
}

void TScriptRunner::LoadScript(const std::string& compiledScript, const std::string& debugInfo)
{
    try {
        Exec.Load(compiledScript, HostFns);
    } catch (Exception& e) {
        e.Message = ScriptRuntimeErrorPrefix(0, 0) + e.Message;
        throw;
    } catch (...) {
        throw Exception("TScriptRunner.LoadScript failed");
    }
    if (debugInfo.empty()) return;
    Exec.LoadDebugInfo(debugInfo);
    Exec.OnPosition = [this](int32_t line) { SourcePosition(line); };
}

void TScriptRunner::SourcePosition(int32_t line)
{
    if (!Exec.Paused()) {
        if (OnPassingLine) OnPassingLine(line);
        return;
    }
    bool stepOver = false;
    if (OnPausedAtLine) OnPausedAtLine(line, stepOver);
    if (stepOver) Exec.StepOver();
    else Exec.StepInto();
}

bool TScriptRunner::ScriptFunctionExists(const std::string& Name) { return Exec.FindProc(Name) >= 0; }

int TScriptRunner::EventForm(const std::string& Name)
{
    // The compiler marks a later form with an empty procedure "NAME#FORM".
    for (int form = 1; form < 4; ++form)
        if (Exec.FindProc(Name + "#" + std::to_string(form)) >= 0) return form;
    return 0;
}

void TScriptRunner::ShowScriptError(const std::string& text)
{
    if (ShowScriptErrorBox) ShowScriptErrorBox("Script error: " + text + ".");
}

bool TScriptRunner::CallScript(const std::string& Name, const TCodeArguments& Args, bool MustExist, bool isFunction, TValue& result)
{
    const int32_t proc = Exec.FindProc(Name);
    if (proc < 0) {
        if (MustExist) ShowScriptError("Could not call proc");
        return false;
    }
    std::vector<TValue> args;
    for (const TCodeArgument& a : Args) {
        if (const int32_t* i = std::get_if<int32_t>(&a.Value)) args.push_back(TValue::Int(*i));
        else args.push_back(TValue::String(std::get<std::string>(a.Value)));
    }
    const script::TSignature& sig = Exec.Prog().Procs[proc].Sig;
    const int32_t wizard = Exec.FindGlobal("WIZARDFORM");
    if (wizard >= 0 && Exec.Global(wizard).Kind == TKind::Obj) {
        TValue form = WizardForm ? WizardForm() : TValue(TKind::Obj);
        if (form.Kind == TKind::Obj) Exec.Global(wizard) = form;
    }
    try {
        if (sig.HasResult != isFunction) throw script::EScriptEngineError("Type Mismatch");
        // Every call starts stepping into: a debugger sees its first position as a pause.
        Exec.StepInto();
        result = Exec.Call(proc, std::move(args));
    } catch (Exception& e) {
        // An error out of a nested script call carries the prefix already and was reported there.
        if (OnScriptException && e.Message.rfind("Runtime Error (at ", 0) != 0)
            OnScriptException(e.Message, Exec.SourceLine(Exec.ErrorProc, Exec.ErrorPos));
        e.Message = ScriptRuntimeErrorPrefix(Exec.ErrorProc, Exec.ErrorPos) + e.Message;
        throw;
    }
    return true;
}

void TScriptRunner::CallProcedure(const std::string& Name, const TCodeArguments& Args, bool MustExist)
{
    TValue r;
    CallScript(Name, Args, MustExist, false, r);
}

bool TScriptRunner::CallBooleanFunction(const std::string& Name, const TCodeArguments& Args, bool MustExist, bool Default)
{
    TValue r;
    if (!CallScript(Name, Args, MustExist, true, r)) return Default;
    if (r.Kind != TKind::I32) throw script::EScriptEngineError(ScriptRuntimeErrorPrefix(Exec.ErrorProc, Exec.ErrorPos) + "Type Mismatch");
    return r.I == 1;
}

std::string TScriptRunner::CallStringFunction(const std::string& Name, const TCodeArguments& Args, bool MustExist,
                                              const std::string& Default)
{
    TValue r;
    if (!CallScript(Name, Args, MustExist, true, r)) return Default;
    if (r.Kind != TKind::Str) throw script::EScriptEngineError(ScriptRuntimeErrorPrefix(Exec.ErrorProc, Exec.ErrorPos) + "Type Mismatch");
    return std::string(r.Text());
}

namespace {

const script::TDebugRecord* RecordOf(const script::TDebugInfo& d, const script::TBox& box)
{
    for (const script::TDebugRecord& rec : d.Records)
        if (rec.Desc == box.Desc && rec.Fields.size() == box.Items.size()) return &rec;
    return nullptr;
}

// A record shows its fields by name ("(X: 1; Y: 2)", nested ones a few levels deep); other boxes
// their number of items.
std::string ValueText(const TValue& v, const script::TDebugInfo& d, int depth = 0)
{
    switch (v.Kind) {
    case TKind::I32: return std::to_string(v.I);
    case TKind::I64: return std::to_string(v.L);
    case TKind::F64: return script::FloatText(v.F);
    case TKind::Str: return "'" + std::string(v.Text()) + "'";
    case TKind::Box:
        if (!v.B) return "nil";
        if (const script::TDebugRecord* rec = RecordOf(d, *v.B); rec && depth < 4) {
            std::string s = "(";
            for (size_t i = 0; i < rec->Fields.size(); ++i)
                s += (i ? "; " : "") + rec->Fields[i] + ": " + ValueText(v.B->Items[i], d, depth + 1);
            return s + ")";
        }
        return "[" + std::to_string(v.B->Items.size()) + " items]";
    case TKind::Obj: return v.O ? "object" : "nil";
    case TKind::Ref: return "reference";
    case TKind::Var: {
        // A Variant array shows its items, a few levels deep, as a static array would its count.
        if (script::VariantIsArray(v)) {
            const int32_t low = script::VariantArrayBound(v, 1, false), high = script::VariantArrayBound(v, 1, true);
            if (depth >= 4 || high - low >= 16) return "[" + std::to_string(high - low + 1) + " items]";
            std::string s = "[";
            for (int32_t i = low; i <= high; ++i)
                s += (i > low ? ", " : "") + ValueText(script::VariantArrayItem(v, i), d, depth + 1);
            return s + "]";
        }
        // Its value as a String reads it, or its type where it has none (Null).
        try {
            return ValueText(script::VariantAs(v, script::vtString), d, depth);
        } catch (const vs::Exception&) {
            return "Null";
        }
    }
    }
    return {};
}

// The item of a box that a part of a field path names: a field of the record type the box was made
// from (any case), or a decimal item number; SIZE_MAX for neither.
size_t ItemIndex(const script::TDebugInfo& d, const script::TBox& box, const std::string& part)
{
    if (std::isdigit(static_cast<unsigned char>(part[0])))
        return part.find_first_not_of("0123456789") == std::string::npos && part.size() < 9 ? std::stoul(part) : SIZE_MAX;
    if (const script::TDebugRecord* rec = RecordOf(d, box))
        for (size_t i = 0; i < rec->Fields.size(); ++i)
            if (SameText(rec->Fields[i], part)) return i;
    return SIZE_MAX;
}

} // namespace

std::string TScriptRunner::GetVariableText(int Kind, int ProcNo, int Index, const std::string& FieldPath)
{
    const script::TDebugInfo* d = Exec.Debug();
    if (!d || Index < 0) return {};
    const script::TDebugVar* var = nullptr;
    const TValue* value = nullptr;
    if (Kind == 0) {
        if (static_cast<size_t>(Index) >= d->Globals.size()) return {};
        var = &d->Globals[Index];
        value = &Exec.Global(static_cast<int32_t>(var->Register));
    } else if (Kind == 1 || Kind == 2) {
        if (ProcNo != Exec.CurrentProc() || ProcNo < 0 || static_cast<size_t>(ProcNo) >= d->Procs.size()) return {};
        const auto& list = Kind == 1 ? d->Procs[ProcNo].Locals : d->Procs[ProcNo].Params;
        if (static_cast<size_t>(Index) >= list.size()) return {};
        var = &list[Index];
        TValue* regs = Exec.CurrentRegisters();
        if (!regs) return {};
        value = &regs[var->Register];
        if (value->Kind == TKind::Ref) value = &script::TExec::Deref(*const_cast<TValue*>(value));
    } else return {};
    std::string text = var->Name;
    if (!FieldPath.empty()) text += "." + FieldPath;
    // Each part of the field path is a field name of the record at hand, or an item number.
    const TValue* v = value;
    size_t start = 0;
    while (!FieldPath.empty() && start <= FieldPath.size()) {
        const size_t dot = FieldPath.find('.', start);
        const std::string part = FieldPath.substr(start, dot == std::string::npos ? std::string::npos : dot - start);
        if (v->Kind != TKind::Box || !v->B || part.empty()) return text + " = ?";
        const size_t i = ItemIndex(*d, *v->B, part);
        if (i >= v->B->Items.size()) return text + " = ?";
        v = &v->B->Items[i];
        if (dot == std::string::npos) break;
        start = dot + 1;
    }
    // A Currency is held as its ten-thousandths.
    if (FieldPath.empty() && v->Kind == TKind::I64 && SameText(var->Type, "Currency")) return text + " = " + script::CurrencyText(v->L);
    return text + " = " + ValueText(*v, *d);
}

} // namespace vs::setup
