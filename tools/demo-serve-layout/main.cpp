// demo-serve-layout SCRIPT MUSIC VOICES LIBRARY OUT: lays out the demo's resource server folder OUT.
#include <cstdio>

#include "demo-serve-layout/ServeLayout.h"

// Passes the arguments to layOut, the first four in the field order of Inputs, and sums the listed
// sizes for the closing message; the XML lists are not in that total. Exits with 2 for a wrong
// argument count and 1 for a failed layout.
int main(int argc, char** argv) {
    if (argc != 6) {
        std::fprintf(stderr, "usage: demo-serve-layout SCRIPT MUSIC-DIR VOICE-DIR LIBRARY OUT-DIR\n");
        return 2;
    }
    const servelayout::Outcome outcome = servelayout::layOut({argv[1], argv[2], argv[3], argv[4]}, argv[5]);
    if (!outcome.ok()) {
        std::fprintf(stderr, "demo-serve-layout: %s\n", outcome.error.c_str());
        return 1;
    }
    unsigned long long total = 0;
    for (const auto& file : outcome.files) total += file.size;
    std::printf("demo-serve-layout: %zu media files, %llu bytes, into %s\n", outcome.files.size(), total, argv[5]);
    return 0;
}
