// The program's entry point; the stage's app layer parses the command line and runs the frame loop.
#include <cstdio>

int main() {
    std::puts("zelmor: the stage is being built");
    return 0;
}
