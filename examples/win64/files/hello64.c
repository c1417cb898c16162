/* The example's 64-bit program: x86_64-w64-mingw32-gcc -O2 -s -o hello64.exe hello64.c */
#include <stdio.h>

int main(void)
{
    printf("Hello from a %d-bit program.\n", (int)(sizeof(void*) * 8));
    return 0;
}
