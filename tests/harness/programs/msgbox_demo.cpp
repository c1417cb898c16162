// A tiny GUI program for the harness's own tests: shows one message box with the text and caption
// given on the command line ("text|caption") and exits with the button's id.
#include <windows.h>

#include <string>

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR commandLine, int) {
    std::string arg = commandLine;
    size_t bar = arg.find('|');
    std::string text = arg.substr(0, bar), caption = bar == std::string::npos ? "Demo" : arg.substr(bar + 1);
    return MessageBoxA(nullptr, text.c_str(), caption.c_str(), MB_OKCANCEL | MB_ICONQUESTION);
}
