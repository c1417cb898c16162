// A minimal ordered list of strings, for the few places that only add, look up and walk names.
#pragma once
#include <cstddef>
#include <string>
#include <vector>

namespace vs {

class TSimpleStringList {
public:
    void Add(const std::string& S);
    // Adds S only when IndexOf (S) finds nothing; the comparison is case-sensitive.
    void AddIfDoesntExist(const std::string& S);
    // The first index whose string equals S exactly; -1 when there is none.
    int IndexOf(const std::string& S) const;
    // Index must lie in 0..Count-1; other indexes raise Exception.
    const std::string& operator[](int Index) const;
    int Count() const { return static_cast<int>(Items.size()); }
    // Also releases the storage.
    void Clear();

private:
    std::vector<std::string> Items;
};

} // namespace vs
