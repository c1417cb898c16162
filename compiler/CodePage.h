// ANSI code pages of the setup data. Project files are UTF-8; every text stored in the setup data is
// converted into the code page its language names, and a character that page cannot hold is an
// error (no best-fit replacement: "?" in a path or a registry key would be a silent corruption).
#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "system/Exceptions.h"
#include "system/PathFunc.h"

namespace vs {

constexpr uint32_t DefaultCodePage = 1252;

// The pages the compiler converts into: 874, 932, 936, 949, 950 and 1250 to 1258.
bool IsSupportedCodePage(uint32_t codePage);
// The double-byte lead bytes of a code page, from this program's own table (never the host's
// locale), so that a setup compiles the same on every machine. Empty for single-byte pages.
TLeadBytes LeadBytesOf(uint32_t codePage);
bool IsLeadByte(const TLeadBytes& set, uint8_t b);

// A text that does not convert. CharIndex counts characters from 0; CodePoint is the character.
class ECodePageError : public EConvertError {
public:
    ECodePageError(std::string message, size_t charIndex, char32_t codePoint)
        : EConvertError(std::move(message)), CharIndex(charIndex), CodePoint(codePoint) {}
    size_t CharIndex;
    char32_t CodePoint;
};

// UTF-8 into the code page; ECodePageError for invalid UTF-8 or a character the page lacks,
// EConvertError for an unsupported code page.
std::string Utf8ToAnsi(std::string_view utf8, uint32_t codePage);
// The code page's bytes back into UTF-8 (for display); EConvertError when they are not valid.
std::string AnsiToUtf8(std::string_view ansi, uint32_t codePage);

// The platform converters (iconv natively, the Win32 API on Windows): none when any character of
// the text has no exact counterpart.
std::optional<std::string> PlatformUtf8ToAnsi(std::string_view utf8, uint32_t codePage);
std::optional<std::string> PlatformAnsiToUtf8(std::string_view ansi, uint32_t codePage);

} // namespace vs
