#include "orbilab/symmetry/symbol_generators.hpp"

namespace zorb_crystallographic_symmetry {

void get_generators_from_spgsymbol(const Space_Group_Type& spacegroup, std::vector<std::string>& gen_texts,
                                   std::vector<int>& op_index, int& num_gen) {
  (void)spacegroup;
  gen_texts.clear();
  op_index.clear();
  num_gen = 0;
}

}  // namespace zorb_crystallographic_symmetry
