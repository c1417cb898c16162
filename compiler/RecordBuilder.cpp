#include "compiler/RecordBuilder.h"

#include <fstream>
#include <iterator>

#include "compiler/DefaultWizardImages.h"
#include "compiler/TableReader.h"
#include "system/CRC32.h"
#include "setupdata/EnglishMessages.h"

namespace vs {

namespace {

TSetupVersion ToSetupVersion(const TProjectVersion& v)
{
    // The values are passed by position, so their order has to follow TSetupVersion.
    return {v.WinVersion, v.NTVersion, v.NTServicePack};
}

// Copies the low bits of a model option word into a record's option set.
template <class E, size_t N>
TSmallSet<E, N> ToSet(uint64_t bits)
{
    TSmallSet<E, N> s;
    // N * 8 is the number of options the set can hold, and the second bound is there because
    // shifting a 64-bit word by 64 or more is undefined. A word of 5 includes options 0 and 2;
    // with N = 1, bits from 8 up are dropped.
    for (size_t n = 0; n < N * 8 && n < 64; ++n)
        if (bits >> n & 1)
            s.Include(static_cast<E>(n));
    return s;
}

std::string ReadWholeFile(const std::filesystem::path& p)
{
    // An empty path means that no file was given and yields empty contents, so callers can pass
    // optional files without testing them first.
    if (p.empty())
        return {};
    std::ifstream in(p, std::ios::binary);
    if (!in)
        throw EInOutError(ioerr::FileNotFound, "cannot read \"" + PathToUtf8(p) + "\"");
    std::string s((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Tested after the loop because a read error midway ends the iteration just as the end of the
    // file does, and would otherwise pass as a shorter file.
    if (in.bad())
        throw EInOutError(ioerr::ReadFault, "cannot read \"" + PathToUtf8(p) + "\"");
    return s;
}

// A text file of the project (license, information) in the code page it is stored in.
std::string ReadTextFile(const std::filesystem::path& p, uint32_t codePage)
{
    const std::string utf8 = ReadWholeFile(p);
    try {
        return Utf8ToAnsi(utf8, codePage);
    } catch (const EConvertError& e) {
        // The path is put in front because a project can name several such files, and the
        // conversion itself sees only the text.
        throw EProjectError(PathToUtf8(p) + ": " + e.Message);
    }
}

void BuildHeader(const TProject& p, TSetupHeader& h)
{
    const TProjectHeader& s = p.Header;
    h.AppName = s.AppName;
    h.AppVersionName = s.AppVersionName;
    h.AppId = s.AppId;
    h.AppNoticeText = s.AppNoticeText;
    h.AppPublisher = s.AppPublisher;
    h.AppPublisherURL = s.AppPublisherURL;
    h.AppSupportURL = s.AppSupportURL;
    h.AppUpdatesURL = s.AppUpdatesURL;
    h.AppVersion = s.AppVersion;
    h.DefaultDirName = s.DefaultDirName;
    h.DefaultGroupName = s.DefaultGroupName;
    h.SliceBaseName = s.SliceBaseName;
    h.LicenseText = ReadTextFile(s.LicenseFile, s.CodePage);
    h.InfoBeforeText = ReadTextFile(s.InfoBeforeFile, s.CodePage);
    h.InfoAfterText = ReadTextFile(s.InfoAfterFile, s.CodePage);
    h.UninstallFilesDir = s.UninstallFilesDir;
    h.UninstallDisplayName = s.UninstallDisplayName;
    h.UninstallDisplayIcon = s.UninstallDisplayIcon;
    h.AppMutex = s.AppMutex;
    h.DefaultUserInfoName = s.DefaultUserInfoName;
    h.DefaultUserInfoOrg = s.DefaultUserInfoOrg;
    h.Architectures = s.Architectures;
    h.CompiledCodeText = s.CompiledCode.empty() ? ReadWholeFile(s.CompiledCodeFile) : s.CompiledCode;
    h.LeadBytes.Bits = LeadBytesOf(s.CodePage).Bits;
    h.MinVersion = ToSetupVersion(s.MinVersion);
    h.OnlyBelowVersion = ToSetupVersion(s.OnlyBelowVersion);
    h.BackColor = s.BackColor;
    h.BackColor2 = s.BackColor2;
    h.WizardImageBackColor = s.WizardImageBackColor;
    h.WizardSmallImageBackColor = s.WizardSmallImageBackColor;
    h.ExtraDiskSpaceRequired = s.ExtraDiskSpaceRequired;
    h.SlicesPerDisk = s.SlicesPerDisk;
    h.InstallMode = static_cast<TSetupInstallMode>(s.InstallMode);
    h.UninstallLogMode = static_cast<TSetupUninstallLogMode>(s.UninstallLogMode);
    h.UninstallerKind = s.UninstallerKind;
    h.DirExistsWarning = static_cast<TSetupDirExistsWarning>(s.DirExistsWarning);
    h.PrivilegesRequired = static_cast<TSetupPrivileges>(s.PrivilegesRequired);
    h.ShowLanguageDialogSetting = static_cast<TSetupLanguageDialog>(s.ShowLanguageDialog);
    h.LanguageDetectionMethod = static_cast<TSetupLanguageDetection>(s.LanguageDetectionMethod);
    h.Options = ToSet<TSetupHeaderOption, 5>(s.Options);
    if (s.Password) {
        h.Options.Include(hoPassword);
        h.PasswordHash = CRC32Of(s.Password->data(), s.Password->size());
    }
    h.Options.Set(hoBzipUsed, s.BzipCompression);
}

// A messages image compiled from source wins over a messages file, and the built-in English is
// used only when both are empty.
TSetupLanguageEntry BuildLanguage(const TProjectLanguage& l)
{
    TSetupLanguageEntry e;
    e.Name = l.Name;
    e.LanguageName = l.LanguageName;
    e.DialogFontName = l.DialogFontName;
    e.TitleFontName = l.TitleFontName;
    e.WelcomeFontName = l.WelcomeFontName;
    e.NoticeFontName = l.NoticeFontName;
    // Without a messages file of its own a language speaks the built-in English.
    e.MessagesData = !l.MessagesImage.empty() ? l.MessagesImage
                     : l.MessagesFile.empty()  ? EnglishMessagesFile()
                                               : ReadWholeFile(l.MessagesFile);
    // Converted with the language's own code page, which may differ from the header's.
    e.LicenseText = ReadTextFile(l.LicenseFile, l.CodePage);
    e.InfoBeforeText = ReadTextFile(l.InfoBeforeFile, l.CodePage);
    e.InfoAfterText = ReadTextFile(l.InfoAfterFile, l.CodePage);
    e.LanguageID = l.LanguageID;
    e.DialogFontSize = l.DialogFontSize;
    e.DialogFontBaseHeight = l.DialogFontBaseHeight;
    e.TitleFontSize = l.TitleFontSize;
    e.WelcomeFontSize = l.WelcomeFontSize;
    e.NoticeFontSize = l.NoticeFontSize;
    return e;
}

TSetupTypeEntry BuildType(const TProjectType& t)
{
    TSetupTypeEntry e;
    e.Name = t.Name;
    e.Description = t.Description;
    e.Languages = t.Languages;
    e.Check = t.Check;
    e.MinVersion = ToSetupVersion(t.MinVersion);
    e.OnlyBelowVersion = ToSetupVersion(t.OnlyBelowVersion);
    e.Options = ToSet<TSetupTypeOption, 1>(t.Options);
    e.Typ = static_cast<TSetupTypeType>(t.Typ);
    return e;
}

TComponentEntry BuildComponent(const TProjectComponent& c)
{
    TComponentEntry e;
    e.Name = c.Name;
    e.Description = c.Description;
    e.Types = c.Types;
    e.Languages = c.Languages;
    e.Check = c.Check;
    e.ExtraDiskSpaceRequired = c.ExtraDiskSpaceRequired;
    // Level and HasChildren are copied as they stand, so the hierarchy has to be worked out in the
    // model before the records are built.
    e.Level = c.Level;
    e.HasChildren = c.HasChildren;
    e.MinVersion = ToSetupVersion(c.MinVersion);
    e.OnlyBelowVersion = ToSetupVersion(c.OnlyBelowVersion);
    e.Options = ToSet<TComponentOption, 1>(c.Options);
    return e;
}

TTaskEntry BuildTask(const TProjectTask& t)
{
    TTaskEntry e;
    e.Name = t.Name;
    e.Description = t.Description;
    e.GroupDescription = t.GroupDescription;
    e.Components = t.Components;
    e.Languages = t.Languages;
    e.Check = t.Check;
    e.Level = t.Level;
    e.HasChildren = t.HasChildren;
    e.MinVersion = ToSetupVersion(t.MinVersion);
    e.OnlyBelowVersion = ToSetupVersion(t.OnlyBelowVersion);
    e.Options = ToSet<TTaskOption, 1>(t.Options);
    return e;
}

// The selection fields, for every record kind that has all of them.
template <class R>
void SetConditions(R& e, const TEntryConditions& w)
{
    // Works on each record type that has members of these names. Types, components and tasks carry
    // only some of the fields in the model, so their builders set them one by one.
    e.Components = w.Components;
    e.Tasks = w.Tasks;
    e.Languages = w.Languages;
    e.Check = w.Check;
    e.MinVersion = ToSetupVersion(w.MinVersion);
    e.OnlyBelowVersion = ToSetupVersion(w.OnlyBelowVersion);
}

// Combines a project entry with one file found for it. When a wildcard entry matches several
// files, their records share conditions, attributes and options but have their own destination
// name and location.
TFileEntry BuildFile(const TProjectFile& f, const TFileItem& item)
{
    TFileEntry e;
    // An internal file's source is named nowhere in the setup: a host path would make the output
    // depend on where it was compiled.
    e.SourceFilename = f.External ? f.ExternalSource : std::string();
    e.DestName = item.DestName;
    e.InstallFontName = f.InstallFontName;
    SetConditions(e, f.When);
    // Ties the record to its stored data by number, so the locations given to BuildFileRecords
    // must be numbered in the same way as the items.
    e.LocationEntry = item.Source;
    e.Attribs = f.Attribs;
    e.Options = ToSet<TFileOption, 4>(f.Options);
    // Has to follow the assignment above, which replaces the whole set. The item decides this bit,
    // not the project's option word.
    e.Options.Set(foCustomDestName, item.CustomDestName);
    e.FileType = TFileType::UserFile;
    return e;
}

// The uninstaller program: installed under the name the runtime chooses, on every version the
// setup itself runs on. A reinstallation replaces an uninstaller of the same version (its
// messages block may be of another language), never a newer one.
TFileEntry BuildUninstallerFile(const TProject& p, int32_t location)
{
    TFileEntry e;
    e.MinVersion = ToSetupVersion(p.Header.MinVersion);
    e.OnlyBelowVersion = ToSetupVersion(p.Header.OnlyBelowVersion);
    e.LocationEntry = location;
    e.Options.Include(foReplaceSameVersion);
    e.FileType = TFileType::UninstExe;
    // An uninstaller of the same version is replaced all the same: the new copy carries the messages
    // of this installation's language. A newer one stays, as it reads newer logs.
    e.Options.Include(foReplaceSameVersion);
    return e;
}

TDirEntry BuildDir(const TProjectDir& d)
{
    TDirEntry e;
    e.DirName = d.DirName;
    SetConditions(e, d.When);
    e.Permissions = d.Permissions;
    e.Attribs = d.Attribs;
    e.Options = ToSet<TDirOption, 1>(d.Options);
    return e;
}

TIconEntry BuildIcon(const TProjectIcon& i)
{
    TIconEntry e;
    e.IconName = i.IconName;
    e.Filename = i.Filename;
    e.Parameters = i.Parameters;
    e.WorkingDir = i.WorkingDir;
    e.IconFilename = i.IconFilename;
    e.Comment = i.Comment;
    SetConditions(e, i.When);
    e.IconIndex = i.IconIndex;
    e.ShowCmd = i.ShowCmd;
    e.CloseOnExit = static_cast<TIconCloseOnExit>(i.CloseOnExit);
    e.HotKey = i.HotKey;
    e.Options = ToSet<TIconOption, 1>(i.Options);
    return e;
}

TIniEntry BuildIni(const TProjectIni& i)
{
    TIniEntry e;
    e.Filename = i.Filename;
    e.Section = i.Section;
    e.Entry = i.Entry;
    e.Value = i.Value;
    SetConditions(e, i.When);
    e.Options = ToSet<TIniOption, 1>(i.Options);
    return e;
}

TRegistryEntry BuildRegistry(const TProjectRegistry& r)
{
    TRegistryEntry e;
    e.Subkey = r.Subkey;
    e.ValueName = r.ValueName;
    e.ValueData = r.ValueData;
    SetConditions(e, r.When);
    e.Permissions = r.Permissions;
    e.RootKey = r.RootKey;
    e.Typ = static_cast<TRegistryValueType>(r.Typ);
    e.Options = ToSet<TRegistryOption, 2>(r.Options);
    return e;
}

TDeleteEntry BuildDelete(const TProjectDelete& d)
{
    TDeleteEntry e;
    e.Name = d.Name;
    SetConditions(e, d.When);
    e.DeleteType = static_cast<TDeleteType>(d.DeleteType);
    return e;
}

TRunEntry BuildRun(const TProjectRun& r)
{
    TRunEntry e;
    e.Name = r.Name;
    e.Parameters = r.Parameters;
    e.WorkingDir = r.WorkingDir;
    e.RunOnceId = r.RunOnceId;
    e.StatusMsg = r.StatusMsg;
    e.Description = r.Description;
    SetConditions(e, r.When);
    e.ShowCmd = r.ShowCmd;
    e.Wait = static_cast<TRunWait>(r.Wait);
    e.Options = ToSet<TRunOption, 1>(r.Options);
    return e;
}

// Builds one record per element in the same order, so a position in the project's list is also
// valid in the record list. Clearing first makes a repeated call replace the records instead of
// doubling them.
template <class From, class To, class F>
void BuildAll(const std::vector<From>& from, std::vector<To>& to, F&& f)
{
    to.clear();
    for (const From& x : from)
        to.push_back(f(x));
}

} // namespace

// Recomputes all counts from the lists, so it can be called any number of times. Code that adds or
// removes entries afterwards must call it again, or the header will no longer match.
void SetEntryCounts(TSetupData& d)
{
    TSetupHeader& h = d.Header;
    const TSetupEntries& e = d.Entries;
    const auto n = [](const auto& list) { return static_cast<int32_t>(list.size()); };
    h.NumLanguageEntries = n(e.Languages);
    h.NumTypeEntries = n(e.Types);
    h.NumComponentEntries = n(e.Components);
    h.NumTaskEntries = n(e.Tasks);
    h.NumDirEntries = n(e.Dirs);
    h.NumFileEntries = n(e.Files);
    h.NumFileLocationEntries = n(e.FileLocations);
    h.NumIconEntries = n(e.Icons);
    h.NumIniEntries = n(e.Ini);
    h.NumRegistryEntries = n(e.Registry);
    h.NumInstallDeleteEntries = n(e.InstallDelete);
    h.NumUninstallDeleteEntries = n(e.UninstallDelete);
    h.NumRunEntries = n(e.Run);
    h.NumUninstallRunEntries = n(e.UninstallRun);
}

void AddRegHelperFile(const TProject& p, int32_t location, TSetupData& d)
{
    // The file type alone tells what this entry is, as no source or destination name is set. Its
    // version limits are the header's, so it applies wherever the setup itself may run.
    TFileEntry e;
    e.MinVersion = ToSetupVersion(p.Header.MinVersion);
    e.OnlyBelowVersion = ToSetupVersion(p.Header.OnlyBelowVersion);
    e.LocationEntry = location;
    e.FileType = TFileType::RegSvrExe;
    // Appended at the end, so the positions of the earlier file entries do not change. A second
    // call would add a second entry.
    d.Entries.Files.push_back(e);
    SetEntryCounts(d);
}

void BuildFileRecords(const TProject& p, const TFileList& files, std::vector<TFileLocationEntry> locations,
                      int32_t uninstaller, TSetupData& d)
{
    // Makes the call repeatable: earlier file entries are dropped, including one added by
    // AddRegHelperFile.
    d.Entries.Files.clear();
    for (const TFileItem& item : files.Items)
        d.Entries.Files.push_back(BuildFile(p.Files.at(item.ProjectIndex), item));
    // A negative number means that there is no uninstaller; 0 is a valid location. Its entry comes
    // after those of the project's files.
    if (uninstaller >= 0)
        d.Entries.Files.push_back(BuildUninstallerFile(p, uninstaller));
    // The list was taken by value, so it can be moved into place without another copy.
    d.Entries.FileLocations = std::move(locations);
    SetEntryCounts(d);
}

TSetupData BuildSetupRecords(const TProject& p)
{
    TSetupData d;
    BuildHeader(p, d.Header);
    TSetupEntries& e = d.Entries;
    BuildAll(p.Languages, e.Languages, BuildLanguage);
    BuildAll(p.Types, e.Types, BuildType);
    BuildAll(p.Components, e.Components, BuildComponent);
    BuildAll(p.Tasks, e.Tasks, BuildTask);
    BuildAll(p.Dirs, e.Dirs, BuildDir);
    BuildAll(p.Icons, e.Icons, BuildIcon);
    BuildAll(p.Ini, e.Ini, BuildIni);
    BuildAll(p.Registry, e.Registry, BuildRegistry);
    BuildAll(p.InstallDelete, e.InstallDelete, BuildDelete);
    BuildAll(p.UninstallDelete, e.UninstallDelete, BuildDelete);
    BuildAll(p.Run, e.Run, BuildRun);
    BuildAll(p.UninstallRun, e.UninstallRun, BuildRun);
    const TProjectHeader& ph = p.Header;
    d.WizardImage = ph.DefaultWizardImage ? DefaultWizardImage(ph.WizardImageBackColor) : ReadWholeFile(ph.WizardImageFile);
    d.WizardSmallImage = ph.DefaultWizardSmallImage
                             ? DefaultWizardSmallImage(ph.WizardImageBackColor, ph.WizardSmallImageBackColor)
                             : ReadWholeFile(ph.WizardSmallImageFile);
    SetEntryCounts(d);
    return d;
}

} // namespace vs
