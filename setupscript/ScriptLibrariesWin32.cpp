// Calls into external libraries for the script's "dll" imports. The script's values become
// 32-bit stack words (Int64 and Double take two, a String a pointer to its NUL-terminated
// bytes, a var parameter a pointer to a copy written back afterwards); the call goes through a
// function pointer of the exact arity and convention, so the compiler's own i686 calling code is
// the thunk.
#include <windows.h>

#include <array>
#include <cstring>
#include <utility>
#include <vector>

#include "setupscript/ScriptRunner.h"

namespace vs::setup {

using script::TKind;
using script::TValue;

namespace {

constexpr size_t MaxWords = 32;

template <size_t> using TWord = uint32_t;

template <class R, bool Std, size_t... I> R InvokeSeq(FARPROC f, const uint32_t* w, std::index_sequence<I...>)
{
    if constexpr (Std) {
        using Fn = R(__stdcall*)(TWord<I>...);
        return reinterpret_cast<Fn>(reinterpret_cast<void*>(f))(w[I]...);
    } else {
        using Fn = R(__cdecl*)(TWord<I>...);
        return reinterpret_cast<Fn>(reinterpret_cast<void*>(f))(w[I]...);
    }
}

template <class R, bool Std, size_t... N> constexpr auto InvokerTable(std::index_sequence<N...>)
{
    using Fn = R (*)(FARPROC, const uint32_t*);
    return std::array<Fn, sizeof...(N)>{+[](FARPROC f, const uint32_t* w) { return InvokeSeq<R, Std>(f, w, std::make_index_sequence<N>{}); }...};
}

template <class R> R Invoke(FARPROC f, bool std, const std::vector<uint32_t>& words)
{
    static constexpr auto stdTable = InvokerTable<R, true>(std::make_index_sequence<MaxWords + 1>{});
    static constexpr auto cdeclTable = InvokerTable<R, false>(std::make_index_sequence<MaxWords + 1>{});
    return (std ? stdTable : cdeclTable)[words.size()](f, words.data());
}

size_t WordsOf(TKind k) { return k == TKind::I64 || k == TKind::F64 ? 2 : 1; }

} // namespace

struct TExternalLibraries::TImpl {
    std::vector<HMODULE> Modules;
    ~TImpl() {
        for (auto it = Modules.rbegin(); it != Modules.rend(); ++it) FreeLibrary(*it);
    }
};

TExternalLibraries::TExternalLibraries() : Impl(std::make_unique<TImpl>()) {}
TExternalLibraries::~TExternalLibraries() = default;

script::THostFunction TExternalLibraries::Bind(const std::string& library, const std::string& function, bool stdcall,
                                               const script::TSignature& sig)
{
    size_t words = 0;
    for (TKind k : sig.Params) {
        if (k == TKind::Box || k == TKind::Obj || k == TKind::Var) throw script::EScriptLoadError("Cannot import " + function + ": a parameter type external functions cannot take");
        words += WordsOf(k);
    }
    if (words > MaxWords) throw script::EScriptLoadError("Cannot import " + function + ": too many parameters");
    if (sig.HasResult && (sig.Result == TKind::Box || sig.Result == TKind::Obj || sig.Result == TKind::Var))
        throw script::EScriptLoadError("Cannot import " + function + ": a result type external functions cannot return");
    HMODULE m = LoadLibraryA(library.c_str());
    if (!m) throw script::EScriptLoadError("Cannot import dll:" + library);
    Impl->Modules.push_back(m);
    const FARPROC f = GetProcAddress(m, function.c_str());
    if (!f) throw script::EScriptLoadError("Cannot import " + function);
    return [f, stdcall, sig](script::TExec&, TValue* args, TValue* result) {
        std::vector<uint32_t> w;
        std::vector<std::string> texts(sig.Params.size());          // NUL-terminated copies
        std::vector<int64_t> cells(sig.Params.size());               // var parameters' copies
        for (size_t i = 0; i < sig.Params.size(); ++i) {
            TValue& a = args[i];
            switch (sig.Params[i]) {
            case TKind::I32: w.push_back(static_cast<uint32_t>(a.I)); break;
            case TKind::I64: w.push_back(static_cast<uint32_t>(a.L)); w.push_back(static_cast<uint32_t>(static_cast<uint64_t>(a.L) >> 32)); break;
            case TKind::F64: {
                uint64_t bits;
                std::memcpy(&bits, &a.F, 8);
                w.push_back(static_cast<uint32_t>(bits));
                w.push_back(static_cast<uint32_t>(bits >> 32));
                break;
            }
            case TKind::Str: texts[i] = std::string(a.Text()); w.push_back(static_cast<uint32_t>(reinterpret_cast<uintptr_t>(texts[i].c_str()))); break;
            case TKind::Ref: {
                TValue& target = script::TExec::Deref(a);
                if (target.Kind == TKind::Str) {
                    texts[i] = std::string(target.Text());
                    w.push_back(static_cast<uint32_t>(reinterpret_cast<uintptr_t>(texts[i].data())));
                } else {
                    cells[i] = target.Kind == TKind::I64 ? target.L : target.I;
                    w.push_back(static_cast<uint32_t>(reinterpret_cast<uintptr_t>(&cells[i])));
                }
                break;
            }
            default: break;
            }
        }
        if (!sig.HasResult) Invoke<uint32_t>(f, stdcall, w);
        else switch (sig.Result) {
            case TKind::I32: result->I = static_cast<int32_t>(Invoke<uint32_t>(f, stdcall, w)); break;
            case TKind::I64: result->L = static_cast<int64_t>(Invoke<uint64_t>(f, stdcall, w)); break;
            case TKind::F64: result->F = Invoke<double>(f, stdcall, w); break;
            case TKind::Str: {
                const char* p = reinterpret_cast<const char*>(static_cast<uintptr_t>(Invoke<uint32_t>(f, stdcall, w)));
                *result = TValue::String(p ? std::string_view(p) : std::string_view());
                break;
            }
            default: break;
            }
        // What the library wrote into var parameters goes back to the script's variables.
        for (size_t i = 0; i < sig.Params.size(); ++i) {
            if (sig.Params[i] != TKind::Ref) continue;
            TValue& target = script::TExec::Deref(args[i]);
            if (target.Kind == TKind::Str) target = TValue::String(std::string_view(texts[i].c_str()));
            else if (target.Kind == TKind::I64) target.L = cells[i];
            else if (target.Kind == TKind::I32) target.I = static_cast<int32_t>(cells[i]);
        }
    };
}

} // namespace vs::setup
