#include "system/PrivateDirectory.h"

#include <windows.h>

#include "system/LibraryWin32.h"

namespace vs {
namespace {

// All bound at run time: Windows 9x's advapi32 lacks some, and the loader imports little.
struct TSecurityApi {
    HMODULE Module = GetModuleHandleA("advapi32.dll");
    decltype(&GetTokenInformation) TokenInformation = GetProcAs<decltype(TokenInformation)>(Module, "GetTokenInformation");
    BOOL(WINAPI* SidToText)(PSID, LPSTR*) = GetProcAs<decltype(SidToText)>(Module, "ConvertSidToStringSidA");
    BOOL(WINAPI* TextToDescriptor)(LPCSTR, DWORD, PSECURITY_DESCRIPTOR*, PULONG) =
        GetProcAs<decltype(TextToDescriptor)>(Module, "ConvertStringSecurityDescriptorToSecurityDescriptorA");
    BOOL(WINAPI* TextToSid)(LPCSTR, PSID*) = GetProcAs<decltype(TextToSid)>(Module, "ConvertStringSidToSidA");
    BOOL(WINAPI* CheckMembership)(HANDLE, PSID, PBOOL) = GetProcAs<decltype(CheckMembership)>(Module, "CheckTokenMembership");

    bool Complete() const { return TokenInformation && SidToText && TextToDescriptor && TextToSid && CheckMembership; }
};

// The current user's SID as text into Out (Size bytes).
bool UserSidText(const TSecurityApi& api, char* Out, int Size) {
    HANDLE token;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) return false;
    DWORD info[128]; // a TOKEN_USER and the SID it points to
    DWORD n = 0;
    BOOL ok = api.TokenInformation(token, TokenUser, info, sizeof info, &n);
    CloseHandle(token);
    char* text = nullptr;
    if (!ok || !api.SidToText(reinterpret_cast<TOKEN_USER*>(info)->User.Sid, &text)) return false;
    bool fits = lstrlenA(text) < Size;
    if (fits) lstrcpyA(Out, text);
    LocalFree(text);
    return fits;
}

// Administrators count in a token only when the run is elevated (or the system has no UAC).
bool Elevated(const TSecurityApi& api) {
    PSID admins = nullptr;
    if (!api.TextToSid("BA", &admins)) return false;
    BOOL member = FALSE;
    if (!api.CheckMembership(nullptr, admins, &member)) member = FALSE;
    LocalFree(admins);
    return member != FALSE;
}

} // namespace

bool CreatePrivateDirectory(const char* Path) {
    TSecurityApi api;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    char sid[192];
    if (api.Complete() && UserSidText(api, sid, sizeof sid)) {
        // Protected: nothing inherited from the temporary folder above; what is made inside
        // inherits these entries.
        char text[320];
        wsprintfA(text, "D:P(A;OICI;FA;;;%s)%s", sid, Elevated(api) ? "(A;OICI;FA;;;BA)(A;OICI;FA;;;SY)" : "");
        if (!api.TextToDescriptor(text, 1 /* SDDL_REVISION_1 */, &descriptor, nullptr)) descriptor = nullptr;
    }
    SECURITY_ATTRIBUTES sa{sizeof sa, descriptor, FALSE};
    BOOL made = CreateDirectoryA(Path, descriptor ? &sa : nullptr);
    DWORD error = GetLastError();
    if (descriptor) LocalFree(descriptor);
    SetLastError(error);
    return made != FALSE;
}

} // namespace vs
