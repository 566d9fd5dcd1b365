// lib-pack OUT.kqi DIR: packs every .jpg and .png of DIR into the image library OUT.kqi.
#include <cstdio>

#include "LibPack.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: lib-pack OUT.kqi DIR\n");
        return 2;
    }
    libpack::PackOutcome outcome = libpack::packFolder(argv[1], argv[2]);
    if (!outcome.ok()) {
        std::fprintf(stderr, "lib-pack: %s\n", outcome.error.c_str());
        return 1;
    }
    std::printf("lib-pack: %zu pictures into %s\n", outcome.pictures, argv[1]);
    return 0;
}
