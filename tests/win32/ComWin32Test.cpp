#include <gtest/gtest.h>

#include <windows.h>
#include <objbase.h>

#include <string>
#include <thread>

#include "system/ComWin32.h"
#include "system/Exceptions.h"

using namespace vs;

// A thread already in the multi-threaded apartment cannot enter the program's single-threaded
// one: the failure code is reported, and nothing is left to uninitialize.
TEST(ComInitialization, ReportsAFailureWithItsCode) {
    std::string message;
    bool nestedOk = false;
    std::thread worker([&] {
        if (FAILED(CoInitializeEx(nullptr, COINIT_MULTITHREADED))) return;
        try {
            TComInitialization com;
        } catch (const Exception& e) {
            message = e.Message;
        }
        CoUninitialize();
        // On a fresh thread it works, also nested.
        try {
            TComInitialization outer;
            TComInitialization inner;
            nestedOk = true;
        } catch (const Exception&) {
        }
    });
    worker.join();
    EXPECT_EQ(message, "CoInitialize failed (0x80010106)");
    EXPECT_TRUE(nestedOk);
}

TEST(ComStrings, ConvertBetweenAnsiAndWide) {
    EXPECT_EQ(AnsiToWide("C:\\Program Files\\x.lnk"), L"C:\\Program Files\\x.lnk");
    EXPECT_EQ(AnsiToWide(""), L"");
    EXPECT_EQ(WideToAnsi(L"Help\\file.hlp"), "Help\\file.hlp");
    EXPECT_EQ(WideToAnsi(nullptr), "");
}
