/*
 * Gives record codes their names and turns local times into the 16 bytes the log stores and back.
 */
#include "uninstlog/UninstLogRecords.h"

namespace vs {

const char* UninstallRecordTypeName(uint16_t type) {
    switch (type) {
    case utUserDefined: return "utUserDefined";
    case utSetupStarted: return "utSetupStarted";
    case utSetupFinished: return "utSetupFinished";
    case utRunProgram: return "utRunProgram";
    case utRemoveDirOrFiles: return "utRemoveDirOrFiles";
    case utRemoveFile: return "utRemoveFile";
    case utIniRemoveEntry: return "utIniRemoveEntry";
    case utIniRemoveSection: return "utIniRemoveSection";
    case utRegRemoveKeyTree: return "utRegRemoveKeyTree";
    case utRegEmptyValue: return "utRegEmptyValue";
    case utRegRemoveKeyIfEmpty: return "utRegRemoveKeyIfEmpty";
    case utRegRemoveValue: return "utRegRemoveValue";
    case utReleaseSharedFile: return "utReleaseSharedFile";
    case utNotifyAssociations: return "utNotifyAssociations";
    case utCheckMutexes: return "utCheckMutexes";
    // Callers must test for nullptr before using the name as text.
    default: return nullptr;
    }
}

std::string EncodeSystemTime(const TSystemTime& T) {
    // This order is the stored layout, with DayOfWeek between Month and Day; DecodeSystemTime
    // relies on the same order.
    const uint16_t v[8] = {T.Year, T.Month, T.DayOfWeek, T.Day, T.Hour, T.Minute, T.Second, T.Milliseconds};
    std::string s;
    for (uint16_t x : v) {
        // Low byte first: the year 2024, 0x07E8, becomes E8 07. The string may contain null
        // characters, so its length must travel with it.
        s.push_back(static_cast<char>(x & 0xFF));
        s.push_back(static_cast<char>(x >> 8));
    }
    return s;
}

bool DecodeSystemTime(std::string_view S, TSystemTime& T) {
    if (S.size() != 16) return false;
    uint16_t v[8];
    // The casts to uint8_t stop a byte such as E8 from being sign-extended where char is signed.
    for (int i = 0; i < 8; ++i)
        v[i] = static_cast<uint16_t>(static_cast<uint8_t>(S[2 * i]) | static_cast<uint8_t>(S[2 * i + 1]) << 8);
    // T is written only on success, and the values are not checked for range: a month of 13 is
    // accepted.
    T = {v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7]};
    return true;
}

} // namespace vs
