// The open-file dialog's filter text: bars become nulls, double-byte characters stay whole.
#include <gtest/gtest.h>

#include "setupscript/LibDialogFilter.h"

using namespace vs;
using namespace vs::script;

TEST(LibDialogFilter, BarsBecomeNullsOnlyWhereTheyStartACharacter) {
    TLeadBytes shiftJis;
    shiftJis.IncludeRange(0x81, 0x9F);
    shiftJis.IncludeRange(0xE0, 0xFC);
    using namespace std::string_literals;
    struct Case {
        std::string filter;
        const TLeadBytes* lead;
        std::string expected;
    };
    const TLeadBytes none;
    const Case cases[] = {
        {"Text files|*.txt|All files|*.*", &none, "Text files\0*.txt\0All files\0*.*\0\0"s},
        {"", &none, "\0\0"s},
        {"||", &none, "\0\0\0\0"s},
        // "\x83\x7C" is one character whose trail byte has the bar's value.
        {"\x83\x7C|*.txt", &shiftJis, "\x83\x7C\0*.txt\0\0"s},
        {"\x83\x7C|*.txt", &none, "\x83\0\0*.txt\0\0"s},
    };
    for (const Case& c : cases) EXPECT_EQ(DialogFilterText(c.filter, *c.lead), c.expected) << c.filter;
}
