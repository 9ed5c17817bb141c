#include "orbilab/symmetry/generator_symbols.hpp"

namespace zorb_crystallographic_symmetry {

std::string get_gensymb_from_gener(std::span<const std::string>) { return {}; }

}  // namespace zorb_crystallographic_symmetry
