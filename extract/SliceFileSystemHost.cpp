// The native file system: backslashes in names stand for "/".
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <vector>

#include "extract/SliceFileSystem.h"

namespace vs {
namespace {

std::string HostName(std::string name) {
    std::replace(name.begin(), name.end(), '\\', '/');
    return name;
}

std::string CurrentDir() {
    std::vector<char> buf(4096);
    // A failure, such as a path longer than the buffer, makes relative names resolve from the
    // root.
    if (!getcwd(buf.data(), buf.size())) return "/";
    return buf.data();
}

class THostSliceFileSystem : public TSliceFileSystem {
public:
    bool FileExists(const std::string& name) override {
        // stat follows symbolic links, so a link to a directory is refused like the directory
        // itself.
        struct stat st {};
        return stat(HostName(name).c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
    }

    // Splits the name at slashes and rebuilds it from the steps that remain:
    // "/setup/..\DISK2\a.bin" becomes "/DISK2/a.bin". Links are not resolved.
    std::string ExpandFileName(const std::string& name) override {
        std::string path = HostName(name);
        if (path.empty() || path[0] != '/') path = CurrentDir() + "/" + path;
        // Lexical, as on Windows: "dir/../x" is "x" whether or not dir exists.
        std::vector<std::string> parts;
        size_t i = 0;
        // The bound includes path.size() so that the walk also ends cleanly after a trailing
        // slash, where the last part is empty and is dropped.
        while (i <= path.size()) {
            size_t j = path.find('/', i);
            if (j == std::string::npos) j = path.size();
            std::string part = path.substr(i, j - i);
            if (part == "..") {
                // At the root there is nothing to remove, so "/../x" is "/x".
                if (!parts.empty()) parts.pop_back();
            } else if (!part.empty() && part != ".") {
                parts.push_back(part);
            }
            i = j + 1;
        }
        std::string result;
        for (const auto& p : parts) result += "/" + p;
        // Keeps a trailing slash from the input, and gives "/" when no steps are left.
        if (result.empty() || path.back() == '/') result += "/";
        return result;
    }

    std::unique_ptr<TFile> OpenRead(const std::string& name) override {
        return OpenFile(HostName(name), TFileMode::OpenRead);
    }
};

} // namespace

std::shared_ptr<TSliceFileSystem> SystemSliceFileSystem() { return std::make_shared<THostSliceFileSystem>(); }

} // namespace vs
