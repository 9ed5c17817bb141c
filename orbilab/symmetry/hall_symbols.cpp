#include "orbilab/symmetry/hall_symbols.hpp"

namespace zorb_crystallographic_symmetry {

void get_so_from_hall(int& system_code, int& centric_code, int& lattice_code, int& num_ops,
                      std::vector<Mat3<int>>& rots, std::vector<Vec3<float>>& translations,
                      std::string& lattice_symbol, Vec3<float>& centre, int& num_gen,
                      std::string_view hall_symbol) {
  (void)hall_symbol;
  init_err_symm();
  system_code = 1;
  centric_code = 1;
  lattice_code = 0;
  num_ops = 0;
  rots.clear();
  translations.clear();
  lattice_symbol.clear();
  centre = {};
  num_gen = 1;
}

}  // namespace zorb_crystallographic_symmetry
