#include "setupdata/StringLimits.h"

#include "setupdata/RecordLayout.h"

#include <algorithm>
#include <utility>

namespace vs {
namespace {

template <class R>
using TFieldLimit = std::pair<std::string R::*, const TStringLimit*>;

// The fields not named here have limits::General.
template <class R>
struct TLimits;

#define VS_LIMITS(R, ...)                                                                          \
    template <>                                                                                    \
    struct TLimits<R> {                                                                            \
        using T = R;                                                                               \
        static constexpr TFieldLimit<R> List[] = {__VA_ARGS__};                                    \
    }
#define VS_LIMIT(field, limit) TFieldLimit<T>{&T::field, &limits::limit}

VS_LIMITS(TSetupHeader, VS_LIMIT(AppName, LogName), VS_LIMIT(AppId, LogName), VS_LIMIT(DefaultDirName, Folder),
          VS_LIMIT(DefaultGroupName, Folder), VS_LIMIT(SliceBaseName, SliceName), VS_LIMIT(LicenseText, LongText),
          VS_LIMIT(InfoBeforeText, LongText), VS_LIMIT(InfoAfterText, LongText),
          VS_LIMIT(UninstallFilesDir, UninstallFolder), VS_LIMIT(UninstallDisplayIcon, Path),
          VS_LIMIT(CompiledCodeText, LongText));
VS_LIMITS(TSetupLanguageEntry, VS_LIMIT(DialogFontName, FontFace), VS_LIMIT(TitleFontName, FontFace),
          VS_LIMIT(WelcomeFontName, FontFace), VS_LIMIT(NoticeFontName, FontFace),
          VS_LIMIT(MessagesData, LongText), VS_LIMIT(LicenseText, LongText), VS_LIMIT(InfoBeforeText, LongText),
          VS_LIMIT(InfoAfterText, LongText));
VS_LIMITS(TDirEntry, VS_LIMIT(DirName, Folder));
VS_LIMITS(TFileEntry, VS_LIMIT(SourceFilename, Path), VS_LIMIT(DestName, Path),
          VS_LIMIT(InstallFontName, RegistryValueName));
VS_LIMITS(TIconEntry, VS_LIMIT(IconName, ShortcutName), VS_LIMIT(Filename, Path), VS_LIMIT(WorkingDir, Path),
          VS_LIMIT(IconFilename, Path));
VS_LIMITS(TIniEntry, VS_LIMIT(Filename, Path));
VS_LIMITS(TRegistryEntry, VS_LIMIT(Subkey, RegistryKey), VS_LIMIT(ValueName, RegistryValueName));
VS_LIMITS(TDeleteEntry, VS_LIMIT(Name, Path));
VS_LIMITS(TRunEntry, VS_LIMIT(Name, Path), VS_LIMIT(WorkingDir, Path));

#undef VS_LIMIT
#undef VS_LIMITS

template <class R>
constexpr bool HasLimits = requires { TLimits<R>::List; };

} // namespace

template <class R>
const TStringLimit& StringLimitOf(const R& rec, const std::string& field) {
    if constexpr (HasLimits<R>) {
        for (const auto& [member, limit] : TLimits<R>::List)
            if (&(rec.*member) == &field) return *limit;
    }
    return limits::General;
}

template const TStringLimit& StringLimitOf(const TSetupHeader&, const std::string&);
template const TStringLimit& StringLimitOf(const TSetupLanguageEntry&, const std::string&);
template const TStringLimit& StringLimitOf(const TSetupTypeEntry&, const std::string&);
template const TStringLimit& StringLimitOf(const TComponentEntry&, const std::string&);
template const TStringLimit& StringLimitOf(const TTaskEntry&, const std::string&);
template const TStringLimit& StringLimitOf(const TDirEntry&, const std::string&);
template const TStringLimit& StringLimitOf(const TFileEntry&, const std::string&);
template const TStringLimit& StringLimitOf(const TFileLocationEntry&, const std::string&);
template const TStringLimit& StringLimitOf(const TIconEntry&, const std::string&);
template const TStringLimit& StringLimitOf(const TIniEntry&, const std::string&);
template const TStringLimit& StringLimitOf(const TRegistryEntry&, const std::string&);
template const TStringLimit& StringLimitOf(const TDeleteEntry&, const std::string&);
template const TStringLimit& StringLimitOf(const TRunEntry&, const std::string&);

namespace {

std::string Breach(const TStringLimit& limit, uint64_t length, const char* unit) {
    return std::to_string(length) + unit + ", more than the limit of " + std::to_string(limit.MaxBytes) + " (" +
           std::string(limit.Why) + ")";
}

size_t LongestStep(std::string_view s) {
    size_t longest = 0;
    for (size_t start = 0;;) {
        size_t end = s.find('\\', start);
        longest = std::max(longest, (end == std::string_view::npos ? s.size() : end) - start);
        if (end == std::string_view::npos) return longest;
        start = end + 1;
    }
}

} // namespace

std::optional<std::string> StoredLengthBreach(const TStringLimit& limit, uint64_t length) {
    // A key path's steps together still keep the general bound.
    const TStringLimit& whole = limit.PerStep ? limits::General : limit;
    if (whole.MaxBytes == 0 || length <= whole.MaxBytes) return std::nullopt;
    return Breach(whole, length, " bytes");
}

std::optional<std::string> StringLimitBreach(const TStringLimit& limit, std::string_view s) {
    if (auto breach = StoredLengthBreach(limit, s.size())) return breach;
    if (!limit.PerStep) return std::nullopt;
    size_t longest = LongestStep(s);
    if (longest <= limit.MaxBytes) return std::nullopt;
    return Breach(limit, longest, " bytes in one key name");
}

namespace {

template <class R>
std::optional<std::string> RecordBreach(const R& rec, const std::string& what) {
    std::optional<std::string> found;
    ForEachString(rec, [&](const std::string& s) {
        if (found) return;
        if (auto breach = StringLimitBreach(StringLimitOf(rec, s), s))
            found = what + ": " + StringFieldName(rec, s) + " is " + *breach;
    });
    return found;
}

template <class R>
std::optional<std::string> ListBreach(const std::vector<R>& list, const char* kind) {
    for (size_t i = 0; i < list.size(); ++i)
        if (auto breach = RecordBreach(list[i], std::string(kind) + " entry " + std::to_string(i))) return breach;
    return std::nullopt;
}

} // namespace

std::optional<std::string> FindStringLimitBreach(const TSetupData& data) {
    const TSetupEntries& e = data.Entries;
    for (auto breach : {RecordBreach(data.Header, "setup header"), ListBreach(e.Languages, "language"),
                        ListBreach(e.Types, "setup type"), ListBreach(e.Components, "component"),
                        ListBreach(e.Tasks, "task"), ListBreach(e.Dirs, "directory"), ListBreach(e.Files, "file"),
                        ListBreach(e.Icons, "shortcut"), ListBreach(e.Ini, "INI"), ListBreach(e.Registry, "registry"),
                        ListBreach(e.InstallDelete, "install-delete"), ListBreach(e.UninstallDelete, "uninstall-delete"),
                        ListBreach(e.Run, "run"), ListBreach(e.UninstallRun, "uninstall-run")})
        if (breach) return breach;
    return std::nullopt;
}

} // namespace vs
