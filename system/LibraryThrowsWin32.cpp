// The functions through which the C++ library's containers and strings throw (a vector's
// length_error, at()'s out_of_range, ...). The library's own build of them constructs its
// std::logic_error family, whose constructors keep the text in the library's old reference-
// counted string, and so bring a second string implementation into every program (some 42 KB).
// These throw LibraryError instead: a std::exception with the same text, kept in the object.
// Nothing here catches the library's types by name; handlers of std::exception see the same.
#include <cstdarg>
#include <cstdio>
#include <exception>
#include <new>
#include <typeinfo>

namespace {

class LibraryError : public std::exception {
public:
    explicit LibraryError(const char* text) { std::snprintf(Text, sizeof Text, "%s", text); }
    LibraryError(const char* format, va_list args) { std::vsnprintf(Text, sizeof Text, format, args); }
    const char* what() const noexcept override { return Text; }

private:
    char Text[256];
};

} // namespace

namespace std {

void __throw_bad_exception() { throw bad_exception(); }
void __throw_bad_alloc() { throw bad_alloc(); }
void __throw_bad_array_new_length() { throw bad_array_new_length(); }
void __throw_bad_cast() { throw bad_cast(); }
void __throw_bad_typeid() { throw bad_typeid(); }
void __throw_logic_error(const char* text) { throw LibraryError(text); }
void __throw_domain_error(const char* text) { throw LibraryError(text); }
void __throw_invalid_argument(const char* text) { throw LibraryError(text); }
void __throw_length_error(const char* text) { throw LibraryError(text); }
void __throw_out_of_range(const char* text) { throw LibraryError(text); }
void __throw_runtime_error(const char* text) { throw LibraryError(text); }
void __throw_range_error(const char* text) { throw LibraryError(text); }
void __throw_overflow_error(const char* text) { throw LibraryError(text); }
void __throw_underflow_error(const char* text) { throw LibraryError(text); }

void __throw_out_of_range_fmt(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    LibraryError error(format, args);
    va_end(args);
    throw error;
}

} // namespace std
