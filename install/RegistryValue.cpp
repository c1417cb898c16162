#include "install/RegistryValue.h"

#include "run/ConstExpansion.h"

namespace vs::install {

bool RegistryEntryUsesOldData(const TRegistryEntry& Entry) {
    switch (Entry.Typ) {
    case TRegistryValueType::String:
    case TRegistryValueType::ExpandString:
    case TRegistryValueType::MultiString:
        return Entry.ValueData.find("{olddata}") != std::string::npos;
    default:
        return false;
    }
}

TRegistryValueData RegistryValueToWrite(const TRegistryEntry& Entry, const std::string& OldData,
                                        std::optional<uint32_t> ExistingType) {
    TRegistryValueData V;
    switch (Entry.Typ) {
    case TRegistryValueType::String:
    case TRegistryValueType::ExpandString: {
        V.Type = Entry.Typ == TRegistryValueType::String ? regtype::Sz : regtype::ExpandSz;
        // Only a switch between the two string types is possible: an existing DWORD or binary
        // value does not change the entry's own type.
        if (Entry.Options.Contains(roPreserveStringType) && ExistingType &&
            (*ExistingType == regtype::Sz || *ExistingType == regtype::ExpandSz))
            V.Type = *ExistingType;
        V.Bytes = setup::ExpandConstantEx(Entry.ValueData, {{"olddata", OldData}});
        V.Bytes.push_back('\0');
        break;
    }
    case TRegistryValueType::MultiString:
        V.Type = regtype::MultiSz;
        V.Bytes = setup::ExpandConstantEx(Entry.ValueData, {{"olddata", OldData}, {"break", std::string(1, '\0')}});
        // The first zero ends the last string, unless a trailing {break} already did; the second
        // ends the list. "a{break}b" gives a, 0, b, 0, 0, and empty data gives two zeros.
        if (V.Bytes.empty() || V.Bytes.back() != '\0') V.Bytes.push_back('\0');
        V.Bytes.push_back('\0');
        break;
    case TRegistryValueType::DWord:
        // The compiler stores the number's 4 bytes; damaged data shorter than that is padded
        // rather than read past its end.
        V.Type = regtype::DWord;
        V.Bytes = Entry.ValueData.substr(0, 4);
        V.Bytes.resize(4, '\0');
        break;
    case TRegistryValueType::Binary:
        V.Type = regtype::Binary;
        V.Bytes = Entry.ValueData;
        break;
    case TRegistryValueType::None:
        break;
    }
    return V;
}

} // namespace vs::install
