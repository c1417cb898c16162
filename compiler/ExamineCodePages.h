// Which code page the texts of a setup are in, and their conversion to UTF-8 for display. The
// setup data does not name its code page: the header's lead bytes tell the double-byte pages
// apart from the single-byte ones, and each language's identifier names its own page.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "setupdata/Struct.h"

namespace vs {

// The page of texts whose page nothing tells (messages files, uninstall logs).
inline constexpr uint32_t kFallbackCodePage = 1252;

// The ANSI code page Windows uses for a language identifier (by its primary language, and for
// Chinese by its sublanguage); 0 for a language this table does not know, or 0.
uint32_t AnsiCodePageOfLanguage(uint32_t languageId);

// The code page of the header's and the entries' texts: a double-byte page when the lead bytes
// are those of one (preferring a language's page among those with equal lead bytes), else the
// single-byte page of the first language that names one, else 1252.
uint32_t InferSetupCodePage(const TSetupData& data);
// The code page of a language entry's texts: the one its identifier names, else setupCodePage.
uint32_t LanguageCodePage(const TSetupLanguageEntry& language, uint32_t setupCodePage);

// The text in UTF-8. What is not valid in the code page (or the whole text, for a page this
// system does not support) is kept as U+FFFD per character, so a damaged text still shows.
std::string DecodeText(std::string_view ansi, uint32_t codePage);

} // namespace vs
