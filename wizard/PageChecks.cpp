/*
 * Holds the helpers for checking what the user typed and for asking about it. The string functions
 * walk text by whole characters where a double-byte trail byte could pass for a backslash or a
 * forbidden sign. ConfirmDiskSpace ties the rest together: it takes a root such as DriveRoot
 * builds, gets the free bytes from FreeSpaceOnDrive and puts the question through PageQuestion.
 */
#include "wizard/PageChecks.h"

#include <windows.h>

#include <algorithm>
#include <cctype>

#include "setupdata/Msgs.h"
#include "system/CmnFunc2.h"
#include "system/PathFunc.h"
#include "ui/MsgBox.h"
#include "wizard/WizardText.h"

namespace vs::wizard {
namespace {

constexpr std::string_view kBadNameChars = "/:*?\"<>|";

} // namespace

bool SameName(const std::string& a, const std::string& b) {
    // Names of different length are unequal because both ends are given to std::equal. The
    // characters are taken as unsigned char since std::tolower is undefined for negative values
    // other than EOF.
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](unsigned char x, unsigned char y) {
        return std::tolower(x) == std::tolower(y);
    });
}

bool ContainsName(const std::vector<std::string>& names, const std::string& name) {
    return std::any_of(names.begin(), names.end(), [&](const std::string& n) { return SameName(n, name); });
}

void PageErrorBox(const std::string& text) { ui::MsgBox(text, "", mbError, MB_OK); }

bool PageQuestion(const std::string& text, TSetupMessageID caption, bool defaultNo) {
    return ui::MsgBox(text, SetupMessage(caption), mbConfirmation, MB_YESNO | (defaultNo ? MB_DEFBUTTON2 : 0)) ==
           IDYES;
}

std::string ReduceDoubledBackslashes(const std::string& s, size_t from) {
    const TLeadBytes& lead = SystemLeadBytes();
    // Without this limit substr would throw for a start beyond the end of the string.
    from = std::min(from, s.size());
    std::string out = s.substr(0, from);
    bool afterBackslash = false;
    for (size_t i = from; i < s.size();) {
        size_t n = PathCharLength(s, i + 1, lead);
        bool backslash = n == 1 && s[i] == '\\';
        // A dropped backslash still counts as the previous one, so a run of three shrinks to one.
        // The flag starts out false, so a backslash right at the start position is kept even if
        // the kept prefix ends in one.
        if (!(backslash && afterBackslash)) out.append(s, i, n);
        afterBackslash = backslash;
        i += n;
    }
    return out;
}

bool HasBadNameChar(const std::string& s, size_t from) {
    const TLeadBytes& lead = SystemLeadBytes();
    // The walk begins at 0 even when from is larger, because only a scan from the start knows
    // which bytes are trail bytes.
    for (size_t i = 0; i < s.size(); i += PathCharLength(s, i + 1, lead))
        if (i >= from && kBadNameChars.find(s[i]) != std::string_view::npos) return true;
    return false;
}

std::string BadNameCharsText() {
    std::string text;
    for (char c : kBadNameChars) {
        if (!text.empty()) text += ' ';
        text += c;
    }
    return text;
}

bool IsNetworkPath(const std::string& s) { return s.size() >= 2 && s[0] == '\\' && s[1] == '\\'; }

std::string DriveRoot(const std::string& s, bool network) {
    if (!network) return AddBackslash(s.substr(0, 2));
    // For \\srv\share\dir the first search finds the backslash at 5 and the second the one at 11,
    // which gives \\srv\share\. If no second one follows, the whole string is the root.
    size_t server = s.find('\\', 2);
    if (server == std::string::npos) return AddBackslash(s);
    return AddBackslash(s.substr(0, s.find('\\', server + 1)));
}

std::optional<uint64_t> FreeSpaceOnDrive(const std::string& drive) {
    using TGetDiskFreeSpaceEx = BOOL(WINAPI*)(LPCSTR, PULARGE_INTEGER, PULARGE_INTEGER, PULARGE_INTEGER);
    // Windows 95 before OSR2 lacks the Ex function; its sizes stop at 2 GB.
    static const auto ex = reinterpret_cast<TGetDiskFreeSpaceEx>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("kernel32.dll"), "GetDiskFreeSpaceExA")));
    // Keeps Windows from showing its own error box for a drive without a disk; the former mode is
    // put back before returning.
    UINT previous = SetErrorMode(SEM_FAILCRITICALERRORS);
    std::optional<uint64_t> result;
    if (ex) {
        ULARGE_INTEGER available, total, free;
        if (ex(drive.c_str(), &available, &total, &free)) result = available.QuadPart;
    } else {
        DWORD sectorsPerCluster, bytesPerSector, freeClusters, clusters;
        // The product is formed in 64 bits: 64 sectors of 512 bytes times 200000 free clusters is
        // 6553600000, too much for a DWORD.
        if (GetDiskFreeSpaceA(drive.c_str(), &sectorsPerCluster, &bytesPerSector, &freeClusters, &clusters))
            result = uint64_t{sectorsPerCluster} * bytesPerSector * freeClusters;
    }
    SetErrorMode(previous);
    return result;
}

bool ConfirmDiskSpace(const std::string& drive, uint64_t needed) {
    std::optional<uint64_t> free = FreeSpaceOnDrive(drive);
    // An unknown amount of free space counts as enough, so the user is not asked about a figure
    // that cannot be given.
    if (!free || *free >= needed) return true;
    return PageQuestion(FmtSetupMessage(msgDiskSpaceWarning, {SizeInKB(needed), SizeInKB(*free)}),
                        msgDiskSpaceWarningTitle, true);
}

} // namespace vs::wizard
