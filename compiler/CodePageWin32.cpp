// Code page conversion through the Win32 API, by way of UTF-16. WC_NO_BEST_FIT_CHARS with the
// used-default check refuses every character that has no exact counterpart.
#include <windows.h>

#include <limits>

#include "compiler/CodePage.h"

namespace vs {

namespace {

std::optional<std::wstring> ToWide(std::string_view s, UINT codePage)
{
    // MultiByteToWideChar fails for a length of 0, so an empty text is answered here instead of
    // passing for an invalid one.
    if (s.empty())
        return std::wstring();
    // The API takes int lengths, so the size is checked before the cast.
    if (s.size() > static_cast<size_t>(std::numeric_limits<int>::max() / 2))
        throw EConvertError("text too long to convert");
    const int len = static_cast<int>(s.size());
    // The first call only measures. MB_ERR_INVALID_CHARS makes bad bytes fail instead of being
    // dropped or replaced.
    const int n = MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, s.data(), len, nullptr, 0);
    if (n <= 0)
        return std::nullopt;
    std::wstring w(static_cast<size_t>(n), L'\0');
    if (MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, s.data(), len, w.data(), n) != n)
        return std::nullopt;
    return w;
}

std::optional<std::string> FromWide(const std::wstring& w, UINT codePage, bool exact)
{
    if (w.empty())
        return std::string();
    const int len = static_cast<int>(w.size());
    const DWORD flags = exact ? WC_NO_BEST_FIT_CHARS : 0;
    BOOL usedDefault = FALSE;
    // For UTF-8 output the API accepts neither this flag nor a used-default pointer, so both are
    // passed only for an exact conversion.
    BOOL* used = exact ? &usedDefault : nullptr;
    const int n = WideCharToMultiByte(codePage, flags, w.data(), len, nullptr, 0, nullptr, used);
    // A replaced character still gives a positive length, so usedDefault has to be tested beside
    // it.
    if (n <= 0 || usedDefault)
        return std::nullopt;
    std::string s(static_cast<size_t>(n), '\0');
    if (WideCharToMultiByte(codePage, flags, w.data(), len, s.data(), n, nullptr, used) != n || usedDefault)
        return std::nullopt;
    return s;
}

} // namespace

std::optional<std::string> PlatformUtf8ToAnsi(std::string_view utf8, uint32_t codePage)
{
    const auto w = ToWide(utf8, CP_UTF8);
    if (!w)
        return std::nullopt;
    return FromWide(*w, codePage, true);
}

std::optional<std::string> PlatformAnsiToUtf8(std::string_view ansi, uint32_t codePage)
{
    const auto w = ToWide(ansi, codePage);
    if (!w)
        return std::nullopt;
    return FromWide(*w, CP_UTF8, false);
}

} // namespace vs
