// Holds a file open the way a running program holds its own files (others may read it, nobody may
// write, rename or delete it) until FILE.release appears or a minute has passed.
//   hold_file.exe FILE       (FILE.held appears once the file is held)
#include <windows.h>

#include <string>

int main(int argc, char** argv) {
    if (argc != 2) return 2;
    const std::string File = argv[1];
    HANDLE H = CreateFileA(File.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                           nullptr);
    if (H == INVALID_HANDLE_VALUE) return 1;
    CloseHandle(CreateFileA((File + ".held").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
    for (int i = 0; i < 600 && GetFileAttributesA((File + ".release").c_str()) == INVALID_FILE_ATTRIBUTES; ++i) Sleep(100);
    CloseHandle(H);
    return 0;
}
