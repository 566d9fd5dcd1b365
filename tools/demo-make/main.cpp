// demo-make SECTION RECIPE OUTDIR: makes one folder of the demo game's media (see Sections.h).
#include <cstdio>
#include <exception>

#include "demo-make/Sections.h"

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: demo-make pictures|masks|music|effects|voices|titles RECIPE OUTDIR\n");
        return 2;
    }
    try {
        demomake::makeSection(argv[1], argv[2], argv[3]);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "demo-make: %s\n", error.what());
        return 1;
    }
    return 0;
}
