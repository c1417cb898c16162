#include "compiler/ExamineNames.h"

#include <iterator>

namespace vs {

namespace {

// The # operator takes the spelling as written, so value and name cannot drift apart:
// VS_NAMED(hoPassword) gives the value 14 and the text "hoPassword", prefix included. A renamed
// enumerator fails to compile here until the table follows.
#define VS_NAMED(x) TNamedOption{static_cast<uint32_t>(x), #x}

// Each table lists its enumeration's values from 0 without gaps; checked below.
template <size_t N>
constexpr bool InOrder(const TNamedOption (&names)[N])
{
    // Compares position with value, so a gap, a duplicate or a swap is caught: if the entry for 2
    // were left out, position 2 would hold 3 and the result would be false. An enumerator missing
    // at the very end goes unnoticed, as the remaining positions still match, so take care when an
    // enumeration grows.
    for (size_t i = 0; i < N; ++i)
        if (names[i].Value != i)
            return false;
    return true;
}

// Reserved values keep an entry, since leaving out hoReserved0 would shift every later position.
// Counting from there, hoBzipUsed sits at 32 and the last, hoAllowCancelDuringInstall, at 39, so
// the 40 values do not fit in a 32-bit mask.
constexpr TNamedOption HeaderOptions[] = {
    VS_NAMED(hoReserved0), VS_NAMED(hoUninstallable), VS_NAMED(hoCreateAppDir), VS_NAMED(hoDisableDirPage),
    VS_NAMED(hoDisableProgramGroupPage), VS_NAMED(hoAllowNoIcons), VS_NAMED(hoAlwaysRestart),
    VS_NAMED(hoAlwaysUsePersonalGroup), VS_NAMED(hoWindowVisible), VS_NAMED(hoWindowShowCaption),
    VS_NAMED(hoWindowResizable), VS_NAMED(hoWindowStartMaximized), VS_NAMED(hoEnableDirDoesntExistWarning),
    VS_NAMED(hoDisableAppendDir), VS_NAMED(hoPassword), VS_NAMED(hoAllowRootDirectory),
    VS_NAMED(hoDisableFinishedPage), VS_NAMED(hoChangesAssociations), VS_NAMED(hoCreateUninstallRegKey),
    VS_NAMED(hoUsePreviousAppDir), VS_NAMED(hoBackColorHorizontal), VS_NAMED(hoUsePreviousGroup),
    VS_NAMED(hoUpdateUninstallLogAppName), VS_NAMED(hoUsePreviousSetupType), VS_NAMED(hoDisableReadyMemo),
    VS_NAMED(hoAlwaysShowComponentsList), VS_NAMED(hoFlatComponentsList), VS_NAMED(hoShowComponentSizes),
    VS_NAMED(hoUsePreviousTasks), VS_NAMED(hoDisableReadyPage), VS_NAMED(hoAlwaysShowDirOnReadyPage),
    VS_NAMED(hoAlwaysShowGroupOnReadyPage), VS_NAMED(hoBzipUsed), VS_NAMED(hoAllowUNCPath),
    VS_NAMED(hoUserInfoPage), VS_NAMED(hoUsePreviousUserInfo), VS_NAMED(hoUninstallerFlag),
    VS_NAMED(hoRestartIfNeededByRun), VS_NAMED(hoShowTasksTreeLines), VS_NAMED(hoAllowCancelDuringInstall),
};
// Evaluated by the compiler, so a misplaced entry is a build error and costs nothing at run time.
static_assert(InOrder(HeaderOptions));

// Even with a single entry the check has a use: it holds only while tyCustom is 0.
constexpr TNamedOption TypeOptions[] = {
    VS_NAMED(tyCustom),
};
static_assert(InOrder(TypeOptions));

constexpr TNamedOption ComponentOptions[] = {
    VS_NAMED(coFixed), VS_NAMED(coRestart), VS_NAMED(coNoDeselectWarning), VS_NAMED(coExclusive),
};
static_assert(InOrder(ComponentOptions));

// Not interchangeable with the component table although both have four entries: exclusive is 0
// here and 3 there, and restart is 2 here and 1 there.
constexpr TNamedOption TaskOptions[] = {
    VS_NAMED(toExclusive), VS_NAMED(toUnchecked), VS_NAMED(toRestart), VS_NAMED(toCheckedOnce),
};
static_assert(InOrder(TaskOptions));

constexpr TNamedOption DirOptions[] = {
    VS_NAMED(doUninsNeverUninstall), VS_NAMED(doDeleteAfterInstall), VS_NAMED(doUninsAlwaysUninstall), VS_NAMED(do32Bit), VS_NAMED(do64Bit),
};
static_assert(InOrder(DirOptions));

constexpr TNamedOption FileOptions[] = {
    VS_NAMED(foConfirmOverwrite), VS_NAMED(foUninsNeverUninstall), VS_NAMED(foRestartReplace),
    VS_NAMED(foDeleteAfterInstall), VS_NAMED(foRegisterServer), VS_NAMED(foRegisterTypeLib),
    VS_NAMED(foSharedFile), VS_NAMED(foCompareTimeStamp), VS_NAMED(foReserved8),
    VS_NAMED(foSkipIfSourceDoesntExist), VS_NAMED(foOverwriteReadOnly), VS_NAMED(foReplaceSameVersion),
    VS_NAMED(foCustomDestName), VS_NAMED(foOnlyIfDestFileExists), VS_NAMED(foNoRegError),
    VS_NAMED(foUninsRestartDelete), VS_NAMED(foOnlyIfDoesntExist), VS_NAMED(foIgnoreVersion),
    VS_NAMED(foPromptIfOlder), VS_NAMED(foDontCopy), VS_NAMED(foUninsRemoveReadOnly), VS_NAMED(fo32Bit), VS_NAMED(fo64Bit),
};
static_assert(InOrder(FileOptions));

// lfReserved1 must stay listed: without it lfTimeStampInUTC would stand at 1 while its value is 2,
// and the check below would fail.
constexpr TNamedOption FileLocationFlags[] = {
    VS_NAMED(lfVersionInfoValid), VS_NAMED(lfReserved1), VS_NAMED(lfTimeStampInUTC),
};
static_assert(InOrder(FileLocationFlags));

// ioUninsNeverUninstall is 0 here, while the file option of similar name is 1, so a number means
// nothing without its enumeration.
constexpr TNamedOption IconOptions[] = {
    VS_NAMED(ioUninsNeverUninstall), VS_NAMED(ioCreateOnlyIfFileExists), VS_NAMED(ioUseAppPaths),
};
static_assert(InOrder(IconOptions));

constexpr TNamedOption IniOptions[] = {
    VS_NAMED(inoCreateKeyIfDoesntExist), VS_NAMED(inoUninsDeleteEntry), VS_NAMED(inoUninsDeleteSection),
    VS_NAMED(inoUninsDeleteSectionIfEmpty), VS_NAMED(inoHasValue), VS_NAMED(ino32Bit), VS_NAMED(ino64Bit),
};
static_assert(InOrder(IniOptions));

constexpr TNamedOption RegistryOptions[] = {
    VS_NAMED(roCreateValueIfDoesntExist), VS_NAMED(roUninsDeleteValue), VS_NAMED(roUninsClearValue),
    VS_NAMED(roUninsDeleteEntireKey), VS_NAMED(roUninsDeleteEntireKeyIfEmpty), VS_NAMED(roPreserveStringType),
    VS_NAMED(roDeleteKey), VS_NAMED(roDeleteValue), VS_NAMED(roNoError), VS_NAMED(roDontCreateKey), VS_NAMED(ro32Bit), VS_NAMED(ro64Bit),
};
static_assert(InOrder(RegistryOptions));

constexpr TNamedOption RunOptions[] = {
    VS_NAMED(ruShellExec), VS_NAMED(ruSkipIfDoesntExist), VS_NAMED(ruPostInstall), VS_NAMED(ruUnchecked),
    VS_NAMED(ruSkipIfSilent), VS_NAMED(ruSkipIfNotSilent), VS_NAMED(ruHideWizard), VS_NAMED(ru64Bit),
};
static_assert(InOrder(RunOptions));

// The position is the message id: msgAboutSetupMenuItem is 0, msgButtonBack 8. The order is close
// to alphabetical but not quite, for example msgSelectDirDesc comes before
// msgSelectDirBrowseTitle, so the list must not be sorted.
constexpr TNamedOption MessageNames[] = {
    VS_NAMED(msgAboutSetupMenuItem), VS_NAMED(msgAboutSetupMessage), VS_NAMED(msgAboutSetupNote),
    VS_NAMED(msgAboutSetupTitle), VS_NAMED(msgAdminPrivilegesRequired), VS_NAMED(msgBadDirName32),
    VS_NAMED(msgBadGroupName), VS_NAMED(msgBeveledLabel), VS_NAMED(msgButtonBack), VS_NAMED(msgButtonBrowse),
    VS_NAMED(msgButtonCancel), VS_NAMED(msgButtonFinish), VS_NAMED(msgButtonInstall), VS_NAMED(msgButtonNext),
    VS_NAMED(msgButtonNo), VS_NAMED(msgButtonNoToAll), VS_NAMED(msgButtonOK), VS_NAMED(msgButtonYes),
    VS_NAMED(msgButtonYesToAll), VS_NAMED(msgCannotContinue), VS_NAMED(msgChangeDiskTitle),
    VS_NAMED(msgClickFinish), VS_NAMED(msgClickNext), VS_NAMED(msgCompactInstallation),
    VS_NAMED(msgComponentSize1), VS_NAMED(msgComponentSize2), VS_NAMED(msgComponentsDiskSpaceMBLabel),
    VS_NAMED(msgConfirmDeleteSharedFile2), VS_NAMED(msgConfirmDeleteSharedFileTitle),
    VS_NAMED(msgConfirmTitle), VS_NAMED(msgConfirmUninstall), VS_NAMED(msgCustomInstallation),
    VS_NAMED(msgDirDoesntExist), VS_NAMED(msgDirDoesntExistTitle), VS_NAMED(msgDirExists),
    VS_NAMED(msgDirExistsTitle), VS_NAMED(msgDiskSpaceMBLabel), VS_NAMED(msgDiskSpaceWarning),
    VS_NAMED(msgDiskSpaceWarningTitle), VS_NAMED(msgEntryAbortRetryIgnore), VS_NAMED(msgErrorChangingAttr),
    VS_NAMED(msgErrorCopying), VS_NAMED(msgErrorCreatingDir), VS_NAMED(msgErrorCreatingTemp),
    VS_NAMED(msgErrorExecutingProgram), VS_NAMED(msgErrorFunctionFailed),
    VS_NAMED(msgErrorFunctionFailedNoCode), VS_NAMED(msgErrorFunctionFailedWithMessage),
    VS_NAMED(msgErrorIniEntry), VS_NAMED(msgErrorInternal2), VS_NAMED(msgErrorOpeningReadme),
    VS_NAMED(msgErrorReadingExistingDest), VS_NAMED(msgErrorReadingSource), VS_NAMED(msgErrorRegCreateKey),
    VS_NAMED(msgErrorRegisterServer), VS_NAMED(msgErrorRegisterServerMissingExport),
    VS_NAMED(msgErrorRegisterTypeLib), VS_NAMED(msgErrorRegOpenKey), VS_NAMED(msgErrorRegWriteKey),
    VS_NAMED(msgErrorRenamingTemp), VS_NAMED(msgErrorReplacingExistingFile),
    VS_NAMED(msgErrorRestartingComputer), VS_NAMED(msgErrorRestartReplace), VS_NAMED(msgErrorTitle),
    VS_NAMED(msgErrorTooManyFilesInDir), VS_NAMED(msgExistingFileNewer), VS_NAMED(msgExistingFileReadOnly),
    VS_NAMED(msgExitSetupMessage), VS_NAMED(msgExitSetupTitle), VS_NAMED(msgFileAbortRetryIgnore),
    VS_NAMED(msgFileAbortRetryIgnore2), VS_NAMED(msgFileExists), VS_NAMED(msgFileNotInDir2),
    VS_NAMED(msgFinishedHeadingLabel), VS_NAMED(msgFinishedLabel), VS_NAMED(msgFinishedLabelNoIcons),
    VS_NAMED(msgFinishedRestartLabel), VS_NAMED(msgFinishedRestartMessage), VS_NAMED(msgFullInstallation),
    VS_NAMED(msgIncorrectPassword), VS_NAMED(msgInfoAfterClickLabel), VS_NAMED(msgInfoAfterLabel),
    VS_NAMED(msgInfoBeforeClickLabel), VS_NAMED(msgInfoBeforeLabel), VS_NAMED(msgInformationTitle),
    VS_NAMED(msgInstallingLabel), VS_NAMED(msgInvalidDrive), VS_NAMED(msgInvalidPath),
    VS_NAMED(msgLastErrorMessage), VS_NAMED(msgLdrCannotCreateTemp), VS_NAMED(msgLdrCannotExecTemp),
    VS_NAMED(msgLicenseAccepted), VS_NAMED(msgLicenseLabel), VS_NAMED(msgLicenseLabel3),
    VS_NAMED(msgLicenseNotAccepted), VS_NAMED(msgMustEnterGroupName), VS_NAMED(msgNoIconsCheck),
    VS_NAMED(msgNoProgramGroupCheck2), VS_NAMED(msgNoRadio), VS_NAMED(msgNotOnThisPlatform),
    VS_NAMED(msgNoUninstallWarning), VS_NAMED(msgNoUninstallWarningTitle), VS_NAMED(msgOnlyAdminCanUninstall),
    VS_NAMED(msgOnlyOnThisPlatform), VS_NAMED(msgPasswordEditLabel), VS_NAMED(msgPasswordLabel1),
    VS_NAMED(msgPasswordLabel3), VS_NAMED(msgPathLabel), VS_NAMED(msgPowerUserPrivilegesRequired),
    VS_NAMED(msgPreparingDesc), VS_NAMED(msgPreviousInstallNotCompleted), VS_NAMED(msgReadyLabel1),
    VS_NAMED(msgReadyLabel2a), VS_NAMED(msgReadyLabel2b), VS_NAMED(msgReadyMemoComponents),
    VS_NAMED(msgReadyMemoDir), VS_NAMED(msgReadyMemoGroup), VS_NAMED(msgReadyMemoTasks),
    VS_NAMED(msgReadyMemoType), VS_NAMED(msgReadyMemoUserInfo), VS_NAMED(msgRunEntryExec),
    VS_NAMED(msgRunEntryShellExec), VS_NAMED(msgSelectComponentsDesc), VS_NAMED(msgSelectComponentsLabel2),
    VS_NAMED(msgSelectDirDesc), VS_NAMED(msgSelectDirBrowseTitle), VS_NAMED(msgSelectDirectoryLabel),
    VS_NAMED(msgSelectDirLabel), VS_NAMED(msgSelectDiskLabel2), VS_NAMED(msgSelectLanguageLabel),
    VS_NAMED(msgSelectLanguageTitle), VS_NAMED(msgSelectStartMenuFolderDesc),
    VS_NAMED(msgSelectStartMenuFolderLabel), VS_NAMED(msgSelectTasksDesc), VS_NAMED(msgSelectTasksLabel2),
    VS_NAMED(msgSetupAborted), VS_NAMED(msgSetupAppRunningError), VS_NAMED(msgSetupAppTitle),
    VS_NAMED(msgSetupFileCorrupt), VS_NAMED(msgSetupFileCorruptOrWrongVer), VS_NAMED(msgSetupFileMissing),
    VS_NAMED(msgSetupLdrStartupMessage), VS_NAMED(msgSetupWindowTitle), VS_NAMED(msgSharedFileLocationLabel),
    VS_NAMED(msgSharedFileNameLabel), VS_NAMED(msgShowReadmeCheck), VS_NAMED(msgSourceDoesntExist),
    VS_NAMED(msgSourceIsCorrupted), VS_NAMED(msgStatusCreateDirs), VS_NAMED(msgStatusCreateIcons),
    VS_NAMED(msgStatusCreateIniEntries), VS_NAMED(msgStatusCreateRegistryEntries),
    VS_NAMED(msgStatusExtractFiles), VS_NAMED(msgStatusRegisterFiles), VS_NAMED(msgStatusRollback),
    VS_NAMED(msgStatusSavingUninstall), VS_NAMED(msgStatusRunProgram), VS_NAMED(msgStatusUninstalling),
    VS_NAMED(msgToUNCPathname), VS_NAMED(msgUninstallAppFullTitle), VS_NAMED(msgUninstallAppTitle),
    VS_NAMED(msgUninstallDataCorrupted), VS_NAMED(msgUninstalledAll), VS_NAMED(msgUninstalledAndNeedsRestart),
    VS_NAMED(msgUninstalledMost), VS_NAMED(msgUninstallNotFound), VS_NAMED(msgUninstallOpenError),
    VS_NAMED(msgUninstallStatusLabel), VS_NAMED(msgUninstallUnknownEntry),
    VS_NAMED(msgUninstallUnsupportedVer), VS_NAMED(msgUninstallAppRunningError), VS_NAMED(msgUserInfoDesc),
    VS_NAMED(msgUserInfoName), VS_NAMED(msgUserInfoNameRequired), VS_NAMED(msgUserInfoOrg),
    VS_NAMED(msgUserInfoSerial), VS_NAMED(msgWelcomeLabel1), VS_NAMED(msgWelcomeLabel2),
    VS_NAMED(msgWinVersionTooHighError), VS_NAMED(msgWinVersionTooLowError), VS_NAMED(msgWizardInfoAfter),
    VS_NAMED(msgWizardInfoBefore), VS_NAMED(msgWizardInstalling), VS_NAMED(msgWizardLicense),
    VS_NAMED(msgWizardPassword), VS_NAMED(msgWizardPreparing), VS_NAMED(msgWizardReady),
    VS_NAMED(msgWizardSelectDir), VS_NAMED(msgWizardSelectComponents), VS_NAMED(msgWizardSelectProgramGroup),
    VS_NAMED(msgWizardSelectTasks), VS_NAMED(msgWizardUninstalling), VS_NAMED(msgWizardUserInfo),
    VS_NAMED(msgYesRadio),
};
// The count is tested as well, which catches a message added or removed at the end, where InOrder
// alone would see no difference, as long as kSetupMessageCount moves with the enumeration.
static_assert(InOrder(MessageNames) && std::size(MessageNames) == kSetupMessageCount);

#undef VS_NAMED

} // namespace

// The argument's value is ignored; its type alone selects the overload, so any value of the
// enumeration will do, even TSetupHeaderOption{}. The span refers to a table with static storage
// and stays valid for the whole run.
std::span<const TNamedOption> OptionNames(TSetupHeaderOption) { return HeaderOptions; }
std::span<const TNamedOption> OptionNames(TSetupTypeOption) { return TypeOptions; }
std::span<const TNamedOption> OptionNames(TComponentOption) { return ComponentOptions; }
std::span<const TNamedOption> OptionNames(TTaskOption) { return TaskOptions; }
std::span<const TNamedOption> OptionNames(TDirOption) { return DirOptions; }
std::span<const TNamedOption> OptionNames(TFileOption) { return FileOptions; }
std::span<const TNamedOption> OptionNames(TFileLocationFlag) { return FileLocationFlags; }
std::span<const TNamedOption> OptionNames(TIconOption) { return IconOptions; }
std::span<const TNamedOption> OptionNames(TIniOption) { return IniOptions; }
std::span<const TNamedOption> OptionNames(TRegistryOption) { return RegistryOptions; }
std::span<const TNamedOption> OptionNames(TRunOption) { return RunOptions; }

const char* MessageName(uint32_t id)
{
    // An id past the end gives a null pointer, not an empty text, so callers have to test for it
    // unless they know the id is in range.
    return id < std::size(MessageNames) ? MessageNames[id].Name : nullptr;
}

} // namespace vs
