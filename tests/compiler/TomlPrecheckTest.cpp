#include "compiler/TomlPrecheck.h"

#include <gtest/gtest.h>

namespace vs {
namespace {

TEST(TomlPrecheck, NonAsciiOnlyInStringsAndComments)
{
    struct Case {
        const char* Text;
        uint32_t Line, Column; // 0: nothing found
        bool AfterBackslash;
    };
    const Case cases[] = {
        {"a = \"\xC3\xA9t\xC3\xA9\" # caf\xC3\xA9\n", 0, 0, false},
        {"a = 'x\\' \xC3\xA9'\n", 1, 10, false},   // a literal string ends at the next quote
        {"a = \"x\\\" \xC3\xA9\"\n", 0, 0, false},  // an escaped quote does not end a basic string
        {"a = '''\n\xC3\xA9''\n'''\n", 0, 0, false},
        {"a = \"\"\"x\"\"\"\" \xC9\xB9\n", 2 - 1, 14, false},
        {"\xC9\xB9", 1, 1, false},
        {"a = 1\nb = 2 \xC3\xA9\n", 2, 7, false},
        {"a = \"\"\"one \\\n   \xC3\xA9" "clair\"\"\"\n", 2, 4, true},
        {"a = \"\"\"one \\  \r\n\t\xC3\xA9\"\"\"\n", 2, 2, true},
        {"a = \"\"\"one \\\\\n\xC3\xA9\"\"\"\n", 0, 0, false}, // an escaped backslash ends no line
        {"a = \"open \xC3\xA9\n", 0, 0, false},                 // unclosed: left to the parser
    };
    for (const Case& c : cases) {
        auto stray = FindStrayNonAscii(c.Text);
        if (c.Line == 0) {
            EXPECT_FALSE(stray) << c.Text;
            continue;
        }
        ASSERT_TRUE(stray) << c.Text;
        EXPECT_EQ(stray->Line, c.Line) << c.Text;
        EXPECT_EQ(stray->Column, c.Column) << c.Text;
        EXPECT_EQ(stray->AfterLineEndingBackslash, c.AfterBackslash) << c.Text;
    }
}

TEST(TomlPrecheck, ReportsAtThePlace)
{
    TDiagnostics diag;
    EXPECT_FALSE(CheckTomlCharacters("x = 1 \xC9\xB9\n", "p.toml", diag));
    EXPECT_EQ(diag.Text(), "p.toml:1:7: error: unexpected character '\xC9\xB9' outside a string or comment\n");
}

} // namespace
} // namespace vs
