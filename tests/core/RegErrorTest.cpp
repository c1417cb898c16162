/*
 * Checks the exception text RegError builds for a failed registry call: the operation, the full
 * key name, the failed function with its code, and the system's description. The first parts come
 * from the shared message table, so the fixture loads the English messages before each test and
 * clears them afterwards.
 */
#include <gtest/gtest.h>

#include "install/RegError.h"
#include "setupdata/EnglishMessages.h"
#include "setupdata/Msgs.h"
#include "system/Exceptions.h"

using namespace vs;
using namespace vs::install;

namespace {

class RegErrorText : public ::testing::Test {
protected:
    void SetUp() override { AssignSetupMessages(EnglishMessagesFile()); }
    void TearDown() override { ClearSetupMessages(); }
};

} // namespace

TEST_F(RegErrorText, NamesTheOperationTheKeyAndTheFailedFunction) {
    // The function value selects both the opening sentence and the API name, so each row checks
    // that the two belong together.
    struct {
        TRegErrorFunc func;
        uint32_t root;
        const char* head;
    } cases[] = {
        {TRegErrorFunc::SetValue, 0x80000001u, "Error writing to the registry key:\r\nHKEY_CURRENT_USER\\Software\\A"
                                               "\r\n\r\nRegSetValueEx failed; code 5.\r\n"},
        {TRegErrorFunc::CreateKey, 0x80000002u, "Error creating the registry key:\r\nHKEY_LOCAL_MACHINE\\Software\\A"
                                                "\r\n\r\nRegCreateKeyEx failed; code 5.\r\n"},
        {TRegErrorFunc::OpenKey, 0x80000000u, "Error opening the registry key:\r\nHKEY_CLASSES_ROOT\\Software\\A"
                                              "\r\n\r\nRegOpenKeyEx failed; code 5.\r\n"},
    };
    for (const auto& c : cases) {
        try {
            RegError(c.func, c.root, "Software\\A", 5);
            ADD_FAILURE() << "nothing raised";
        } catch (const Exception& e) {
            // The description of code 5 is asked from the system at run time, as its wording can
            // depend on the system's language.
            EXPECT_EQ(e.Message, c.head + SysErrorMessage(5));
        }
    }
}

TEST_F(RegErrorText, NamesEveryPredefinedRoot) {
    const char* names[] = {"HKEY_CLASSES_ROOT",     "HKEY_CURRENT_USER",   "HKEY_LOCAL_MACHINE", "HKEY_USERS",
                           "HKEY_PERFORMANCE_DATA", "HKEY_CURRENT_CONFIG", "HKEY_DYN_DATA"};
    // The predefined roots are consecutive from 0x80000000, so the array index is the offset: 2
    // gives HKEY_LOCAL_MACHINE.
    for (uint32_t i = 0; i < 7; ++i) EXPECT_EQ(RegRootKeyName(0x80000000u + i), names[i]);
    // Damaged setup data still gives a message that names the value.
    EXPECT_EQ(RegRootKeyName(0x80000007u), "0x80000007");
    EXPECT_EQ(RegRootKeyName(0), "0x00000000");
}
