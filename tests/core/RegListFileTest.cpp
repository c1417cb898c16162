// The registration helper's list file: what setup writes is read back in order, and anything
// else is refused as a whole, so that a damaged list registers nothing.
#include <gtest/gtest.h>

#include "reghelper/RegListFile.h"
#include "system/Exceptions.h"

using namespace vs;

namespace {

const std::string kHeader = "* List of files to be registered on the next reboot. DO NOT EDIT! *";

TEST(RegListFile, ReadsServersAndTypeLibrariesInOrder) {
    EXPECT_EQ(ParseRegList(kHeader + "\r\n\r\n[s]C:\\a b\\srv.dll\r\n[t]C:\\lib.tlb\r\n[s]D:\\x.ocx\r\n"),
              (std::vector<TRegListItem>{{false, "C:\\a b\\srv.dll"}, {true, "C:\\lib.tlb"}, {false, "D:\\x.ocx"}}));
    EXPECT_TRUE(ParseRegList(kHeader + "\r\n\r\n").empty());
    // Written by hand with LF line ends and no last line end: still the same list.
    EXPECT_EQ(ParseRegList(kHeader + "\n\n[t]C:\\lib.tlb"), (std::vector<TRegListItem>{{true, "C:\\lib.tlb"}}));
}

TEST(RegListFile, ADamagedListIsRefused) {
    for (const std::string& text : {std::string(), std::string("* List of other things *\r\n\r\n[s]C:\\a.dll\r\n"),
                                    kHeader + "\r\n\r\n[s]C:\\a.dll\r\n[x]C:\\b.dll\r\n",
                                    kHeader + "\r\n\r\n[s]\r\n", kHeader + "\r\n\r\nC:\\a.dll\r\n"}) {
        SCOPED_TRACE(text);
        EXPECT_THROW(ParseRegList(text), Exception);
    }
}

} // namespace
