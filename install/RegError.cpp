#include "install/RegError.h"

#include <array>

#include "setupdata/Msgs.h"
#include "system/Exceptions.h"
#include "system/FunctionFailedError.h"
#include "system/InstFunc.h"
#include "system/RegistryView.h"

namespace vs::install {

std::string RegRootKeyName(uint32_t RootKey) {
    static constexpr std::array<const char*, 7> Names = {
        "HKEY_CLASSES_ROOT", "HKEY_CURRENT_USER",  "HKEY_LOCAL_MACHINE", "HKEY_USERS",
        "HKEY_PERFORMANCE_DATA", "HKEY_CURRENT_CONFIG", "HKEY_DYN_DATA"};
    const uint32_t Index = regview::KeyOf(RootKey) - 0x80000000u;
    if (Index < Names.size()) return std::string(Names[Index]) + (regview::Is64(RootKey) ? " (64-bit)" : "");
    return HexResultCode(RootKey);
}

std::string RegErrorMessage(TRegErrorFunc Func, uint32_t RootKey, const std::string& Subkey, uint32_t ErrorCode) {
    // The starting values are those of SetValue, whose case therefore only breaks.
    TSetupMessageID Msg = msgErrorRegWriteKey;
    const char* FunctionName = "RegSetValueEx";
    switch (Func) {
    case TRegErrorFunc::SetValue:
        break;
    case TRegErrorFunc::CreateKey:
        Msg = msgErrorRegCreateKey;
        FunctionName = "RegCreateKeyEx";
        break;
    case TRegErrorFunc::OpenKey:
        Msg = msgErrorRegOpenKey;
        FunctionName = "RegOpenKeyEx";
        break;
    }
    return FmtSetupMessage(Msg, {RegRootKeyName(RootKey), Subkey}) + "\r\n\r\n" +
           FunctionFailedMessage(FunctionName, ErrorCode);
}

void RegError(TRegErrorFunc Func, uint32_t RootKey, const std::string& Subkey, uint32_t ErrorCode) {
    throw Exception(RegErrorMessage(Func, RootKey, Subkey, ErrorCode));
}

} // namespace vs::install
