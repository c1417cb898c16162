/*
 * Reads a compiled setup's data back and unpacks chosen file locations into memory, so tests can
 * compare the contents. The data returned by the first function gives the second its header
 * settings and location entries.
 */
#include "ExtractedFiles.h"

#include "extract/FileExtractor.h"
#include "extract/writer/BZLinked.h"
#include "setupdata/SetupDataReader.h"
#include "system/Exceptions.h"
#include "system/File.h"

namespace vs::test {

TSetupData ReadCompiledSetup(const std::string& dir)
{
    std::unique_ptr<TFile> f = OpenFile(dir + "/SETUP.0", TFileMode::OpenRead);
    // This check comes first because it reads past the identifier, to where ReadSetupData
    // continues.
    if (!ReadSetupDataId(*f))
        throw Exception("no setup data identifier");
    TSetupData data;
    ReadSetupData(*f, data);
    return data;
}

std::vector<std::string> ExtractFiles(const TSetupData& data, const std::string& sourceDir,
                                      const std::vector<int32_t>& locations)
{
    TFileExtractorContext context;
    context.SourceDir = sourceDir;
    context.SetupFileName = sourceDir + "/setup.exe";
    AssignHeaderToExtractorContext(context, data.Header);
    if (context.BzipUsed)
        BZInitLinkedDecompressFunctions();
    // Every slice must be found where the runtime looks first: a prompt is a failure here.
    context.NextDiskPrompt = [](int32_t, const std::string& name, const std::string&, std::string&) -> bool {
        throw Exception("slice file not found: " + name);
    };
    TFileExtractor extractor(context, context.BzipUsed ? TDecompressorKind::Bzip2 : TDecompressorKind::Zlib);
    std::vector<std::string> result;
    for (const int32_t i : locations) {
        // A negative index becomes a huge size_t, so at() throws for it too.
        const TFileLocationEntry& e = data.Entries.FileLocations.at(static_cast<size_t>(i));
        TMemoryFile dest;
        // The extractor is positioned before each extraction, so locations may come in any order;
        // the results keep the caller's.
        extractor.MoveToFile(e);
        extractor.ExtractFileData(e, dest);
        result.emplace_back(dest.Data.begin(), dest.Data.end());
    }
    return result;
}

} // namespace vs::test
