// Constant folding: the values the compiler puts in place of constant operations.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "compiler/ScriptConstFold.h"

namespace vs::pascal {
namespace {

TEST(ConstFold, Integers)
{
    struct TCase {
        TTok Op;
        int64_t A, B;
        bool Wide;
        int64_t Value;
        bool Int64;
    };
    const TCase cases[] = {
        {TTok::Plus, 2, 3, false, 5, false},
        {TTok::Plus, INT32_MAX, 1, false, int64_t{INT32_MAX} + 1, true}, // beyond Integer: an Int64 constant
        {TTok::Minus, INT32_MIN, 1, false, int64_t{INT32_MIN} - 1, true},
        {TTok::Star, 65536, 65536, false, int64_t{1} << 32, true},
        {TTok::Div, -7, 2, false, -3, false},
        {TTok::Mod, -7, 2, false, -1, false},
        {TTok::Div, INT64_MIN, -1, true, INT64_MIN, false},
        {TTok::Mod, INT64_MIN, -1, true, 0, false},
        {TTok::Shl, 1, 31, false, INT32_MIN, false},  // a 32-bit shift stays in 32 bits
        {TTok::Shl, 1, 32, false, 1, false},          // counts modulo 32
        {TTok::Shl, 1, 40, true, int64_t{1} << 40, false},
        {TTok::Shr, -1, 28, false, 15, false},        // logical, on the 32-bit pattern
        {TTok::And, 12, 10, false, 8, false},
        {TTok::Or, 12, 10, false, 14, false},
        {TTok::Xor, 12, 10, false, 6, false},
    };
    for (const TCase& c : cases) {
        const TIntFold r = FoldInteger(c.Op, c.A, c.B, c.Wide);
        EXPECT_EQ(r.Error, nullptr) << TokName(c.Op) << " " << c.A << " " << c.B;
        EXPECT_EQ(r.Value, c.Value) << TokName(c.Op) << " " << c.A << " " << c.B;
        EXPECT_EQ(r.Int64, c.Int64) << TokName(c.Op) << " " << c.A << " " << c.B;
    }
}

TEST(ConstFold, IntegerErrors)
{
    EXPECT_STREQ(FoldInteger(TTok::Div, 1, 0, false).Error, "division by zero");
    EXPECT_STREQ(FoldInteger(TTok::Mod, 1, 0, true).Error, "division by zero");
    EXPECT_STREQ(FoldInteger(TTok::Plus, INT64_MAX, 1, true).Error, "Overflow in arithmetic operation");
    EXPECT_STREQ(FoldInteger(TTok::Minus, INT64_MIN, 1, true).Error, "Overflow in arithmetic operation");
    EXPECT_STREQ(FoldInteger(TTok::Star, INT64_MAX, 2, false).Error, "Overflow in arithmetic operation");
}

TEST(ConstFold, Reals)
{
    EXPECT_EQ(FoldReal(TTok::Plus, 0.5, 0.25), 0.75);
    EXPECT_EQ(FoldReal(TTok::Slash, 1, 4), 0.25);
    EXPECT_EQ(FoldReal(TTok::Minus, 1, 4), -3);
    EXPECT_EQ(FoldReal(TTok::Star, 1.5, 4), 6);
    // Not finite: left to the running code.
    EXPECT_FALSE(FoldReal(TTok::Slash, 1, 0));
    EXPECT_FALSE(FoldReal(TTok::Star, 1e308, 1e308));
    EXPECT_FALSE(FoldReal(TTok::Slash, 0, 0));
}

TEST(ConstFold, Sets)
{
    const std::string a("\x06", 1), b("\x0c", 1); // {1, 2} and {2, 3}
    EXPECT_EQ(FoldSet(TTok::Plus, a, b), std::string("\x0e") + std::string(31, '\0'));
    EXPECT_EQ(FoldSet(TTok::Minus, a, b), std::string("\x02") + std::string(31, '\0'));
    EXPECT_EQ(FoldSet(TTok::Star, a, b), std::string("\x04") + std::string(31, '\0'));
    EXPECT_TRUE(FoldIn(2, a));
    EXPECT_FALSE(FoldIn(3, a));
    EXPECT_FALSE(FoldIn(200, a)); // past a short bitmap
    EXPECT_FALSE(FoldIn(-1, a));
    EXPECT_FALSE(FoldIn(256, std::string(32, '\xff')));
}

TEST(ConstFold, Comparisons)
{
    const TTok ops[] = {TTok::Eq, TTok::Ne, TTok::Lt, TTok::Le, TTok::Gt, TTok::Ge};
    const bool less[] = {false, true, true, true, false, false}, same[] = {true, false, false, true, false, true},
               more[] = {false, true, false, false, true, true};
    for (size_t i = 0; i < 6; ++i) {
        EXPECT_EQ(FoldCompare(ops[i], -1), less[i]) << TokName(ops[i]);
        EXPECT_EQ(FoldCompare(ops[i], 0), same[i]) << TokName(ops[i]);
        EXPECT_EQ(FoldCompare(ops[i], 1), more[i]) << TokName(ops[i]);
    }
}

} // namespace
} // namespace vs::pascal
