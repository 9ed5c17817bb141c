#include "symtrove/program/vector_representations.hpp"

namespace mod_symtrove {

void ret_per(int, const Vec3<float>&, int& n, Vec3<float>& r) {
    n = 0;
    r = {};
}

void trans(int) {}

}  // namespace mod_symtrove
