// A registry tree read into memory, deleted and written back comes back as it was: every value
// with its type and raw bytes, the default value, subkeys at any depth and a key's class. Written
// over a key that changed since, the key equals the snapshot again.
#include <gtest/gtest.h>

#include <windows.h>

#include "RegistryTesting.h"
#include "system/CmnFunc2Win32.h"
#include "system/RegKeySnapshotWin32.h"

using namespace vs;
using namespace vs::test;

namespace {

class RegKeySnapshot : public ::testing::Test {
protected:
    void SetUp() override {
        RegDeleteKeyIncludingSubkeys(HKEY_CURRENT_USER, Parent);
        ASSERT_EQ(ParentKey.Create(HKEY_CURRENT_USER, Parent, KEY_ALL_ACCESS), ERROR_SUCCESS);
    }
    void TearDown() override {
        ParentKey.Close();
        RegDeleteKeyIncludingSubkeys(HKEY_CURRENT_USER, Parent);
    }
    void Put(const std::string& Subkey, const std::string& Name, DWORD Type, const std::string& Data) {
        WriteRaw(HKEY_CURRENT_USER, Parent + "\\" + Subkey, Name, {true, Type, Data});
    }
    TRegKeySnapshot Read(const std::string& Name) {
        TRegKeySnapshot S;
        EXPECT_EQ(ReadRegKeySnapshot(ParentKey.Get(), Name, S), ERROR_SUCCESS);
        return S;
    }

    const std::string Parent = "Software\\VellSetupTests\\Snapshot-" + std::to_string(GetCurrentProcessId());
    TRegKey ParentKey;
};

std::string Bytes(std::initializer_list<unsigned char> B) { return std::string(B.begin(), B.end()); }

TEST_F(RegKeySnapshot, PutsBackADeletedTreeExactly) {
    const std::string Dword = Bytes({0x78, 0x56, 0x34, 0x12});
    const std::string Binary = Bytes({0, 1, 0, 0xFF, 0});
    const std::string Multi("one\0two\0\0", 9);
    Put("App_vs1", "", REG_SZ, std::string("default\0", 8));
    Put("App_vs1", "DisplayName", REG_SZ, std::string("App 1.0\0", 8));
    Put("App_vs1", "Unterminated", REG_SZ, "no zero");
    Put("App_vs1", "DisplayIcon", REG_EXPAND_SZ, std::string("%SystemRoot%\\app.ico\0", 21));
    Put("App_vs1", "Parts", REG_MULTI_SZ, Multi);
    Put("App_vs1", "EstimatedSize", REG_DWORD, Dword);
    Put("App_vs1", "Blob", REG_BINARY, Binary);
    Put("App_vs1", "Empty", REG_BINARY, "");
    Put("App_vs1", "Big", REG_QWORD, Bytes({1, 2, 3, 4, 5, 6, 7, 8}));
    Put("App_vs1", std::string(300, 'n'), REG_SZ, std::string(20000, 'd') + '\0');
    Put("App_vs1\\Sub", "Inner", REG_DWORD, Dword);
    {
        TRegKey Deep;
        ASSERT_EQ(Deep.Create(HKEY_CURRENT_USER, Parent + "\\App_vs1\\Sub\\Empty deeper", KEY_READ), ERROR_SUCCESS);
    }
    {
        HKEY Classy = nullptr;
        ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, (Parent + "\\App_vs1\\Classy").c_str(), 0,
                                  const_cast<char*>("Its class"), 0, KEY_READ, nullptr, &Classy, nullptr),
                  ERROR_SUCCESS);
        RegCloseKey(Classy);
    }
    // Read independently of the snapshot code as well, so that a value lost both ways shows too.
    const std::string Key = Parent + "\\App_vs1";
    const std::vector<std::pair<std::string, std::string>> Names = {
        {Key, ""},      {Key, "DisplayName"}, {Key, "Unterminated"}, {Key, "DisplayIcon"},
        {Key, "Parts"}, {Key, "EstimatedSize"}, {Key, "Blob"},      {Key, "Empty"},
        {Key, "Big"},   {Key, std::string(300, 'n')}, {Key + "\\Sub", "Inner"}};
    std::vector<TRawValue> RawBefore;
    for (const auto& [Subkey, Name] : Names) RawBefore.push_back(ReadRaw(HKEY_CURRENT_USER, Subkey, Name));
    const TRegKeySnapshot Before = Read("App_vs1");
    EXPECT_EQ(Before.Name, "App_vs1");
    ASSERT_EQ(Before.Values.size(), 10u);
    ASSERT_EQ(Before.Subkeys.size(), 2u);
    const TRegKeySnapshot& Classy = Before.Subkeys[0].Name == "Classy" ? Before.Subkeys[0] : Before.Subkeys[1];
    const TRegKeySnapshot& Sub = Before.Subkeys[0].Name == "Sub" ? Before.Subkeys[0] : Before.Subkeys[1];
    EXPECT_EQ(Classy.Class, "Its class");
    ASSERT_EQ(Sub.Subkeys.size(), 1u);
    EXPECT_EQ(Sub.Subkeys[0].Name, "Empty deeper");

    ASSERT_EQ(RegDeleteKeyIncludingSubkeys(ParentKey.Get(), "App_vs1"), ERROR_SUCCESS);
    ASSERT_FALSE(KeyExists(HKEY_CURRENT_USER, Parent + "\\App_vs1"));
    ASSERT_EQ(WriteRegKeySnapshot(ParentKey.Get(), Before), ERROR_SUCCESS);

    EXPECT_EQ(Read("App_vs1"), Before);
    for (size_t i = 0; i < Names.size(); ++i) {
        EXPECT_TRUE(RawBefore[i].Present) << Names[i].second;
        EXPECT_EQ(ReadRaw(HKEY_CURRENT_USER, Names[i].first, Names[i].second), RawBefore[i]) << Names[i].second;
    }
    EXPECT_EQ(RawBefore[4], (TRawValue{true, REG_MULTI_SZ, Multi}));
    EXPECT_EQ(RawBefore[6], (TRawValue{true, REG_BINARY, Binary}));
    EXPECT_EQ(RawBefore[9].Data.size(), 20001u);
    EXPECT_TRUE(KeyExists(HKEY_CURRENT_USER, Key + "\\Sub\\Empty deeper"));
}

TEST_F(RegKeySnapshot, WrittenOverAChangedKeyLeavesNothingOfTheChange) {
    Put("App_vs1", "DisplayName", REG_SZ, std::string("old\0", 4));
    Put("App_vs1\\Kept", "V", REG_SZ, std::string("kept\0", 5));
    const TRegKeySnapshot Before = Read("App_vs1");
    Put("App_vs1", "DisplayName", REG_SZ, std::string("new\0", 4));
    Put("App_vs1", "Added", REG_DWORD, Bytes({1, 0, 0, 0}));
    Put("App_vs1\\Added", "V", REG_SZ, std::string("x\0", 2));
    RegDeleteKeyIncludingSubkeys(HKEY_CURRENT_USER, Parent + "\\App_vs1\\Kept");

    ASSERT_EQ(WriteRegKeySnapshot(ParentKey.Get(), Before), ERROR_SUCCESS);
    EXPECT_EQ(Read("App_vs1"), Before);
    EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, Parent + "\\App_vs1\\Added"));
    EXPECT_EQ(ReadRaw(HKEY_CURRENT_USER, Parent + "\\App_vs1\\Kept", "V"), Sz("kept"));
}

TEST_F(RegKeySnapshot, AMissingKeyIsAFailure) {
    TRegKeySnapshot S;
    EXPECT_EQ(ReadRegKeySnapshot(ParentKey.Get(), "Not there", S), ERROR_FILE_NOT_FOUND);
}

} // namespace
