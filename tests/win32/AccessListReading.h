// The access lists of files and registry keys, read back for the tests of access grants.
#pragma once
#include <gtest/gtest.h>

#include <windows.h>

#include <aclapi.h>

#include <string>
#include <vector>

namespace vs::test {

// Reads an object's access list into mask and flags pairs for one account, then searches those
// pairs for a wanted grant. An empty list can mean that the read failed or that no entry matched,
// and HasGrant reports failure for both.
struct TAce {
    DWORD Mask;
    BYTE Flags;
};

// The allow entries of an object's access list that name the well-known account Sid.
inline std::vector<TAce> AllowedFor(SE_OBJECT_TYPE type, std::string name, WELL_KNOWN_SID_TYPE account) {
    std::vector<TAce> result;
    PACL dacl = nullptr;
    PSECURITY_DESCRIPTOR sd = nullptr;
    // On success dacl points into the block that sd owns, so sd alone is freed, after the last
    // entry has been copied.
    if (GetNamedSecurityInfoA(name.data(), type, DACL_SECURITY_INFORMATION, nullptr, nullptr, &dacl, nullptr, &sd) !=
        ERROR_SUCCESS)
        return result;
    BYTE sid[SECURITY_MAX_SID_SIZE];
    DWORD size = sizeof sid;
    CreateWellKnownSid(account, nullptr, sid, &size);
    for (DWORD i = 0; dacl && i < dacl->AceCount; ++i) {
        void* ace = nullptr;
        if (!GetAce(dacl, i, &ace)) continue;
        auto* allowed = static_cast<ACCESS_ALLOWED_ACE*>(ace);
        if (allowed->Header.AceType == ACCESS_ALLOWED_ACE_TYPE && EqualSid(&allowed->SidStart, sid))
            result.push_back({allowed->Mask, allowed->Header.AceFlags});
    }
    LocalFree(sd);
    return result;
}

// The mask may hold more rights than asked, but the two inheritance bits must match exactly: flags
// 0 rejects an inheritable entry.
inline ::testing::AssertionResult HasGrant(const std::vector<TAce>& aces, DWORD mask, BYTE flags) {
    for (const auto& a : aces)
        if ((a.Mask & mask) == mask && (a.Flags & (OBJECT_INHERIT_ACE | CONTAINER_INHERIT_ACE)) == flags)
            return ::testing::AssertionSuccess();
    auto failure = ::testing::AssertionFailure() << std::hex << "no grant of 0x" << mask << " (flags 0x" << int(flags)
                                                 << ") among:";
    for (const auto& a : aces) failure << " 0x" << a.Mask << "/0x" << int(a.Flags);
    return failure;
}

} // namespace vs::test
