// The floor of a whole Symtrove run: a process built and linked as symtrove is
// whose main writes one line with std::cout (bench/symtrove_runs.sh).
#include <iostream>

int main() { std::cout << "bare process\n"; }
