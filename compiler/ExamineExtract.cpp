#include "compiler/ExamineExtract.h"

#include <filesystem>
#include <new>
#include <string>
#include <vector>

#include "compiler/ExamineCodePages.h"
#include "compiler/ExamineExtractNames.h"
#include "compiler/ExamineExtractOutput.h"
#include "compiler/ExamineKinds.h"
#include "compiler/TableReader.h"
#include "system/CmnFunc2.h"
#include "extract/FileExtractor.h"
#include "extract/SliceNames.h"
#include "extract/writer/BZLinked.h"
#include "setupdata/EnglishMessages.h"
#include "setupdata/Msgs.h"
#include "setupdata/SetupDataReader.h"
#include "setupdata/ZlibErrors.h"

namespace vs {

namespace fs = std::filesystem;

namespace {

void Print(std::FILE* f, const std::string& text)
{
    std::fwrite(text.data(), 1, text.size(), f);
    std::fputc('\n', f);
}

// What setup itself does before it installs: the identifier, both stages of the setup data and,
// between them, the activation of a language, whose messages the extractor's errors use.
TSetupData ReadSetupDataForExtraction(TFile& file)
{
    // The kind is tested first so that a messages or slice file gets an error naming its kind.
    if (DetectInspectKind(file) != TInspectKind::SetupData)
        throw Exception(std::string("this is a ") + InspectKindName(DetectInspectKind(file)) +
                        " file; --extract reads setup data (SETUP.0)");
    return ReadSetupDataAsSetup(file, [](TSetupData& data) {
        ResetActiveLanguage(); // a language of an earlier setup may be the active one
        SetActiveLanguage(data, 0);
    });
}

// One file to extract: the entry, its location and where it goes.
struct TPlannedFile {
    size_t EntryIndex;
    // Points into the setup data's own location list, so that data must outlive the plan and its
    // list must not be resized.
    const TFileLocationEntry* Location;
    std::vector<std::string> Steps;
};

std::string EntryName(const TSetupData& data, size_t index, uint32_t codePage)
{
    return "file entry " + std::to_string(index) + " (\"" + DecodeText(data.Entries.Files[index].DestName, codePage) +
           "\")";
}

// Every destination is checked before anything is written: a setup with one hostile name leaves
// nothing behind.
std::vector<TPlannedFile> PlanExtraction(const TSetupData& data, uint32_t codePage, std::FILE* out, std::FILE* err)
{
    const TLeadBytes& lead = data.Header.LeadBytes;
    TExtractTargets targets;
    std::vector<TPlannedFile> plan;
    const auto& files = data.Entries.Files;
    for (size_t i = 0; i < files.size(); ++i) {
        const TFileEntry& f = files[i];
        if (f.LocationEntry < 0) {
            Print(out, "skipped " + EntryName(data, i, codePage) + ": an external file, not stored in the setup");
            continue;
        }
        if (static_cast<size_t>(f.LocationEntry) >= data.Entries.FileLocations.size())
            throw Exception(EntryName(data, i, codePage) + " refers to file location " +
                            std::to_string(f.LocationEntry) + ", which the setup does not have");
        std::vector<std::string> steps;
        // The uninstaller's entry has no name: an installation gives it one, unins000.exe the
        // first time, in the uninstall files' folder.
        const std::string destName = f.FileType == TFileType::UninstExe && f.DestName.empty()
                                         ? AddBackslash(data.Header.UninstallFilesDir.empty() ? "{app}" : data.Header.UninstallFilesDir, lead) + "unins000.exe"
                                         : f.DestName;
        try {
            steps = DestNameSteps(destName, lead, codePage);
        } catch (const EUnsafeDestName& e) {
            throw EUnsafeDestName(EntryName(data, i, codePage) + " cannot be extracted: " + e.Message);
        }
        const TExtractTargets::TTarget target = targets.Add(steps);
        if (target.Replaces)
            Print(err, "vsc: warning: " + EntryName(data, i, codePage) +
                           " goes where an earlier file went; the later file wins, as in an installation");
        plan.push_back({i, &data.Entries.FileLocations[static_cast<size_t>(f.LocationEntry)], target.Steps});
    }
    return plan;
}

// Keeps the root when the only separator is the first character: "/SETUP.0" gives "/",
// "out/SETUP.0" gives "out" and "SETUP.0" gives ".".
std::string DirectoryOf(const std::string& fileName)
{
    const size_t sep = fileName.find_last_of("\\/");
    if (sep == std::string::npos)
        return ".";
    return sep == 0 ? fileName.substr(0, 1) : fileName.substr(0, sep);
}

// The returned context holds a reference to missingSlice through its prompt, so that string must
// outlive the context and its copies.
TFileExtractorContext ExtractorContext(const TSetupData& data, const TInspectOptions& o, std::string& missingSlice)
{
    TFileExtractorContext c;
    c.SourceDir = DirectoryOf(o.File);
    c.SetupFileName = o.File;
    c.FileDataOffset = o.FileDataOffset;
#ifdef _WIN32
    c.LeadBytes = SystemLeadBytes();
#endif
    AssignHeaderToExtractorContext(c, data.Header);
    // Nobody is there to insert a disk: the prompt declines, saying what it looked for.
    c.NextDiskPrompt = [&missingSlice](int32_t disk, const std::string& name, const std::string& initialDir,
                                       std::string&) {
        missingSlice = "slice file not found: " + name + " (disk " + std::to_string(disk) + "), neither in " +
                       initialDir + " nor in " + SliceDiskDir(disk) + " beside it";
        return false;
    };
    return c;
}

std::string Joined(const std::vector<std::string>& steps)
{
    std::string s;
    for (const std::string& step : steps)
        s += (s.empty() ? "" : "/") + step;
    return s;
}

int Fail(std::FILE* err, const std::string& message, int code)
{
    Print(err, "vsc: error: " + message);
    return code;
}

} // namespace

int ExtractSetupFiles(TFile& setupData, const TInspectOptions& o, std::FILE* out, std::FILE* err)
{
    // Declared outside the try block so the handlers can still read it after the context is gone.
    std::string missingSlice;
    std::string current; // the file being extracted, for the error
    try {
        const TSetupData data = ReadSetupDataForExtraction(setupData);
        const uint32_t codePage = o.CodePage != 0 ? o.CodePage : InferSetupCodePage(data);
        const std::vector<TPlannedFile> plan = PlanExtraction(data, codePage, out, err);

        const fs::path root = PathFromUtf8(o.ExtractDir);
        std::error_code ec;
        fs::create_directories(root, ec);
        // The folder's presence decides, not the error code, so a folder that already exists is
        // accepted.
        if (!fs::is_directory(root, ec))
            throw EExtractOutputError("cannot create the folder " + o.ExtractDir);

        TFileExtractorContext context = ExtractorContext(data, o, missingSlice);
        if (context.BzipUsed)
            BZInitLinkedDecompressFunctions();
        TFileExtractor extractor(context, context.BzipUsed ? TDecompressorKind::Bzip2 : TDecompressorKind::Zlib);
        for (const TPlannedFile& f : plan) {
            // Set before the target is prepared, so that errors about folders name the entry too.
            current = EntryName(data, f.EntryIndex, codePage) + ": ";
            // Lives for one pass of the loop: if extraction throws, its destructor removes the
            // temporary file, while files committed earlier stay.
            TExtractOutputFile dest(PrepareTargetPath(root, f.Steps));
            extractor.MoveToFile(*f.Location);
            extractor.ExtractFileData(*f.Location, dest);
            dest.Commit();
            Print(out, Joined(f.Steps) + " (" + std::to_string(f.Location->UncompressedSize) + " bytes)");
        }
        Print(out, std::to_string(plan.size()) + (plan.size() == 1 ? " file" : " files") + " extracted into " +
                       o.ExtractDir);
        return InspectOk;
    } catch (const EExtractOutputError& e) {
        // This type derives from Exception, so it must be caught before the general handler, which
        // would report damage instead of an I/O error.
        return Fail(err, current + e.Message, InspectIOError);
    } catch (const fs::filesystem_error& e) {
        return Fail(err, current + e.what(), InspectIOError);
    } catch (const std::bad_alloc&) {
        return Fail(err, "out of memory", InspectIOError);
    } catch (const EAbort&) {
        // An empty missingSlice means the abort did not come from the disk prompt.
        return Fail(err, current + (missingSlice.empty() ? std::string("extraction aborted") : missingSlice),
                    InspectDamaged);
    } catch (const Exception& e) {
        // The runtime's own error: a damaged setup or slice, or a slice that cannot be read.
        return Fail(err, current + e.Message, InspectDamaged);
    } catch (const std::exception& e) {
        return Fail(err, current + e.what(), InspectDamaged);
    }
}

} // namespace vs
