/*
 * Drops the program name and hands the arguments to runZmPack.
 */
#include <iostream>
#include <string>
#include <vector>

#include "zm-pack/ZmPackCommand.h"

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    return zmpack::runZmPack(args, std::cout, std::cerr);
}
