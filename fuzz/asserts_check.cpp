// A test of the fuzzing build: it fails when the build's flags compile the asserts out (NDEBUG), since
// a fuzz target then runs past every broken invariant that an assert would have stopped at.
#include <cstdio>

int main()
{
#ifdef NDEBUG
    std::fputs("NDEBUG is defined: this build compiles the asserts out\n", stderr);
    return 1;
#else
    return 0;
#endif
}
