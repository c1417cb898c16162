// The layout of the uninstall log file (integers little-endian):
//   a 448-byte header: Signature (64), AppId (128), AppName (128), LogVersion, RecordCount,
//   RecordsEnd (4 each), LogFlags (1), 111 reserved bytes, HeaderCRC of bytes 0 to 443;
//   then the records as one byte stream cut into blocks of a 12-byte block header (BlockSize 1
//   to 4096, its complement, the CRC-32 of the data) and the data. A record is RecordType (2),
//   Extra (4), DataLength (4) and its data, and may continue in the next block.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

namespace vs {

inline constexpr char kUninstallLogID[] = "Vell Setup Uninstall Log (b)";

namespace ulf {
inline constexpr size_t SignatureOfs = 0, SignatureSize = 64;
inline constexpr size_t AppIdOfs = 64, AppNameOfs = 192, TextFieldSize = 128;
inline constexpr size_t LogVersionOfs = 320, RecordCountOfs = 324, RecordsEndOfs = 328, LogFlagsOfs = 332;
inline constexpr size_t ReservedOfs = 333, ReservedSize = 111;
inline constexpr size_t HeaderCRCOfs = 444, HeaderSize = 448;
inline constexpr size_t BlockHeaderSize = 12, MaxBlockSize = 4096;
inline constexpr size_t RecordHeaderSize = 10;
// A header CRC that is accepted without being computed.
inline constexpr uint32_t AnyHeaderCRC = 0x11111111;
} // namespace ulf

using TLogHeaderBytes = std::array<uint8_t, ulf::HeaderSize>;

uint32_t GetLE32(const uint8_t* P);
void PutLE32(uint8_t* P, uint32_t V);

// The text a header field of 128 bytes keeps of S: at most 127 characters, up to its first null.
std::string StoredLogText(const std::string& S);
// The zero-terminated text of a header field (all 128 bytes when no terminator is found).
std::string ReadLogText(const TLogHeaderBytes& H, size_t Ofs);
// Writes StoredLogText(S) and its terminator; the bytes after the terminator are left alone.
void WriteLogText(TLogHeaderBytes& H, size_t Ofs, const std::string& S);

bool LogSignatureValid(const TLogHeaderBytes& H);
// The stored CRC equals that of bytes 0 to 443, or is the value accepted unchecked.
bool LogHeaderCRCValid(const TLogHeaderBytes& H);
void SetLogSignature(TLogHeaderBytes& H);
void UpdateLogHeaderCRC(TLogHeaderBytes& H);

} // namespace vs
