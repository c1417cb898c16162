// The functions through which the C++ library's containers and strings throw (a vector's
// length_error, at()'s out_of_range, ...). The library's own build of them constructs its
// std::logic_error family, whose constructors keep the text in the library's old reference-
// counted string, and so bring a second string implementation into every program (some 42 KB).
// These throw LibraryError instead: a std::exception with the same text, kept in the object.
// Nothing here catches the library's types by name; handlers of std::exception see the same.
#include <cstdarg>
#include <cstddef>
#include <exception>
#include <new>
#include <typeinfo>

namespace {

class LibraryError : public std::exception {
public:
    explicit LibraryError(const char* text) { Append(text); }
    // The library's formats hold %zu, %s and %% only (its own formatter knows no more). No
    // printf: it would bring the C library's formatter into programs that have no other use for it.
    LibraryError(const char* format, va_list args) {
        for (const char* p = format; *p; ++p) {
            if (p[0] == '%' && p[1] == 'z' && p[2] == 'u') {
                AppendNumber(va_arg(args, size_t));
                p += 2;
            } else if (p[0] == '%' && p[1] == 's') {
                Append(va_arg(args, const char*));
                ++p;
            } else {
                if (p[0] == '%' && p[1] == '%') ++p;
                AppendChar(*p);
            }
        }
    }
    const char* what() const noexcept override { return Text; }

private:
    void AppendChar(char c) {
        if (Length + 1 < sizeof Text) Text[Length++] = c;
        Text[Length] = 0;
    }
    void Append(const char* text) {
        while (*text) AppendChar(*text++);
    }
    void AppendNumber(size_t n) {
        char digits[24];
        char* p = digits + sizeof digits;
        *--p = 0;
        do *--p = static_cast<char>('0' + n % 10); while (n /= 10);
        Append(p);
    }

    char Text[256] = {};
    size_t Length = 0;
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
