// docs/command-line.md against the switch tables the programs parse and their exit codes: every
// switch has its row with an example, no row names a switch that is gone, every exit code is
// explained.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "run/CommandLine.h"
#include "setup/Main.h"
#include "uninstaller/UninstallSwitches.h"
#include "uninstaller/UninstallerWin32.h"

namespace {

std::string Doc() {
    std::ifstream in(std::filesystem::path(VS_SOURCE_DIR) / "docs/command-line.md", std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The text from the heading to the next heading.
std::string Section(const std::string& doc, const std::string& heading) {
    const size_t start = doc.find("\n" + heading + "\n");
    if (start == std::string::npos) return "";
    const size_t end = doc.find("\n#", start + heading.size() + 1);
    return doc.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

// The table rows of a section by their first cell (without its backticks).
std::map<std::string, std::vector<std::string>> Rows(const std::string& section) {
    std::map<std::string, std::vector<std::string>> rows;
    std::istringstream in(section);
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("| ", 0) != 0) continue;
        std::vector<std::string> cells;
        for (size_t at = 1; at < line.size();) {
            const size_t bar = line.find(" |", at + 1);
            if (bar == std::string::npos) break;
            std::string cell = line.substr(at + 1, bar - at - 1);
            cells.push_back(cell);
            at = bar + 2;
        }
        if (cells.empty() || cells[0] == "switch" || cells[0] == "code" || cells[0] == "message") continue;
        std::string key = cells[0];
        if (key.size() > 2 && key.front() == '`' && key.back() == '`') key = key.substr(1, key.size() - 2);
        rows[key] = cells;
    }
    return rows;
}

void ExpectSwitchesDocumented(const std::string& section, const std::set<std::string>& names) {
    ASSERT_FALSE(section.empty());
    const auto rows = Rows(section);
    for (const std::string& name : names) {
        const auto row = rows.find(name);
        ASSERT_NE(row, rows.end()) << "docs/command-line.md lacks the switch " << name;
        ASSERT_EQ(row->second.size(), 3u) << name;
        EXPECT_NE(row->second[2].find(name), std::string::npos) << "the example of " << name << " does not use it";
    }
    for (const auto& [name, cells] : rows) EXPECT_TRUE(names.count(name)) << "no program takes " << name;
}

void ExpectCodesDocumented(const std::string& section, int first, int last) {
    ASSERT_FALSE(section.empty());
    const auto rows = Rows(section);
    for (int code = first; code <= last; ++code) EXPECT_TRUE(rows.count(std::to_string(code))) << "exit code " << code;
    EXPECT_EQ(rows.size(), static_cast<size_t>(last - first + 1));
}

TEST(CommandLineDoc, EverySwitchHasItsRowWithAnExample) {
    const std::string doc = Doc();
    std::set<std::string> setup, uninstaller;
    for (const vs::setup::TSwitchInfo& s : vs::setup::SetupSwitches()) setup.insert(s.Name);
    for (const char* name : vs::UninstallUserSwitches()) uninstaller.insert(name);
    ExpectSwitchesDocumented(Section(doc, "## setup.exe"), setup);
    ExpectSwitchesDocumented(Section(doc, "## The uninstaller"), uninstaller);
}

TEST(CommandLineDoc, EveryExitCodeIsExplained) {
    const std::string doc = Doc();
    ExpectCodesDocumented(Section(doc, "### setup.exe and a single-file setup"), vs::setup::ecSuccess,
                          vs::setup::ecInstallCancelled);
    ExpectCodesDocumented(Section(doc, "### The uninstaller"), vs::kUninstallDone, vs::kUninstallPartly);
}

} // namespace
