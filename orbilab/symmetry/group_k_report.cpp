/*
 * Prints a finished Group_k_Type as text: the heading with the k, -k relation, the extended little
 * group, the star with its coset operators, and the little group. Nothing is computed back into
 * the structure. Operator numbers count from 1, so they are lowered by one before indexing. The
 * iop array is read from both ends: little group operators from the front, the representatives of
 * the arms from the back. star[0] is the input vector, to which the other arms are related.
 */
#include <algorithm>
#include <string>

#include "orbilab/mathematics/number_fields.hpp"
#include "orbilab/mathematics/text_words.hpp"
#include "orbilab/reflections/reflection_arithmetic.hpp"
#include "orbilab/symmetry/propagation_vectors.hpp"

namespace zorb_propagation_vectors {

namespace zcs = zorb_crystallographic_symmetry;
using zorb_string_utilities::fixed_field;
using zorb_string_utilities::integer_field;
using zorb_string_utilities::trimmed;

namespace {

std::string i3(int value) { return integer_field(value, 3); }

std::string r3(const Vec3<float>& v) {
  std::string text;
  for (float x : v) text += fixed_field(x, 8, 4);
  return text;
}

// Both lists are checked because callers index Operators as well as Operator_Texts with the same
// number; 0 counts as no operator.
bool is_operator(const Group_k_Type& gk, int op) {
  return op >= 1 && op <= static_cast<int>(gk.sg.Operators.size()) &&
         op <= static_cast<int>(gk.sg.Operator_Texts.size());
}

std::string operator_text(const Group_k_Type& gk, int op) {
  return is_operator(gk, op) ? std::string(trimmed(gk.sg.Operator_Texts[op - 1])) : std::string();
}

// Gives the widest trimmed text, or 0 for an empty list, so that the image vectors line up in one
// column.
std::size_t text_width(const Group_k_Type& gk) {
  std::size_t width = 0;
  for (const auto& text : gk.sg.Operator_Texts) width = std::max(width, trimmed(text).size());
  return width;
}

void write_heading(const Group_k_Type& gk, std::ostream& out) {
  out << "\n      PROPAGATION VECTOR GROUP INFORMATION\n";
  out << "      ====================================\n\n";
  out << " => The input propagation vector is: K=(" << r3(gk.star[0]) << " )\n";
  if (gk.k_eq_minus_k)
    out << " =>  K .. IS .. equivalent to -K, the extended little group is G(k) \n";
  else if (gk.minusk_in_star)
    out << " =>  K .. IS NOT .. equivalent to -K, the extended little group is G(k,-k) \n";
  else
    out << " => -K .. IS NOT .. in the star of k, the extended little group is G(k,-k)=G(k) \n";
  out << " => The operators following the k-vectors constitute the co-set decomposition G[Gk]\n";
  out << "    The list of equivalent k-vectors are also given on the right of operators.     \n";
}

void write_extended_group(const Group_k_Type& gk, std::ostream& out) {
  // When -k is a separate arm, the extended group has twice the operators, read on from the little
  // group in iop: ngk = 4 prints entries 0 to 7.
  int m = gk.minusk_in_star && !gk.k_eq_minus_k ? 2 * gk.ngk : gk.ngk;
  m = std::min(m, max_gk_operators);
  out << " => Numerals of the extended little group operators:  {";
  // The first entry is printed even when ngk is 0.
  if (m < 2) {
    out << i3(gk.iop[0]) << "}\n";
    return;
  }
  for (int i = 0; i < m - 1; ++i) out << i3(gk.iop[i]) << ",";
  out << i3(gk.iop[m - 1]) << " }\n";
}

// The label has a fixed width of 19 characters: 11 for the mark or blanks, 4 for the name ("k_9 "
// or "k_10") and 4 for " = (". The first arm carries the mark itself when k is equivalent to -k.
std::string arm_label(const Group_k_Type& gk, int arm) {
  const Vec3<float>& k = gk.star[0];
  const bool minus_k = k_equiv(gk.star[arm], {-k[0], -k[1], -k[2]}, gk.sg);
  const int number = arm + 1;
  const std::string name = number < 10 ? "k_" + std::to_string(number) + " " : "k_" + std::to_string(number);
  return (minus_k ? "  Eqv. -K: " : std::string(11, ' ')) + name + " = (";
}

void write_arm(const Group_k_Type& gk, int arm, std::size_t width, std::ostream& out) {
  // Representatives are stored backwards from the end of iop: arm 0 uses the last entry, arm 1 the
  // one before it.
  const int representative = gk.iop[max_gk_operators - 1 - arm];
  out << "\n" << arm_label(gk, arm) << r3(gk.star[arm]) << " )    Op: (" << i3(representative) << ") "
      << operator_text(gk, representative) << "\n";
  // Row 0 is not printed, and the first number that is no operator ends the column, so a coset
  // must be filled without gaps.
  for (int row = 1; row < max_star_arms; ++row) {
    const int op = gk.coset(row, arm);
    if (!is_operator(gk, op)) break;
    std::string text = operator_text(gk, op);
    // This only pads, since width is the longest trimmed text.
    text.resize(width, ' ');
    const Vec3<float> image = zorb_reflections_utilities::hr_r(gk.star[0], gk.sg.Operators[op - 1].Rotation);
    // The 49 blanks put "Op:" under that of the arm line: 19 for the label, 24 for three fields of
    // 8, and 6 for " )    ".
    out << std::string(49, ' ') << "Op: (" << i3(op) << ") " << text << "  -> ( " << r3(image) << " )\n";
  }
}

void write_star(const Group_k_Type& gk, std::ostream& out) {
  out << " => The star of K is formed by the following " << i3(gk.nstar) << " vectors:\n\n";
  const std::size_t width = text_width(gk);
  // The heading shows nstar as stored, while the loop is held to the arms the arrays have room
  // for.
  const int arms = std::clamp(gk.nstar, 0, max_star_arms);
  for (int arm = 0; arm < arms; ++arm) write_arm(gk, arm, width, out);
}

void write_little_group(const Group_k_Type& gk, std::ostream& out) {
  out << "\n => G_k has the following symmetry operators: \n\n";
  const int n = std::clamp(gk.ngk, 0, max_gk_operators);
  // The first number is a running count, the one inside SYMM the operator's place in the space
  // group list.
  for (int i = 0; i < n; ++i)
    out << "    " << i3(i + 1) << " SYMM(" << i3(gk.iop[i]) << ") = " << operator_text(gk, gk.iop[i]) << "\n";
}

void write_closing_note(std::ostream& out) {
  out << "\n => The original space group is non-centrosymmetric and K is not equivalent to -K\n"
      << "    If the vector k=-K does not appear within the arm of the K-vector, the propagation\n"
      << "    vector k=-K should be included in applications where final vector components have \n"
      << "    to be real values.   \n\n";
}

}  // namespace

void write_group_k(const Group_k_Type& gk, std::ostream& out) {
  write_heading(gk, out);
  write_extended_group(gk, out);
  write_star(gk, out);
  write_little_group(gk, out);
  // The note needs an acentric group as well; a centre away from the origin suppresses it too.
  if (!gk.k_eq_minus_k && gk.sg.Centric_Code == zcs::acentric) write_closing_note(out);
}

}  // namespace zorb_propagation_vectors
