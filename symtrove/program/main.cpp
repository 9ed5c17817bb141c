#include <iostream>
#include <string>
#include <vector>

#include "symtrove/program/program_driver.hpp"

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    return mod_symtrove::symtrove_main(args, std::cin, std::cout);
}
