/*
 * Turns a list of strings into the bytes a record of the uninstall log carries, and back. The
 * encoder writes prefix and bytes string by string and closes with the terminator. Decoder and
 * check walk the data through ReadLength, which moves the position past a prefix and leaves the
 * caller to test the length against the bytes that remain. The decoder accepts data that ends
 * without a terminator; the check does not.
 */
#include "uninstlog/UninstLogStrings.h"

#include "uninstlog/UninstLogError.h"

namespace vs {

namespace {

void PutLE(std::vector<uint8_t>& Data, uint32_t Value, int Bytes) {
    for (int i = 0; i < Bytes; ++i) Data.push_back(static_cast<uint8_t>(Value >> (8 * i)));
}

// Reads one length prefix at Pos. Returns false at the terminator or at the end of the data.
bool ReadLength(const std::vector<uint8_t>& Data, size_t& Pos, size_t& Length) {
    // The terminator is not consumed: Pos stays on it, which the final test of
    // IsWellFormedStringList needs.
    if (Pos >= Data.size() || Data[Pos] == kStrListEnd) return false;
    const uint8_t b = Data[Pos++];
    int bytes = b == kStrLen16 ? 2 : b == kStrLen32 ? 4 : 0;
    if (bytes == 0) {
        Length = b;
        return true;
    }
    if (Data.size() - Pos < static_cast<size_t>(bytes))
        throw EUninstallLogError("The uninstall log record's string list is damaged (a length is cut off)");
    uint32_t v = 0;
    for (int i = 0; i < bytes; ++i) v |= static_cast<uint32_t>(Data[Pos + i]) << (8 * i);
    Pos += bytes;
    Length = v;
    return true;
}

} // namespace

void EncodeStringList(const std::vector<std::string>& Strings, std::vector<uint8_t>& Data) {
    for (const std::string& s : Strings) {
        const size_t n = s.size();
        // 253 is the first length whose byte would read as a marker, so it goes out as FD FD 00;
        // 300 becomes FD 2C 01.
        if (n <= 252) {
            Data.push_back(static_cast<uint8_t>(n));
        } else if (n <= 0xFFFF) {
            Data.push_back(kStrLen16);
            PutLE(Data, static_cast<uint32_t>(n), 2);
        } else {
            if (n > 0xFFFFFFFFu) throw EUninstallLogError("A string is too long for the uninstall log");
            Data.push_back(kStrLen32);
            PutLE(Data, static_cast<uint32_t>(n), 4);
        }
        Data.insert(Data.end(), s.begin(), s.end());
    }
    Data.push_back(kStrListEnd);
}

size_t DecodeStringList(const std::vector<uint8_t>& Data, size_t Max, std::vector<std::string>& Strings) {
    Strings.assign(Max + 1, std::string());
    size_t pos = 0, count = 0, length = 0;
    // With Max = 2 up to three strings are decoded, so a result of 3 shows the list holds more
    // than Max.
    while (count <= Max && ReadLength(Data, pos, length)) {
        // pos never passes the end, so the subtraction cannot wrap, whereas pos + length could
        // where size_t has 32 bits.
        if (Data.size() - pos < length)
            throw EUninstallLogError("The uninstall log record's string list is damaged (a string runs past its end)");
        Strings[count++].assign(reinterpret_cast<const char*>(Data.data() + pos), length);
        pos += length;
    }
    return count;
}

bool IsWellFormedStringList(const std::vector<uint8_t>& Data) {
    if (Data.empty()) return true; // a raw record without data: no strings
    size_t pos = 0, length = 0;
    try {
        while (ReadLength(Data, pos, length)) {
            if (Data.size() - pos < length) return false;
            pos += length;
        }
    } catch (const EUninstallLogError&) {
        return false;
    }
    // Data that ends without a terminator leaves pos at the size, so the test fails for it too.
    return pos + 1 == Data.size(); // the terminator, and nothing after it
}

} // namespace vs
