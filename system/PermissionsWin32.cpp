/*
 * Adds access grants to the DACL of a file, directory or registry key. Both entry points work out
 * the object's name and how its grants are inherited, then share one path: check the Windows
 * version, look up the security functions, read the present DACL, merge the grants into a new one
 * and write that back. The object is changed only by the last call, so a failure before it leaves
 * the old access in place.
 */
#include "system/PermissionsWin32.h"

#include <aclapi.h>

#include <memory>
#include <vector>

#include "system/LibraryWin32.h"

namespace vs {
namespace {

// Looked up at run time: Windows 95/98/Me's advapi32 lacks them.
using TGetNamedSecurityInfoA = DWORD(WINAPI*)(LPSTR, SE_OBJECT_TYPE, SECURITY_INFORMATION, PSID*, PSID*, PACL*,
                                              PACL*, PSECURITY_DESCRIPTOR*);
using TSetNamedSecurityInfoA = DWORD(WINAPI*)(LPSTR, SE_OBJECT_TYPE, SECURITY_INFORMATION, PSID, PSID, PACL,
                                              PACL);
using TSetEntriesInAclW = DWORD(WINAPI*)(ULONG, PEXPLICIT_ACCESS_W, PACL, PACL*);

struct TAclApi {
    TGetNamedSecurityInfoA GetNamedSecurityInfo = nullptr;
    TSetNamedSecurityInfoA SetNamedSecurityInfo = nullptr;
    TSetEntriesInAclW SetEntriesInAcl = nullptr;
    // GetModuleHandleA adds no reference, so nothing has to be freed, but it finds advapi32.dll
    // only if the process has loaded it already. All three functions must be present, or no grant
    // is tried.
    bool Load() {
        HMODULE advapi = GetModuleHandleA("advapi32.dll");
        if (!advapi) return false;
        GetNamedSecurityInfo = GetProcAs<TGetNamedSecurityInfoA>(advapi, "GetNamedSecurityInfoA");
        SetNamedSecurityInfo = GetProcAs<TSetNamedSecurityInfoA>(advapi, "SetNamedSecurityInfoA");
        SetEntriesInAcl = GetProcAs<TSetEntriesInAclW>(advapi, "SetEntriesInAclW");
        return GetNamedSecurityInfo && SetNamedSecurityInfo && SetEntriesInAcl;
    }
};

struct TLocalFree {
    void operator()(void* p) const { LocalFree(p); }
};
// SIDs from AllocateAndInitializeSid are released with FreeSid, not LocalFree, hence a deleter of
// their own.
struct TFreeSid {
    void operator()(void* p) const { FreeSid(p); }
};
using TSid = std::unique_ptr<void, TFreeSid>;

// An unknown account byte or a failed allocation gives an empty pointer, which the caller must
// check.
TSid WellKnownSid(uint8_t account) {
    SID_IDENTIFIER_AUTHORITY world = SECURITY_WORLD_SID_AUTHORITY;
    SID_IDENTIFIER_AUTHORITY nt = SECURITY_NT_AUTHORITY;
    PSID sid = nullptr;
    BOOL ok = FALSE;
    switch (account) {
    case gpsEveryone:
        ok = AllocateAndInitializeSid(&world, 1, SECURITY_WORLD_RID, 0, 0, 0, 0, 0, 0, 0, &sid);
        break;
    case gpsAuthenticatedUsers:
        ok = AllocateAndInitializeSid(&nt, 1, SECURITY_AUTHENTICATED_USER_RID, 0, 0, 0, 0, 0, 0, 0, &sid);
        break;
    case gpsUsers:
        ok = AllocateAndInitializeSid(&nt, 2, SECURITY_BUILTIN_DOMAIN_RID, DOMAIN_ALIAS_RID_USERS, 0, 0, 0, 0, 0, 0,
                                      &sid);
        break;
    default:
        break;
    }
    return TSid(ok ? sid : nullptr);
}

bool GrantPermission(SE_OBJECT_TYPE ObjectType, std::string ObjectName,
                     std::span<const TGrantPermissionEntry> Entries, DWORD Inheritance) {
    if (!PermissionsSupported(GetVersion())) return false;
    TAclApi api;
    if (!api.Load()) return false;

    PACL currentDacl = nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (api.GetNamedSecurityInfo(ObjectName.data(), ObjectType, DACL_SECURITY_INFORMATION, nullptr, nullptr,
                                 &currentDacl, nullptr, &descriptor) != ERROR_SUCCESS)
        return false;
    // currentDacl points into this descriptor, so the descriptor must live until the merge has
    // read it, and currentDacl is not freed itself.
    std::unique_ptr<void, TLocalFree> descriptorOwner(descriptor);

    // The records hold bare pointers to these SIDs, so the owners must outlive the merge. Growing
    // the vector moves the owners, not the SIDs, so earlier pointers stay valid.
    std::vector<TSid> sids;
    std::vector<EXPLICIT_ACCESS_W> records(Entries.size());
    for (size_t i = 0; i < Entries.size(); ++i) {
        sids.push_back(WellKnownSid(Entries[i].Sid));
        if (!sids.back()) return false;
        EXPLICIT_ACCESS_W& r = records[i];
        r.grfAccessPermissions = Entries[i].AccessMask;
        // GRANT_ACCESS adds the mask to what the account already has; SET_ACCESS would replace it.
        r.grfAccessMode = GRANT_ACCESS;
        r.grfInheritance = Inheritance;
        r.Trustee.pMultipleTrustee = nullptr;
        r.Trustee.MultipleTrusteeOperation = NO_MULTIPLE_TRUSTEE;
        r.Trustee.TrusteeForm = TRUSTEE_IS_SID;
        r.Trustee.TrusteeType = TRUSTEE_IS_WELL_KNOWN_GROUP;
        // With TRUSTEE_IS_SID this field carries the SID pointer instead of a name, hence the
        // cast.
        r.Trustee.ptstrName = static_cast<LPWSTR>(sids.back().get());
    }

    PACL newDacl = nullptr;
    if (api.SetEntriesInAcl(static_cast<ULONG>(records.size()), records.data(), currentDacl, &newDacl) !=
        ERROR_SUCCESS)
        return false;
    std::unique_ptr<void, TLocalFree> newDaclOwner(newDacl);
    return api.SetNamedSecurityInfo(ObjectName.data(), ObjectType, DACL_SECURITY_INFORMATION, nullptr, nullptr,
                                    newDacl, nullptr) == ERROR_SUCCESS;
}

// SE_REGISTRY_KEY object names spell the roots this way, without the HKEY_ prefix.
const char* RootKeyObjectName(HKEY RootKey) {
    if (RootKey == HKEY_CLASSES_ROOT) return "CLASSES_ROOT";
    if (RootKey == HKEY_CURRENT_USER) return "CURRENT_USER";
    if (RootKey == HKEY_LOCAL_MACHINE) return "MACHINE";
    if (RootKey == HKEY_USERS) return "USERS";
    return nullptr;
}

} // namespace

bool PermissionsSupported(DWORD Version) {
    // GetVersion sets the top bit on Windows 95/98/Me and keeps the major version in the low byte.
    // With the top bit clear, a low byte of 5 passes and 4 (Windows NT 4) fails.
    bool isNT = (Version & 0x80000000u) == 0;
    return isNT && (Version & 0xFF) >= 5;
}

bool GrantPermissionOnFile(const std::string& Filename, std::span<const TGrantPermissionEntry> Entries) {
    DWORD attributes = GetFileAttributesA(Filename.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) return false;
    // Only a directory has children to inherit the grants, so a plain file gets no inheritance
    // flags.
    DWORD inheritance =
        (attributes & FILE_ATTRIBUTE_DIRECTORY) ? OBJECT_INHERIT_ACE | CONTAINER_INHERIT_ACE : NO_INHERITANCE;
    return GrantPermission(SE_FILE_OBJECT, Filename, Entries, inheritance);
}

bool GrantPermissionOnKey(HKEY RootKey, const std::string& Subkey, std::span<const TGrantPermissionEntry> Entries) {
    const char* root = RootKeyObjectName(RootKey);
    if (!root) return false;
    return GrantPermission(SE_REGISTRY_KEY, std::string(root) + "\\" + Subkey, Entries, CONTAINER_INHERIT_ACE);
}

} // namespace vs
