// Shell links, written through the shell link object's IShellLinkA and IPersistFile.
#include <windows.h>
#include <objbase.h>
#include <objidl.h>
#include <shlobj.h>

#include "system/ComWin32.h"
#include "system/InstFunc.h"

namespace vs {
namespace {

// The system's identifiers, spelt out so that no import library has to provide them.
constexpr CLSID kShellLinkClass = {0x00021401, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
constexpr IID kShellLinkA = {0x000214EE, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
constexpr IID kPersistFile = {0x0000010B, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};

} // namespace

bool CreateShellLink(const std::string& Filename, const std::string& Description, const std::string& ShortcutTo,
                     const std::string& Parameters, const std::string& WorkingDir,
                     const std::string& IconFilename, int IconIndex, int ShowCmd, uint16_t HotKey) {
    TComPtr<IShellLinkA> link;
    HRESULT hr = CoCreateInstance(kShellLinkClass, nullptr, CLSCTX_INPROC_SERVER, kShellLinkA, link.PutVoid());
    if (FAILED(hr)) RaiseOleError("CoCreateInstance", static_cast<uint32_t>(hr));

    // What the link holds is checked by the shell when it is used; failures here are not errors.
    link->SetPath(ShortcutTo.c_str());
    link->SetArguments(Parameters.c_str());
    if (!WorkingDir.empty()) link->SetWorkingDirectory(WorkingDir.c_str());
    if (!IconFilename.empty()) link->SetIconLocation(IconFilename.c_str(), IconIndex);
    link->SetShowCmd(ShowCmd);
    if (!Description.empty()) link->SetDescription(Description.c_str());
    if (HotKey != 0) link->SetHotkey(HotKey);

    TComPtr<IPersistFile> file;
    hr = link->QueryInterface(kPersistFile, file.PutVoid());
    if (FAILED(hr)) RaiseOleError("IShellLink::QueryInterface", static_cast<uint32_t>(hr));
    std::wstring name = AnsiToWide(Filename);
    return SUCCEEDED(file->Save(name.c_str(), TRUE));
}

} // namespace vs
