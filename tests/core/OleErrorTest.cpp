/*
 * Checks that RaiseOleError throws message 45 filled with the function name and the code, padded
 * to eight upper-case hex digits. The text comes from the shared message table, so the English
 * messages are loaded first and cleared at the end.
 */
#include <gtest/gtest.h>

#include "setupdata/EnglishMessages.h"
#include "setupdata/Msgs.h"
#include "system/Exceptions.h"
#include "system/InstFunc.h"

using namespace vs;

TEST(OleError, RaisesMessage45WithTheCodeInUpperCaseHex) {
    AssignSetupMessages(EnglishMessagesFile());
    struct {
        uint32_t code;
        const char* text;
    } cases[] = {
        {0x800401F0u, "CoCreateInstance failed; code 0x800401F0"},
        {0x1u, "CoCreateInstance failed; code 0x00000001"},
        {0xFFFFFFFFu, "CoCreateInstance failed; code 0xFFFFFFFF"},
    };
    for (const auto& c : cases) {
        try {
            RaiseOleError("CoCreateInstance", c.code);
            ADD_FAILURE() << "nothing raised";
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message, c.text);
        }
    }
    ClearSetupMessages();
}
