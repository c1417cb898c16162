// The house rule of the source tree (docs/architecture.md, "What may depend on what"): every
// `#include "..."` of the program code names a file of its own folder or of a folder its folder
// may use. Prints each include against the rule as FILE:LINE and fails; also fails on a folder
// that has no place in the table, so a new folder is placed deliberately.
//   include_rules SOURCE-TREE
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Each folder and the folders it may include from, lowest layer first. A folder may always
// include its own files.
const std::map<std::string, std::set<std::string>> kAllowed = {
    // Data only: texts other folders compile in.
    {"resources", {}},
    {"system", {}},
    {"resources/shfolder", {"system"}},
    {"setupdata", {"system", "resources"}},
    {"uninstlog", {"system", "setupdata"}},
    {"extract", {"system", "setupdata"}},
    {"extract/bzlib", {}},
    {"extract/writer", {"system", "setupdata", "extract"}},
    {"script", {"system"}},
    {"reghelper", {"system", "setupdata"}},
    {"loader", {"system", "setupdata"}},
    {"debugger", {"system", "script"}},
    {"run", {"system", "setupdata"}},
    {"ui", {"system", "setupdata"}},
    {"controls", {"system", "setupdata", "ui"}},
    {"wizard", {"system", "setupdata", "extract", "uninstlog", "run", "ui", "controls"}},
    {"install", {"system", "setupdata", "extract", "uninstlog", "reghelper", "run"}},
    {"setupscript",
     {"system", "setupdata", "resources", "extract", "uninstlog", "script", "run", "ui", "controls", "wizard",
      "install"}},
    {"setup",
     {"system", "setupdata", "resources", "extract", "uninstlog", "script", "run", "ui", "controls", "wizard",
      "install", "setupscript"}},
    {"uninstaller", {"system", "setupdata", "uninstlog", "ui", "controls"}},
    // The compiler writes what the runtime reads and checks scripts against the setup library's
    // declarations; it runs on Linux, so nothing of the Windows side.
    {"compiler",
     {"system", "setupdata", "uninstlog", "extract", "extract/writer", "script", "setupscript", "debugger",
      "loader"}},
};

// Folders that hold no program code of the house.
const std::set<std::string> kOutside = {"tests", "bench", "build", "docs", "examples", "installer", "cmake", "scripts"};

bool IsSource(const fs::path& p) {
    static const std::set<std::string> kExtensions = {".h", ".hpp", ".c", ".cpp", ".def", ".inc", ".rc"};
    return kExtensions.count(p.extension().string()) != 0;
}

struct TFinding {
    std::string Where, Text;
};

void CheckFile(const fs::path& root, const fs::path& file, std::vector<TFinding>& findings) {
    const std::string rel = fs::relative(file, root).generic_string();
    const std::string folder = fs::path(rel).parent_path().generic_string();
    const auto rule = kAllowed.find(folder);
    static const std::regex kInclude(R"(^\s*#\s*include\s*"([^"]+)\")");
    std::ifstream in(file);
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        std::smatch m;
        if (!std::regex_search(line, m, kInclude)) continue;
        const std::string target = m[1].str();
        const std::string targetFolder = fs::path(target).parent_path().generic_string();
        // A name without a folder is a file beside the includer.
        if (targetFolder.empty() || targetFolder == folder) continue;
        const std::string where = rel + ":" + std::to_string(number);
        if (rule == kAllowed.end())
            findings.push_back({where, "folder " + folder + " has no place in the include rules"});
        else if (rule->second.count(targetFolder) == 0)
            findings.push_back({where, folder + "/ may not include \"" + target + "\""});
    }
}

// The table itself must be a hierarchy: a folder reaching back to itself through the folders it
// may use would let two folders include each other.
bool HasCycle(const std::string& folder, std::set<std::string>& path) {
    if (!path.insert(folder).second) return true;
    if (const auto rule = kAllowed.find(folder); rule != kAllowed.end())
        for (const std::string& lower : rule->second)
            if (HasCycle(lower, path)) return true;
    path.erase(folder);
    return false;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: include_rules SOURCE-TREE\n");
        return 2;
    }
    for (const auto& [folder, lower] : kAllowed) {
        std::set<std::string> path;
        if (HasCycle(folder, path)) {
            std::fprintf(stderr, "include_rules: the rules for %s/ lead back to it\n", folder.c_str());
            return 1;
        }
    }
    const fs::path root = fs::canonical(argv[1]);
    std::vector<TFinding> findings;
    size_t files = 0;
    for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator(); ++it) {
        const std::string rel = fs::relative(it->path(), root).generic_string();
        const std::string top = rel.substr(0, rel.find('/'));
        if (it->is_directory() && it.depth() == 0 && (top[0] == '.' || kOutside.count(top) || top.rfind("build", 0) == 0)) {
            it.disable_recursion_pending();
            continue;
        }
        if (!it->is_regular_file() || !IsSource(it->path())) continue;
        ++files;
        CheckFile(root, it->path(), findings);
    }
    std::sort(findings.begin(), findings.end(), [](const TFinding& a, const TFinding& b) { return a.Where < b.Where; });
    for (const TFinding& f : findings) std::printf("%s: %s\n", f.Where.c_str(), f.Text.c_str());
    if (files == 0) {
        std::fprintf(stderr, "include_rules: no source files under %s\n", root.c_str());
        return 1;
    }
    std::printf("include_rules: %zu files, %zu includes against the rules\n", files, findings.size());
    return findings.empty() ? 0 : 1;
}
