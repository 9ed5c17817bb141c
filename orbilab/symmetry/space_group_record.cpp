/*
 * Holds the module's shared state, namely the error flag with its message and the current lattice,
 * together with two helpers on space-group records: one composes the centrosymmetry text, the
 * other compares two groups by their operator texts.
 */
#include "orbilab/symmetry/space_group_record.hpp"

#include "orbilab/mathematics/error_flags.hpp"
#include "orbilab/mathematics/module_state.hpp"
#include "orbilab/mathematics/text_words.hpp"

namespace zorb_crystallographic_symmetry {

// The module state that space_group_record.hpp declares, in place before other files' start-up code runs.
constinit bool err_symm = false;
[[gnu::init_priority(orbilab::module_state_priority)]] std::string err_symm_mess;
[[gnu::init_priority(orbilab::module_state_priority)]] std::string spaceg;
constinit char lat_ch = ' ';
constinit int inlat = 0;
// Starts at 1 to match ltr, whose first entry is the null vector.
constinit int nlat = 1;
constinit std::array<Vec3<float>, max_lattice_vectors> ltr{};
constinit bool hexa = false;

void init_err_symm() { orbilab::clear_error(err_symm, err_symm_mess); }

void set_err_symm(std::string_view message) { orbilab::raise_error(err_symm, err_symm_mess, message); }

std::string centrosymmetry_text(int centric_code, std::string_view inversion_text) {
  // The code indexes centrosymmetry_names below, so values outside 0 to 2 must leave here.
  if (centric_code < 0 || centric_code > 2) return {};
  std::string text(centrosymmetry_names[static_cast<std::size_t>(centric_code)]);
  if (centric_code != centre_off_origin) return text;
  text += "  Gen(-1):";
  text += inversion_text;
  // The name takes 26 characters and the label 10, which leaves 44 for the inversion text.
  return text.substr(0, 80);
}

bool spgr_equal(const Space_Group_Type& spg_a, const Space_Group_Type& spg_b) {
  // A reset group equals nothing, not even another reset group.
  if (spg_a.Multiplicity == 0 || spg_b.Multiplicity == 0) return false;
  if (spg_a.Multiplicity != spg_b.Multiplicity) return false;
  const auto texts_held = [](const Space_Group_Type& g) {
    return static_cast<int>(g.Operator_Texts.size()) >= g.Multiplicity;
  };
  // equal_sets_text is told to compare Multiplicity texts, so both lists must hold that many.
  if (!texts_held(spg_a) || !texts_held(spg_b)) return false;
  return zorb_string_utilities::equal_sets_text(spg_a.Operator_Texts, spg_a.Multiplicity, spg_b.Operator_Texts,
                                                spg_b.Multiplicity);
}

}  // namespace zorb_crystallographic_symmetry
