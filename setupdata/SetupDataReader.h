// Reading the setup data stream: the 64-byte identifier, block 1 (header, entries, wizard images,
// the optional bzip2 library) and block 2 (file locations). Start-up reads block 1 in two stages,
// because it chooses the language and checks the platform between them.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "setupdata/BlockReader.h"
#include "setupdata/Struct.h"
#include "system/File.h"

namespace vs {

inline constexpr char kSetupDataIdText[] = "Vell Setup Setup Data (4.0.11)";
inline constexpr size_t kSetupDataIdSize = 64;

// The identifier as stored: the text followed by zero bytes up to 64 bytes.
const std::array<uint8_t, kSetupDataIdSize>& SetupDataId();
// True when the bytes are exactly the identifier, padding included.
bool IsSetupDataId(const uint8_t* bytes, size_t size);
// Reads the 64 identifier bytes at the file's position and compares them; a file too short for
// them raises the I/O error. A mismatch is the caller's to report.
bool ReadSetupDataId(TFile& file);

// Decides at load time whether an entry may stay (true) or is dropped, from its version range.
// An empty filter keeps every entry.
using TVersionFilter =
    std::function<bool(TSetupEntryKind kind, const TSetupVersion& minVersion, const TSetupVersion& onlyBelowVersion)>;

// One record: its strings, each a 4-byte length and the text, then its fixed part in one read.
// Lengths that are negative or larger than the block can still hold are corrupted data.
template <class R>
void ReadEntryRecord(TBlock& block, R& record);
// A length-prefixed stream: a 4-byte signed length L, then L bytes (none when L <= 0).
void ReadStreamFromBlock(TBlock& block, std::string& stream);

// Reads the setup data from the file's position just after the identifier into data, in the
// two stages of start-up. Whatever fails, the open block is released before the error propagates.
class TSetupDataReader {
public:
    TSetupDataReader(TFile& file, TSetupData& data) : File(file), Data(data) {}
    ~TSetupDataReader();
    TSetupDataReader(const TSetupDataReader&) = delete;
    TSetupDataReader& operator=(const TSetupDataReader&) = delete;

    // Opens block 1 and reads the header, the language entries (never filtered) and the setup
    // type entries; block 1 stays open.
    void ReadHeaderAndLanguages(const TVersionFilter& keep);
    // Reads the other entries, the wizard images and, with hoBzipUsed, the bzip2 library, closes
    // block 1, then reads block 2's file locations (never filtered). Leaves the file on the
    // first byte after block 2.
    void ReadRemainder(const TVersionFilter& keep);

private:
    enum class TStage { Start, HeaderRead, Done, Failed };
    template <class Step>
    void RunStage(TStage expected, TStage next, Step step);
    void ReleaseBlock() noexcept;

    TFile& File;
    TSetupData& Data;
    std::unique_ptr<TBlock> Block; // block 1, then block 2
    TStage Stage = TStage::Start;
};

// Both stages at once, for callers that have nothing to do in between.
void ReadSetupData(TFile& file, TSetupData& data, const TVersionFilter& keep = {});

} // namespace vs
