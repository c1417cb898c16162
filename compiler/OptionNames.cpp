#include "compiler/OptionNames.h"

#include "setupdata/Struct.h"

namespace vs {

namespace {

constexpr TNamedValue HeaderOptionList[] = {
    {"uninstallable", hoUninstallable, "Writes an uninstall log and the uninstaller's files (on by default)."},
    {"create-app-dir", hoCreateAppDir,
     "Creates and uses the application folder; without it the folder page is skipped (on by default)."},
    {"disable-dir-page", hoDisableDirPage, "Skips the page that asks for the application folder."},
    {"disable-program-group-page", hoDisableProgramGroupPage, "Skips the page that asks for the Start menu folder."},
    {"allow-no-icons", hoAllowNoIcons, "Offers a check box for creating no Start menu folder (/NoIcons checks it)."},
    {"always-restart", hoAlwaysRestart, "Restarts Windows after the installation."},
    {"always-use-personal-group", hoAlwaysUsePersonalGroup, "Puts {group} under the user's Programs folder, even for administrators."},
    {"window-visible", hoWindowVisible, "Shows the full-screen background window behind the wizard."},
    {"window-show-caption", hoWindowShowCaption, "Gives the background window a caption."},
    {"window-resizable", hoWindowResizable, "Gives the captioned background window a sizeable border."},
    {"window-start-maximized", hoWindowStartMaximized, "Starts the background window maximised."},
    {"enable-dir-doesnt-exist-warning", hoEnableDirDoesntExistWarning, "Asks before using an application folder that does not exist yet."},
    {"disable-append-dir", hoDisableAppendDir,
     "Choosing a folder in the folder list does not append the default folder's last name."},
    {"allow-root-directory", hoAllowRootDirectory, "Accepts a drive root such as C:\\ as the application folder."},
    {"disable-finished-page", hoDisableFinishedPage, "Skips the finished page when no restart is needed."},
    {"changes-associations", hoChangesAssociations, "Tells the shell that file associations changed, after installing and uninstalling."},
    {"create-uninstall-reg-key", hoCreateUninstallRegKey,
     "Registers the application in the system's list of installed software (on by default)."},
    {"use-previous-app-dir", hoUsePreviousAppDir, "Proposes the previous installation's folder (on by default)."},
    {"back-color-horizontal", hoBackColorHorizontal, "Runs the background gradient from left to right instead of top to bottom."},
    {"use-previous-group", hoUsePreviousGroup, "Proposes the previous installation's Start menu folder (on by default)."},
    {"update-uninstall-log-app-name", hoUpdateUninstallLogAppName,
     "An uninstall log that is appended to takes the new application name (on by default)."},
    {"use-previous-setup-type", hoUsePreviousSetupType,
     "Preselects the previous installation's setup type and components (on by default)."},
    {"disable-ready-memo", hoDisableReadyMemo, "The ready page shows no summary of the choices."},
    {"always-show-components-list", hoAlwaysShowComponentsList, "The components list shows for every setup type, not only custom (on by default)."},
    {"flat-components-list", hoFlatComponentsList, "Draws the components list flat."},
    {"show-component-sizes", hoShowComponentSizes, "Shows each component's size in the components list."},
    {"use-previous-tasks", hoUsePreviousTasks, "Preselects the previous installation's tasks (on by default)."},
    {"disable-ready-page", hoDisableReadyPage, "Skips the ready page."},
    {"always-show-dir-on-ready-page", hoAlwaysShowDirOnReadyPage, "The ready summary names the folder even when its page was skipped."},
    {"always-show-group-on-ready-page", hoAlwaysShowGroupOnReadyPage,
     "The ready summary names the Start menu folder even when its page was skipped."},
    {"allow-unc-path", hoAllowUNCPath, "Accepts a network path (\\\\server\\share) as the application folder."},
    {"user-info-page", hoUserInfoPage, "Shows the page asking for the user's name and organisation."},
    {"use-previous-user-info", hoUsePreviousUserInfo, "Proposes the previous installation's user name and organisation (on by default)."},
    {"uninstaller-flag", hoUninstallerFlag, "Marks the uninstall log with an extra flag for the uninstaller; nothing else."},
    {"restart-if-needed-by-run", hoRestartIfNeededByRun,
     "A file replacement queued by a program of [[run]] makes a restart necessary (on by default)."},
    {"show-tasks-tree-lines", hoShowTasksTreeLines, "Draws tree lines in the tasks list."},
    {"allow-cancel-during-install", hoAllowCancelDuringInstall, "The user may cancel while files are copied (on by default)."},
};
constexpr TNamedValue TypeOptionList[] = {{"custom", tyCustom, "The custom type: the user picks the components."}};
constexpr TNamedValue ComponentOptionList[] = {
    {"fixed", coFixed, "Cannot be deselected."},
    {"restart", coRestart, "Selecting it makes a restart necessary."},
    {"no-deselect-warning", coNoDeselectWarning, "Not named in the warning about components the previous installation had."},
    {"exclusive", coExclusive, "Shown as a radio button among its siblings."},
};
constexpr TNamedValue TaskOptionList[] = {
    {"exclusive", toExclusive, "Shown as a radio button among its siblings."},
    {"unchecked", toUnchecked, "Initially unchecked."},
    {"restart", toRestart, "Selecting it makes a restart necessary."},
    {"checked-once", toCheckedOnce, "Unchecked when an earlier installation had it checked."},
};
constexpr TNamedValue DirOptionList[] = {
    {"never-uninstall", doUninsNeverUninstall, "The uninstaller leaves the folder."},
    {"delete-after-install", doDeleteAfterInstall, "The folder is removed at the end of the installation (if empty)."},
    {"always-uninstall", doUninsAlwaysUninstall, "The uninstaller removes the folder even if it existed before (when empty)."},
    {"32bit", do32Bit, "On 64-bit Windows the folder is made on the 32-bit side, also in 64-bit mode."},
    {"64bit", do64Bit, "On 64-bit Windows the folder is made on the 64-bit side (file system redirection off), also "
                       "outside 64-bit mode."},
};
constexpr TNamedValue FileOptionList[] = {
    {"confirm-overwrite", foConfirmOverwrite, "Asks before replacing an existing file."},
    {"never-uninstall", foUninsNeverUninstall, "The uninstaller leaves the file."},
    {"restart-replace", foRestartReplace, "A file in use is replaced when Windows restarts."},
    {"delete-after-install", foDeleteAfterInstall, "The file is deleted at the end of the installation."},
    {"register-server", foRegisterServer, "Registers the file as a COM server (DllRegisterServer)."},
    {"register-type-lib", foRegisterTypeLib, "Registers the file as a type library."},
    {"shared-file", foSharedFile, "Keeps the file's shared-use count; the uninstaller removes it when the count reaches 0."},
    {"compare-time-stamp", foCompareTimeStamp, "Time stamps decide when version information does not."},
    {"skip-if-source-doesnt-exist", foSkipIfSourceDoesntExist, "A missing external source file is no error."},
    {"overwrite-read-only", foOverwriteReadOnly, "Replaces a read-only file without asking."},
    {"replace-same-version", foReplaceSameVersion, "Replaces a file of the same version."},
    {"only-if-dest-file-exists", foOnlyIfDestFileExists, "Installs the file only over an existing one."},
    {"no-reg-error", foNoRegError, "Registration errors are not reported."},
    {"unins-restart-delete", foUninsRestartDelete, "The uninstaller deletes the file at the next restart when it is in use."},
    {"only-if-doesnt-exist", foOnlyIfDoesntExist, "Installs the file only when none exists at the destination."},
    {"ignore-version", foIgnoreVersion, "Replaces the file whatever the versions."},
    {"prompt-if-older", foPromptIfOlder, "Asks before replacing a newer file with an older one."},
    {"dont-copy", foDontCopy, "Not installed by the installation; the script can extract it."},
    {"unins-remove-read-only", foUninsRemoveReadOnly, "The uninstaller clears the read-only attribute before deleting."},
    {"32bit", fo32Bit, "On 64-bit Windows the file goes to the 32-bit side ({sys} is SysWOW64), also in 64-bit mode."},
    {"64bit", fo64Bit, "On 64-bit Windows the file goes to the 64-bit side (file system redirection off, {sys} is "
                       "System32; its shared count in the 64-bit registry), also outside 64-bit mode."},
};
constexpr TNamedValue IconOptionList[] = {
    {"never-uninstall", ioUninsNeverUninstall, "The uninstaller leaves the shortcut."},
    {"create-only-if-file-exists", ioCreateOnlyIfFileExists, "Created only when its target exists."},
    {"use-app-paths", ioUseAppPaths, "The target is looked up in the registry's application paths."},
};
constexpr TNamedValue IniOptionList[] = {
    {"create-key-if-doesnt-exist", inoCreateKeyIfDoesntExist, "Writes the value only when the key does not exist yet."},
    {"unins-delete-entry", inoUninsDeleteEntry, "The uninstaller deletes the key."},
    {"unins-delete-section", inoUninsDeleteSection, "The uninstaller deletes the whole section."},
    {"unins-delete-section-if-empty", inoUninsDeleteSectionIfEmpty, "The uninstaller deletes the section when nothing is left in it."},
    {"32bit", ino32Bit, "On 64-bit Windows the INI file is reached on the 32-bit side, also in 64-bit mode."},
    {"64bit", ino64Bit, "On 64-bit Windows the INI file is reached on the 64-bit side (file system redirection off)."},
};
constexpr TNamedValue RegistryOptionList[] = {
    {"create-value-if-doesnt-exist", roCreateValueIfDoesntExist, "Writes the value only when it does not exist yet."},
    {"unins-delete-value", roUninsDeleteValue, "The uninstaller deletes the value."},
    {"unins-clear-value", roUninsClearValue, "The uninstaller empties the value."},
    {"unins-delete-key", roUninsDeleteEntireKey, "The uninstaller deletes the key with everything in it."},
    {"unins-delete-key-if-empty", roUninsDeleteEntireKeyIfEmpty, "The uninstaller deletes the key when nothing is left in it."},
    {"preserve-string-type", roPreserveStringType, "Keeps the type of an existing string value (string or expand-string)."},
    {"delete-key", roDeleteKey, "Deletes the key before writing."},
    {"delete-value", roDeleteValue, "Deletes the value before writing."},
    {"no-error", roNoError, "Failures are not reported."},
    {"dont-create-key", roDontCreateKey, "Writes nothing when the key does not exist."},
    {"32bit", ro32Bit, "On 64-bit Windows the 32-bit view of the registry, also in 64-bit mode (as root HKLM32 does)."},
    {"64bit", ro64Bit, "On 64-bit Windows the 64-bit view of the registry, also outside 64-bit mode (as HKLM64 does)."},
};
constexpr TNamedValue RunOptionList[] = {
    {"shell-exec", ruShellExec, "Opens the file through the shell (a document, not only a program)."},
    {"skip-if-doesnt-exist", ruSkipIfDoesntExist, "A missing file is no error."},
    {"post-install", ruPostInstall, "Offered as a check box on the finished page instead of run during installation."},
    {"unchecked", ruUnchecked, "Offered unchecked on the finished page."},
    {"skip-if-silent", ruSkipIfSilent, "Not run in a silent installation."},
    {"skip-if-not-silent", ruSkipIfNotSilent, "Run only in a silent installation."},
    {"hide-wizard", ruHideWizard, "The wizard is hidden while the program runs."},
    {"64bit", ru64Bit, "On 64-bit Windows the program is found with file system redirection off (a 64-bit program in "
                       "{sys}), also outside 64-bit mode; in 64-bit mode that is the default."},
};

constexpr TNamedValue InstallModeList[] = {
    {"normal", static_cast<uint32_t>(TSetupInstallMode::Normal), "The wizard is shown."},
    {"silent", static_cast<uint32_t>(TSetupInstallMode::Silent), "Only the progress is shown."},
    {"very-silent", static_cast<uint32_t>(TSetupInstallMode::VerySilent), "Nothing is shown."},
};
constexpr TNamedValue UninstallLogModeList[] = {
    {"append", static_cast<uint32_t>(TSetupUninstallLogMode::Append), "Adds to the uninstall log of an earlier installation of the same app_id."},
    {"new", static_cast<uint32_t>(TSetupUninstallLogMode::New), "Always writes a new uninstall log (and uninstaller)."},
    {"overwrite", static_cast<uint32_t>(TSetupUninstallLogMode::Overwrite), "Replaces the earlier installation's uninstall log."},
};
constexpr TNamedValue DirExistsWarningList[] = {
    {"auto", static_cast<uint32_t>(TSetupDirExistsWarning::Auto), "Warns when the folder exists and is not the previous installation's."},
    {"no", static_cast<uint32_t>(TSetupDirExistsWarning::No), "Never warns."},
    {"yes", static_cast<uint32_t>(TSetupDirExistsWarning::Yes), "Always warns when the folder exists."},
};
constexpr TNamedValue PrivilegesRequiredList[] = {
    {"none", static_cast<uint32_t>(TSetupPrivileges::None), "Any user may install."},
    {"power-user", static_cast<uint32_t>(TSetupPrivileges::PowerUser), "A power user or an administrator."},
    {"admin", static_cast<uint32_t>(TSetupPrivileges::Admin), "An administrator."},
};
constexpr TNamedValue ShowLanguageDialogList[] = {
    {"yes", static_cast<uint32_t>(TSetupLanguageDialog::Yes), "Asks for the language when there is more than one."},
    {"no", static_cast<uint32_t>(TSetupLanguageDialog::No), "Takes the detected language without asking."},
    {"auto", static_cast<uint32_t>(TSetupLanguageDialog::Auto), "Asks only when no language matches the system's."},
};
constexpr TNamedValue LanguageDetectionMethodList[] = {
    {"ui-language", static_cast<uint32_t>(TSetupLanguageDetection::UILanguage), "The language of Windows' user interface."},
    {"locale", static_cast<uint32_t>(TSetupLanguageDetection::Locale), "The user's locale."},
    {"none", static_cast<uint32_t>(TSetupLanguageDetection::None), "The first language."},
};
constexpr TNamedValue TypePredefinedList[] = {
    {"full", static_cast<uint32_t>(TSetupTypeType::DefaultFull), "Full installation, named by the language's message."},
    {"compact", static_cast<uint32_t>(TSetupTypeType::DefaultCompact), "Compact installation, named by the language's message."},
    {"custom", static_cast<uint32_t>(TSetupTypeType::DefaultCustom), "Custom installation (the custom type), named by the language's message."},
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

uint64_t DefaultHeaderOptions()
{
    uint64_t o = 0;
    for (unsigned bit : {1u, 2u, 18u, 19u, 21u, 22u, 23u, 25u, 28u, 35u, 37u, 39u})
        o |= uint64_t(1) << bit;
    return o;
}

} // namespace vs
