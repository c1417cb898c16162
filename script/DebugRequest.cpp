#include "script/DebugRequest.h"

#include <cctype>
#include <cstring>

namespace vs::script {

namespace {

// Entry kinds of the setup data (directories 4, files 5, shortcuts 7 ... uninstall-run 13) in
// the order of the notification kinds; file locations (6) are never reported.
constexpr int EntryKinds[] = {4, 5, 7, 8, 9, 10, 11, 12, 13};
constexpr const char* KindNames[] = {"directory", "file", "shortcut", "ini", "registry", "installdelete",
                                     "uninstalldelete", "run", "uninstallrun", "script"};

int32_t ReadI32(const unsigned char* p)
{
    return static_cast<int32_t>(static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
                                static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24);
}

void WriteI32(std::string& out, size_t at, int32_t v)
{
    for (int i = 0; i < 4; ++i) out[at + i] = static_cast<char>(static_cast<uint32_t>(v) >> (8 * i));
}

} // namespace

int DebugKindOfEntry(int setupEntryKind)
{
    for (int k = 0; k < 9; ++k)
        if (EntryKinds[k] == setupEntryKind) return k;
    return -1;
}

const char* DebugKindName(int kind) { return kind >= 0 && kind <= DebugKindScript ? KindNames[kind] : ""; }

int DebugKindFromName(const std::string& name)
{
    std::string n;
    for (char c : name)
        if (c != '-' && c != '_') n += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (n == "dir") return 0;
    if (n == "icon") return 2;
    if (n == "reg") return 4;
    for (int k = 0; k <= DebugKindScript; ++k)
        if (n == KindNames[k]) return k;
    return -1;
}

std::optional<TVariableRequest> ParseVariableRequest(const void* data, size_t size)
{
    if (!data || size < VariableRequestSize) return std::nullopt;
    const auto* p = static_cast<const unsigned char*>(data);
    TVariableRequest r;
    r.Kind = ReadI32(p + 8);
    r.ProcNo = ReadI32(p + 12);
    r.Index = ReadI32(p + 16);
    const char* path = reinterpret_cast<const char*>(p + 20);
    const void* zero = std::memchr(path, 0, 128);
    r.FieldPath.assign(path, zero ? static_cast<const char*>(zero) - path : 128);
    return r;
}

std::string WriteVariableRequest(const TVariableRequest& r)
{
    std::string out(VariableRequestSize, '\0');
    WriteI32(out, 8, r.Kind);
    WriteI32(out, 12, r.ProcNo);
    WriteI32(out, 16, r.Index);
    std::memcpy(out.data() + 20, r.FieldPath.data(), r.FieldPath.size() < 128 ? r.FieldPath.size() : 128);
    return out;
}

} // namespace vs::script
