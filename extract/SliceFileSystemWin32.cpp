// The Windows file system.
#include <windows.h>

#include "extract/SliceFileSystem.h"

namespace vs {
namespace {

class TWin32SliceFileSystem : public TSliceFileSystem {
public:
    bool FileExists(const std::string& name) override {
        const DWORD attr = GetFileAttributesA(name.c_str());
        // The failure value has all bits set, so it must be ruled out explicitly and not taken for
        // a set of attributes.
        return attr != INVALID_FILE_ATTRIBUTES && (attr & FILE_ATTRIBUTE_DIRECTORY) == 0;
    }

    std::string ExpandFileName(const std::string& name) override {
        char buf[MAX_PATH * 2];
        char* filePart = nullptr;
        const DWORD n = GetFullPathNameA(name.c_str(), sizeof(buf), buf, &filePart);
        // On success n is the length without the terminator; when the buffer is too small it is
        // the size needed. In that case, as on failure, the name comes back unexpanded.
        if (n == 0 || n >= sizeof(buf)) return name;
        return std::string(buf, n);
    }

    std::unique_ptr<TFile> OpenRead(const std::string& name) override {
        return OpenFile(name, TFileMode::OpenRead); // shares read access only
    }
};

} // namespace

std::shared_ptr<TSliceFileSystem> SystemSliceFileSystem() { return std::make_shared<TWin32SliceFileSystem>(); }

} // namespace vs
