/*
 * Starts COM on the calling thread and converts text between the ANSI code page and UTF-16,
 * measuring the result first and filling it second.
 */
#include "system/ComWin32.h"


#include "system/Exceptions.h"
#include "system/InstFunc.h"

namespace vs {

TComInitialization::TComInitialization() {
    HRESULT hr = CoInitialize(nullptr);
    // S_FALSE, given when the thread is already initialized, passes as success and still needs the
    // destructor's CoUninitialize.
    if (FAILED(hr))
        throw Exception("CoInitialize failed (" + HexResultCode(static_cast<uint32_t>(hr)) + ")");
}

std::wstring AnsiToWide(const std::string& S) {
    if (S.empty()) return {};
    int n = MultiByteToWideChar(CP_ACP, 0, S.data(), static_cast<int>(S.size()), nullptr, 0);
    std::wstring w(static_cast<size_t>(n > 0 ? n : 0), L'\0');
    if (n > 0) MultiByteToWideChar(CP_ACP, 0, S.data(), static_cast<int>(S.size()), w.data(), n);
    return w;
}

std::string WideToAnsi(const wchar_t* S) {
    if (!S || !*S) return {};
    // The length -1 makes n include the terminating null: "abc" gives 4, cut back to 3 below.
    int n = WideCharToMultiByte(CP_ACP, 0, S, -1, nullptr, 0, nullptr, nullptr);
    if (n <= 1) return {};
    std::string a(static_cast<size_t>(n), '\0');
    WideCharToMultiByte(CP_ACP, 0, S, -1, a.data(), n, nullptr, nullptr);
    a.resize(static_cast<size_t>(n - 1));
    return a;
}

} // namespace vs
