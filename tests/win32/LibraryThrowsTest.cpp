#include <gtest/gtest.h>

#include <exception>
#include <string>
#include <vector>

namespace {

// The C++ library's containers throw through our throw functions (system/LibraryThrowsWin32.cpp):
// the texts are the library's, its numbers filled in; handlers of std::exception catch them.
TEST(LibraryThrows, ContainersThrowTheLibrarysTextWithItsNumbers) {
    std::vector<int> v(2);
    const std::string s = "abc";
    const struct {
        void (*Throw)(const std::vector<int>&, const std::string&);
        const char* What;
    } cases[] = {
        {[](const std::vector<int>& v, const std::string&) { (void)v.at(12345); },
         "vector::_M_range_check: __n (which is 12345) >= this->size() (which is 2)"},
        {[](const std::vector<int>&, const std::string& s) { (void)s.substr(7); },
         "basic_string::substr: __pos (which is 7) > this->size() (which is 3)"},
        {[](const std::vector<int>& v, const std::string&) { std::vector<int>(v).reserve(v.max_size() + 1); },
         "vector::reserve"},
    };
    for (const auto& c : cases) {
        try {
            c.Throw(v, s);
            ADD_FAILURE() << "nothing thrown for " << c.What;
        } catch (const std::exception& e) {
            EXPECT_STREQ(e.what(), c.What);
        }
    }
}

} // namespace
