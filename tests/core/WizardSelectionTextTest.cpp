// The comma text of the wizard's selections as the script gets it: quoting as the uninstall
// registration's, and the cut at the script's limit, which drops whole items only.
#include <gtest/gtest.h>

#include "setupscript/WizardSelectionText.h"

using vs::script::SelectionCommaText;

namespace {

struct TCase {
    const char* What;
    std::vector<std::string> Items;
    size_t Max;
    std::string Text;
};

TEST(WizardSelectionText, QuotesAndCutsAtWholeItems) {
    const std::string a4090(4090, 'a');
    const TCase cases[] = {
        {"none", {}, 4096, ""},
        {"descriptions with blanks and commas", {"Main files", "Help", "x,y", "say \"hi\""}, 4096,
         "\"Main files\",Help,\"x,y\",\"say \"\"hi\"\"\""},
        {"one empty item", {""}, 4096, "\"\""},
        {"exactly at the limit", {a4090, "bcdef"}, 4096, a4090 + ",bcdef"},
        {"one over: the item goes, and all after it", {a4090, "bcdefg", "h"}, 4096, a4090},
        {"a first item too long leaves nothing", {std::string(4097, 'z'), "a"}, 4096, ""},
        {"quotes count", {"ab", "c d"}, 7, "ab"},
    };
    for (const TCase& c : cases) EXPECT_EQ(SelectionCommaText(c.Items, c.Max), c.Text) << c.What;
}

} // namespace
