#include "compiler/Compile.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <memory>

#include "compiler/Companions.h"
#include "compiler/FileData.h"
#include "compiler/FileList.h"
#include "compiler/Output.h"
#include "compiler/PeVersion.h"
#include "compiler/ProgramStamp.h"
#include "compiler/Progress.h"
#include "compiler/RecordBuilder.h"
#include "compiler/SignTool.h"
#include "compiler/SingleFile.h"
#include "compiler/TableReader.h"
#include "extract/LzmaDecompressor.h"
#include "extract/SliceNames.h"
#include "extract/writer/SliceWriter.h"
#include "setupdata/CompressionMethod.h"
#include "setupdata/SetupDataWriter.h"
#include "setupdata/StringLimits.h"

namespace vs {

namespace fs = std::filesystem;

namespace {

constexpr const char* SetupDataName = "SETUP.0";
constexpr const char* SliceFolderName = "slices";
constexpr const char* FileDataAreaName = "filedata.bin";
// Our programs as this setup ships them (stamped, signed), while they are packed.
constexpr const char* ProgramsFolderName = ".programs";

// A name for the file layer (which takes the system's narrow names).
std::string FileName(const fs::path& p)
{
#ifdef _WIN32
    return p.string();
#else
    return PathToUtf8(p);
#endif
}

std::string ReadBinary(const fs::path& p)
{
    std::ifstream in(p, std::ios::binary);
    std::string s((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // A file that did not open has the fail bit set without the end-of-file bit, which is what
    // this catches. An empty file gives an empty string, and the caller decides whether that is
    // acceptable.
    if (!in && !in.eof())
        throw EInOutError(ioerr::ReadFault, "cannot read \"" + PathToUtf8(p) + "\"");
    return s;
}

bool IsUninstallable(const TProject& p)
{
    // The option constant is a bit number, not a mask, so the bit is shifted down before it is
    // tested.
    return (p.Header.Options >> hoUninstallable & 1) != 0;
}


class TCompiler {
public:
    TCompiler(const TProject& p, const TCompileOptions& o) : Project(p), Options(o), Out(o.OutDir) {}

    TCompileResult Run()
    {
        TSetupData data = BuildSetupRecords(Project);
        TFileList files = ExpandFiles(Project, {Options.TimeStamp});
        int32_t uninstaller = -1;
        if (IsUninstallable(Project))
            uninstaller = AddUninstaller(files);
        RegHelper = AddRegHelper(files);
        ConfigureCompression(data);
        if (Options.SingleFile)
            return RunSingleFile(files, uninstaller, data);
        std::vector<TFileLocationEntry> locations = Compress(files);
        RemoveStagedPrograms();
        BuildFileRecords(Project, files, std::move(locations), uninstaller, data);
        if (RegHelper >= 0)
            AddRegHelperFile(Project, RegHelper, data);
        const fs::path firstDisk = ArrangeDisks();
        const std::vector<uint8_t> bytes = WriteSetupData(CheckedLimits(data));
        Out.WriteFile(firstDisk / SetupDataName, bytes.data(), bytes.size());
        CopySetupProgram(firstDisk);
        Out.Commit(Project.Header.SliceBaseName, {SetupDataName, ProgramName()});
        Report(data, firstDisk);
        return Result;
    }

private:
    // What the keys' checks cannot see (texts put together from several keys, external sources)
    // is checked on the records, as setup will read them.
    static const TSetupData& CheckedLimits(const TSetupData& data)
    {
        if (auto breach = FindStringLimitBreach(data))
            throw EProjectError("the setup data would be refused: " + *breach);
        return data;
    }

    std::string ProgramName() const
    {
        // An empty base name gives setup.exe; "demo" gives demo.exe.
        return Project.Header.OutputBaseName.empty() ? SetupProgramName : Project.Header.OutputBaseName + ".exe";
    }

    // Everything in one file: the data area is compressed into a staged file first, since it
    // follows the setup data, whose file locations are known only afterwards.
    TCompileResult RunSingleFile(const TFileList& files, int32_t uninstaller, TSetupData& data)
    {
        TSingleFileParts parts;
        parts.Loader = Required(LoaderProgramCandidates(Options.LoaderExe, Options.ProgramDir), Options.LoaderExe,
                                LoaderProgramName, "--loader-exe");
        parts.SetupProgram = Required(SetupProgramCandidates(Options.SetupExe, Options.ProgramDir), Options.SetupExe,
                                      SetupProgramName, "--setup-exe");
        const TProgramStamp stamp = SetupProgramStamp(Project);
        parts.Loader = StagedProgram(parts.Loader, "loader.exe", stamp);
        parts.SetupProgram = StagedProgram(parts.SetupProgram, SetupProgramName, stamp);
        parts.FileData = Out.Staging() / FileDataAreaName;
        std::vector<TFileLocationEntry> locations;
        {
            auto area = OpenFile(FileName(parts.FileData), TFileMode::CreateAlways);
            TSliceWriter writer(*area);
            locations = Compress(files, writer);
        }
        Result.CompressedBytes = fs::file_size(parts.FileData);
        Result.Disks = 1;
        BuildFileRecords(Project, files, std::move(locations), uninstaller, data);
        if (RegHelper >= 0)
            AddRegHelperFile(Project, RegHelper, data);
        parts.SetupData = WriteSetupData(CheckedLimits(data));
        const loader::TLoaderInfo info = WriteSingleFile(parts, Out.Staging() / ProgramName());
        fs::remove(parts.FileData);
        RemoveStagedPrograms();
        Sign(Out.Staging() / ProgramName());
        Result.SetupProgramCopied = true;
        Out.Commit(Project.Header.SliceBaseName, {ProgramName()});
        if (Options.Log)
            std::fprintf(Options.Log, "%s: %d files (%llu bytes) in one file of %u bytes (loader %u, setup program %u, "
                                      "setup data %zu, file data %llu)\n",
                         PathToUtf8(Options.OutDir / ProgramName()).c_str(), data.Header.NumFileEntries,
                         static_cast<unsigned long long>(Result.SourceBytes), info.TotalSize, info.SetupProgramOffset,
                         info.SetupProgramSize, parts.SetupData.size(),
                         static_cast<unsigned long long>(Result.CompressedBytes));
        return Result;
    }

    fs::path Required(const std::vector<fs::path>& candidates, const fs::path& given, const char* name,
                      const char* option) const
    {
        // FindCompanion itself throws for a given file that does not exist, so the message below
        // is for the case where no path was given and the usual places have none.
        if (auto found = FindCompanion(candidates, given))
            return *found;
        throw EProjectError(std::string("a single-file setup needs ") + name + ": give it with " + option +
                            " or put it beside vsc");
    }

    // The registration helper goes into setups whose files register themselves, for when the
    // registrations must wait for a restart. Its source index; -1 when none is carried.
    int32_t AddRegHelper(TFileList& files)
    {
        const bool registers = std::any_of(Project.Files.begin(), Project.Files.end(), [](const TProjectFile& f) {
            return (f.Options >> foRegisterServer & 1) != 0 || (f.Options >> foRegisterTypeLib & 1) != 0;
        });
        if (!registers)
            return -1;
        const auto exe = FindCompanion(RegHelperCandidates(Options.RegHelperExe, Options.ProgramDir), Options.RegHelperExe);
        if (!exe) {
            if (Options.Log)
                std::fprintf(Options.Log, "vsc: warning: %s not found (give it with --reghelper-exe); registrations "
                                          "that wait for a restart will fail\n", RegHelperName);
            return -1;
        }
        fs::path shipped = *exe;
        if (!Project.Header.SignTool.empty()) {
            std::error_code ec;
            fs::create_directories(Out.Staging() / ProgramsFolderName, ec);
            shipped = Out.Staging() / ProgramsFolderName / RegHelperName;
            fs::copy_file(*exe, shipped, fs::copy_options::overwrite_existing, ec);
            if (ec)
                throw EInOutError(ioerr::WriteFault, "cannot copy \"" + PathToUtf8(*exe) + "\": " + ec.message());
            Sign(shipped);
        }
        return AddProgramSource(files, shipped, "registration helper");
    }

    // The uninstaller program travels as one more source file, installed under the name the
    // setup chooses.
    int32_t AddUninstaller(TFileList& files)
    {
        const auto exe = FindCompanion(UninstallerProgramCandidates(Options.UninstallerExe, Options.ProgramDir),
                                       Options.UninstallerExe);
        if (!exe)
            throw EProjectError(std::string("an uninstallable setup needs the uninstaller program \"") +
                                UninstallerProgramName + "\": give it with --uninstaller-exe or put it beside vsc");
        Result.UninstallerProgram = *exe;
        const fs::path shipped = StagedProgram(*exe, UninstallerProgramName, UninstallerStamp(Project, ReadPeFileVersion(*exe)));
        Sign(shipped);
        return AddProgramSource(files, shipped, "uninstaller program");
    }

    // A copy of one of our programs with the setup's resources, in the staging folder.
    fs::path StagedProgram(const fs::path& exe, const char* name, const TProgramStamp& stamp)
    {
        const fs::path dir = Out.Staging() / ProgramsFolderName;
        std::error_code ec;
        fs::create_directories(dir, ec);
        StampProgram(exe, dir / name, stamp);
        return dir / name;
    }

    void RemoveStagedPrograms()
    {
        std::error_code ec;
        fs::remove_all(Out.Staging() / ProgramsFolderName, ec);
    }

    void Sign(const fs::path& file)
    {
        if (Project.Header.SignTool.empty())
            return;
        if (Options.Log && Options.Verbose)
            std::fprintf(Options.Log, "vsc: signing %s\n", PathToUtf8(file).c_str());
        SignFile(Project.Header.SignTool, file);
    }

    // One of our programs as a source file of the setup; its index.
    int32_t AddProgramSource(TFileList& files, const fs::path& exe, const char* what)
    {
        std::error_code ec;
        TSourceFile s;
        s.Path = exe;
        s.Size = fs::file_size(exe, ec);
        // An empty program is refused together with an unreadable one, as neither could run on the
        // target machine.
        if (ec || s.Size == 0)
            throw EProjectError(std::string("the ") + what + " \"" + PathToUtf8(exe) + "\" cannot be read or is empty");
        const auto t = fs::last_write_time(exe, ec);
        // A time stamp from the options wins over the file's own time, so the result does not
        // depend on when the program was built or copied. Without one, a time that cannot be read
        // becomes 0.
        s.TimeStamp = Options.TimeStamp ? *Options.TimeStamp : ec ? 0 : ToFileTime(t);
        s.Version = ReadPeFileVersion(exe);
        files.Sources.push_back(s);
        // The index stays valid because sources are only appended here. The caller passes it on to
        // the file records, which refer to the source by it.
        return static_cast<int32_t>(files.Sources.size() - 1);
    }

    void ConfigureCompression(TSetupData& data)
    {
        const bool bzip = Options.Compression == TChunkCompression::Bzip2;
        const bool lzma = Options.Compression == TChunkCompression::Lzma;
        data.Header.Options.Set(hoBzipUsed, bzip || lzma);
        if (bzip)
            data.BzipLibraryImage = ReadLibrary("bzip2", Bzip2LibraryName, "--bzip2-dll",
                                                Bzip2LibraryCandidates(Options.Bzip2Dll, Options.ProgramDir),
                                                Options.Bzip2Dll);
        if (lzma)
            data.BzipLibraryImage = std::string(kLzmaLibraryTag) +
                                    ReadLibrary("LZMA", LzmaLibraryName, "--lzma-dll",
                                                LzmaLibraryCandidates(Options.LzmaDll, Options.ProgramDir),
                                                Options.LzmaDll);
    }

    // The decompression library the setup carries.
    static std::string ReadLibrary(const std::string& method, const char* name, const char* option,
                                   const std::vector<fs::path>& candidates, const fs::path& given)
    {
        const auto dll = FindCompanion(candidates, given);
        if (!dll)
            throw EProjectError(method + " compression needs the " + method + " library \"" + name +
                                "\" for the setup: give it with " + option + " or put it beside vsc");
        std::string image = ReadBinary(*dll);
        if (image.empty())
            throw EProjectError("the " + method + " library \"" + PathToUtf8(*dll) + "\" is empty");
        return image;
    }

    std::vector<TFileLocationEntry> Compress(const TFileList& files)
    {
        TSliceWriterOptions so;
        so.OutputDir = FileName(Out.Staging() / SliceFolderName);
        so.BaseName = Project.Header.SliceBaseName;
        so.SlicesPerDisk = Project.Header.SlicesPerDisk;
        so.SliceSize = Options.SliceSize;
        so.DiskFolders = true; // sorted out by ArrangeDisks once the number of disks is known
        TSliceWriter slices(so);
        std::vector<TFileLocationEntry> locations = Compress(files, slices);
        // The inner Compress has already finished the writer, so the list of slice names is
        // complete here.
        Result.Slices = static_cast<int32_t>(slices.FileNames().size());
        for (const std::string& name : slices.FileNames()) {
            std::error_code ec;
            Result.CompressedBytes += fs::file_size(PathFromUtf8(name), ec);
        }
        return locations;
    }

    std::vector<TFileLocationEntry> Compress(const TFileList& files, TSliceWriter& slices)
    {
        const TCompression c{Options.Compression, Options.CompressionLevel, Options.Threads, Options.LzmaDictionary};
        Result.SourceBytes = TotalSourceSize(files);
        std::unique_ptr<TProgressBar> bar;
        if (Options.Progress && Result.SourceBytes > 0)
            bar = std::make_unique<TProgressBar>(Options.Progress, Result.SourceBytes, "Compressing");
        std::vector<TFileLocationEntry> locations =
            WriteFileData(files, PlanChunks(files, Options.ChunkMode), slices, c,
                          [&](uint64_t done) { if (bar) bar->Update(done); });
        slices.Finish();
        if (bar)
            bar->Finish();
        return locations;
    }

    // One disk: everything side by side in the output directory. More: each disk in its DISKn
    // folder, the first one with SETUP.0 and the setup program, where the runtime looks for the
    // others ("..\DISKn\").
    fs::path ArrangeDisks()
    {
        const fs::path staged = Out.Staging() / SliceFolderName;
        // Slices are counted from 0 here, so the disk of the last one is the number of disks. A
        // setup without slices still needs one disk for SETUP.0.
        Result.Disks = Result.Slices == 0 ? 1 : SliceDisk(Result.Slices - 1, Project.Header.SlicesPerDisk);
        std::error_code ec;
        if (Result.Disks == 1) {
            const fs::path disk1 = staged / "DISK1";
            // If there is no DISK1 folder to open, the error code ends the loop before its first
            // step, and nothing is moved.
            for (auto it = fs::directory_iterator(disk1, ec); !ec && it != fs::directory_iterator(); it.increment(ec))
                Move(it->path(), Out.Staging() / it->path().filename());
        } else {
            for (int32_t d = 1; d <= Result.Disks; ++d) {
                const std::string name = "DISK" + std::to_string(d);
                Move(staged / name, Out.Staging() / name);
            }
        }
        // The slices have been moved out, so the emptied folder must not remain in the staging
        // folder for Commit.
        fs::remove_all(staged, ec);
        return Result.Disks == 1 ? fs::path() : fs::path("DISK1");
    }

    static void Move(const fs::path& from, const fs::path& to)
    {
        std::error_code ec;
        // Both paths lie in the staging folder, so a rename is enough and no slice data is copied.
        fs::rename(from, to, ec);
        if (ec)
            throw EInOutError(ioerr::WriteFault, "cannot move \"" + PathToUtf8(from) + "\": " + ec.message());
    }

    void CopySetupProgram(const fs::path& firstDisk)
    {
        const auto exe = FindCompanion(SetupProgramCandidates(Options.SetupExe, Options.ProgramDir), Options.SetupExe);
        if (!exe) {
            if (Options.Log)
                std::fprintf(Options.Log, "vsc: warning: %s not found (give it with --setup-exe); the output has no "
                                          "setup program\n", SetupProgramName);
            return;
        }
        std::error_code ec;
        fs::create_directories(Out.Staging() / firstDisk, ec);
        StampProgram(*exe, Out.Staging() / firstDisk / ProgramName(), SetupProgramStamp(Project));
        Sign(Out.Staging() / firstDisk / ProgramName());
        Result.SetupProgramCopied = true;
    }

    void Report(const TSetupData& data, const fs::path& firstDisk)
    {
        if (!Options.Log)
            return;
        // Names the place in the output directory, not the staged one, because the report is
        // written after Commit.
        const std::string dest = PathToUtf8(Options.OutDir / firstDisk / SetupDataName);
        if (Options.Verbose) {
            std::fprintf(Options.Log, "%s: %d languages, %d components, %d tasks, %d files, %d registry entries\n",
                         dest.c_str(), data.Header.NumLanguageEntries, data.Header.NumComponentEntries,
                         data.Header.NumTaskEntries, data.Header.NumFileEntries, data.Header.NumRegistryEntries);
            if (IsUninstallable(Project))
                std::fprintf(Options.Log, "%s: the uninstaller is %s\n", dest.c_str(),
                             PathToUtf8(Result.UninstallerProgram).c_str());
        }
        std::fprintf(Options.Log, "%s: %d files (%llu bytes) in %d slice files on %d disks, %llu bytes\n", dest.c_str(),
                     data.Header.NumFileEntries, static_cast<unsigned long long>(Result.SourceBytes), Result.Slices,
                     Result.Disks, static_cast<unsigned long long>(Result.CompressedBytes));
    }

    const TProject& Project;
    const TCompileOptions& Options;
    TOutputDir Out;
    TCompileResult Result;
    // Kept as a member because both layouts need it when they build the file records; -1 when the
    // setup carries no helper.
    int32_t RegHelper = -1;
};

} // namespace

TCompileResult CompileSetup(const TProject& project, const TCompileOptions& options)
{
    if (options.CompressionLevel < 1 || options.CompressionLevel > 9)
        throw EProjectError("the compression level must be 1 to 9");
    if (options.LzmaDictionary > kLzmaMaxDictionary)
        throw EProjectError("the LZMA dictionary may be at most " + std::to_string(kLzmaMaxDictionary >> 20) + " MiB");
    return TCompiler(project, options).Run();
}

} // namespace vs
