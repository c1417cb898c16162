// The [setup] table: the setup header.
#include "compiler/BitmapCheck.h"
#include "compiler/CompileCommandLine.h"
#include "compiler/SectionReaders.h"

#include <cstdint>

#include "compiler/Version.h"
#include "system/Architectures.h"

namespace vs {

namespace {

// The default is returned after an error too, so the texts read later still have a code page to be
// converted to.
uint32_t ReadCodePage(TTableReader& r, std::string_view key)
{
    const auto cp = r.Int(key, 0, 65535);
    if (!cp)
        return DefaultCodePage;
    if (!IsSupportedCodePage(static_cast<uint32_t>(*cp))) {
        r.Error(key, "code page " + std::to_string(*cp) + " is not supported (874, 932, 936, 949, 950, 1250-1258)");
        return DefaultCodePage;
    }
    return static_cast<uint32_t>(*cp);
}

void ReadTexts(TTableReader& r, TProjectHeader& h)
{
    const uint32_t cp = h.CodePage;
    if (const auto name = r.Utf8("app_name")) {
        if (name->empty())
            r.Error("app_name", "'app_name' must not be empty");
        h.AppName = r.ToAnsi("app_name", *name, cp);
    }
    h.AppVersion = r.Text("app_version", cp);
    h.AppVersionName = r.Text("app_version_name", cp, h.AppVersion.empty() ? h.AppName : h.AppName + " " + h.AppVersion);
    h.AppId = r.Text("app_id", cp, h.AppName);
    h.AppNoticeText = r.Text("app_notice", cp);
    h.AppPublisher = r.Text("app_publisher", cp);
    h.AppPublisherURL = r.Text("app_publisher_url", cp);
    h.AppSupportURL = r.Text("app_support_url", cp);
    h.AppUpdatesURL = r.Text("app_updates_url", cp);
    h.DefaultDirName = r.Text("default_dir_name", cp, "{pf}\\" + h.AppName);
    h.DefaultGroupName = r.Text("default_group_name", cp, h.AppName);
    h.SliceBaseName = r.Text("slice_base_name", cp, "setup");
    h.UninstallFilesDir = r.Text("uninstall_files_dir", cp, "{app}");
    h.UninstallDisplayName = r.Text("uninstall_display_name", cp);
    h.UninstallDisplayIcon = r.Text("uninstall_display_icon", cp);
    h.DefaultUserInfoName = r.Text("default_user_info_name", cp, "{sysuserinfoname}");
    h.DefaultUserInfoOrg = r.Text("default_user_info_org", cp, "{sysuserinfoorg}");
    for (const std::string& m : r.Utf8List("app_mutex")) {
        if (m.empty() || m.find(',') != std::string::npos)
            r.Error("app_mutex", "a mutex name must not be empty nor contain a comma");
        else
            h.AppMutex += (h.AppMutex.empty() ? "" : ",") + r.ToAnsi("app_mutex", m, cp);
    }
    if (h.SliceBaseName.empty() || h.SliceBaseName.find_first_of("\\/:*?\"<>|") != std::string::npos)
        r.Error("slice_base_name", "'slice_base_name' must be a plain file name");
}

void ReadFiles(TTableReader& r, TProjectHeader& h)
{
    h.LicenseFile = r.SourceFile("license_file");
    h.InfoBeforeFile = r.SourceFile("info_before_file");
    h.InfoAfterFile = r.SourceFile("info_after_file");
    // Without the key the wizard gets our pictures; an empty name asks for the colour only.
    for (auto [key, file, ours] : {std::tuple{"wizard_image_file", &h.WizardImageFile, &h.DefaultWizardImage},
                                   std::tuple{"wizard_small_image_file", &h.WizardSmallImageFile,
                                              &h.DefaultWizardSmallImage}}) {
        *ours = !r.Has(key);
        *file = r.SourceFile(key, true);
        if (!file->empty())
            if (auto problem = BitmapFileProblem(*file))
                r.Error(key, "'" + PathToUtf8(*file) + "' cannot be a wizard image: " + *problem);
    }
    h.CompiledCodeFile = r.SourceFile("compiled_code_file");
}

// Compression, chunking and slicing: checked here, so a mistake is reported at its key.
void ReadStorage(TTableReader& r, TProjectHeader& h)
{
    if (auto c = r.Utf8("compression")) {
        try {
            TChunkCompression method;
            int level = 0;
            // Parsed here to check the text and to learn whether it is bzip2; the level is dropped
            // and the text itself is kept. The header is assigned after the parse, so a bad value
            // leaves the earlier settings in place.
            ParseCompression(*c, method, level);
            h.Compression = *c;
            h.BzipCompression = method == TChunkCompression::Bzip2;
        } catch (const EProjectError& e) {
            r.Error("compression", e.what());
        }
    }
    if (auto c = r.Utf8("chunks")) {
        if (*c == "solid" || *c == "per-file")
            h.Chunks = *c;
        else
            r.Error("chunks", "unknown chunk mode '" + *c + "' (solid or per-file)");
    }
    // A size in range is at least 1024, so 0 is free to mean that none was given. The single-file
    // check below relies on that.
    h.SliceSize = static_cast<uint64_t>(r.Int("slice_size", 1024, 0x7FFFFFFF).value_or(0));
    h.SingleFile = r.Bool("single_file", false);
    if (h.SingleFile && h.SliceSize != 0)
        r.Error("slice_size", "a single-file setup has no slices: leave out 'slice_size' or 'single_file'");
    if (const auto name = r.Utf8("output_base_name")) {
        // Windows drops a dot or space at the end of a file name, so such a name would not be the
        // one on disk. The test runs on the UTF-8 text, where these ASCII characters cannot be
        // part of a longer character.
        if (name->empty() || name->find_first_of("\\/:*?\"<>|") != std::string::npos || name->back() == '.' ||
            name->back() == ' ')
            r.Error("output_base_name", "'output_base_name' must be a plain file name without extension");
        else
            h.OutputBaseName = r.ToAnsi("output_base_name", *name, h.CodePage);
    }
}

void ReadSettings(TTableReader& r, TProjectHeader& h)
{
    h.MinVersion = r.Version("min_version", {PackVersion(4, 0), PackVersion(4, 0), 0});
    h.OnlyBelowVersion = r.Version("only_below_version", {});
    h.BackColor = r.Colour("back_color", 0xFF0000);   // blue, fading to
    h.BackColor2 = r.Colour("back_color2", 0x000000); // black
    h.WizardImageBackColor = r.Colour("wizard_image_back_color", 0x7A6756); // slate
    h.WizardSmallImageBackColor = r.Colour("wizard_small_image_back_color", 0xFFFFFF);
    if (const auto pw = r.Utf8("password")) {
        if (pw->empty())
            r.Error("password", "'password' must not be empty (leave it out for a setup without one)");
        else
            h.Password = r.ToAnsi("password", *pw, h.CodePage);
    }
    h.ExtraDiskSpaceRequired = static_cast<uint64_t>(r.Int("extra_disk_space_required", 0, INT64_MAX).value_or(0));
    h.SlicesPerDisk = static_cast<int32_t>(r.Int("slices_per_disk", 1, 26).value_or(1));
    h.InstallMode = static_cast<uint8_t>(r.Enum("install_mode", 0));
    h.UninstallLogMode = static_cast<uint8_t>(r.Enum("uninstall_log_mode", 0));
    h.UninstallerKind = static_cast<uint8_t>(r.Int("uninstaller_kind", 0, 1).value_or(0));
    h.DirExistsWarning = static_cast<uint8_t>(r.Enum("dir_exists_warning", 0));
    h.PrivilegesRequired = static_cast<uint8_t>(r.Enum("privileges_required", 0));
    h.ShowLanguageDialog = static_cast<uint8_t>(r.Enum("show_language_dialog", 0));
    h.LanguageDetectionMethod =
        static_cast<uint8_t>(r.Enum("language_detection_method", 0));
    ReadStorage(r, h);
    h.Options = r.Options("options", DefaultHeaderOptions());
}

TArchitectureSet ReadArchitectureList(TTableReader& r, std::string_view key, bool only64Bit)
{
    TArchitectureSet set;
    const auto names = r.Utf8List(key);
    if (names.empty() && r.Has(key))
        r.Error(key, "'" + std::string(key) + "' must name at least one architecture (leave it out for none)");
    for (const std::string& name : names) {
        const auto a = ArchitectureFromName(name);
        if (!a)
            r.Error(key, "unknown architecture '" + name + "' (x86, x64 or arm64)");
        else if (only64Bit && !Is64BitArchitecture(*a))
            r.Error(key, "'" + name + "' is not a 64-bit architecture (x64 or arm64)");
        else
            set.Include(*a);
    }
    return set;
}

void ReadArchitectures(TTableReader& r, TProjectHeader& h)
{
    TSetupArchitectures a;
    a.Allowed = ReadArchitectureList(r, "architectures_allowed", false);
    a.InstallIn64BitMode = ReadArchitectureList(r, "architectures_install_in_64bit_mode", true);
    for (auto arch : {TArchitecture::X64, TArchitecture::Arm64})
        if (a.InstallIn64BitMode.Contains(arch) && !ArchitectureAllowed(a, arch))
            r.Warning("architectures_install_in_64bit_mode",
                      std::string("'") + ArchitectureName(arch) + "' is not in 'architectures_allowed'");
    h.Architectures = FormatArchitectures(a);
}

// Looks at combinations of settings that are each valid alone. It gives warnings, not errors, and
// needs the options, the uninstall folder and the minimum version to have been read.
void WarnSuspicious(TTableReader& r, const TProjectHeader& h)
{
    // The shift binds tighter than the mask: with Options 6, bits 1 and 2 are set and bit 0 is
    // not.
    const auto bit = [&](unsigned n) { return (h.Options >> n & 1) != 0; };
    if (bit(1) && !bit(2) && h.UninstallFilesDir == "{app}")
        r.Warning("options", "the setup is uninstallable but creates no application folder, and the uninstaller's "
                             "files go to {app}");
    if (h.MinVersion.WinVersion == 0 && h.MinVersion.NTVersion == 0)
        r.Warning("min_version", "the setup runs on no version of Windows");
}

} // namespace

void ReadHeader(TReadContext& ctx, const toml::table& t, TProjectHeader& h)
{
    TTableReader r(ctx, t, "setup");
    h.CodePage = ReadCodePage(r, "code_page");
    ReadTexts(r, h);
    ReadFiles(r, h);
    ReadSettings(r, h);
    ReadArchitectures(r, h);
    WarnSuspicious(r, h);
    r.Finish();
}

} // namespace vs
