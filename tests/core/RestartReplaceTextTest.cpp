#include "system/RestartReplaceText.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "system/CRC32.h"

namespace vs {
namespace {

using namespace std::string_literals;
using Names = std::vector<std::string>;

// The destination stands left of the equals sign and the temporary file right, the reverse of the
// argument order. An empty destination means deletion and is written as NUL.
TEST(WinInitRenameLineTest, DestinationOrNul) {
    EXPECT_EQ(WinInitRenameLine("C:\\WINDOWS\\VS-ABCDE.TMP", "C:\\APP\\MAIN.DLL"),
              "C:\\APP\\MAIN.DLL=C:\\WINDOWS\\VS-ABCDE.TMP");
    EXPECT_EQ(WinInitRenameLine("C:\\APP\\OLD.DLL", ""), "NUL=C:\\APP\\OLD.DLL");
}

TEST(AddWinInitRenameLineTest, Cases) {
    struct Case {
        const char* Name;
        std::string Ini;
        std::string Expected;
    };
    // The new line goes to the end of the first [rename] section, just before the next header, and
    // a section is appended if there is none. Names match without regard to case, but a header
    // with blanks around it does not match. An indented header still ends the section, so the line
    // can't slip into the following one. Line ends come out as CR LF whatever they were.
    const Case cases[] = {
        {"no file text: a new section", "", "[rename]\r\nNEW=X\r\n"},
        {"rename section followed by another: new line before its header",
         "[rename]\r\nA=B\r\nC=D\r\n[other]\r\nk=v\r\n",
         "[rename]\r\nA=B\r\nC=D\r\nNEW=X\r\n[other]\r\nk=v\r\n"},
        {"no rename section: appended at the end", "[other]\r\nk=v\r\n", "[other]\r\nk=v\r\n[rename]\r\nNEW=X\r\n"},
        {"rename section last", "[x]\r\n[RENAME]\r\nA=B\r\n", "[x]\r\n[RENAME]\r\nA=B\r\nNEW=X\r\n"},
        {"indented header is another section", "  [rename]\r\nA=B\r\n",
         "  [rename]\r\nA=B\r\n[rename]\r\nNEW=X\r\n"},
        {"indented header ends the rename section", "[rename]\r\nA=B\r\n [x]\r\n",
         "[rename]\r\nA=B\r\nNEW=X\r\n [x]\r\n"},
        {"header with trailing blank is not the rename section", "[rename] \r\nA=B\r\n",
         "[rename] \r\nA=B\r\n[rename]\r\nNEW=X\r\n"},
        {"second rename section stays after the first's new line", "[rename]\r\nA=B\r\n[rename]\r\nC=D\r\n",
         "[rename]\r\nA=B\r\nNEW=X\r\n[rename]\r\nC=D\r\n"},
        {"LF and lone CR line ends, last line unterminated", "[rename]\nA=B\rC=D",
         "[rename]\r\nA=B\r\nC=D\r\nNEW=X\r\n"},
        {"blank and comment lines are copied", "[rename]\r\n\r\n;c\r\n[x]\r\n",
         "[rename]\r\n\r\n;c\r\nNEW=X\r\n[x]\r\n"},
    };
    for (const Case& c : cases) EXPECT_EQ(AddWinInitRenameLine(c.Ini, "NEW=X"), c.Expected) << c.Name;
}

Names WinInitNames(const std::string& text) {
    Names names;
    EnumWinInitRenameFilenames(text, [&](const std::string& n) { names.push_back(n); });
    return names;
}

TEST(EnumWinInitRenameFilenamesTest, ReportsBothSidesOfRenameLinesOnly) {
    // The left name is reported before the right one. NUL on either side is left out, and a line
    // with nothing on the left is ignored whole, while one with nothing on the right still reports
    // its left name.
    std::string ini = "a=b\r\n"
                      "[Rename]\r\n"
                      "  C:\\DST.DLL=C:\\SRC.TMP  \r\n"
                      "nul=C:\\GONE.DLL\r\n"
                      "; C:\\COMMENT=C:\\X\r\n"
                      "=C:\\NOLEFT\r\n"
                      "C:\\NORIGHT=\r\n"
                      "no equals sign\r\n"
                      "[other]\r\n"
                      "C:\\OTHER=C:\\Y\r\n"
                      " [rename] \r\n" // trimmed before the comparison here
                      "C:\\LAST=NUL\r\n";
    EXPECT_EQ(WinInitNames(ini),
              (Names{"C:\\DST.DLL", "C:\\SRC.TMP", "C:\\GONE.DLL", "C:\\NORIGHT", "C:\\LAST"}));
    EXPECT_TRUE(WinInitNames("").empty());
}

TEST(EnumPendingFileRenameOperationsTest, StripsPrefixesAndSkipsEmptyNames) {
    // A rename (source, destination) and a deletion (source, empty destination).
    std::string data = "\\??\\C:\\a.tmp\0!\\??\\C:\\a.dll\0\\??\\C:\\old.dll\0\0"s;
    data += "!C:\\plain\0\\?\\C:\\short\0"s;
    Names names;
    EnumPendingFileRenameOperations(data, [&](const std::string& n) { names.push_back(n); });
    EXPECT_EQ(names, (Names{"C:\\a.tmp", "C:\\a.dll", "C:\\old.dll", "C:\\plain", "\\?\\C:\\short"}));
}

TEST(EnumPendingFileRenameOperationsTest, LastStringWithoutNull) {
    Names names;
    // The second name ends with the data instead of a zero and must still be reported.
    EnumPendingFileRenameOperations("\\??\\C:\\x\0\\??\\C:\\y"s,
                                    [&](const std::string& n) { names.push_back(n); });
    EXPECT_EQ(names, (Names{"C:\\x", "C:\\y"}));
}

TEST(PendingRenamesSnapshotTest, PiecesGiveTheCrcOfTheWhole) {
    std::string data(10000, '\0');
    for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<char>(i * 7);
    TPendingRenamesSnapshotBuilder builder;
    // 10000 bytes make pieces of 4096, 4096 and 1808; the minimum keeps the last one from reading
    // past the end.
    for (size_t at = 0; at < data.size(); at += 4096)
        builder.Add(data.data() + at, std::min<size_t>(4096, data.size() - at));
    TPendingRenamesSnapshot pieces = builder.Finish();
    EXPECT_EQ(pieces.Size, 10000u);
    EXPECT_EQ(pieces.CRC, CRC32Of(data.data(), data.size()));
    EXPECT_TRUE(SamePendingRenames(pieces, PendingRenamesSnapshotOf(data)));
}

TEST(PendingRenamesSnapshotTest, EqualityNeedsBothValues) {
    TPendingRenamesSnapshot none;
    EXPECT_EQ(none.Size, 0u);
    // An empty queue also has size 0, so this nonzero starting CRC is what keeps a snapshot that
    // was never taken apart from one of an empty queue.
    EXPECT_EQ(none.CRC, 0x12345678u);
    // An empty but readable queue differs from a missing one.
    EXPECT_FALSE(SamePendingRenames(none, TPendingRenamesSnapshotBuilder().Finish()));
    EXPECT_FALSE(SamePendingRenames({4, 1}, {4, 2}));
    EXPECT_FALSE(SamePendingRenames({4, 1}, {5, 1}));
    EXPECT_TRUE(SamePendingRenames({4, 1}, {4, 1}));
}

} // namespace
} // namespace vs
