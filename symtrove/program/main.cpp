#include <cstdio>
#include <cstdlib>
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
    const int status = mod_symtrove::run_on_initial_state(args, std::cin, std::cout);
    // The analysis state lives to the end of the run and is never freed: the
    // run ends once the terminal's text is out, without taking its tables
    // down one by one (the output files are closed by then).
    std::cout.flush();
    std::fflush(nullptr);
    std::_Exit(status);
}
