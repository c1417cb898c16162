#include "system/SharedCount.h"

#include <windows.h>

#include <limits>

#include "system/MessageTable.h"
#include "system/Exceptions.h"
#include "system/RegKeyWin32.h"
#include "system/RegistryView.h"

namespace vs {
namespace {

TRegKey OpenSharedDLLsKey(bool in64BitView) {
    TRegKey key;
    const REGSAM view = in64BitView ? regview::Bit64 : 0;
    if (key.Create(HKEY_LOCAL_MACHINE, SharedDLLsKeyName, KEY_QUERY_VALUE | KEY_SET_VALUE | view) != ERROR_SUCCESS)
        throw Exception(FmtSetupMessage(msgErrorRegOpenKey, {"HKEY_LOCAL_MACHINE", SharedDLLsKeyName}));
    return key;
}

// The count stored for Filename; False when there is none or it cannot be read as a count.
bool ReadCount(HKEY key, const std::string& filename, int32_t& count, TSharedCountType& type) {
    // Counts are tiny; a value larger than this is no count that any program wrote.
    char buffer[64];
    DWORD regType = 0, size = sizeof buffer;
    if (RegQueryValueExA(key, filename.c_str(), nullptr, &regType, reinterpret_cast<BYTE*>(buffer), &size) !=
        ERROR_SUCCESS)
        return false;
    return DecodeSharedCount(regType, std::string_view(buffer, size), count, type);
}

// A count that silently stayed behind would let an uninstaller remove a file still in use.
void WriteCount(HKEY key, const std::string& filename, int32_t count, TSharedCountType type) {
    std::string data = EncodeSharedCount(count, type);
    if (RegSetValueExA(key, filename.c_str(), 0, static_cast<DWORD>(type), reinterpret_cast<const BYTE*>(data.data()),
                       static_cast<DWORD>(data.size())) != ERROR_SUCCESS)
        throw Exception(FmtSetupMessage(msgErrorRegWriteKey, {"HKEY_LOCAL_MACHINE", SharedDLLsKeyName}));
}

} // namespace

void IncrementSharedCount(const std::string& Filename, bool AlreadyExisted, bool In64BitView) {
    TRegKey key = OpenSharedDLLsKey(In64BitView);
    int32_t count = 0;
    TSharedCountType type = TSharedCountType::DWord;
    if (!ReadCount(key.Get(), Filename, count, type)) count = 0;
    if (count < 0) count = 0;
    if (count == 0 && AlreadyExisted) count = 1;
    // A count at its limit stays there rather than wrapping to a negative number, which the next
    // reading would take for 0.
    if (count < std::numeric_limits<int32_t>::max()) ++count;
    WriteCount(key.Get(), Filename, count, type);
}

bool DecrementSharedCount(const std::string& Filename, bool In64BitView) {
    TRegKey key = OpenSharedDLLsKey(In64BitView);
    if (RegQueryValueExA(key.Get(), Filename.c_str(), nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
        return false;
    int32_t count = 2;
    TSharedCountType type = TSharedCountType::DWord;
    // An unreadable count is taken for 2: the file stays counted as used once, not freed by guess.
    if (!ReadCount(key.Get(), Filename, count, type)) count = 2;
    // Compared before subtracting: the lowest stored count must not wrap around.
    if (count <= 1) {
        // A value that cannot be deleted leaves a stale count only; the file is unused all the same.
        RegDeleteValueA(key.Get(), Filename.c_str());
        return true;
    }
    WriteCount(key.Get(), Filename, count - 1, type);
    return false;
}

} // namespace vs
