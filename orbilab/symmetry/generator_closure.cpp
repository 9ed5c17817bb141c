#include "orbilab/symmetry/generator_closure.hpp"

namespace zorb_crystallographic_symmetry {

bool check_generator(std::string_view, std::string*) { return false; }

void get_so_from_gener(int& system_code, int& centric_code, int& lattice_code, int&,
                       std::vector<Mat3<int>>&, std::vector<Vec3<float>>&, std::string& lattice_symbol,
                       Vec3<float>& centre, int& num_gen_kept, std::string& lattice_text, int*,
                       std::vector<Vec3<float>>*) {
  system_code = 1;
  centric_code = 1;
  lattice_code = 0;
  centre = {};
  num_gen_kept = 0;
  lattice_symbol.clear();
  lattice_text.clear();
}

}  // namespace zorb_crystallographic_symmetry
