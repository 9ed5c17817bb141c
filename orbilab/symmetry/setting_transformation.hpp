#pragma once
// Change of a space group to any other setting given by a matrix and an origin
// shift. The rotations may become non-integral and the lattice may gain
// centring vectors of any kind, so the result is a real-rotation record.
//
// An operator (W, w) becomes (P^-1.W.P, P^-1.(w + (W - I).p)), P holding the
// new basis vectors as columns: P = M^T, or P = M for the kind "IT" or "it".

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "orbilab/symmetry/ns_space_group_record.hpp"
#include "orbilab/symmetry/space_group_record.hpp"

namespace zorb_crystallographic_symmetry {

// P from the caller's matrix M and its kind of matrix.
Mat3<float> setting_p_matrix(const Mat3<float>& trans_matrix, std::string_view matrix_kind);

// A change of setting ready to apply: P, P^-1, the origin shift p and det(M).
struct Setting_Change {
  Mat3<float> p{};
  Mat3<float> p_inv{};
  Vec3<float> origin{};
  float det_m = 0.0f;

  // P^-1.W.P
  Mat3<float> rotation(const Mat3<int>& rot) const;
  // P^-1.(w + (W - I).p) reduced to [0, 1).
  Vec3<float> translation(const Mat3<int>& rot, const Vec3<float>& tr) const;
};

// The change for the group spg, or nothing with err_symm raised: for a
// non-finite number in the matrix or the origin, an operator list shorter than
// the reduced set (and, in a centric group, its first inversion partner), or a
// singular P (with singular_message).
std::optional<Setting_Change> prepare_setting_change(const Mat3<float>& trans_matrix, const Vec3<float>& origin,
                                                     const Space_Group_Type& spg, std::string_view matrix_kind,
                                                     std::string_view singular_message);

// Candidate centring vectors of the transformed lattice: the old centring
// vectors and the old basis vectors seen from the new basis, then, for
// det(M) > 1, the new vectors among the points P^-1.(i, j, k) with
// 0 <= i, j, k < nint(det(M)). A transformation whose new cell would hold more
// than max_lattice_vectors lattice points raises err_symm and gives an empty
// list.
std::vector<Vec3<float>> transformed_centring_candidates(const Space_Group_Type& spg, const Setting_Change& change);

// The generator texts whose symbol (get_gensymb_from_gener) is the generalised
// Hall symbol of spg: the lattice symbol ("-F" with the inversion at the
// origin), the inversion away from the origin, then reduced operators that
// with them generate the whole group. Empty when a rotation the symbol needs
// is not integral.
std::vector<std::string> generalised_symbol_generators(const NS_Space_Group_Type& spg);

// spg_out is reset, then receives spg_in in the setting (trans_matrix, origin).
// A refused change (see prepare_setting_change) or a lattice beyond the
// capacity of the current lattice raises err_symm and leaves spg_out at its
// default value.
void setting_change_nonconv(const Mat3<float>& trans_matrix, const Vec3<float>& origin, const Space_Group_Type& spg_in,
                            NS_Space_Group_Type& spg_out, std::string_view matrix_kind = {});

}  // namespace zorb_crystallographic_symmetry
