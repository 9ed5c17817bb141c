#pragma once
// Change of a space group to any other setting given by a matrix and an origin
// shift. The rotations may become non-integral and the lattice may gain
// centring vectors of any kind, so the result is a real-rotation record.
//
// An operator (W, w) becomes (P^-1.W.P, P^-1.(w + (W - I).p)), P holding the
// new basis vectors as columns: P = M^T, or P = M for the kind "IT" or "it".

#include <string_view>
#include <vector>

#include "orbilab/symmetry/ns_space_group_record.hpp"
#include "orbilab/symmetry/space_group_record.hpp"

namespace zorb_crystallographic_symmetry {

// P from the caller's matrix M and its kind of matrix.
Mat3<float> setting_p_matrix(const Mat3<float>& trans_matrix, std::string_view matrix_kind);

// P^-1.W.P
Mat3<float> transformed_rotation(const Mat3<float>& p, const Mat3<float>& p_inv, const Mat3<int>& rot);
// P^-1.(w + (W - I).p) reduced to [0, 1).
Vec3<float> transformed_translation(const Mat3<float>& p_inv, const Mat3<int>& rot, const Vec3<float>& tr,
                                    const Vec3<float>& origin);

// Candidate centring vectors of the transformed lattice: the old centring
// vectors and the old basis vectors seen from the new basis, then, for
// det(M) > 1, the new vectors among the points P^-1.(i, j, k) with
// 0 <= i, j, k < nint(det(M)). A transformation whose new cell would hold more
// than max_lattice_vectors lattice points raises err_symm and gives an empty
// list.
std::vector<Vec3<float>> transformed_centring_candidates(const Space_Group_Type& spg, const Mat3<float>& p_inv,
                                                         float det_m);

// Every element of the matrix and of the origin shift is a finite number;
// otherwise err_symm is raised.
bool is_finite_setting(const Mat3<float>& trans_matrix, const Vec3<float>& origin);

// The reduced operators, and for a centric group the first inversion partner,
// are present in spg.Operators; otherwise err_symm is raised.
bool has_operator_list(const Space_Group_Type& spg);

// spg_out is reset, then receives spg_in in the setting (trans_matrix, origin).
// A non-finite or singular P, an operator list shorter than its counts, or a lattice beyond
// the capacity of the current lattice raises err_symm and leaves spg_out at
// its default value.
void setting_change_nonconv(const Mat3<float>& trans_matrix, const Vec3<float>& origin,
                            const Space_Group_Type& spg_in, NS_Space_Group_Type& spg_out,
                            std::string_view matrix_kind = {});

}  // namespace zorb_crystallographic_symmetry
