#include "wizard/PageChecks.h"

#include <windows.h>

#include "setupdata/Msgs.h"
#include "system/PathFunc.h"
#include "ui/MsgBox.h"
#include "wizard/WizardText.h"

namespace vs::wizard {
namespace {

constexpr std::string_view kBadNameChars = "/:*?\"<>|";

} // namespace

void PageErrorBox(const std::string& text) { ui::MsgBox(text, "", mbError, MB_OK); }

bool PageQuestion(const std::string& text, TSetupMessageID caption, bool defaultNo) {
    return ui::MsgBox(text, SetupMessage(caption), mbConfirmation, MB_YESNO | (defaultNo ? MB_DEFBUTTON2 : 0)) ==
           IDYES;
}

std::string ReduceDoubledBackslashes(const std::string& s, size_t from) {
    const TLeadBytes& lead = SystemLeadBytes();
    from = std::min(from, s.size());
    std::string out = s.substr(0, from);
    bool afterBackslash = false;
    for (size_t i = from; i < s.size();) {
        size_t n = PathCharLength(s, i + 1, lead);
        bool backslash = n == 1 && s[i] == '\\';
        if (!(backslash && afterBackslash)) out.append(s, i, n);
        afterBackslash = backslash;
        i += n;
    }
    return out;
}

bool HasBadNameChar(const std::string& s, size_t from) {
    const TLeadBytes& lead = SystemLeadBytes();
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

std::optional<uint64_t> FreeSpaceOnDrive(const std::string& drive) {
    using TGetDiskFreeSpaceEx = BOOL(WINAPI*)(LPCSTR, PULARGE_INTEGER, PULARGE_INTEGER, PULARGE_INTEGER);
    // Windows 95 before OSR2 lacks the Ex function; its sizes stop at 2 GB.
    static const auto ex = reinterpret_cast<TGetDiskFreeSpaceEx>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("kernel32.dll"), "GetDiskFreeSpaceExA")));
    UINT previous = SetErrorMode(SEM_FAILCRITICALERRORS);
    std::optional<uint64_t> result;
    if (ex) {
        ULARGE_INTEGER available, total, free;
        if (ex(drive.c_str(), &available, &total, &free)) result = available.QuadPart;
    } else {
        DWORD sectorsPerCluster, bytesPerSector, freeClusters, clusters;
        if (GetDiskFreeSpaceA(drive.c_str(), &sectorsPerCluster, &bytesPerSector, &freeClusters, &clusters))
            result = uint64_t{sectorsPerCluster} * bytesPerSector * freeClusters;
    }
    SetErrorMode(previous);
    return result;
}

bool ConfirmDiskSpace(const std::string& drive, uint64_t needed) {
    std::optional<uint64_t> free = FreeSpaceOnDrive(drive);
    if (!free || *free >= needed) return true;
    return PageQuestion(FmtSetupMessage(msgDiskSpaceWarning, {SizeInKB(needed), SizeInKB(*free)}),
                        msgDiskSpaceWarningTitle, true);
}

} // namespace vs::wizard
