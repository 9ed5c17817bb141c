#include "orbilab/symmetry/hm_operators.hpp"

#include "orbilab/symmetry/space_group_record.hpp"

namespace zorb_crystallographic_symmetry {

void get_so_from_hms(int& system_code, int&, int& lattice_code, int& num_ops,
                     std::span<orbilab::Mat3<int>>, std::span<orbilab::Vec3<float>>, std::string&,
                     std::string_view) {
  init_err_symm();
  system_code = 1;
  lattice_code = 0;
  num_ops = 1;
}

}  // namespace zorb_crystallographic_symmetry
