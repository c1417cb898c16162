#include "system/ProcessorArchitecture.h"

#include <windows.h>

#include "system/LibraryWin32.h"

namespace vs {

namespace {

// Values of the newer SDKs, which the oldest headers lack.
constexpr WORD kArchitectureArm64 = 12;
constexpr USHORT kMachineAmd64 = 0x8664, kMachineArm64 = 0xAA64, kMachineI386 = 0x014C;

TArchitecture FromMachine(USHORT machine) {
    switch (machine) {
    case kMachineI386: return TArchitecture::X86;
    case kMachineAmd64: return TArchitecture::X64;
    case kMachineArm64: return TArchitecture::Arm64;
    default: return TArchitecture::Unknown;
    }
}

TArchitecture FromProcessorArchitecture(WORD arch) {
    switch (arch) {
    case PROCESSOR_ARCHITECTURE_INTEL: return TArchitecture::X86;
    case PROCESSOR_ARCHITECTURE_AMD64: return TArchitecture::X64;
    case kArchitectureArm64: return TArchitecture::Arm64;
    default: return TArchitecture::Unknown;
    }
}

TArchitecture Detect() {
    HMODULE kernel = GetModuleHandleA("kernel32.dll");
    using TIsWow64Process2 = BOOL(WINAPI*)(HANDLE, USHORT*, USHORT*);
    if (auto isWow64Process2 = GetProcAs<TIsWow64Process2>(kernel, "IsWow64Process2")) {
        USHORT process = 0, native = 0;
        if (isWow64Process2(GetCurrentProcess(), &process, &native) && native != 0)
            return FromMachine(native);
    }
    SYSTEM_INFO info{};
    using TGetNativeSystemInfo = void(WINAPI*)(SYSTEM_INFO*);
    if (auto getNative = GetProcAs<TGetNativeSystemInfo>(kernel, "GetNativeSystemInfo"))
        getNative(&info);
    else
        GetSystemInfo(&info);
    return FromProcessorArchitecture(info.wProcessorArchitecture);
}

} // namespace

TArchitecture NativeProcessorArchitecture() {
    static const TArchitecture arch = Detect();
    return arch;
}

} // namespace vs
