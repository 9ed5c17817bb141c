/*
 * Tests how rotation matrices are sorted into Laue classes, point groups and crystal systems.
 * Helpers turn operator triplets, table entries or rows of a reference file into a
 * Space_Group_Type, which get_laue_pg classifies, and the resulting symbols are held against known
 * ones. Centric code 1 means no inversion, 2 an inversion at the origin and 0 one elsewhere; for 0
 * and 2 the operator list leaves the inversion's half out. Errors arrive through the globals
 * err_symm and err_symm_mess, which no test here resets, so expecting no error after a failure
 * relies on later calls clearing them.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "orbilab/symmetry/crystal_classes.hpp"
#include "orbilab/symmetry/operator_text.hpp"
#include "built_groups.hpp"
#include "orbilab/tables/symmetry_tables.hpp"

namespace {

using namespace zorb_crystallographic_symmetry;

using built_groups::rotation_of;

// Translations stay empty, as the classes follow from the rotations and the centric code.
// Reduced_Ops is taken from the list so that count and list agree; a caller wanting a mismatch
// must change it afterwards.
Space_Group_Type group_of(const std::vector<std::string>& triplets, int centric_code, bool hexagonal) {
  Space_Group_Type group;
  for (const std::string& t : triplets) group.Operators.push_back({rotation_of(t), {}});
  group.Reduced_Ops = static_cast<int>(group.Operators.size());
  group.Centric_Code = centric_code;
  group.Hexagonal = hexagonal;
  return group;
}

// Entries count from 1, so entry 1 reads mod6[0] and 0 is not allowed. A sign of -1 negates all
// nine elements, which multiplies by the inversion and flips the determinant: a proper rotation
// becomes an improper one.
Mat3<int> mod6_entry(int entry, int sign) {
  Mat3<int> rot{};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      rot(i, j) = sign * zorb_symmetry_tables::mod6[static_cast<std::size_t>(entry - 1)][static_cast<std::size_t>(i)]
                                                   [static_cast<std::size_t>(j)];
  return rot;
}

// Symbols and codes from the laue_class and point_group tables.
TEST(CrystalClasses, SymbolsToNumbers) {
  struct Case {
    const char* text;
    int laue;
    int point_group;
  };
  // The two lookups differ. "-3m" is a point group but no Laue symbol, since the Laue table tells
  // -3m1 from -31m, and "-3 R" is the reverse. A leading blank is ignored, case counts, and text
  // after "m-3m" spoils only the Laue lookup. Zero means not found.
  const Case cases[] = {{" m-3m", 14, 39}, {"m3m", 14, 39}, {"m3", 13, 36}, {"-3m", 0, 23},   {"M-3M", 0, 0},
                        {"-1", 1, 2},      {"6/mmm", 12, 34}, {"-3m1", 9, 23}, {"-31m", 10, 26}, {"", 0, 0},
                        {"-3 R", 6, 0},    {"mm2", 0, 7},     {"m-3m junk", 0, 39}};
  for (const Case& c : cases) {
    EXPECT_EQ(get_laue_num(c.text), c.laue) << c.text;
    EXPECT_EQ(get_pointgroup_num(c.text), c.point_group) << c.text;
  }
}

TEST(CrystalClasses, NumbersToSymbols) {
  std::string text = "kept";
  // Number to symbol is not the inverse of symbol to number: 16 gives "m3m" here, while looking up
  // "m3m" gives 14. Point groups 41 and 39 behave alike.
  get_laue_str(16, text);
  EXPECT_FALSE(err_symm);
  EXPECT_EQ(text, "m3m");
  get_pointgroup_str(41, text);
  EXPECT_EQ(text, "m3m");
  get_pointgroup_str(7, text);
  EXPECT_EQ(text, "mm2");
  for (const int number : {0, 17, -3}) {
    // Refilled before each call, so that an output left untouched by a refused number can be told
    // from one that was overwritten.
    text = "kept";
    get_laue_str(number, text);
    EXPECT_TRUE(err_symm);
    EXPECT_EQ(err_symm_mess, " Laue Number Incorrect");
    EXPECT_EQ(text, "kept");
  }
  // 42 is the first number past the table. The flag is already true from the loop above, so the
  // message is what shows that this function reported the error.
  for (const int number : {0, 42, 1000}) {
    text = "kept";
    get_pointgroup_str(number, text);
    EXPECT_TRUE(err_symm);
    EXPECT_EQ(err_symm_mess, " Point Group Number Incorrect");
    EXPECT_EQ(text, "kept");
  }
}

// Reduced operator lists of the International Tables, some reordered so that
// another axis of the same orientation comes first.
TEST(CrystalClasses, LauePointGroupOfHandMadeLists) {
  struct Case {
    std::vector<std::string> ops;
    int centric_code;
    bool hexagonal;
    const char* laue;
    const char* pg;
  };
  const std::vector<std::string> p3{"x,y,z", "-y,x-y,z", "-x+y,-x,z"};
  // Takes its first list by value, so p3 and the other base lists stay unchanged for the rows that
  // reuse them.
  const auto with = [](std::vector<std::string> a, const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
  };
  // Each three-fold operator times the two-fold axis along z: -y,x-y,z becomes y,-x+y,z.
  const std::vector<std::string> p6 = with(p3, {"-x,-y,z", "y,-x+y,z", "x-y,x,z"});
  // Each three-fold operator times the mirror normal to z, which gives the -6 operators instead of
  // the six-fold ones.
  const std::vector<std::string> p_6 = with(p3, {"x,y,-z", "-y,x-y,-z", "-x+y,-x,-z"});
  // Axis directions decide between settings: y,x,-z is a two-fold axis along a+b and gives 32,
  // while -y,-x,-z lies along a-b and gives 312. With an inversion, a mirror and the two-fold axis
  // normal to it are equivalent, so the code 2 lists with y,x,z and with -y,-x,-z are both -31m.
  const Case cases[] = {
      {{"x,y,z"}, 1, false, "-1", "1"},
      {{"x,y,z"}, 2, false, "-1", "-1"},
      {{"x,y,z", "-x,y,-z"}, 2, false, "2/m", "2/m"},
      {{"x,y,z", "x,-y,z"}, 1, false, "2/m", "m"},
      {{"x,y,z", "-x,y,-z"}, 1, false, "2/m", "2"},
      {{"x,y,z", "-x,-y,z", "x,-y,z", "-x,y,z"}, 1, false, "mmm", "mm2"},
      {{"x,y,z", "x,-y,-z", "x,-y,z", "x,y,-z"}, 1, false, "mmm", "2mm"},
      {{"x,y,z", "-x,y,-z", "-x,y,z", "x,y,-z"}, 1, false, "mmm", "m2m"},
      {{"x,y,z", "x,-y,-z", "-x,y,-z", "-x,-y,z"}, 1, false, "mmm", "222"},
      {{"x,y,z", "x,-y,-z", "-x,y,-z", "-x,-y,z"}, 0, false, "mmm", "mmm"},
      {{"x,y,z", "-y,x,z", "-x,-y,z", "y,-x,z"}, 1, false, "4/m", "4"},
      {{"x,y,z", "-x,-y,z", "y,-x,-z", "-y,x,-z"}, 1, false, "4/m", "-4"},
      {{"x,y,z", "-y,x,z", "-x,-y,z", "y,-x,z"}, 2, false, "4/m", "4/m"},
      {{"x,y,z", "-y,x,z", "x,-y,-z", "-x,-y,z", "y,x,-z", "y,-x,z", "-x,y,-z", "-y,-x,-z"}, 1, false, "4/mmm", "422"},
      {{"x,y,z", "-y,x,z", "-x,-y,z", "y,-x,z", "x,-y,z", "-x,y,z", "-y,-x,z", "y,x,z"}, 1, false, "4/mmm", "4mm"},
      {{"x,y,z", "-x,-y,z", "y,-x,-z", "-y,x,-z", "x,-y,z", "-x,y,z", "-y,-x,-z", "y,x,-z"}, 1, false, "4/mmm", "-4m2"},
      {{"x,y,z", "-x,-y,z", "y,-x,-z", "-y,x,-z", "-x,y,z", "x,-y,z", "-y,-x,-z", "y,x,-z"}, 1, false, "4/mmm", "-4m2"},
      {{"x,y,z", "-x,-y,z", "y,-x,-z", "-y,x,-z", "-x,y,-z", "x,-y,-z", "-y,-x,z", "y,x,z"}, 1, false, "4/mmm", "-42m"},
      {{"x,y,z", "-x,-y,z", "y,-x,-z", "-y,x,-z", "-x,y,-z", "x,-y,-z", "y,x,z", "-y,-x,z"}, 1, false, "4/mmm", "-42m"},
      {{"x,y,z", "-y,x,z", "-x,-y,z", "y,-x,z", "x,-y,-z", "-x,y,-z", "y,x,-z", "-y,-x,-z"}, 2, false, "4/mmm", "4/mmm"},
      {p3, 1, true, "-3", "3"},
      {p3, 2, true, "-3", "-3"},
      {{"x,y,z", "z,x,y", "y,z,x"}, 1, false, "-3 R", "3"},
      {with(p3, {"y,x,-z", "x-y,-y,-z", "-x,-x+y,-z"}), 1, true, "-3m1", "32"},
      {with(p3, {"x-y,-y,-z", "y,x,-z", "-x,-x+y,-z"}), 1, true, "-3m1", "32"},
      {with(p3, {"-y,-x,-z", "-x+y,y,-z", "x,x-y,-z"}), 1, true, "-31m", "312"},
      {with(p3, {"-x+y,y,-z", "x,x-y,-z", "-y,-x,-z"}), 1, true, "-31m", "312"},
      {with(p3, {"-y,-x,z", "-x+y,y,z", "x,x-y,z"}), 1, true, "-3m1", "3m"},
      {with(p3, {"y,x,z", "x-y,-y,z", "-x,-x+y,z"}), 1, true, "-31m", "31m"},
      {with(p3, {"-x,-x+y,z", "y,x,z", "x-y,-y,z"}), 1, true, "-31m", "31m"},
      {with(p3, {"y,x,z", "x-y,-y,z", "-x,-x+y,z"}), 2, true, "-31m", "-31m"},
      {with(p3, {"-y,-x,-z", "-x+y,y,-z", "x,x-y,-z"}), 2, true, "-31m", "-31m"},
      {with(p3, {"-y,-x,z", "-x+y,y,z", "x,x-y,z"}), 2, true, "-3m1", "-3m"},
      {with(p3, {"y,x,-z", "x-y,-y,-z", "-x,-x+y,-z"}), 0, true, "-3m1", "-3m"},
      {{"x,y,z", "z,x,y", "y,z,x", "-y,-x,-z", "-x,-z,-y", "-z,-y,-x"}, 1, false, "-3m R", "32"},
      {{"x,y,z", "z,x,y", "y,z,x", "y,x,z", "x,z,y", "z,y,x"}, 1, false, "-3m R", "3m"},
      {{"x,y,z", "z,x,y", "y,z,x", "-y,-x,-z", "-x,-z,-y", "-z,-y,-x"}, 2, false, "-3m R", "-3m"},
      {p6, 1, true, "6/m", "6"},
      {p_6, 1, true, "6/m", "-6"},
      {p6, 2, true, "6/m", "6/m"},
      {with(p6, {"y,x,-z", "x-y,-y,-z", "-x,-x+y,-z", "-y,-x,-z", "-x+y,y,-z", "x,x-y,-z"}), 1, true, "6/mmm", "622"},
      {with(p6, {"-y,-x,z", "-x+y,y,z", "x,x-y,z", "y,x,z", "x-y,-y,z", "-x,-x+y,z"}), 1, true, "6/mmm", "6mm"},
      {with(p_6, {"-y,-x,z", "-x+y,y,z", "x,x-y,z", "-y,-x,-z", "-x+y,y,-z", "x,x-y,-z"}), 1, true, "6/mmm", "-6m2"},
      {with(p_6, {"y,x,-z", "x-y,-y,-z", "-x,-x+y,-z", "y,x,z", "x-y,-y,z", "-x,-x+y,z"}), 1, true, "6/mmm", "-62m"},
      {with(p_6, {"x-y,-y,z", "x-y,-y,-z", "y,x,-z", "-x,-x+y,-z", "y,x,z", "-x,-x+y,z"}), 1, true, "6/mmm", "-62m"},
      {with(p6, {"y,x,-z", "x-y,-y,-z", "-x,-x+y,-z", "-y,-x,-z", "-x+y,y,-z", "x,x-y,-z"}), 2, true, "6/mmm", "6/mmm"},
  };
  for (const Case& c : cases) {
    std::string laue = "old";
    std::string pg = "old";
    get_laue_pg(group_of(c.ops, c.centric_code, c.hexagonal), laue, pg);
    EXPECT_EQ(laue, c.laue) << c.ops.size() << " ops, last " << c.ops.back();
    EXPECT_EQ(pg, c.pg) << c.ops.size() << " ops, last " << c.ops.back();
  }
}

// The cubic groups from the 24 proper rotations of m-3m (mod6 entries 1-24):
// 23 holds entries 1-12, -43m adds minus entries 13-24.
TEST(CrystalClasses, LauePointGroupOfCubicGroups) {
  struct Case {
    int proper;
    int improper;
    int centric_code;
    const char* laue;
    const char* pg;
  };
  // 432 and -43m both have 24 operators and no inversion, so the count cannot separate them; only
  // the signs of the determinants do. The last two rows show that the position of the inversion
  // does not change the class.
  const Case cases[] = {{12, 0, 1, "m-3", "23"},   {12, 0, 2, "m-3", "m-3"},     {24, 0, 1, "m-3m", "432"},
                        {12, 12, 1, "m-3m", "-43m"}, {24, 0, 2, "m-3m", "m-3m"}, {24, 0, 0, "m-3m", "m-3m"}};
  for (const Case& c : cases) {
    Space_Group_Type group;
    for (int e = 1; e <= c.proper; ++e) group.Operators.push_back({mod6_entry(e, 1), {}});
    for (int e = 13; e < 13 + c.improper; ++e) group.Operators.push_back({mod6_entry(e, -1), {}});
    group.Reduced_Ops = static_cast<int>(group.Operators.size());
    group.Centric_Code = c.centric_code;
    std::string laue;
    std::string pg;
    get_laue_pg(group, laue, pg);
    EXPECT_EQ(laue, c.laue);
    EXPECT_EQ(pg, c.pg);
  }
}

TEST(CrystalClasses, LauePointGroupFailures) {
  std::string laue = "old";
  std::string pg = "old";
  // A group without operators is an error that empties both strings, unlike get_laue_str, which
  // keeps the old text when it fails.
  get_laue_pg(Space_Group_Type{}, laue, pg);
  EXPECT_TRUE(err_symm);
  EXPECT_EQ(err_symm_mess, " No symmetry operators are given");
  EXPECT_EQ(laue, "");
  EXPECT_EQ(pg, "");

  Space_Group_Type singular = group_of({"x,y,z", "-x,-y,z"}, 1, false);
  // A zero matrix has determinant 0, so it is neither a proper nor an improper rotation.
  singular.Operators[1].Rotation = Mat3<int>{};
  get_laue_pg(singular, laue, pg);
  EXPECT_TRUE(err_symm);
  EXPECT_EQ(err_symm_mess, " Rotation Not Determined");
  EXPECT_EQ(pg, "");

  // A count beyond the list is not read past its end.
  Space_Group_Type overstated = group_of({"x,y,z", "-x,-y,z"}, 1, false);
  overstated.Reduced_Ops = 40;
  get_laue_pg(overstated, laue, pg);
  EXPECT_EQ(pg, "2");

  // Eight three-fold rotations among 16 operators fit no cubic class.
  Space_Group_Type sixteen;
  // Entries 1-12 already make up 23, and four more from the other half of 432 do not complete it:
  // 16 is neither 12 nor 24.
  for (int e = 1; e <= 16; ++e) sixteen.Operators.push_back({mod6_entry(e, 1), {}});
  sixteen.Reduced_Ops = 16;
  sixteen.Centric_Code = 1;
  laue = pg = "old";
  get_laue_pg(sixteen, laue, pg);
  // An unmatched set is not reported as an error; the empty strings are the only sign of it, so
  // callers must check them too.
  EXPECT_FALSE(err_symm);
  EXPECT_EQ(laue, "");
  EXPECT_EQ(pg, "");
}

TEST(CrystalClasses, CrystalSystemOfRotations) {
  std::vector<Mat3<int>> rots;
  // The eight operators of 4mm, mirrors included, which make the system tetragonal.
  for (const char* t : {"x,y,z", "-y,x,z", "y,-x,z", "-x,-y,z", "x,-y,z", "-x,y,z", "-y,-x,z", "y,x,z"})
    rots.push_back(rotation_of(t));
  int code = 0;
  char letter = '?';
  get_crystal_system_r_op(rots, code, letter);
  EXPECT_EQ(code, 4);
  EXPECT_EQ(letter, 't');

  rots.push_back(Mat3<int>{});
  // Reset to show that a failed call sets the code to 1 but leaves the letter alone.
  letter = '?';
  get_crystal_system_r_op(rots, code, letter);
  EXPECT_TRUE(err_symm);
  EXPECT_EQ(err_symm_mess, " Axes rotation wrong");
  EXPECT_EQ(code, 1);
  EXPECT_EQ(letter, '?');

  // An empty list counts as triclinic.
  get_crystal_system_r_op({}, code, letter);
  EXPECT_EQ(code, 1);
  EXPECT_EQ(letter, 'a');

  const std::vector<std::string> texts{"x,y,z", "-x,-y,z"};
  get_crystal_system_r_st(texts, code, letter);
  EXPECT_EQ(code, 2);
  EXPECT_EQ(letter, 'm');

  // The second text has only two components; the parsing failure surfaces as an error with code 1.
  const std::vector<std::string> unreadable{"x,y,z", "-x,-y"};
  get_crystal_system_r_st(unreadable, code, letter);
  EXPECT_TRUE(err_symm);
  EXPECT_EQ(code, 1);
}

struct Reference_Row {
  int position = 0;
  int number = 0;
  int centric_code = 0;
  std::string point_group;
  std::string laue;
  std::vector<Mat3<int>> rotations;  // distinct, identity first
};

// Strips blanks at both ends but keeps inner ones, which "-3 R" needs. A field of blanks only has
// no first character, and substr would throw on npos, hence the separate empty result.
std::string trimmed_field(const std::string& field) {
  const auto first = field.find_first_not_of(' ');
  const auto last = field.find_last_not_of(' ');
  return first == std::string::npos ? std::string{} : field.substr(first, last - first + 1);
}

// A file that cannot be opened yields no rows rather than an error, so the caller has to check the
// count.
std::vector<Reference_Row> read_reference() {
  std::ifstream file(std::string(TEST_DATA_DIR) + "/settings_reference.txt");
  std::vector<Reference_Row> rows;
  std::string line;
  while (std::getline(file, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::vector<std::string> fields;
    std::stringstream split(line);
    // Fields up to index 9 are read below without a check, so each data line needs at least ten.
    for (std::string field; std::getline(split, field, '|');) fields.push_back(trimmed_field(field));
    Reference_Row row;
    row.position = std::stoi(fields[0]);
    row.number = std::stoi(fields[1]);
    row.centric_code = std::stoi(fields[5]);
    row.point_group = fields[6];
    row.laue = fields[7];
    std::stringstream ops(fields[9]);
    // Put in before the file's operators, so the identity comes first wherever the file lists it,
    // and the duplicate test drops the later copy.
    row.rotations.push_back(rotation_of("x,y,z"));
    for (std::string op; std::getline(ops, op, ';');) {
      std::stringstream numbers(op);
      Mat3<int> rot{};
      // Nine integers row by row: k = 5 goes to row 1, column 2. Whatever follows them in the
      // operator is not read.
      for (int k = 0; k < 9; ++k) numbers >> rot(k / 3, k % 3);
      bool known = false;
      // Operators that differ only by translation, such as centring copies, collapse into one
      // rotation.
      for (const Mat3<int>& r : row.rotations) known = known || r.e == rot.e;
      if (!known) row.rotations.push_back(rot);
    }
    rows.push_back(row);
  }
  return rows;
}

int determinant(const Mat3<int>& r) {
  return r(0, 0) * (r(1, 1) * r(2, 2) - r(1, 2) * r(2, 1)) - r(0, 1) * (r(1, 0) * r(2, 2) - r(1, 2) * r(2, 0)) +
         r(0, 2) * (r(1, 0) * r(2, 1) - r(1, 1) * r(2, 0));
}

// The reduced list of a centrosymmetric group keeps the proper rotations.
Space_Group_Type reduced_group(const Reference_Row& row) {
  Space_Group_Type group;
  group.Centric_Code = row.centric_code;
  for (const Mat3<int>& r : row.rotations) {
    // Without an inversion, mirrors have to stay, as nothing else stands for them. With one,
    // x,-y,z (determinant -1) is dropped because -x,y,-z times the inversion restores it.
    if (row.centric_code != 1 && determinant(r) < 0) continue;
    group.Operators.push_back({r, {}});
    // Columns are the images of the axes. The three-fold -y,x-y,z sends a to b but b to -a-b, two
    // nonzero elements, which marks hexagonal axes; z,x,y on rhombohedral axes only permutes them.
    const int a_image = (r(0, 0) != 0) + (r(1, 0) != 0) + (r(2, 0) != 0);
    const int b_image = (r(0, 1) != 0) + (r(1, 1) != 0) + (r(2, 1) != 0);
    group.Hexagonal = group.Hexagonal || a_image > 1 || b_image > 1;
  }
  group.Reduced_Ops = static_cast<int>(group.Operators.size());
  return group;
}

// Expected classes from tests/data/settings_reference.txt (made by
// tools/make_symmetry_reference.py from an independent library).
TEST(CrystalClasses, EveryTabulatedSetting) {
  const std::vector<Reference_Row> rows = read_reference();
  // Stops here if the file is missing or cut short, since the loop would otherwise pass with
  // nothing checked.
  ASSERT_EQ(rows.size(), 612u);
  // First space group number of each crystal system; 231 is one past the last group and ends the
  // search below.
  const int first_number[] = {1, 3, 16, 75, 143, 168, 195, 231};
  const char letters[] = "amothhc";
  for (const Reference_Row& row : rows) {
    const Space_Group_Type group = reduced_group(row);
    std::string laue;
    std::string pg;
    get_laue_pg(group, laue, pg);
    EXPECT_EQ(laue, row.laue) << "setting " << row.position;
    EXPECT_EQ(pg, row.point_group) << "setting " << row.position;

    // Number 150 lies in 143-167, so system stops at 4: code 5, letter 'h', which trigonal and
    // hexagonal share.
    int system = 0;
    while (row.number >= first_number[system + 1]) ++system;
    int code = 0;
    char letter = '?';
    std::vector<Mat3<int>> rots;
    for (const Sym_Oper_Type& op : group.Operators) rots.push_back(op.Rotation);
    get_crystal_system_r_op(rots, code, letter);
    EXPECT_EQ(code, system + 1) << "setting " << row.position;
    EXPECT_EQ(letter, letters[system]) << "setting " << row.position;
  }
}

}  // namespace
