/*
 * Pins down the string list's contract: access by position, lookup by text with -1 for absent
 * text, additions that skip a string already held, and an exception for an index outside 0 to
 * Count() - 1.
 */
#include "system/SimpleStringList.h"

#include <gtest/gtest.h>

#include "system/Exceptions.h"

namespace vs {
namespace {

TEST(SimpleStringListTest, AddFindAndClear) {
    TSimpleStringList list;
    EXPECT_EQ(list.IndexOf("x"), -1);
    // The modulo stores each string twice, so s3 sits at 3 and 13.
    for (int i = 0; i < 20; ++i) list.Add("s" + std::to_string(i % 10)); // past several growth steps
    EXPECT_EQ(list.Count(), 20);
    EXPECT_EQ(list[13], "s3");
    EXPECT_EQ(list.IndexOf("s3"), 3); // the first of equal strings
    list.Clear();
    EXPECT_EQ(list.Count(), 0);
    EXPECT_EQ(list.IndexOf("s3"), -1);
}

TEST(SimpleStringListTest, AddIfDoesntExistIsCaseSensitive) {
    TSimpleStringList list;
    list.AddIfDoesntExist("C:\\App\\a.dll");
    list.AddIfDoesntExist("C:\\App\\a.dll");
    list.AddIfDoesntExist("c:\\app\\A.DLL");
    ASSERT_EQ(list.Count(), 2);
    EXPECT_EQ(list[1], "c:\\app\\A.DLL");
}

TEST(SimpleStringListTest, IndexOutOfRangeRaises) {
    TSimpleStringList list;
    list.Add("a");
    EXPECT_THROW(list[1], Exception);
    EXPECT_THROW(list[-1], Exception);
}

} // namespace
} // namespace vs
