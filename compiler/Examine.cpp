/*
 * Recognises what kind of setup file it is given and prints its decoded content, or extracts the
 * files of a setup. RunInspectCommand turns the command line into TInspectOptions for RunInspect,
 * which opens the file, settles the two offsets and lays a window over it from the setup data
 * offset. The window goes either to ExtractSetupFiles or to InspectFile, which picks a reader by
 * the signature at the start. RunInspect turns the exceptions it catches into a message on err and
 * an exit code.
 */
#include "compiler/Examine.h"

#include <cstring>
#include <filesystem>
#include <new>
#include <string>

#include <CLI/CLI.hpp>

#include "compiler/CodePage.h"
#include "compiler/ExamineExtract.h"
#include "compiler/ExamineExtractWindow.h"
#include "compiler/ExamineKinds.h"
#include "compiler/SingleFile.h"
#include "compiler/TableReader.h"
#include "extract/SliceNames.h"
#include "setupdata/MessagesFile.h"
#include "setupdata/SetupDataReader.h"
#include "uninstlog/UninstLogFormat.h"

namespace vs {

namespace {

// Compares raw bytes, so a NUL inside a signature does not end it. The size is tested first
// because a short file fills only part of the caller's buffer.
bool StartsWith(const uint8_t* bytes, size_t size, const char* prefix, size_t prefixSize)
{
    return size >= prefixSize && std::memcmp(bytes, prefix, prefixSize) == 0;
}

void Print(std::FILE* f, const std::string& text)
{
    std::fwrite(text.data(), 1, text.size(), f);
    std::fputc('\n', f);
}

} // namespace

// Looks at no more than the first 64 bytes. Setup data is the fallback, so an empty or foreign
// file goes to that reader too. The "- 1" leaves the terminating NUL of a text signature out of
// the comparison, while kSliceSignature is compared in full.
TInspectKind DetectInspectKind(TFile& file)
{
    uint8_t head[64] = {};
    file.Seek(0);
    const uint32_t n = file.Read(head, sizeof head);
    if (StartsWith(head, n, kMessagesFileID, sizeof kMessagesFileID - 1))
        return TInspectKind::Messages;
    if (StartsWith(head, n, kSliceSignature, sizeof kSliceSignature))
        return TInspectKind::Slice;
    if (StartsWith(head, n, kUninstallLogID, sizeof kUninstallLogID - 1))
        return TInspectKind::UninstallLog;
    return TInspectKind::SetupData;
}

const char* InspectKindName(TInspectKind kind)
{
    switch (kind) {
    case TInspectKind::SetupData: return "SetupData";
    case TInspectKind::Messages: return "Messages";
    case TInspectKind::Slice: return "Slice";
    case TInspectKind::UninstallLog: break;
    }
    return "UninstallLog";
}

TJson InspectFile(TFile& file, uint32_t codePage)
{
    switch (DetectInspectKind(file)) {
    case TInspectKind::SetupData: return InspectSetupData(file, codePage);
    case TInspectKind::Messages: return InspectMessagesFile(file, codePage);
    case TInspectKind::Slice: return InspectSliceFile(file);
    case TInspectKind::UninstallLog: break;
    }
    return InspectUninstallLog(file, codePage);
}

int RunInspect(const TInspectOptions& options, std::FILE* out, std::FILE* err)
{
    // A copy, because the offsets found in a single-file setup are filled in below and the
    // caller's options are const.
    TInspectOptions o = options;
    std::unique_ptr<TFile> file;
    try {
        std::error_code ec;
        if (std::filesystem::is_directory(PathFromUtf8(o.File), ec)) {
            Print(err, "vsc: error: " + o.File + " is a directory");
            return InspectIOError;
        }
        file = OpenFile(o.File, TFileMode::OpenRead);
    } catch (const Exception& e) {
        Print(err, "vsc: error: cannot open " + o.File + ": " + e.Message);
        return InspectIOError;
    }
    // A single-file setup tells where its parts are; offsets given on the command line win.
    if (o.SetupDataOffset == 0 && o.FileDataOffset == 0) {
        try {
            if (const auto info = ReadSingleFileInfo(*file)) {
                o.SetupDataOffset = info->SetupDataOffset;
                o.FileDataOffset = info->FileDataOffset;
                // Checked before any content is decoded, so a partial copy is reported as such:
                // with a TotalSize of 5000 and 4200 bytes present, the message says "4200 of 5000
                // bytes" and the result is 1.
                if (file->Size() < info->TotalSize) {
                    Print(err, "vsc: error: " + o.File + " is a single-file setup cut short: " +
                                   std::to_string(file->Size()) + " of " + std::to_string(info->TotalSize) + " bytes");
                    return InspectDamaged;
                }
            }
        } catch (const Exception& e) {
            Print(err, "vsc: error: cannot read " + o.File + ": " + e.Message);
            return InspectIOError;
        }
    }
    if (o.SetupDataOffset > 0 || o.FileDataOffset > 0) {
        try {
            const int64_t size = file->Size();
            // An offset equal to the size is refused as well, since nothing can be read there: in
            // a file of 1000 bytes, 999 passes and 1000 does not.
            if (o.SetupDataOffset >= size || o.FileDataOffset >= size) {
                Print(err, "vsc: error: " + std::string(o.SetupDataOffset >= size ? "--setup-offset" : "--data-offset") +
                               " lies beyond the end of " + o.File + " (" + std::to_string(size) + " bytes)");
                return InspectDamaged;
            }
        } catch (const Exception& e) {
            Print(err, "vsc: error: cannot read " + o.File + ": " + e.Message);
            return InspectIOError;
        }
    }
    TFileWindow setupData(*file, o.SetupDataOffset);
    if (!o.ExtractDir.empty())
        return ExtractSetupFiles(setupData, o, out, err);
    try {
        // The whole tree is built before anything is printed, so a file that proves damaged
        // halfway leaves out empty.
        const TJson v = InspectFile(setupData, o.CodePage);
        Print(out, o.Json ? WriteJson(v) : FormatInspectText(v));
        return InspectOk;
    } catch (const std::bad_alloc&) {
        // bad_alloc must be caught ahead of its base class std::exception, whose handler would
        // return 1 and blame the file for a lack of memory.
        Print(err, "vsc: error: out of memory");
        return InspectIOError;
    } catch (const Exception& e) {
        // Whatever the using program would say, a failed read included: the file is damaged.
        Print(err, "vsc: error: " + e.Message);
        return InspectDamaged;
    } catch (const std::exception& e) { // not expected from the readers; still no crash
        Print(err, std::string("vsc: error: ") + e.what());
        return InspectDamaged;
    }
}

int RunInspectCommand(int argc, char** argv)
{
    CLI::App app{"Shows what a setup file holds: SETUP.0, a data slice, a messages file or an uninstall log; "
                 "or extracts a setup's files. Exit codes: 0 fine, 1 damaged or not recognised (the error setup "
                 "would report), 2 cannot be opened, or what is extracted cannot be written",
                 "vsc inspect"};
    TInspectOptions o;
    app.add_option("file", o.File, "The file to inspect")->required();
    CLI::Option* json = app.add_flag("--json", o.Json, "Print JSON (binary data as hex, texts as UTF-8)");
    app.add_option("--code-page", o.CodePage, "Code page of the file's texts (default: as the setup tells, else 1252)")
        ->check([](const std::string& s) {
            // CLI11 takes an empty string from a check as success and any other text as the error
            // to show. stoul throws when the text is no number or is out of range, hence the
            // catch.
            try {
                return IsSupportedCodePage(static_cast<uint32_t>(std::stoul(s))) ? std::string()
                                                                                 : "code page " + s + " is not supported";
            } catch (const std::exception&) {
                return "'" + s + "' is no code page";
            }
        });
    CLI::Option* extract =
        app.add_option("--extract", o.ExtractDir,
                       "Extract every file stored in the setup into this folder at its destination name, constants "
                       "kept (DIR/{app}/readme.txt), checking the data as setup does; the slice files are looked for "
                       "beside FILE and in the disk folders ..\\DISKn beside it")
            ->excludes(json);
    app.add_option("--setup-offset", o.SetupDataOffset,
                   "Where the setup data starts inside FILE, for a setup file with a loader in front (default: 0)")
        ->check(CLI::NonNegativeNumber);
    app.add_option("--data-offset", o.FileDataOffset,
                   "Where the file data area starts inside FILE, for a setup file with its data embedded "
                   "(default: 0, the data is in slice files)")
        ->check(CLI::NonNegativeNumber)
        ->needs(extract);
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        // exit prints the help or the error and gives 0 for a help request. Its other codes are
        // CLI11's own, so they are folded into 1 to keep to the codes the help text promises.
        const int rc = app.exit(e);
        return rc == 0 ? InspectOk : InspectDamaged;
    }
    return RunInspect(o, stdout, stderr);
}

} // namespace vs
