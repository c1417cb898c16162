// The 64-bit program the 64-bit installation tests install and run (built with the x86_64
// compiler): writes the width of its pointers in bits ("64") into the file its argument names,
// and exits with that number, so a caller sees which kind of process it ran as.
#include <cstdio>

int main(int argc, char** argv)
{
    const int bits = static_cast<int>(sizeof(void*) * 8);
    if (argc > 1) {
        if (std::FILE* f = std::fopen(argv[1], "w")) {
            std::fprintf(f, "%d", bits);
            std::fclose(f);
        }
    }
    return bits;
}
