#include "uninstaller/UninstallLogCheck.h"

#include "system/HexText.h"
#include "uninstlog/UninstLogError.h"
#include "uninstlog/UninstLogFormat.h"
#include "uninstlog/UninstLogRecords.h"

namespace vs {

TSetupMessageID RefusalMessage(TLogRefusal Kind) {
    switch (Kind) {
    case TLogRefusal::NotFound: return msgUninstallNotFound;
    case TLogRefusal::OpenError: return msgUninstallOpenError;
    case TLogRefusal::UnsupportedFormat: return msgUninstallUnsupportedVer;
    case TLogRefusal::UnknownEntry: return msgUninstallUnknownEntry;
    // Leaves the switch for the return below, which also serves a value outside the enumeration.
    case TLogRefusal::Corrupted: break;
    }
    return msgUninstallDataCorrupted;
}

// A code missing from this list makes ReadLogForRemoval refuse the entire log, so a new record
// type has to be added here as well.
bool IsKnownRecordType(uint16_t RecordType) {
    switch (RecordType) {
    case utSetupStarted:
    case utSetupFinished:
    case utRunProgram:
    case utRemoveDirOrFiles:
    case utRemoveFile:
    case utIniRemoveEntry:
    case utIniRemoveSection:
    case utRegRemoveKeyTree:
    case utRegEmptyValue:
    case utRegRemoveKeyIfEmpty:
    case utRegRemoveValue:
    case utReleaseSharedFile:
    case utNotifyAssociations:
    case utCheckMutexes:
        return true;
    default:
        return false;
    }
}

void ReadLogForRemoval(TFile& F, TUninstallLog& Log) {
    // The identifier first: a file of another format is not "damaged", it is not ours to read.
    TLogHeaderBytes h{};
    if (F.Size() >= static_cast<int64_t>(ulf::HeaderSize)) {
        F.Seek(0);
        F.ReadBuffer(h.data(), static_cast<uint32_t>(h.size()));
        if (!LogSignatureValid(h))
            throw EUninstallRefused(TLogRefusal::UnsupportedFormat, "the file is not an uninstall log of this format");
    }
    try {
        Log.ReadLog(F);
    } catch (const EUninstallLogError& e) {
        throw EUninstallRefused(TLogRefusal::Corrupted, e.Message);
    } catch (const EInOutError& e) {
        throw EUninstallRefused(TLogRefusal::Corrupted, e.Message);
    }
    if (Log.LogVersion > kUninstallLogVersion)
        throw EUninstallRefused(TLogRefusal::UnsupportedFormat,
                                "log version " + std::to_string(Log.LogVersion) + " is newer than this uninstaller");
    for (const TUninstallRec& r : Log.Records())
        if (!IsKnownRecordType(r.RecordType)) throw EUninstallRefused(TLogRefusal::UnknownEntry, HexText(r.RecordType, 4));
}

std::string RefusalArgument(const EUninstallRefused& E, const std::string& Filename) {
    return E.Kind == TLogRefusal::UnknownEntry ? E.Message : Filename;
}

} // namespace vs
