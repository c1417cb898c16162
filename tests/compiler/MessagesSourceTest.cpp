/*
 * Message texts written as TOML are compiled into a binary image, which is then parsed back to see
 * which texts it holds. One test goes through a whole project whose language names a messages
 * file; the other compiles a faulty source directly for code page 1252. Both write their sources
 * into the fixture's Dir and read the reports from Diag.
 */
#include "compiler/MessagesSource.h"

#include <gtest/gtest.h>

#include "ProjectFixture.h"
#include "setupdata/EnglishMessages.h"
#include "setupdata/MessagesFile.h"

namespace vs {
namespace {

class MessagesSource : public ProjectFixture {};

TEST_F(MessagesSource, GivesTextsByNameAndKeepsEnglishForTheRest)
{
    WriteFile("german.toml", "SetupAppRunningError = \"%1 läuft noch.\"\nmsgSetupAppTitle = \"Installation\"\n");
    const TProject p = Read("[setup]\napp_name = \"A\"\napp_version = \"1\"\ndefault_dir_name = \"{pf}\\\\A\"\n"
                            "[[languages]]\nname = \"de\"\nmessages_file = \"german.toml\"\n");
    ASSERT_FALSE(Diag.HasErrors()) << Diag.Text();
    // Two of the 194 messages are given, so 192 are reported; this is no error, as the check above
    // shows.
    EXPECT_NE(Diag.Text().find("192 of 194 messages are not given"), std::string::npos) << Diag.Text();
    ASSERT_EQ(p.Languages.size(), 1u);
    const std::string& image = p.Languages[0].MessagesImage;
    const TMessageTexts texts = ParseMessagesFile(image.data(), image.size());
    EXPECT_EQ(texts[msgSetupAppRunningError], "%1 l\xE4uft noch."); // in code page 1252
    EXPECT_EQ(texts[msgSetupAppTitle], "Installation");
    EXPECT_EQ(texts[msgButtonNext], EnglishMessageTexts()[msgButtonNext]);
}

TEST_F(MessagesSource, MistakesAreReportedWhereTheyStand)
{
    // One mistake on each line: an unknown name, a number in place of a text, and U+65E5, which
    // code page 1252 cannot hold.
    WriteFile("bad.toml", "NoSuchMessage = \"x\"\nButtonNext = 5\nButtonBack = \"\xE6\x97\xA5\"\n");
    const std::string image = CompileMessagesSource(Dir / "bad.toml", "bad.toml", 1252, Diag);
    EXPECT_EQ(Diag.ErrorCount(), 3u) << Diag.Text();
    EXPECT_NE(Diag.Text().find("bad.toml:1:1: error: unknown message 'NoSuchMessage'"), std::string::npos)
        << Diag.Text();
    EXPECT_NE(Diag.Text().find("bad.toml:2:"), std::string::npos) << Diag.Text();
    EXPECT_NE(Diag.Text().find("bad.toml:3:"), std::string::npos) << Diag.Text();
    // The image stays complete and valid: English where a text was wrong.
    EXPECT_EQ(ParseMessagesFile(image.data(), image.size())[msgButtonBack], EnglishMessageTexts()[msgButtonBack]);
}

} // namespace
} // namespace vs
