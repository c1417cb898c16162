/*
 * Maps the words of a project file to the numbers kept in setup records, one table for each option
 * set or enumeration. The tables are private to this file and reach readers as spans, which carry
 * the length along. In the option tables a number is a bit position; in the enumerations it is the
 * value itself. The words may be changed as far as project files allow, but a changed number
 * alters the meaning of the stored data.
 */
#include "compiler/OptionNames.h"

namespace vs {

namespace {

// The positions 0, 14 and 32 have no name here, so a bit number cannot be derived from a row's
// place in the table. Positions above 31 need a 64-bit mask.
constexpr TNamedValue HeaderOptionList[] = {
    {"uninstallable", 1}, {"create-app-dir", 2}, {"disable-dir-page", 3}, {"disable-program-group-page", 4},
    {"allow-no-icons", 5}, {"always-restart", 6}, {"always-use-personal-group", 7}, {"window-visible", 8},
    {"window-show-caption", 9}, {"window-resizable", 10}, {"window-start-maximized", 11},
    {"enable-dir-doesnt-exist-warning", 12}, {"disable-append-dir", 13}, {"allow-root-directory", 15},
    {"disable-finished-page", 16}, {"changes-associations", 17}, {"create-uninstall-reg-key", 18},
    {"use-previous-app-dir", 19}, {"back-color-horizontal", 20}, {"use-previous-group", 21},
    {"update-uninstall-log-app-name", 22}, {"use-previous-setup-type", 23}, {"disable-ready-memo", 24},
    {"always-show-components-list", 25}, {"flat-components-list", 26}, {"show-component-sizes", 27},
    {"use-previous-tasks", 28}, {"disable-ready-page", 29}, {"always-show-dir-on-ready-page", 30},
    {"always-show-group-on-ready-page", 31}, {"allow-unc-path", 33}, {"user-info-page", 34},
    {"use-previous-user-info", 35}, {"uninstaller-flag", 36}, {"restart-if-needed-by-run", 37},
    {"show-tasks-tree-lines", 38}, {"allow-cancel-during-install", 39},
};
constexpr TNamedValue TypeOptionList[] = {{"custom", 0}};
// Bit numbers belong to their own table, even where words recur: "exclusive" is bit 3 for
// components but bit 0 for tasks, and "restart" is bit 1 here but bit 2 there.
constexpr TNamedValue ComponentOptionList[] = {
    {"fixed", 0}, {"restart", 1}, {"no-deselect-warning", 2}, {"exclusive", 3}};
constexpr TNamedValue TaskOptionList[] = {{"exclusive", 0}, {"unchecked", 1}, {"restart", 2}, {"checked-once", 3}};
constexpr TNamedValue DirOptionList[] = {
    {"never-uninstall", 0}, {"delete-after-install", 1}, {"always-uninstall", 2}};
// Bits 8 and 12 are unnamed, so the rows after each gap must keep their explicit numbers.
constexpr TNamedValue FileOptionList[] = {
    {"confirm-overwrite", 0}, {"never-uninstall", 1}, {"restart-replace", 2}, {"delete-after-install", 3},
    {"register-server", 4}, {"register-type-lib", 5}, {"shared-file", 6}, {"compare-time-stamp", 7},
    {"skip-if-source-doesnt-exist", 9}, {"overwrite-read-only", 10}, {"replace-same-version", 11},
    {"only-if-dest-file-exists", 13}, {"no-reg-error", 14}, {"unins-restart-delete", 15},
    {"only-if-doesnt-exist", 16}, {"ignore-version", 17}, {"prompt-if-older", 18}, {"dont-copy", 19},
    {"unins-remove-read-only", 20},
};
constexpr TNamedValue IconOptionList[] = {
    {"never-uninstall", 0}, {"create-only-if-file-exists", 1}, {"use-app-paths", 2}};
constexpr TNamedValue IniOptionList[] = {
    {"create-key-if-doesnt-exist", 0}, {"unins-delete-entry", 1}, {"unins-delete-section", 2},
    {"unins-delete-section-if-empty", 3}};
// Positions combine by shifting: "delete-key" (6) with "no-error" (8) gives the mask 0x140.
constexpr TNamedValue RegistryOptionList[] = {
    {"create-value-if-doesnt-exist", 0}, {"unins-delete-value", 1}, {"unins-clear-value", 2},
    {"unins-delete-key", 3}, {"unins-delete-key-if-empty", 4}, {"preserve-string-type", 5},
    {"delete-key", 6}, {"delete-value", 7}, {"no-error", 8}, {"dont-create-key", 9},
};
// "unchecked" is bit 3 here but bit 1 for tasks.
constexpr TNamedValue RunOptionList[] = {
    {"shell-exec", 0}, {"skip-if-doesnt-exist", 1}, {"post-install", 2}, {"unchecked", 3},
    {"skip-if-silent", 4}, {"skip-if-not-silent", 5}, {"hide-wizard", 6},
};

// From here on a number is the stored value, and exactly one word of a table applies at a time.
// The attributes below are the exception: their values are ready-made masks to be joined with
// "or", so read-only and hidden give 0x03, with no shift.
constexpr TNamedValue InstallModeList[] = {{"normal", 0}, {"silent", 1}, {"very-silent", 2}};
constexpr TNamedValue UninstallLogModeList[] = {{"append", 0}, {"new", 1}, {"overwrite", 2}};
constexpr TNamedValue DirExistsWarningList[] = {{"auto", 0}, {"no", 1}, {"yes", 2}};
constexpr TNamedValue PrivilegesRequiredList[] = {{"none", 0}, {"power-user", 1}, {"admin", 2}};
// The same answers have different numbers from table to table: "yes" is 0 here but 2 in
// DirExistsWarningList and 1 in CloseOnExitList. Do not reuse one table for another.
constexpr TNamedValue ShowLanguageDialogList[] = {{"yes", 0}, {"no", 1}, {"auto", 2}};
constexpr TNamedValue LanguageDetectionMethodList[] = {{"ui-language", 0}, {"locale", 1}, {"none", 2}};
// Starts at 1, so a stored 0 matches none of these words.
constexpr TNamedValue TypePredefinedList[] = {{"full", 1}, {"compact", 2}, {"custom", 3}};
// FILE_ATTRIBUTE_ values.
constexpr TNamedValue AttributeList[] = {{"read-only", 0x01}, {"hidden", 0x02}, {"system", 0x04}, {"archive", 0x20}};
// SW_ values.
constexpr TNamedValue ShowCmdList[] = {{"normal", 1}, {"minimized", 7}, {"maximized", 3}, {"hidden", 0}};
constexpr TNamedValue CloseOnExitList[] = {{"default", 0}, {"yes", 1}, {"no", 2}};
constexpr TNamedValue RegistryTypeList[] = {
    {"none", 0}, {"string", 1}, {"expand-string", 2}, {"dword", 3}, {"binary", 4}, {"multi-string", 5}};
constexpr TNamedValue DeleteTypeList[] = {{"files", 0}, {"files-and-dirs", 1}, {"dir-if-empty", 2}};
constexpr TNamedValue RunWaitList[] = {{"until-terminated", 0}, {"no-wait", 1}, {"until-idle", 2}};
constexpr TNamedValue AccountList[] = {{"everyone", 0}, {"authenticated-users", 1}, {"users", 2}};

} // namespace

namespace names {
// A const object is local to its file by default; the extern declarations in the header are what
// let other files link to these. Each span takes its length from its array, so a new row needs no
// change here.
const std::span<const TNamedValue> HeaderOptions(HeaderOptionList), TypeOptions(TypeOptionList),
    ComponentOptions(ComponentOptionList), TaskOptions(TaskOptionList), DirOptions(DirOptionList),
    FileOptions(FileOptionList), IconOptions(IconOptionList), IniOptions(IniOptionList),
    RegistryOptions(RegistryOptionList), RunOptions(RunOptionList);
const std::span<const TNamedValue> InstallMode(InstallModeList), UninstallLogMode(UninstallLogModeList),
    DirExistsWarning(DirExistsWarningList), PrivilegesRequired(PrivilegesRequiredList),
    ShowLanguageDialog(ShowLanguageDialogList), LanguageDetectionMethod(LanguageDetectionMethodList),
    TypePredefined(TypePredefinedList), Attributes(AttributeList), ShowCmd(ShowCmdList),
    CloseOnExit(CloseOnExitList), RegistryType(RegistryTypeList), DeleteType(DeleteTypeList),
    RunWait(RunWaitList), Accounts(AccountList);
} // namespace names

// The numbers must agree with HeaderOptionList: in order they are uninstallable, create-app-dir,
// create-uninstall-reg-key, use-previous-app-dir, use-previous-group,
// update-uninstall-log-app-name, use-previous-setup-type, use-previous-tasks,
// use-previous-user-info, restart-if-needed-by-run and allow-cancel-during-install.
uint64_t DefaultHeaderOptions()
{
    uint64_t o = 0;
    // The 1 is widened before the shift, since bits 35, 37 and 39 lie outside a 32-bit integer.
    // Bits 1 and 2 alone give 6.
    for (unsigned bit : {1u, 2u, 18u, 19u, 21u, 22u, 23u, 28u, 35u, 37u, 39u})
        o |= uint64_t(1) << bit;
    return o;
}

} // namespace vs
