// Stands in for the setup program inside a single-file setup: it writes what the loader gave it
// to probe.txt beside the setup file (its command line, whether the setup data and the file
// data lie at the offsets, whether the loader window answers) and ends with the exit code of
// its "/EXIT=" switch.
#include <windows.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

#include "system/CmnFunc2Win32.h"

namespace {

bool BytesAt(const std::string& file, long offset, const char* expected, size_t n) {
    std::ifstream in(file, std::ios::binary);
    std::string got(n, '\0');
    in.seekg(offset);
    return in.read(got.data(), static_cast<std::streamsize>(n)) && got == std::string(expected, n);
}

} // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    using vs::ParamStr;
    const std::string file = ParamStr(3);
    std::ofstream out(file.substr(0, file.find_last_of('\\')) + "\\probe.txt", std::ios::binary | std::ios::trunc);
    out << "cmdline=" << GetCommandLineA() << "\n";
    for (int i = 1; i <= vs::ParamCount(); ++i) out << "param" << i << "=" << ParamStr(i) << "\n";
    const long dataOffset = std::atol(ParamStr(4).c_str()), fileDataOffset = std::atol(ParamStr(5).c_str());
    out << "data=" << (BytesAt(file, dataOffset, "Vell Setup Setup Data (4.0.11)\0\0", 32) ? "ok" : "bad") << "\n";
    out << "filedata=" << (BytesAt(file, fileDataOffset, "zlb\x1a", 4) ? "ok" : "bad") << "\n";
    // The loader must serve its window while it waits for the setup, or this would hang.
    HWND loader = reinterpret_cast<HWND>(static_cast<UINT_PTR>(std::strtoul(ParamStr(2).c_str(), nullptr, 10)));
    DWORD_PTR result = 1;
    SendNotifyMessageA(loader, WM_USER + 150, 10001, 0);
    bool served = SendMessageTimeoutA(loader, WM_USER + 150, 12345, 0, SMTO_NORMAL, 30000, &result) != 0;
    out << "window=" << (IsWindow(loader) && served && result == 0 ? "ok" : "bad") << "\n";
    out.close();
    for (int i = 6; i <= vs::ParamCount(); ++i)
        if (_strnicmp(ParamStr(i).c_str(), "/EXIT=", 6) == 0) return std::atoi(ParamStr(i).c_str() + 6);
    return 0;
}
