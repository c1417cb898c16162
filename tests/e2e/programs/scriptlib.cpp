// A small library that setups ship among their files for their scripts to call ("files:").
#include <cctype>
#include <cstring>

extern "C" {

__declspec(dllexport) int __stdcall AddNumbers(int a, int b) { return a + b; }

__declspec(dllexport) long long __cdecl Scale(long long value, int factor) { return value * factor; }

// Upper-cases the text in place: the script passes a var String.
__declspec(dllexport) void __stdcall UpperText(char* text)
{
    for (; *text; ++text) *text = static_cast<char>(std::toupper(static_cast<unsigned char>(*text)));
}

__declspec(dllexport) double __stdcall Half(double x) { return x / 2; }

__declspec(dllexport) const char* __stdcall Greeting(int which) { return which ? "hello" : "bye"; }
}
