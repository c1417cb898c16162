// How long each stored string of the setup data may be. Names and paths are bounded by what
// Windows takes where setup uses them, everything else by 64 KiB; long texts (license and info
// texts, messages, the compiled script) by nothing but the block that holds them. The compiler
// refuses a project that breaks a limit, the reader refuses setup data that does, so no value
// reaches Windows longer than it can take.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "setupdata/Struct.h"
#include "system/Exceptions.h"

namespace vs {

struct TStringLimit {
    uint32_t MaxBytes;    // 0: none
    bool PerStep;         // the limit holds for each backslash-separated step (registry key names)
    std::string_view Why; // what sets it, for messages: "MAX_PATH, 259 characters"
};

namespace limits {
inline constexpr TStringLimit General{65536, false, "64 KiB, the most a name or setting of a setup may hold"};
inline constexpr TStringLimit LongText{0, false, "none"};
inline constexpr TStringLimit LogName{127, false, "the uninstall log keeps 127 characters of it"};
inline constexpr TStringLimit Folder{248, false, "MAX_PATH less room for an 8.3 file name, the longest folder Windows creates"};
inline constexpr TStringLimit UninstallFolder{246, false, "room for \"\\unins000.exe\" within MAX_PATH, 259 characters"};
inline constexpr TStringLimit Path{259, false, "MAX_PATH, 259 characters"};
inline constexpr TStringLimit ShortcutName{255, false, "room for \".lnk\" within MAX_PATH, 259 characters"};
inline constexpr TStringLimit SliceName{240, false, "room for \"-N.bin\" within a file name of 255 characters"};
inline constexpr TStringLimit RegistryKey{255, true, "the registry's 255 characters for each key name"};
inline constexpr TStringLimit RegistryValueName{255, false, "the registry's 255 characters for a value name on Windows 9x"};
inline constexpr TStringLimit FontFace{31, false, "LF_FACESIZE, 31 characters for a font's name"};
} // namespace limits

// The limit of a string field of a record, given as the field itself (a member of rec).
template <class R>
const TStringLimit& StringLimitOf(const R& rec, const std::string& field);

// "N bytes, more than the limit of M (why)" when s breaks the limit; nothing when it keeps it.
std::optional<std::string> StringLimitBreach(const TStringLimit& limit, std::string_view s);
// The same for a stored length, before the text is read (per-step limits are judged on the text).
std::optional<std::string> StoredLengthBreach(const TStringLimit& limit, uint64_t length);

// The first string of the records that breaks its limit, as "file entry 2: DestName is ...".
std::optional<std::string> FindStringLimitBreach(const TSetupData& data);

// Setup data whose string breaks its limit: as damaged as a failed checksum for the user, who can
// do nothing about it; the text names the record, field and limit.
class ESetupDataLimit : public Exception {
public:
    using Exception::Exception;
};

} // namespace vs
