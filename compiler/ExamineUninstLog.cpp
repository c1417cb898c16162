// An uninstall log file, read and checked as the uninstaller reads it.
#include <string>
#include <vector>

#include "compiler/ExamineCodePages.h"
#include "compiler/ExamineHex.h"
#include "compiler/ExamineKinds.h"
#include "compiler/RegistryRoot.h"
#include "uninstlog/UninstLog.h"
#include "uninstlog/UninstLogFormat.h"
#include "uninstlog/UninstLogStrings.h"

namespace vs {

namespace {

// Reading only: nothing is ever undone.
class TInspectedLog : public TUninstallLog {
public:
    void ReportRecordError(const std::exception&) override {}
};

bool ExtraIsRootKey(uint16_t type)
{
    return type == utRegRemoveKeyTree || type == utRegEmptyValue || type == utRegRemoveKeyIfEmpty ||
           type == utRegRemoveValue;
}

TJsonValue SystemTimeToJson(const TSystemTime& t)
{
    TJsonObject o;
    o.Add("Year", t.Year);
    o.Add("Month", t.Month);
    o.Add("DayOfWeek", t.DayOfWeek);
    o.Add("Day", t.Day);
    o.Add("Hour", t.Hour);
    o.Add("Minute", t.Minute);
    o.Add("Second", t.Second);
    o.Add("Milliseconds", t.Milliseconds);
    return o;
}

TJsonObject RecordToJson(const TUninstallRec& rec, uint32_t codePage)
{
    TJsonObject o;
    o.Add("RecordType", rec.RecordType);
    const char* name = UninstallRecordTypeName(rec.RecordType);
    o.Add("RecordTypeName", name ? TJsonValue(name) : TJsonValue());
    o.Add("Extra", rec.Extra);
    if (ExtraIsRootKey(rec.RecordType))
        o.Add("RootKeyName", RegistryRootName(rec.Extra));
    if (!RecordHoldsStringList(rec.RecordType)) {
        o.Add("Data", HexOf(rec.Data.data(), rec.Data.size()));
        return o;
    }
    // A string list has at most one string per data byte.
    std::vector<std::string> strings;
    strings.resize(DecodeStringList(rec.Data, rec.Data.size(), strings));
    TJsonArray out;
    for (size_t i = 0; i < strings.size(); ++i) {
        TSystemTime t;
        // The start record's fourth string and the finish record's first are local times.
        const bool isTime = (rec.RecordType == utSetupStarted && i == 3) || (rec.RecordType == utSetupFinished && i == 0);
        if (isTime && DecodeSystemTime(strings[i], t))
            out.emplace_back(SystemTimeToJson(t));
        else
            out.emplace_back(DecodeText(strings[i], codePage));
    }
    o.Add("Strings", std::move(out));
    return o;
}

} // namespace

TJsonObject InspectUninstallLog(TFile& file, uint32_t codePage)
{
    TInspectedLog log;
    log.ReadLog(file); // checks the whole file before anything is shown
    TLogHeaderBytes h{};
    file.Seek(0);
    file.ReadBuffer(h.data(), static_cast<uint32_t>(h.size()));

    const uint32_t cp = codePage != 0 ? codePage : kFallbackCodePage;
    TJsonObject o;
    o.Add("Kind", InspectKindName(TInspectKind::UninstallLog));
    o.Add("Identifier", kUninstallLogID);
    o.Add("CodePage", cp);
    o.Add("AppId", DecodeText(log.AppId, cp));
    o.Add("AppName", DecodeText(log.AppName, cp));
    o.Add("LogVersion", log.LogVersion);
    o.Add("RecordCount", GetLE32(h.data() + ulf::RecordCountOfs));
    o.Add("RecordsEnd", GetLE32(h.data() + ulf::RecordsEndOfs));
    o.Add("LogFlags", log.LogFlags);
    TJsonArray flags;
    if (log.LogFlags & lfAdminInstalled) flags.emplace_back("lfAdminInstalled");
    if (log.LogFlags & lfUninstallerKind1) flags.emplace_back("lfUninstallerKind1");
    if (log.LogFlags & lfUninstallerFlag) flags.emplace_back("lfUninstallerFlag");
    o.Add("LogFlagNames", std::move(flags));
    o.Add("Reserved", HexOf(h.data() + ulf::ReservedOfs, ulf::ReservedSize));
    o.Add("HeaderCRC", GetLE32(h.data() + ulf::HeaderCRCOfs));
    TJsonArray records;
    for (const TUninstallRec& r : log.Records())
        records.emplace_back(RecordToJson(r, cp));
    o.Add("Records", std::move(records));
    return o;
}

} // namespace vs
