/*
 * Checks the change of a space group to another cell and origin. A group is built from its symbol
 * and passed with a matrix and an origin shift to setting_change_nonconv, and the record that
 * comes back is compared with reference operators, with hand-worked lattices, centres and symbols,
 * or with the group regenerated from its own generators. Failures are reported through the shared
 * err_symm and err_symm_mess, so a test has to read them before another call can change them.
 * Translations are compared as whole twenty-fourths, which keeps float rounding out of the
 * comparison.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numeric>
#include <set>
#include <string>
#include <vector>

#include "built_groups.hpp"
#include "change_of_basis_reference.hpp"
#include "orbilab/mathematics/tolerances.hpp"
#include "orbilab/symmetry/setting_transformation.hpp"

namespace {

namespace zcs = zorb_crystallographic_symmetry;
namespace cbr = change_of_basis_reference;
using built_groups::built;
using built_groups::expect_point;
using cbr::diagonal;

// Uses the default kind, in which the rows of m are the new axes in terms of the old: diagonal(1,
// 1, 2) doubles c. The error state is left for the caller to check, since the returned record
// alone does not say why a change failed.
zcs::NS_Space_Group_Type changed(const zcs::Space_Group_Type& group, const zcs::Mat3<float>& m,
                                 const zcs::Vec3<float>& origin = {}) {
  zcs::NS_Space_Group_Type out;
  zcs::setting_change_nonconv(m, origin, group, out);
  return out;
}

// Rotations of the new setting are reals, and some cells make them fractional. An empty operator
// list also gives true, so success has to be checked separately.
bool all_integral(const zcs::NS_Space_Group_Type& g) {
  for (const auto& op : g.Operators)
    if (!zorb_math_general::zbelongm(op.Rotation)) return false;
  return true;
}

// Expected values: cctbx change_basis (data/change_of_basis.txt).
TEST(SettingTransformation, ReferenceChangesOfBasis) {
  const std::vector<cbr::Case> cases = cbr::read_cases();
  // Guards against a missing or shortened data file, with which the loop would pass without
  // checking much.
  ASSERT_EQ(cases.size(), 26u);
  for (const cbr::Case& c : cases) {
    SCOPED_TRACE(c.hall + " | " + c.setting);
    const zcs::NS_Space_Group_Type out = changed(built(c.hall), c.matrix, c.origin);
    ASSERT_FALSE(zcs::err_symm) << zcs::err_symm_mess;
    EXPECT_TRUE(all_integral(out));
    EXPECT_EQ(out.Lattice_Letter, c.letter);
    EXPECT_EQ(out.Multiplicity, static_cast<int>(c.operators.size()));
    EXPECT_EQ(cbr::operator_keys(out.Operators), c.operators);
    std::vector<cbr::Operator_Key> centring;
    for (const auto& v : out.Centring_Vectors) centring.push_back(cbr::centring_key(v));
    // The order in which the centring vectors are found is not part of the result, so they are
    // sorted before the comparison.
    std::sort(centring.begin(), centring.end());
    EXPECT_EQ(centring, c.centring);
    EXPECT_EQ(out.Num_Centring, static_cast<int>(c.centring.size()));
    EXPECT_EQ(out.Operator_Texts.size(), out.Operators.size());
  }
}

// The same changes with the matrix given as P (kind "IT"): the transpose of M.
TEST(SettingTransformation, KindItTakesTheMatrixAsP) {
  for (const cbr::Case& c : cbr::read_cases()) {
    SCOPED_TRACE(c.hall + " | " + c.setting);
    zcs::Mat3<float> p{};
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) p(i, j) = c.matrix(j, i);
    zcs::NS_Space_Group_Type out;
    // Only the matrix is transposed; the origin is passed unchanged, so both kinds must read the
    // shift in the same way.
    zcs::setting_change_nonconv(p, c.origin, built(c.hall), out, "IT");
    EXPECT_EQ(cbr::operator_keys(out.Operators), c.operators);
  }
}

// The record of P 21/c holds the symbol "P 21/c" and the Hall symbol "-P 2ybc".
TEST(SettingTransformation, IdentityKeepsTheGroupAndPacksTheSymbol) {
  const zcs::Space_Group_Type group = built("P 21/c");
  ASSERT_EQ(group.HM_Symbol, "P 21/c");
  const zcs::NS_Space_Group_Type out = changed(group, diagonal(1, 1, 1));
  ASSERT_FALSE(zcs::err_symm);
  // An identity change packs the blanks out of the symbol, while the Hall symbol gets the "From:"
  // prefix even here.
  EXPECT_EQ(out.HM_Symbol, "P21/c");
  EXPECT_EQ(out.Hall_Symbol, "From:-P 2ybc");
  EXPECT_EQ(out.Number, 14);
  EXPECT_EQ(out.Crystal_System, group.Crystal_System);
  // Of the four operators of P 21/c two are reduced; the inversion at the origin supplies the
  // other two.
  EXPECT_EQ(out.Reduced_Ops, 2);
  EXPECT_EQ(out.Centric_Code, zcs::centre_at_origin);
  EXPECT_EQ(out.Centrosymmetry, "Centric, -1 at (0,0,0)");
  EXPECT_EQ(out.Lattice_Symbol, "mP");
  EXPECT_EQ(out.Bravais_Lattice, "  P: { 000 }");
  // Has to stop the test: with a shorter text the unsigned subtraction below would wrap round and
  // substr would throw.
  ASSERT_GE(out.Setting_Type.size(), 12u);
  EXPECT_EQ(out.Setting_Type.substr(out.Setting_Type.size() - 12), " det:   1.00");
  ASSERT_EQ(out.Operator_Texts.size(), group.Operator_Texts.size());
  for (std::size_t i = 0; i < out.Operator_Texts.size(); ++i) EXPECT_EQ(out.Operator_Texts[i], group.Operator_Texts[i]);
}

TEST(SettingTransformation, SymbolsAfterARealChange) {
  const zcs::NS_Space_Group_Type out = changed(built("P 21/c"), diagonal(2, 1, 1));
  EXPECT_EQ(out.HM_Symbol, "From:P 21/c");
  EXPECT_EQ(out.Hall_Symbol, "From:-P 2ybc");
  // The determinant is the ratio of the cell volumes, 2 * 1 * 1 here.
  EXPECT_EQ(out.Setting_Type.substr(out.Setting_Type.size() - 12), " det:   2.00");
  zcs::Space_Group_Type unnamed = built("P 21/c");
  // Without a group number the symbol after "From:" is packed as well: "P21/c" instead of "P
  // 21/c".
  unnamed.Number = 0;
  EXPECT_EQ(changed(unnamed, diagonal(2, 1, 1)).HM_Symbol, "From:P21/c");
}

// Doubling c of a P lattice: one unconventional centring vector (0,0,1/2).
TEST(SettingTransformation, DoublingTheCellGivesZCentring) {
  const zcs::Space_Group_Type group = built("P m m m");
  const zcs::NS_Space_Group_Type out = changed(group, diagonal(1, 1, 2));
  ASSERT_FALSE(zcs::err_symm);
  EXPECT_EQ(out.Lattice_Letter, "Z");
  EXPECT_EQ(out.Lattice_Symbol, "oZ");
  ASSERT_EQ(out.Num_Centring, 2);
  // The old translation c is half of the new axis. Vector 0 is the zero vector, so the added one
  // is at index 1, and two lattice points double the multiplicity.
  expect_point(out.Centring_Vectors[1], {0, 0, 0.5f});
  EXPECT_EQ(out.Multiplicity, 2 * group.Multiplicity);
}

// Origin shifts in thirds and sixths, alone and with a larger cell: every
// translation of the new setting lies in [0, 1), none of them a whole period
// short by a rounding residue.
TEST(SettingTransformation, TranslationsStayInsideTheCell) {
  struct Row {
    const char* group;
    zcs::Mat3<float> m;
    zcs::Vec3<float> origin;
  };
  // The rows are a-b, a+2b and c, with determinant 1*2 + 1*1 = 3, so the new cell has three times
  // the volume.
  const zcs::Mat3<float> hexagonal_triple{{1, -1, 0, 1, 2, 0, 0, 0, 1}};
  const Row rows[] = {
      {"R -3", diagonal(1, 1, 1), {0, 1.0f / 3.0f, 0}},
      {"R -1", diagonal(1, 1, 2), {0, 1.0f / 3.0f, 0}},
      {"A -1", hexagonal_triple, {1.0f / 6.0f, 1.0f / 12.0f, 0}},
  };
  // A plain limit of 1 would let 0.9999999 through, which is a zero that lost a rounding residue;
  // the margin catches it.
  const float below_one = 1.0f - zorb_math_general::epss;
  for (const Row& r : rows) {
    const zcs::NS_Space_Group_Type out = changed(built(r.group), r.m, r.origin);
    ASSERT_FALSE(zcs::err_symm) << r.group << ": " << zcs::err_symm_mess;
    // Centring vectors go through the same reduction into the cell as operator translations, so
    // both are held to the same limits.
    std::vector<zcs::Vec3<float>> translations = out.Centring_Vectors;
    for (const auto& op : out.Operators) translations.push_back(op.Translation);
    for (const zcs::Vec3<float>& t : translations)
      for (int i = 0; i < 3; ++i) {
        EXPECT_GE(t[i], 0.0f) << r.group;
        EXPECT_LT(t[i], below_one) << r.group;
      }
  }
}

// The inversion moved onto the origin or off it by the origin shift (P n n n,
// origin choice 1, has -1 at 1/4,1/4,1/4).
TEST(SettingTransformation, OriginShiftMovesTheInversionCentre) {
  struct Row {
    zcs::Vec3<float> origin;
    int code;
    zcs::Vec3<float> centre;
  };
  const Row rows[] = {
      {{0.25f, 0.25f, 0.25f}, zcs::centre_at_origin, {0, 0, 0}},
      {{0, 0, 0}, zcs::centre_off_origin, {0.25f, 0.25f, 0.25f}},
      {{0.25f, 0, 0}, zcs::centre_off_origin, {0, 0.25f, 0.25f}},
  };
  const zcs::Space_Group_Type group = built("P 2 2 -1n");
  // The table below assumes a start with the centre off the origin; otherwise its first row would
  // prove nothing.
  ASSERT_EQ(group.Centric_Code, zcs::centre_off_origin);
  for (const Row& r : rows) {
    // The new centre is the old one minus the shift: from 1/4,1/4,1/4 a shift of 1/4,0,0 leaves
    // 0,1/4,1/4, and the full shift brings it to the origin.
    const zcs::NS_Space_Group_Type out = changed(group, diagonal(1, 1, 1), r.origin);
    EXPECT_EQ(out.Centric_Code, r.code);
    expect_point(out.Centre_At, r.centre);
  }
}

// A hand-made reduced list whose second operator repeats the identity's rotation.
TEST(SettingTransformation, RepeatedRotationKeepsTheFirst) {
  zcs::Space_Group_Type group = built("P 1");
  // The added operator is x,y,z+1/2. Reduced_Ops is raised with it, so that the list and its count
  // agree and the call takes in both entries.
  group.Operators.push_back({built_groups::rotation_of("x,y,z"), {0, 0, 0.5f}});
  group.Reduced_Ops = 2;
  const zcs::NS_Space_Group_Type out = changed(group, diagonal(1, 1, 1));
  ASSERT_FALSE(zcs::err_symm);
  // Had the second been kept, both numbers would be 2.
  EXPECT_EQ(out.Reduced_Ops, 1);
  EXPECT_EQ(out.Multiplicity, 1);
}

// Pm-3m on a+b,-a+b,c: the threefold axes get non-integral rotations, kept as
// reals; the generalised symbol needs integral ones and stays blank.
TEST(SettingTransformation, NonIntegralRotationsAreKept) {
  zcs::Mat3<float> m{};
  // The determinant is 2, so the cell holds two lattice points, which gives the C lattice and 2 *
  // 48 = 96 operators.
  m(0, 0) = 1, m(0, 1) = 1, m(1, 0) = -1, m(1, 1) = 1, m(2, 2) = 1;
  const zcs::NS_Space_Group_Type out = changed(built("P m -3 m"), m);
  ASSERT_FALSE(zcs::err_symm) << zcs::err_symm_mess;
  EXPECT_EQ(out.Lattice_Letter, "C");
  EXPECT_EQ(out.Multiplicity, 96);
  EXPECT_FALSE(all_integral(out));
  // An empty generator list is the sign that no symbol can be written; it is not an error, as the
  // state checked above shows.
  EXPECT_TRUE(zcs::generalised_symbol_generators(out).empty());
  EXPECT_EQ(out.Gen_Hall_Symbol, "");
}

TEST(SettingTransformation, GeneralisedSymbolOfOneReducedOperator) {
  struct Row {
    std::string hall;
    std::string symbol;
  };
  // Expected: the lattice and the inversion alone describe these groups.
  const Row rows[] = {{"P 1", "P"}, {"-P 1", "-P"}, {"C 1", "C"}};
  // With one reduced operator, the identity, there is no rotation to add, so the symbol stops
  // after the lattice letter.
  for (const Row& r : rows) {
    const zcs::NS_Space_Group_Type out = changed(built(r.hall), diagonal(1, 1, 1));
    EXPECT_FALSE(zcs::err_symm) << r.hall << ": " << zcs::err_symm_mess;
    // Blanks around the symbol are dropped, so only its text is compared.
    EXPECT_EQ(settings_reference::trimmed(out.Gen_Hall_Symbol), r.symbol) << r.hall;
  }
}

// A pure translation as a generator text, fractions in lowest terms.
std::string translation_triplet(const zcs::Vec3<float>& t) {
  std::string text;
  for (std::size_t i = 0; i < 3; ++i) {
    if (i > 0) text += ',';
    text += "xyz"[i];
    // Works in twenty-fourths, which hold both eighths and thirds: 1/3 is 8, the divisor is 8, and
    // the text gets "+1/3"; 1/8 is 3 and gives "+1/8". A zero component leaves the bare axis
    // letter.
    const int n = cbr::twenty_fourths(t[i]);
    if (n == 0) continue;
    const int g = std::gcd(n, 24);
    text += "+" + std::to_string(n / g) + "/" + std::to_string(24 / g);
  }
  return text;
}

// One key per coset of the lattice: each translation replaced by the
// smallest of its centring copies.
std::set<cbr::Operator_Key> keys_modulo_lattice(const std::vector<cbr::Operator_Key>& keys,
                                                const std::vector<zcs::Vec3<float>>& centring) {
  // The last three entries of a key, from index 9, are the translation in twenty-fourths. With
  // centring (0,0,1/2), z = 0 and z = 12 both have the copies 0 and 12, so both reduce to 0 and
  // the set keeps one key. This works because the centring vectors form a group modulo the cell:
  // each member of a coset sees the same copies. The rotation entries do not change, so the
  // translation alone decides which copy is least.
  std::set<cbr::Operator_Key> cosets;
  for (const cbr::Operator_Key& key : keys) {
    cbr::Operator_Key least = key;
    for (const zcs::Vec3<float>& v : centring) {
      cbr::Operator_Key copy = key;
      for (std::size_t i = 0; i < 3; ++i) copy[9 + i] = (key[9 + i] + cbr::twenty_fourths(v[i])) % 24;
      least = std::min(least, copy);
    }
    cosets.insert(least);
  }
  return cosets;
}

// The generators of the generalised symbol, with the lattice written out as
// pure translations and "-" as the inversion, closed by the GEN route, give
// the whole transformed group: the same operators modulo its lattice.
TEST(SettingTransformation, GeneralisedSymbolGeneratorsGenerateTheGroup) {
  zcs::Mat3<float> diagonal_cell{};  // a-b, a+b, c
  diagonal_cell(0, 0) = 1, diagonal_cell(0, 1) = -1, diagonal_cell(1, 0) = 1, diagonal_cell(1, 1) = 1,
                   diagonal_cell(2, 2) = 1;
  zcs::Mat3<float> primitive_of_f{};  // (b+c)/2, (a+c)/2, (a+b)/2
  // This cell has determinant 1/4, and an F cell holds four lattice points, so the new cell is
  // primitive.
  primitive_of_f(0, 1) = primitive_of_f(0, 2) = primitive_of_f(1, 0) = primitive_of_f(1, 2) = primitive_of_f(2, 0) =
      primitive_of_f(2, 1) = 0.5f;
  struct Row {
    std::string symbol;
    zcs::Mat3<float> matrix;
    zcs::Vec3<float> origin;
  };
  const float e = 0.125f;
  // Several groups appear both unshifted and shifted, since a shift changes the translations in
  // the generators but must not change the group they generate.
  const Row rows[] = {
      {"F d -3 m", diagonal(1, 1, 1), {}},          {"F d -3 m", diagonal(1, 1, 1), {e, e, e}},
      {"P m -3 m", diagonal(1, 1, 1), {}},          {"P m -3 m", diagonal(1, 1, 1), {0.5f, 0, 0}},
      {"I a -3 d", diagonal(1, 1, 1), {}},          {"I a -3 d", diagonal(1, 1, 1), {e, e, e}},
      {"F -4 3 m", diagonal(1, 1, 1), {}},          {"F m -3 m", primitive_of_f, {}},
      {"P 21 3", diagonal(1, 1, 1), {}},            {"P 21 3", diagonal(1, 1, 1), {0.25f, 0.25f, 0.25f}},
      {"P n -3 n", diagonal(1, 1, 1), {}},          {"P 63/m m c", diagonal(1, 1, 1), {}},
      {"P 63/m m c", diagonal(1, 1, 1), {0, 0, 0.25f}}, {"P 61 2 2", diagonal(1, 1, 1), {}},
      {"P -6 m 2", diagonal(1, 1, 1), {}},          {"R -3 c", diagonal(1, 1, 1), {}},
      {"I 41/a m d", diagonal(1, 1, 1), {}},        {"I 41/a m d", diagonal(1, 1, 1), {0, 0.25f, e}},
      {"P 42/m n m", diagonal(1, 1, 1), {}},        {"P -4 21 c", diagonal(1, 1, 1), {}},
      {"P 4/m m m", diagonal_cell, {}},             {"P m m m", diagonal(1, 1, 2), {}},
  };
  for (const Row& r : rows) {
    const std::string where = r.symbol + " shifted by " + translation_triplet(r.origin);
    const zcs::NS_Space_Group_Type out = changed(built(r.symbol), r.matrix, r.origin);
    ASSERT_FALSE(zcs::err_symm) << where << ": " << zcs::err_symm_mess;
    ASSERT_TRUE(all_integral(out)) << where;
    const std::vector<std::string> gens = zcs::generalised_symbol_generators(out);
    // Must stop here on an empty list, because front() is read next.
    ASSERT_FALSE(gens.empty()) << where;
    std::vector<std::string> texts;
    // The first entry is not an operator: it carries the lattice, with a leading "-" for an
    // inversion at the origin. It is therefore translated into triplets, and only the entries
    // after it are passed on as they are.
    if (gens.front().front() == '-') texts.push_back("-x,-y,-z");
    // Starts at 1 because vector 0 is the zero translation, which would add only the identity.
    for (std::size_t l = 1; l < out.Centring_Vectors.size(); ++l)
      texts.push_back(translation_triplet(out.Centring_Vectors[l]));
    texts.insert(texts.end(), gens.begin() + 1, gens.end());
    zcs::Space_Group_Type closed;
    zcs::set_spacegroup("  ", closed, &texts, static_cast<int>(texts.size()), "GEN");
    ASSERT_FALSE(zcs::err_symm) << where << ": " << zcs::err_symm_mess;
    // Needed beside the coset comparison, which reduces both sides by the lattice of out and so
    // would not notice a centring translation absent from the closed group.
    EXPECT_EQ(closed.Multiplicity, out.Multiplicity) << where;
    const auto closed_cosets = keys_modulo_lattice(cbr::operator_keys(closed.Operators), out.Centring_Vectors);
    const auto cosets = keys_modulo_lattice(cbr::operator_keys(out.Operators), out.Centring_Vectors);
    EXPECT_TRUE(closed_cosets == cosets) << where << ": the generators give " << closed_cosets.size() << " of "
                                         << cosets.size() << " cosets, symbol " << out.Gen_Hall_Symbol;
    EXPECT_FALSE(settings_reference::trimmed(out.Gen_Hall_Symbol).empty()) << where;
    EXPECT_LE(out.Gen_Hall_Symbol.size(), 90u) << where;
  }
}

TEST(SettingTransformation, BadInputLeavesTheDefaultRecord) {
  struct Row {
    std::string name;
    zcs::Space_Group_Type group;
    zcs::Mat3<float> matrix;
    std::string message;
  };
  zcs::Space_Group_Type short_list = built("-P 1");
  // A centric group needs two operators for its one reduced operator; cutting the list to one
  // removes the inverted partner.
  short_list.Operators.resize(1);
  // The limit counts lattice points, not volume: the F cell brings 4 points and the 4x4x4 cell 64
  // times as many, 256 in all. At 1e30 the count would not fit an integer, so the size has to be
  // judged before any conversion to one.
  const Row rows[] = {
      {"singular", built("P m m m"), diagonal(1, 1, 0), "Inversion Matrix Failed on: Setting_Change_NonConv"},
      {"empty group", zcs::Space_Group_Type{}, diagonal(1, 1, 1),
       "The space group holds 0 operators for 0 reduced ones"},
      {"no inversion partner", short_list, diagonal(1, 1, 1), "The space group holds 1 operators for 1 reduced ones"},
      {"193 lattice points", built("P 1"), diagonal(193, 1, 1), "The new cell would hold more than 192 lattice points"},
      {"F lattice, 4x4x4 cell", built("F m m m"), diagonal(4, 4, 4),
       "The new cell would hold more than 192 lattice points"},
      {"huge cell", built("P 1"), diagonal(1e30f, 1, 1), "The new cell would hold more than 192 lattice points"},
      {"not a number", built("P 1"), diagonal(NAN, 1, 1), "Non-finite number in the change of setting"},
      {"infinite", built("P 1"), diagonal(INFINITY, 1, 1), "Non-finite number in the change of setting"},
  };
  for (const Row& r : rows) {
    zcs::NS_Space_Group_Type out;
    // A leftover value in the output shows that a failed call resets the record instead of leaving
    // the previous one in place.
    out.Number = 99;
    zcs::setting_change_nonconv(r.matrix, {}, r.group, out);
    EXPECT_TRUE(zcs::err_symm) << r.name;
    EXPECT_EQ(zcs::err_symm_mess, r.message) << r.name;
    EXPECT_EQ(out.Number, 0) << r.name;
    EXPECT_TRUE(out.Operators.empty()) << r.name;
  }
}

// 192 lattice points fit: the largest cell the lattice state holds.
TEST(SettingTransformation, LargestCellFits) {
  // The accepted side of the limit: 192 points pass here, while 193 are refused in the table
  // above. P 1 has one operator, so the multiplicity equals the number of lattice points.
  const zcs::NS_Space_Group_Type out = changed(built("P 1"), diagonal(1, 1, 192));
  ASSERT_FALSE(zcs::err_symm) << zcs::err_symm_mess;
  EXPECT_EQ(out.Num_Centring, 192);
  EXPECT_EQ(out.Multiplicity, 192);
}

}  // namespace
