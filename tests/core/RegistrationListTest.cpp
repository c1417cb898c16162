#include <gtest/gtest.h>

#include "install/RegistrationList.h"
#include "reghelper/RegListFile.h"

using namespace vs;
using namespace vs::install;

TEST(RegistrationList, ListsServersAndTypeLibrariesInOrder) {
    const std::vector<TRegisterFilesListRec> list = {
        {"C:\\App\\A.dll", false, false},
        {"C:\\App\\B.tlb", true, true}, // NoErrorMessages is not written
        {"C:\\App\\C.ocx", false, true},
    };
    EXPECT_EQ(RegistrationListText(list),
              "* List of files to be registered on the next reboot. DO NOT EDIT! *\r\n"
              "\r\n"
              "[s]C:\\App\\A.dll\r\n"
              "[t]C:\\App\\B.tlb\r\n"
              "[s]C:\\App\\C.ocx\r\n");
}

TEST(RegistrationList, NamesTheFileAndTheRunOnceValue) {
    const TLeadBytes none{};
    EXPECT_EQ(RegistrationListFilename("C:\\Program Files\\App\\_regsvr.e32", none), "C:\\Program Files\\App\\_regsvr.lst");
    EXPECT_EQ(RunOnceValueName(1), "VellSetupRegFile.0000000001");
    EXPECT_EQ(RunOnceValueName(4294967295u), "VellSetupRegFile.4294967295");
    EXPECT_EQ(RunOnceValueData("C:\\Program Files\\App\\_regsvr.e32", none), "\"C:\\Program Files\\App\\_regsvr.e32\" /REG");
    EXPECT_EQ(RunOnceValueData("C:\\App\\_regsvr.e32", none), "C:\\App\\_regsvr.e32 /REG");
}

// The registration helper reads back what the installation writes.
TEST(RegistrationList, TheHelperReadsTheList) {
    const std::vector<TRegisterFilesListRec> list = {
        {"C:\\Program Files\\App\\A.dll", false, true}, {"C:\\App\\B.tlb", true, false}};
    const std::vector<TRegListItem> expected = {{false, "C:\\Program Files\\App\\A.dll"}, {true, "C:\\App\\B.tlb"}};
    EXPECT_EQ(ParseRegList(RegistrationListText(list)), expected);
    EXPECT_TRUE(ParseRegList(RegistrationListText({})).empty());
}
