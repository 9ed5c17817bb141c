#include "orbilab/symmetry/lattice_centring.hpp"

namespace zorb_crystallographic_symmetry {

void latsym(std::string_view) {}
void latsym(std::string_view, int, std::span<const Vec3<float>>) {}
bool lattice_trans(const Vec3<float>&, std::string_view) { return false; }
std::string get_centring_vectors(int&, std::vector<Vec3<float>>&) { return "P"; }
std::string get_lattice_type(int, std::span<const Vec3<float>>) { return "P"; }
std::string max_conv_lattice_type(int, std::span<const Vec3<float>>) { return "P"; }
void allocate_lattice_centring(Lattice_Centring_Type&, int, bool) {}

}  // namespace zorb_crystallographic_symmetry
