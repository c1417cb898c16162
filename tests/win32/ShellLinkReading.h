// Reading a link file back: through the shell's own IShellLinkA, and its fixed header from the
// file itself.
#pragma once
#include <windows.h>
#include <objbase.h>
#include <shlobj.h>

#include <cstring>
#include <fstream>
#include <string>

#include "system/ComWin32.h"

namespace vs::test {

// What a link file holds, read back through the shell's own IShellLinkA.
struct TLinkContents {
    std::string Path, Arguments, WorkingDir, Description, IconFile;
    int IconIndex = -1;
    WORD HotKey = 0;
};

// The fixed header of a link file, read from the file itself: icon index, show command and hot
// key at offsets 0x38, 0x3C and 0x40 after the header size 0x4C and the shell link class.
struct TLinkHeader {
    uint32_t IconIndex = 0, ShowCmd = 0;
    uint16_t HotKey = 0;
};

inline bool ReadLinkHeader(const std::string& filename, TLinkHeader& h) {
    std::ifstream in(filename, std::ios::binary);
    unsigned char b[0x4C] = {};
    if (!in.read(reinterpret_cast<char*>(b), sizeof b)) return false;
    static const unsigned char start[] = {0x4C, 0, 0, 0, 0x01, 0x14, 0x02, 0, 0, 0, 0, 0, 0xC0, 0, 0, 0, 0, 0, 0, 0x46};
    if (memcmp(b, start, sizeof start) != 0) return false;
    auto u32 = [&](int at) {
        return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 | uint32_t(b[at + 3]) << 24;
    };
    h.IconIndex = u32(0x38);
    h.ShowCmd = u32(0x3C);
    h.HotKey = static_cast<uint16_t>(b[0x40] | b[0x41] << 8);
    return true;
}

inline bool ReadLink(const std::string& filename, TLinkContents& c) {
    TComPtr<IShellLinkA> link;
    if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkA, link.PutVoid())))
        return false;
    TComPtr<IPersistFile> file;
    if (FAILED(link->QueryInterface(IID_IPersistFile, file.PutVoid()))) return false;
    if (FAILED(file->Load(AnsiToWide(filename).c_str(), STGM_READ))) return false;
    char buffer[MAX_PATH];
    auto text = [&](HRESULT hr) { return SUCCEEDED(hr) ? std::string(buffer) : std::string("(failed)"); };
    c.Path = text(link->GetPath(buffer, MAX_PATH, nullptr, SLGP_RAWPATH));
    c.Arguments = text(link->GetArguments(buffer, MAX_PATH));
    c.WorkingDir = text(link->GetWorkingDirectory(buffer, MAX_PATH));
    c.Description = text(link->GetDescription(buffer, MAX_PATH));
    c.IconFile = text(link->GetIconLocation(buffer, MAX_PATH, &c.IconIndex));
    link->GetHotkey(&c.HotKey);
    return true;
}

} // namespace vs::test
