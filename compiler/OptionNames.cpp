#include "compiler/OptionNames.h"

namespace vs {

namespace {

constexpr TNamedValue HeaderOptionList[] = {
    {"uninstallable", 1, "Writes an uninstall log and the uninstaller's files (on by default)."},
    {"create-app-dir", 2,
     "Creates and uses the application folder; without it the folder page is skipped (on by default)."},
    {"disable-dir-page", 3, "Skips the page that asks for the application folder."},
    {"disable-program-group-page", 4, "Skips the page that asks for the Start menu folder."},
    {"allow-no-icons", 5, "Offers a check box for creating no Start menu folder (/NoIcons checks it)."},
    {"always-restart", 6, "Restarts Windows after the installation."},
    {"always-use-personal-group", 7, "Puts {group} under the user's Programs folder, even for administrators."},
    {"window-visible", 8, "Shows the full-screen background window behind the wizard."},
    {"window-show-caption", 9, "Gives the background window a caption."},
    {"window-resizable", 10, "Gives the captioned background window a sizeable border."},
    {"window-start-maximized", 11, "Starts the background window maximised."},
    {"enable-dir-doesnt-exist-warning", 12, "Asks before using an application folder that does not exist yet."},
    {"disable-append-dir", 13,
     "Choosing a folder in the folder list does not append the default folder's last name."},
    {"allow-root-directory", 15, "Accepts a drive root such as C:\\ as the application folder."},
    {"disable-finished-page", 16, "Skips the finished page when no restart is needed."},
    {"changes-associations", 17, "Tells the shell that file associations changed, after installing and uninstalling."},
    {"create-uninstall-reg-key", 18,
     "Registers the application in the system's list of installed software (on by default)."},
    {"use-previous-app-dir", 19, "Proposes the previous installation's folder (on by default)."},
    {"back-color-horizontal", 20, "Runs the background gradient from left to right instead of top to bottom."},
    {"use-previous-group", 21, "Proposes the previous installation's Start menu folder (on by default)."},
    {"update-uninstall-log-app-name", 22,
     "An uninstall log that is appended to takes the new application name (on by default)."},
    {"use-previous-setup-type", 23,
     "Preselects the previous installation's setup type and components (on by default)."},
    {"disable-ready-memo", 24, "The ready page shows no summary of the choices."},
    {"always-show-components-list", 25, "The components list can be changed for every setup type, not only custom."},
    {"flat-components-list", 26, "Draws the components list flat."},
    {"show-component-sizes", 27, "Shows each component's size in the components list."},
    {"use-previous-tasks", 28, "Preselects the previous installation's tasks (on by default)."},
    {"disable-ready-page", 29, "Skips the ready page."},
    {"always-show-dir-on-ready-page", 30, "The ready summary names the folder even when its page was skipped."},
    {"always-show-group-on-ready-page", 31,
     "The ready summary names the Start menu folder even when its page was skipped."},
    {"allow-unc-path", 33, "Accepts a network path (\\\\server\\share) as the application folder."},
    {"user-info-page", 34, "Shows the page asking for the user's name and organisation."},
    {"use-previous-user-info", 35, "Proposes the previous installation's user name and organisation (on by default)."},
    {"uninstaller-flag", 36, "Marks the uninstall log with an extra flag for the uninstaller; nothing else."},
    {"restart-if-needed-by-run", 37,
     "A file replacement queued by a program of [[run]] makes a restart necessary (on by default)."},
    {"show-tasks-tree-lines", 38, "Draws tree lines in the tasks list."},
    {"allow-cancel-during-install", 39, "The user may cancel while files are copied (on by default)."},
};
constexpr TNamedValue TypeOptionList[] = {{"custom", 0, "The custom type: the user picks the components."}};
constexpr TNamedValue ComponentOptionList[] = {
    {"fixed", 0, "Cannot be deselected."},
    {"restart", 1, "Selecting it makes a restart necessary."},
    {"no-deselect-warning", 2, "Not named in the warning about components the previous installation had."},
    {"exclusive", 3, "Shown as a radio button among its siblings."},
};
constexpr TNamedValue TaskOptionList[] = {
    {"exclusive", 0, "Shown as a radio button among its siblings."},
    {"unchecked", 1, "Initially unchecked."},
    {"restart", 2, "Selecting it makes a restart necessary."},
    {"checked-once", 3, "Unchecked when an earlier installation had it checked."},
};
constexpr TNamedValue DirOptionList[] = {
    {"never-uninstall", 0, "The uninstaller leaves the folder."},
    {"delete-after-install", 1, "The folder is removed at the end of the installation (if empty)."},
    {"always-uninstall", 2, "The uninstaller removes the folder even if it existed before (when empty)."},
    {"32bit", 3, "On 64-bit Windows the folder is made on the 32-bit side, also in 64-bit mode."},
    {"64bit", 4, "On 64-bit Windows the folder is made on the 64-bit side (file system redirection off), also "
                 "outside 64-bit mode."},
};
constexpr TNamedValue FileOptionList[] = {
    {"confirm-overwrite", 0, "Asks before replacing an existing file."},
    {"never-uninstall", 1, "The uninstaller leaves the file."},
    {"restart-replace", 2, "A file in use is replaced when Windows restarts."},
    {"delete-after-install", 3, "The file is deleted at the end of the installation."},
    {"register-server", 4, "Registers the file as a COM server (DllRegisterServer)."},
    {"register-type-lib", 5, "Registers the file as a type library."},
    {"shared-file", 6, "Keeps the file's shared-use count; the uninstaller removes it when the count reaches 0."},
    {"compare-time-stamp", 7, "Time stamps decide when version information does not."},
    {"skip-if-source-doesnt-exist", 9, "A missing external source file is no error."},
    {"overwrite-read-only", 10, "Replaces a read-only file without asking."},
    {"replace-same-version", 11, "Replaces a file of the same version."},
    {"only-if-dest-file-exists", 13, "Installs the file only over an existing one."},
    {"no-reg-error", 14, "Registration errors are not reported."},
    {"unins-restart-delete", 15, "The uninstaller deletes the file at the next restart when it is in use."},
    {"only-if-doesnt-exist", 16, "Installs the file only when none exists at the destination."},
    {"ignore-version", 17, "Replaces the file whatever the versions."},
    {"prompt-if-older", 18, "Asks before replacing a newer file with an older one."},
    {"dont-copy", 19, "Not installed by the installation; the script can extract it."},
    {"unins-remove-read-only", 20, "The uninstaller clears the read-only attribute before deleting."},
    {"32bit", 21, "On 64-bit Windows the file goes to the 32-bit side ({sys} is SysWOW64), also in 64-bit mode."},
    {"64bit", 22, "On 64-bit Windows the file goes to the 64-bit side (file system redirection off, {sys} is "
                  "System32; its shared count in the 64-bit registry), also outside 64-bit mode."},
};
constexpr TNamedValue IconOptionList[] = {
    {"never-uninstall", 0, "The uninstaller leaves the shortcut."},
    {"create-only-if-file-exists", 1, "Created only when its target exists."},
    {"use-app-paths", 2, "The target is looked up in the registry's application paths."},
};
constexpr TNamedValue IniOptionList[] = {
    {"create-key-if-doesnt-exist", 0, "Writes the value only when the key does not exist yet."},
    {"unins-delete-entry", 1, "The uninstaller deletes the key."},
    {"unins-delete-section", 2, "The uninstaller deletes the whole section."},
    {"unins-delete-section-if-empty", 3, "The uninstaller deletes the section when nothing is left in it."},
    {"32bit", 5, "On 64-bit Windows the INI file is reached on the 32-bit side, also in 64-bit mode."},
    {"64bit", 6, "On 64-bit Windows the INI file is reached on the 64-bit side (file system redirection off)."},
};
constexpr TNamedValue RegistryOptionList[] = {
    {"create-value-if-doesnt-exist", 0, "Writes the value only when it does not exist yet."},
    {"unins-delete-value", 1, "The uninstaller deletes the value."},
    {"unins-clear-value", 2, "The uninstaller empties the value."},
    {"unins-delete-key", 3, "The uninstaller deletes the key with everything in it."},
    {"unins-delete-key-if-empty", 4, "The uninstaller deletes the key when nothing is left in it."},
    {"preserve-string-type", 5, "Keeps the type of an existing string value (string or expand-string)."},
    {"delete-key", 6, "Deletes the key before writing."},
    {"delete-value", 7, "Deletes the value before writing."},
    {"no-error", 8, "Failures are not reported."},
    {"dont-create-key", 9, "Writes nothing when the key does not exist."},
    {"32bit", 10, "On 64-bit Windows the 32-bit view of the registry, also in 64-bit mode (as root HKLM32 does)."},
    {"64bit", 11, "On 64-bit Windows the 64-bit view of the registry, also outside 64-bit mode (as HKLM64 does)."},
};
constexpr TNamedValue RunOptionList[] = {
    {"shell-exec", 0, "Opens the file through the shell (a document, not only a program)."},
    {"skip-if-doesnt-exist", 1, "A missing file is no error."},
    {"post-install", 2, "Offered as a check box on the finished page instead of run during installation."},
    {"unchecked", 3, "Offered unchecked on the finished page."},
    {"skip-if-silent", 4, "Not run in a silent installation."},
    {"skip-if-not-silent", 5, "Run only in a silent installation."},
    {"hide-wizard", 6, "The wizard is hidden while the program runs."},
    {"64bit", 7, "On 64-bit Windows the program is found with file system redirection off (a 64-bit program in "
                 "{sys}), also outside 64-bit mode; in 64-bit mode that is the default."},
};

constexpr TNamedValue InstallModeList[] = {
    {"normal", 0, "The wizard is shown."},
    {"silent", 1, "Only the progress is shown."},
    {"very-silent", 2, "Nothing is shown."},
};
constexpr TNamedValue UninstallLogModeList[] = {
    {"append", 0, "Adds to the uninstall log of an earlier installation of the same app_id."},
    {"new", 1, "Always writes a new uninstall log (and uninstaller)."},
    {"overwrite", 2, "Replaces the earlier installation's uninstall log."},
};
constexpr TNamedValue DirExistsWarningList[] = {
    {"auto", 0, "Warns when the folder exists and is not the previous installation's."},
    {"no", 1, "Never warns."},
    {"yes", 2, "Always warns when the folder exists."},
};
constexpr TNamedValue PrivilegesRequiredList[] = {
    {"none", 0, "Any user may install."},
    {"power-user", 1, "A power user or an administrator."},
    {"admin", 2, "An administrator."},
};
constexpr TNamedValue ShowLanguageDialogList[] = {
    {"yes", 0, "Asks for the language when there is more than one."},
    {"no", 1, "Takes the detected language without asking."},
    {"auto", 2, "Asks only when no language matches the system's."},
};
constexpr TNamedValue LanguageDetectionMethodList[] = {
    {"ui-language", 0, "The language of Windows' user interface."},
    {"locale", 1, "The user's locale."},
    {"none", 2, "The first language."},
};
constexpr TNamedValue TypePredefinedList[] = {
    {"full", 1, "Full installation, named by the language's message."},
    {"compact", 2, "Compact installation, named by the language's message."},
    {"custom", 3, "Custom installation (the custom type), named by the language's message."},
};
// FILE_ATTRIBUTE_ values.
constexpr TNamedValue AttributeList[] = {
    {"read-only", 0x01, "Read-only."},
    {"hidden", 0x02, "Hidden."},
    {"system", 0x04, "System."},
    {"archive", 0x20, "Archive."},
};
// SW_ values.
constexpr TNamedValue ShowCmdList[] = {
    {"normal", 1, "A normal window."},
    {"minimized", 7, "Minimised."},
    {"maximized", 3, "Maximised."},
    {"hidden", 0, "No window shown."},
};
constexpr TNamedValue CloseOnExitList[] = {
    {"default", 0, "Leaves the MS-DOS program's own setting."},
    {"yes", 1, "The MS-DOS window closes when the program ends."},
    {"no", 2, "The MS-DOS window stays open."},
};
constexpr TNamedValue RegistryTypeList[] = {
    {"none", 0, "No value is written (the key is created)."},
    {"string", 1, "REG_SZ; value_data is a string."},
    {"expand-string", 2, "REG_EXPAND_SZ; value_data is a string with %VARIABLES%."},
    {"dword", 3, "REG_DWORD; value_data is an integer."},
    {"binary", 4, "REG_BINARY; value_data is hex bytes such as \"01 02 ff\"."},
    {"multi-string", 5, "REG_MULTI_SZ; value_data is an array of strings."},
};
constexpr TNamedValue DeleteTypeList[] = {
    {"files", 0, "The matching files."},
    {"files-and-dirs", 1, "The matching files and folders, with everything in them."},
    {"dir-if-empty", 2, "The folder, when it is empty."},
};
constexpr TNamedValue RunWaitList[] = {
    {"until-terminated", 0, "Waits until the program ends."},
    {"no-wait", 1, "Does not wait."},
    {"until-idle", 2, "Waits until the program waits for input."},
};
constexpr TNamedValue AccountList[] = {
    {"everyone", 0, "Everyone."},
    {"authenticated-users", 1, "Authenticated users."},
    {"users", 2, "The Users group."},
};

} // namespace

namespace names {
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

uint64_t DefaultHeaderOptions()
{
    uint64_t o = 0;
    for (unsigned bit : {1u, 2u, 18u, 19u, 21u, 22u, 23u, 28u, 35u, 37u, 39u})
        o |= uint64_t(1) << bit;
    return o;
}

} // namespace vs
