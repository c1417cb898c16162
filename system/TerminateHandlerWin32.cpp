// The handler std::terminate calls, in place of the C++ library's, which writes the type of the
// exception to the standard error stream and so brings in the library's demangler (some 46 KB in
// every program). Our programs are GUI programs: nobody reads that stream. Every program that
// links the core links this one (the core's link options name it), so the library's never is.
#include <cstdlib>

namespace __gnu_cxx {

void __verbose_terminate_handler()
{
    std::abort();
}

} // namespace __gnu_cxx
