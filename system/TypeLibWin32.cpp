// Registering and unregistering type libraries through OLE Automation.
#include <windows.h>
#include <oleauto.h>

#include <string>

#include "system/ComWin32.h"
#include "system/InstFunc.h"
#include "system/LibraryWin32.h"
#include "system/PathFunc.h"

namespace vs {
namespace {

// Makes a relative name absolute against the current directory. GetFullPathName returns the length
// without the null on success, but the size it needs when the buffer is too small, so n >= sizeof
// buffer means nothing usable was written and the name goes on as it was given.
std::string ExpandFileName(const std::string& Filename) {
    char buffer[MAX_PATH];
    char* namePart = nullptr;
    DWORD n = GetFullPathNameA(Filename.c_str(), sizeof buffer, buffer, &namePart);
    if (n == 0 || n >= sizeof buffer) return Filename;
    return std::string(buffer, n);
}

// The type library's attributes, released with it.
class TLibAttr {
public:
    // Holds the library without a reference of its own, so the library must outlive this object;
    // UnregisterTypeLibrary declares attr after lib, and it is therefore destroyed first.
    explicit TLibAttr(ITypeLib* lib) : Lib(lib) {}
    ~TLibAttr() {
        if (Attr) Lib->ReleaseTLibAttr(Attr);
    }
    TLibAttr(const TLibAttr&) = delete;
    TLibAttr& operator=(const TLibAttr&) = delete;
    TLIBATTR** Put() { return &Attr; }
    const TLIBATTR* operator->() const { return Attr; }

private:
    ITypeLib* Lib;
    TLIBATTR* Attr = nullptr;
};

using TUnRegisterTypeLib = HRESULT(WINAPI*)(REFGUID, WORD, WORD, LCID, SYSKIND);

} // namespace

void RegisterTypeLibrary(const std::string& Filename) {
    // LoadTypeLib may also register a library that is given without a path, so the name is
    // expanded first.
    std::wstring name = AnsiToWide(ExpandFileName(Filename));
    TComPtr<ITypeLib> lib;
    HRESULT hr = LoadTypeLib(name.c_str(), lib.Put());
    if (FAILED(hr)) RaiseOleError("LoadTypeLib", static_cast<uint32_t>(hr));
    TBStr helpFile;
    // Index -1 asks about the library itself rather than one of its types.
    hr = lib->GetDocumentation(-1, nullptr, nullptr, nullptr, helpFile.Put());
    if (FAILED(hr)) RaiseOleError("ITypeLib::GetDocumentation", static_cast<uint32_t>(hr));
    std::wstring helpDir;
    if (helpFile.Get() && *helpFile.Get()) helpDir = AnsiToWide(PathExtractPath(WideToAnsi(helpFile.Get())));
    hr = RegisterTypeLib(lib.Get(), name.data(), helpDir.empty() ? nullptr : helpDir.data());
    if (FAILED(hr)) RaiseOleError("RegisterTypeLib", static_cast<uint32_t>(hr));
}

// Reports failure by its result, where RegisterTypeLibrary raises.
bool UnregisterTypeLibrary(const std::string& Filename) {
    // Not every version of OLE Automation has it, so it is looked up rather than linked.
    HMODULE oleAut = GetModuleHandleA("OLEAUT32.DLL");
    auto unregister = oleAut ? GetProcAs<TUnRegisterTypeLib>(oleAut, "UnRegisterTypeLib") : nullptr;
    if (!unregister) return false;
    std::wstring name = AnsiToWide(ExpandFileName(Filename));
    TComPtr<ITypeLib> lib;
    if (FAILED(LoadTypeLib(name.c_str(), lib.Put()))) return false;
    TLibAttr attr(lib.Get());
    if (FAILED(lib->GetLibAttr(attr.Put()))) return false;
    // The registration is found by these five values, not by the file name, so the file must still
    // be loadable when this runs.
    return SUCCEEDED(unregister(attr->guid, attr->wMajorVerNum, attr->wMinorVerNum, attr->lcid, attr->syskind));
}

} // namespace vs
