#include "wizard/FolderValueCheck.h"

#include "setupdata/Msgs.h"
#include "system/CmnFunc2.h"
#include "system/CmnFunc2Win32.h"
#include "wizard/PageChecks.h"

namespace vs::wizard {
namespace {

// The longest folder Windows creates (MAX_PATH less room for an 8.3 file name).
constexpr size_t MaxDirLength = 248;

bool WellFormed(const std::string& s, bool network, bool allowRoot) {
    if (network) return s.find('\\', 2) != std::string::npos;
    if (s.size() < (allowRoot ? 3u : 4u)) return false;
    char letter = static_cast<char>(s[0] & ~0x20);
    return letter >= 'A' && letter <= 'Z' && s[1] == ':' && s[2] == '\\';
}

// A "." or ".." step would make the folder another one than it reads (C:\App\..\..\Windows).
bool HasDotStep(const std::string& s) {
    size_t start = 0;
    for (;;) {
        size_t end = s.find('\\', start);
        std::string step = s.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (step == "." || step == "..") return true;
        if (end == std::string::npos) return false;
        start = end + 1;
    }
}

} // namespace

std::optional<std::string> CheckDirValue(std::string& dir, const TSetupHeader& header) {
    std::string s = TrimCtl(dir);
    dir = s;
    const bool network = IsNetworkPath(s);
    if (network && !header.Options.Contains(hoAllowUNCPath)) return SetupMessage(msgToUNCPathname);
    s = RemoveBackslashUnlessRoot(ReduceDoubledBackslashes(s, network ? 2 : 0));
    dir = s;
    if (!WellFormed(s, network, header.Options.Contains(hoAllowRootDirectory)) || HasDotStep(s) ||
        s.size() > MaxDirLength)
        return SetupMessage(msgInvalidPath);
    if (HasBadNameChar(s, 2)) return FmtSetupMessage1(msgBadDirName32, BadNameCharsText());
    if (!DirExists(DriveRoot(s, network))) return SetupMessage(msgInvalidDrive);
    return std::nullopt;
}

std::optional<std::string> CheckGroupValue(std::string& group) {
    std::string s = ReduceDoubledBackslashes(TrimCtl(group));
    if (!s.empty() && s[0] == '\\') s.erase(0, 1);
    s = RemoveBackslash(s);
    group = s;
    if (s.empty()) return SetupMessage(msgMustEnterGroupName);
    if (HasBadNameChar(s, 0)) return FmtSetupMessage1(msgBadGroupName, BadNameCharsText());
    if (HasDotStep(s) || s.size() > MaxDirLength) return SetupMessage(msgInvalidPath);
    return std::nullopt;
}

} // namespace vs::wizard
