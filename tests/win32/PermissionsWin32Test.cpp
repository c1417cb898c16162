/*
 * Grants access to scratch files, directories and registry keys, then reads the access lists back
 * to see that the right account got the right rights and inheritance. Each test works on its own
 * directory and key, which the fixture removes afterwards. Reading file grants back depends on the
 * file system, so a probe decides whether that half of the file test runs. The refusal cases check
 * for a false result and, for a partly valid list of entries, that nothing was granted.
 */
#include <gtest/gtest.h>

#include <windows.h>
#include <aclapi.h>

#include <string>
#include <vector>

#include "AccessListReading.h"
#include "system/CmnFunc2Win32.h"
#include "system/InstFunc.h"
#include "system/PermissionsWin32.h"
#include "system/RegKeyWin32.h"

using namespace vs;
using namespace vs::test;

namespace {

// The process id and test name make the directory and key unique. The shared parent key is deleted
// only if empty, after the test's own key, so the keys of another running process survive.
class Permissions : public ::testing::Test {
protected:
    void SetUp() override {
        Base = "vs-perm-" + std::to_string(GetCurrentProcessId()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name();
        Dir = GetTempDir() + Base;
        CreateDirectoryA(Dir.c_str(), nullptr);
        KeyName = "Software\\VellSetupTest\\" + Base;
    }
    void TearDown() override {
        DelTree(Dir, true, true, true);
        RegDeleteKeyIncludingSubkeys(HKEY_CURRENT_USER, KeyName);
        RegDeleteKeyIfEmpty(HKEY_CURRENT_USER, "Software\\VellSetupTest");
    }
    std::string Base, Dir, KeyName;
};

} // namespace

// The versions are packed as GetVersion returns them: major in the lowest byte, minor in the next,
// and the top bit set on the Windows 98 line. 0xC0005A04 is thus 4.90 (0x5A is 90) with the top
// bit set, and 0x0A280105 is 5.1 without it.
TEST(PermissionsSupported, OnlyFromWindows2000) {
    struct {
        DWORD version;
        bool supported;
    } cases[] = {
        {0xC0000A04u, false}, // Windows 98 (4.10)
        {0xC0005A04u, false}, // Windows Me (4.90)
        {0x05650004u, false}, // Windows NT 4.0
        {0x08930005u, true},  // Windows 2000
        {0x0A280105u, true},  // Windows XP
        {0x4A61000Au, true},  // Windows 10
    };
    for (const auto& c : cases) EXPECT_EQ(PermissionsSupported(c.version), c.supported) << std::hex << c.version;
}

// Whether the file system keeps access lists: Wine without extended attributes for them keeps
// only what maps onto Unix mode bits. Probed with the system's own functions on a scratch file.
bool FileAclsPersist(const std::string& dir) {
    std::string probe = dir + "\\acl-probe";
    CloseHandle(CreateFileA(probe.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
    BYTE sid[SECURITY_MAX_SID_SIZE];
    DWORD size = sizeof sid;
    CreateWellKnownSid(WinBuiltinUsersSid, nullptr, sid, &size);
    EXPLICIT_ACCESS_A ea{};
    ea.grfAccessPermissions = FILE_GENERIC_EXECUTE;
    ea.grfAccessMode = GRANT_ACCESS;
    ea.Trustee.TrusteeForm = TRUSTEE_IS_SID;
    ea.Trustee.TrusteeType = TRUSTEE_IS_WELL_KNOWN_GROUP;
    // With TRUSTEE_IS_SID the name field carries a pointer to the SID, not text, hence the cast.
    ea.Trustee.ptstrName = reinterpret_cast<LPSTR>(sid);
    PACL acl = nullptr;
    bool kept = false;
    // Passing no old list makes one with this single entry. It counts as kept only if an entry for
    // Users can be read back afterwards.
    if (SetEntriesInAclA(1, &ea, nullptr, &acl) == ERROR_SUCCESS &&
        SetNamedSecurityInfoA(probe.data(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr, nullptr, acl,
                              nullptr) == ERROR_SUCCESS)
        kept = !AllowedFor(SE_FILE_OBJECT, probe, WinBuiltinUsersSid).empty();
    // SetEntriesInAclA allocates the list and the caller must free it; LocalFree accepts the null
    // left by a failure.
    LocalFree(acl);
    DeleteFileA(probe.c_str());
    return kept;
}

TEST_F(Permissions, GrantsOnAFileAndADirectory) {
    std::string file = Dir + "\\data.bin";
    CloseHandle(CreateFileA(file.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
    TGrantPermissionEntry users[] = {{gpsUsers, FILE_GENERIC_READ | FILE_GENERIC_WRITE}};
    ASSERT_TRUE(GrantPermissionOnFile(file, users));
    TGrantPermissionEntry two[] = {{gpsEveryone, FILE_GENERIC_READ}, {gpsAuthenticatedUsers, FILE_ALL_ACCESS}};
    ASSERT_TRUE(GrantPermissionOnFile(Dir, two));
    EXPECT_FALSE(GrantPermissionOnFile(Dir + "\\missing.bin", users));

    // Placed after the calls above so that their results are checked on every file system; only
    // the reading back is skipped.
    if (!FileAclsPersist(Dir)) GTEST_SKIP() << "this file system keeps no access lists to read back";
    EXPECT_TRUE(
        HasGrant(AllowedFor(SE_FILE_OBJECT, file, WinBuiltinUsersSid), FILE_GENERIC_READ | FILE_GENERIC_WRITE, 0));
    // Grants on a directory pass to the files and subdirectories in it, while the one on a file
    // carries no inheritance flags.
    const BYTE inherit = OBJECT_INHERIT_ACE | CONTAINER_INHERIT_ACE;
    EXPECT_TRUE(HasGrant(AllowedFor(SE_FILE_OBJECT, Dir, WinWorldSid), FILE_GENERIC_READ, inherit));
    EXPECT_TRUE(HasGrant(AllowedFor(SE_FILE_OBJECT, Dir, WinAuthenticatedUserSid), FILE_ALL_ACCESS, inherit));
}

TEST_F(Permissions, GrantsOnARegistryKey) {
    TRegKey key;
    ASSERT_EQ(key.Create(HKEY_CURRENT_USER, KeyName, KEY_ALL_ACCESS), ERROR_SUCCESS);
    key.Close();
    TGrantPermissionEntry everyone[] = {{gpsEveryone, KEY_READ | KEY_SET_VALUE}};
    ASSERT_TRUE(GrantPermissionOnKey(HKEY_CURRENT_USER, KeyName, everyone));
    // The security functions name registry roots in their own way, "CURRENT_USER" for
    // HKEY_CURRENT_USER. Keys contain only keys, so container inheritance is the only flag
    // expected.
    EXPECT_TRUE(HasGrant(AllowedFor(SE_REGISTRY_KEY, "CURRENT_USER\\" + KeyName, WinWorldSid),
                         KEY_READ | KEY_SET_VALUE, CONTAINER_INHERIT_ACE));
}

TEST_F(Permissions, RefusesWhatItCannotName) {
    TRegKey key;
    ASSERT_EQ(key.Create(HKEY_CURRENT_USER, KeyName, KEY_ALL_ACCESS), ERROR_SUCCESS);
    key.Close();
    TGrantPermissionEntry everyone[] = {{gpsEveryone, KEY_READ}};
    EXPECT_FALSE(GrantPermissionOnKey(HKEY_CURRENT_CONFIG, "Software", everyone));
    EXPECT_FALSE(GrantPermissionOnKey(HKEY_CURRENT_USER, KeyName + "\\missing", everyone));
    // An unknown account kind ends the grant before anything changes.
    TGrantPermissionEntry unknown[] = {{gpsEveryone, KEY_READ}, {3, KEY_READ}};
    EXPECT_FALSE(GrantPermissionOnKey(HKEY_CURRENT_USER, KeyName, unknown));
    // The first entry is valid by itself, so this shows it was not applied before the second was
    // rejected.
    EXPECT_TRUE(AllowedFor(SE_REGISTRY_KEY, "CURRENT_USER\\" + KeyName, WinWorldSid).empty());
}
