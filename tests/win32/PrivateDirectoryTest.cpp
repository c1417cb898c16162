// A private folder: new (an existing one is refused), protected from the access list above it,
// and open only to the current user (administrators and the system too in an elevated run).
#include <gtest/gtest.h>

#include <windows.h>
#include <aclapi.h>

#include <string>

#include "system/CmnFunc2Win32.h"
#include "system/InstFunc.h"
#include "system/PrivateDirectory.h"

using namespace vs;

namespace {

bool IsSid(PSID sid, WELL_KNOWN_SID_TYPE type) {
    BYTE known[SECURITY_MAX_SID_SIZE];
    DWORD size = sizeof known;
    return CreateWellKnownSid(type, nullptr, known, &size) && EqualSid(sid, known);
}

// The current user's SID, copied out of the token.
std::string UserSid() {
    HANDLE token = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) return {};
    DWORD info[128];
    DWORD n = 0;
    BOOL ok = GetTokenInformation(token, TokenUser, info, sizeof info, &n);
    CloseHandle(token);
    if (!ok) return {};
    PSID sid = reinterpret_cast<TOKEN_USER*>(info)->User.Sid;
    return std::string(static_cast<const char*>(sid), GetLengthSid(sid));
}

// Whether a folder's access list has entries only for the user, administrators and the system,
// the user's allowing everything, inherited by what is made inside.
::testing::AssertionResult OnlyForTheUser(const std::string& dir) {
    PACL dacl = nullptr;
    PSECURITY_DESCRIPTOR sd = nullptr;
    if (GetNamedSecurityInfoA(const_cast<char*>(dir.c_str()), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr,
                              nullptr, &dacl, nullptr, &sd) != ERROR_SUCCESS)
        return ::testing::AssertionFailure() << "no access list";
    std::string user = UserSid();
    auto result = ::testing::AssertionSuccess();
    bool userHasAll = false;
    for (DWORD i = 0; dacl && i < dacl->AceCount; ++i) {
        void* ace = nullptr;
        if (!GetAce(dacl, i, &ace)) continue;
        auto* allowed = static_cast<ACCESS_ALLOWED_ACE*>(ace);
        PSID sid = &allowed->SidStart;
        bool ours = EqualSid(sid, user.data()) || IsSid(sid, WinBuiltinAdministratorsSid) || IsSid(sid, WinLocalSystemSid);
        if (allowed->Header.AceType != ACCESS_ALLOWED_ACE_TYPE || !ours)
            result = ::testing::AssertionFailure() << "entry " << i << " is for someone else";
        if (EqualSid(sid, user.data()) && (allowed->Mask & FILE_ALL_ACCESS) == FILE_ALL_ACCESS &&
            (allowed->Header.AceFlags & (OBJECT_INHERIT_ACE | CONTAINER_INHERIT_ACE)) ==
                (OBJECT_INHERIT_ACE | CONTAINER_INHERIT_ACE))
            userHasAll = true;
    }
    LocalFree(sd);
    if (!dacl) return ::testing::AssertionFailure() << "no access list: open to everyone";
    if (result && !userHasAll) return ::testing::AssertionFailure() << "the user may not do everything inside";
    return result;
}

TEST(PrivateDirectory, NewAndOpenOnlyToTheUser) {
    const std::string base = GetTempDir() + "vs-private-" + std::to_string(GetCurrentProcessId());
    const std::string dir = base + "-made", plain = base + "-plain";
    RemoveDirectoryA(dir.c_str());
    RemoveDirectoryA(plain.c_str());
    ASSERT_TRUE(CreatePrivateDirectory(dir.c_str())) << GetLastError();
    EXPECT_FALSE(CreatePrivateDirectory(dir.c_str())) << "an existing folder is never used";
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
    ASSERT_TRUE(CreateDirectoryA(plain.c_str(), nullptr));
    const bool telling = !OnlyForTheUser(plain);
    EXPECT_TRUE(OnlyForTheUser(dir));
    RemoveDirectoryA(dir.c_str());
    RemoveDirectoryA(plain.c_str());
    if (!telling) GTEST_SKIP() << "here an ordinary folder looks private too";
}

} // namespace
