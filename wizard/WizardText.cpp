/*
 * Turns byte counts into size texts with integer arithmetic only: the amount is rounded up first,
 * then its digits are grouped.
 */
#include "wizard/WizardText.h"

#include <windows.h>

namespace vs::wizard {
namespace {

char LocaleChar(LCTYPE type, char fallback) {
    char buffer[8];
    // The returned length counts the terminator, so 1 means an empty separator and 0 a failure;
    // both give the fallback.
    return GetLocaleInfoA(LOCALE_USER_DEFAULT, type, buffer, sizeof buffer) > 1 ? buffer[0] : fallback;
}

} // namespace

std::string FormatWithSeparators(uint64_t value, int decimals, char thousands, char decimal) {
    // Zeros are added in front until a whole digit exists: 5 with one decimal becomes 05, then
    // 0.5.
    std::string digits = std::to_string(value);
    while (static_cast<int>(digits.size()) <= decimals) digits.insert(digits.begin(), '0');
    std::string whole = digits.substr(0, digits.size() - decimals), fraction = digits.substr(digits.size() - decimals);
    std::string out;
    for (size_t i = 0; i < whole.size(); ++i) {
        if (i > 0 && (whole.size() - i) % 3 == 0 && thousands) out += thousands;
        out += whole[i];
    }
    if (decimals > 0) out += decimal + fraction;
    return out;
}

std::string SizeInKB(uint64_t bytes) {
    return FormatWithSeparators((bytes + 1023) / 1024, 0, LocaleChar(LOCALE_STHOUSAND, ','), '.');
}

std::string SizeInMB(uint64_t bytes) {
    // Rounded up in tenths: 1,500,000 bytes give 15, shown as 1.5.
    uint64_t tenths = (bytes * 10 + 1048575) / 1048576;
    return FormatWithSeparators(tenths, 1, LocaleChar(LOCALE_STHOUSAND, ','), LocaleChar(LOCALE_SDECIMAL, '.'));
}

} // namespace vs::wizard
