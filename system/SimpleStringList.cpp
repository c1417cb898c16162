/*
 * Keeps strings in a vector in the order they were added and finds them by walking it from the
 * front, so the first of several equal strings wins.
 */
#include "system/SimpleStringList.h"

#include "system/Exceptions.h"

namespace vs {

void TSimpleStringList::Add(const std::string& S) {
    // Grows in steps of 8, as the list always has: its lists are short.
    if (Items.size() == Items.capacity()) Items.reserve(Items.capacity() + 8);
    Items.push_back(S);
}

void TSimpleStringList::AddIfDoesntExist(const std::string& S) {
    if (IndexOf(S) == -1) Add(S);
}

int TSimpleStringList::IndexOf(const std::string& S) const {
    for (size_t i = 0; i < Items.size(); ++i)
        if (Items[i] == S) return static_cast<int>(i);
    return -1;
}

const std::string& TSimpleStringList::operator[](int Index) const {
    // Checked as a signed number before the cast below, which would turn -1 into a huge index.
    if (Index < 0 || Index >= Count()) throw Exception("List index out of bounds (" + std::to_string(Index) + ")");
    return Items[static_cast<size_t>(Index)];
}

void TSimpleStringList::Clear() {
    Items.clear();
    // clear keeps the capacity, so giving the memory back needs this separate request.
    Items.shrink_to_fit();
}

} // namespace vs
