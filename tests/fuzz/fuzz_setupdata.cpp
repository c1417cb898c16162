// Feeds arbitrary bytes to the setup data reader: identifier, block reader, records, streams.
// Any input must end either in a successful read or in one of the documented errors: corrupted
// data (EZlibDataError), a short file (EInOutError), or zlib's internal error for a block whose
// inflate ran out of input (EZlibInternalError). Whatever reads successfully must survive being
// written back and read again unchanged, so reader and writer agree on every layout.
//
// Inputs starting with 'P' skip the CRCs, which otherwise stop almost every mutation at the
// block reader: byte 1-2 give the length of block 1's payload, then come block 1's and block 2's
// payloads, which the harness wraps in valid blocks (stored or, with the low bit of byte 3 set,
// compressed; byte 3 is the payload's first byte) behind a valid identifier, so mutations reach the record reader itself.
//
// The seeds in corpus/setupdata are small setups written by our own writer. They are made by a
// disabled test of core_tests; to regenerate them run, from a build directory:
//   VS_CORPUS_DIR=/work/main/tests/fuzz/corpus/setupdata \
//     tests/core_tests --gtest_also_run_disabled_tests --gtest_filter='*WriteFuzzCorpus*'
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "setupdata/BlockWriter.h"
#include "setupdata/SetupDataReader.h"
#include "setupdata/SetupDataWriter.h"
#include "setupdata/StringLimits.h"
#include "setupdata/ZlibErrors.h"
#include "system/Exceptions.h"

using namespace vs;

namespace {

// Drops some entries so the filtered paths run too; what it keeps it keeps again on re-reading.
bool Keep(TSetupEntryKind, const TSetupVersion& minVersion, const TSetupVersion&) {
    return (minVersion.NTVersion & 0x10000) == 0;
}

// The header's stored counts include dropped entries; the rewritten one counts only kept ones.
TSetupHeader WithoutCounts(TSetupHeader h) {
    for (int k = 0; k < kSetupEntryKindCount; ++k) HeaderEntryCount(h, TSetupEntryKind(k)) = 0;
    return h;
}

bool SameContent(const TSetupData& a, const TSetupData& b) {
    return WithoutCounts(a.Header) == WithoutCounts(b.Header) && a.Entries == b.Entries && a.WizardImage == b.WizardImage && a.WizardSmallImage == b.WizardSmallImage &&
           a.BzipLibraryImage == b.BzipLibraryImage;
}

std::vector<uint8_t> StreamFromPayloads(const uint8_t* bytes, size_t size) {
    size_t len1 = size >= 3 ? std::min<size_t>(size - 3, bytes[1] | bytes[2] << 8) : 0;
    const uint8_t* p1 = bytes + std::min<size_t>(size, 3);
    const uint8_t* end = bytes + size;
    int level = size > 3 && (p1[0] & 1) ? 1 : 0;
    TBlockWriter b1(level), b2(level);
    b1.Write(p1, len1);
    b2.Write(p1 + len1, static_cast<size_t>(end - (p1 + len1)));
    const auto& id = SetupDataId();
    std::vector<uint8_t> out(id.begin(), id.end());
    for (TBlockWriter* b : {&b1, &b2}) {
        auto block = b->Finish();
        out.insert(out.end(), block.begin(), block.end());
    }
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
    bool payloads = size > 0 && bytes[0] == 'P';
    TMemoryFile file(payloads ? StreamFromPayloads(bytes, size) : std::vector<uint8_t>(bytes, bytes + size));
    TSetupData data;
    try {
        // A wrong identifier is the caller's error; read on anyway so damaged blocks are reached.
        ReadSetupDataId(file);
        ReadSetupData(file, data, Keep);
    } catch (const EZlibDataError&) {
        return 0;
    } catch (const EZlibInternalError&) {
        return 0;
    } catch (const EInOutError&) {
        return 0;
    } catch (const ESetupDataLimit&) {
        return 0;
    }

    TMemoryFile again(WriteSetupData(data, 0)); // stored: the layout is what is checked
    TSetupData reread;
    if (!ReadSetupDataId(again)) std::abort();
    ReadSetupData(again, reread, Keep);
    if (!SameContent(data, reread)) std::abort();
    return 0;
}
