#include <iostream>
#include <string>
#include <vector>

#if defined(__SSE__)
#include <xmmintrin.h>
#endif

#include "symtrove/program/program_driver.hpp"

int main(int argc, char** argv) {
#if defined(__SSE__)
    // Flush-to-zero and denormals-are-zero for the whole run.
    _mm_setcsr(_mm_getcsr() | 0x8040u);
#endif
    const std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    return mod_symtrove::run_on_initial_state(args, std::cin, std::cout);
}
