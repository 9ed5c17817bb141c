// Reading space groups back from length-framed binary files. The files are
// written here, byte by byte, from records filled by hand (P 21/c: the four
// operators and four special positions of its tabulated setting). The writer
// must produce the same bytes, and groups built by the library read back equal,
// with the multiplicities of their special positions those of
// settings_reference.txt (an independent crystallographic library).
// The real-rotation record converted to the ordinary one: values by hand.
#include "orbilab/symmetry/space_group_file.hpp"

#include "built_groups.hpp"
#include "settings_reference.hpp"
#include "orbilab/tables/symmetry_tables.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

using namespace zorb_crystallographic_symmetry;

namespace {

// Items of one record, little-endian, texts blank-padded to their width.
class Items {
 public:
  // The cast to unsigned keeps the two's-complement bits, so -1 goes out as four 0xff bytes and
  // negative counts survive.
  Items& integer(std::int32_t v) { return word(static_cast<std::uint32_t>(v)); }
  // The bit pattern is stored whole, which is why the tests can compare floats that were read back
  // with exact equality.
  Items& real(float v) { return word(std::bit_cast<std::uint32_t>(v)); }
  // True is stored with all 32 bits set. The reader looks at the lowest bit, so other odd values
  // also count as true.
  Items& logical(bool v) { return integer(v ? -1 : 0); }
  // Texts longer than the width are cut and shorter ones are filled with blanks, so the item takes
  // exactly width bytes whatever the text. Without that the items after it would shift.
  Items& text(const std::string& t, std::size_t width) {
    std::string padded = t.substr(0, width);
    padded.resize(width, ' ');
    bytes += padded;
    return *this;
  }
  Items& vector(const Vec3<float>& v) {
    for (float c : v) real(c);
    return *this;
  }
  Items& word(std::uint32_t w) {
    // Shifting puts the lowest byte first whatever the byte order of the machine: 168 becomes a8
    // 00 00 00.
    for (int k = 0; k < 4; ++k) bytes += static_cast<char>((w >> (8 * k)) & 0xffu);
    return *this;
  }
  std::string bytes;
};

// Puts the data between two equal 4-byte length markers. The length counts the data alone, so a
// 168-byte record takes 176 bytes in the file.
std::string framed(const std::string& data) {
  Items marker;
  marker.word(static_cast<std::uint32_t>(data.size()));
  return marker.bytes + data + marker.bytes;
}

// Keeps the framed records of one group apart, so a test can cut, replace or drop one of them
// before file() joins the rest in file order.
struct Group_Records {
  std::string heading, lattice;
  std::vector<std::string> operators;
  std::string asym_unit, num_positions;
  // The list is flat: a position with two orbit points takes four consecutive entries, one with
  // none takes two.
  std::vector<std::string> sites;  // per position: Num_Orbit, Representative, orbit records

  // The order here is the file layout: heading, lattice, operators, asymmetric unit, number of
  // positions, then the records of the positions.
  std::string file() const {
    std::string f = heading + lattice;
    for (const auto& r : operators) f += r;
    f += asym_unit + num_positions;
    for (const auto& r : sites) f += r;
    return f;
  }
};

// Counts are written from the count fields, while the records that follow them are written from
// the actual length of the lists. A test can therefore raise or negate a count and get a file
// whose count disagrees with its content. Operator_Texts must have at least as many entries as
// Operators.
Group_Records records_of(const Space_Group_Type& g) {
  Group_Records r;
  r.heading = framed(Items{}
                         .integer(g.Number)
                         .text(g.HM_Symbol, 20)
                         .text(g.Hall_Symbol, 16)
                         .text(g.Crystal_System, 12)
                         .text(g.Laue_Class, 5)
                         .text(g.Point_Group, 5)
                         .text(g.Table_Setting, 5)
                         .text(g.Setting_Type, 90)
                         .logical(g.Hexagonal)
                         .text(g.Lattice_Letter, 1)
                         .text(g.Lattice_Symbol, 2)
                         .integer(g.Num_Centring)
                         .bytes);
  // Each centring vector adds 12 bytes to a fixed part of 51 + 80 + 4 + 12 + 3 x 4 = 159 bytes, so
  // one vector gives 171. The reader needs Num_Centring from the heading to find where the vectors
  // end.
  Items lattice;
  for (const auto& v : g.Centring_Vectors) lattice.vector(v);
  lattice.text(g.Bravais_Lattice, 51).text(g.Centrosymmetry, 80).integer(g.Centric_Code);
  lattice.vector(g.Centre_At).integer(g.Reduced_Ops).integer(g.Multiplicity).integer(g.Num_Generators);
  r.lattice = framed(lattice.bytes);
  for (std::size_t i = 0; i < g.Operators.size(); ++i) {
    Items op;
    // Rotations are stored column by column: (0,0), (1,0), (2,0), then (0,1) and so on. Swapping
    // the loops would transpose every rotation that is not symmetric.
    for (int column = 0; column < 3; ++column)
      for (int row = 0; row < 3; ++row) op.integer(g.Operators[i].Rotation(row, column));
    op.vector(g.Operators[i].Translation).text(g.Operator_Texts[i], 50);
    r.operators.push_back(framed(op.bytes));
  }
  Items asym;
  // The three lower bounds come first, then the three upper ones; for p21c() that is 0, 0, 0, 1,
  // 0.25, 1.
  for (int bound = 0; bound < 2; ++bound)
    for (int axis = 0; axis < 3; ++axis) asym.real(g.Asym_Unit(axis, bound));
  r.asym_unit = framed(asym.bytes);
  r.num_positions = framed(Items{}.integer(g.Wyckoff.Num_Positions).bytes);
  // The count just written may be out of range on purpose. The clamp keeps the loop inside the
  // fixed array of positions: 27 gives 26 positions, -1 gives none.
  const int positions_held = std::clamp(g.Wyckoff.Num_Positions, 0, max_wyckoff_positions);
  for (int i = 0; i < positions_held; ++i) {
    const auto& site = g.Wyckoff.Positions[static_cast<std::size_t>(i)];
    r.sites.push_back(framed(Items{}.integer(site.Num_Orbit).bytes));
    r.sites.push_back(framed(Items{}.text(site.Representative, 40).bytes));
    // The points come from the Orbit list and not from Num_Orbit, so a changed Num_Orbit alters
    // the count record alone.
    for (const auto& point : site.Orbit) r.sites.push_back(framed(Items{}.text(point, 40).bytes));
  }
  return r;
}

Sym_Oper_Type op(Mat3<int> rot, Vec3<float> tr) { return {rot, tr}; }

// The reference group of these tests. Its counts agree with its lists, and tests that need an
// inconsistent group edit a copy of it.
Space_Group_Type p21c() {
  Space_Group_Type g;
  g.Number = 14;
  g.HM_Symbol = "P 1 21/c 1";
  g.Hall_Symbol = "-P 2ybc";
  // records_of() has no item for this field, so a group read back must hold an empty text here.
  g.Gen_Hall_Symbol = "not carried by the file";
  g.Crystal_System = "Monoclinic";
  g.Laue_Class = "2/m";
  g.Point_Group = "2/m";
  g.Table_Setting = "b1";
  g.Setting_Type = "IT (Generated from Hermann-Mauguin symbol)";
  g.Lattice_Letter = "P";
  g.Lattice_Symbol = "mP";
  g.Num_Centring = 1;
  g.Centring_Vectors = {{0.f, 0.f, 0.f}};
  g.Bravais_Lattice = "  P: { 000 }";
  g.Centrosymmetry = "Centric (-1 at origin)";
  g.Centric_Code = 2;
  g.Reduced_Ops = 2;
  g.Multiplicity = 4;
  g.Num_Generators = 1;
  // The last two operators are the first two combined with the inversion, modulo whole cells:
  // -x,y+1/2,-z+1/2 negated is x,-y-1/2,z-1/2, which equals x,-y+1/2,z+1/2. Hence Reduced_Ops 2,
  // Multiplicity 4. The texts set below must stay in the same order.
  g.Operators = {op({{1, 0, 0, 0, 1, 0, 0, 0, 1}}, {0.f, 0.f, 0.f}),
                 op({{-1, 0, 0, 0, 1, 0, 0, 0, -1}}, {0.f, 0.5f, 0.5f}),
                 op({{-1, 0, 0, 0, -1, 0, 0, 0, -1}}, {0.f, 0.f, 0.f}),
                 op({{1, 0, 0, 0, -1, 0, 0, 0, 1}}, {0.f, 0.5f, 0.5f})};
  g.Operator_Texts = {"x,y,z", "-x,y+1/2,-z+1/2", "-x,-y,-z", "x,-y+1/2,z+1/2"};
  // Column 1 holds the upper bounds. The lower bounds in column 0 keep their default.
  g.Asym_Unit(0, 1) = 1.f;
  g.Asym_Unit(1, 1) = 0.25f;
  g.Asym_Unit(2, 1) = 1.f;
  g.Wyckoff.Num_Positions = 4;
  // The second point of each pair is the screw operator applied to the first: 1/2,0,0 goes to
  // -1/2,1/2,1/2, which is 1/2,1/2,1/2 modulo a whole cell.
  const char* sites[4][2] = {{"0,0,0", "0,1/2,1/2"}, {"1/2,0,0", "1/2,1/2,1/2"},
                             {"0,0,1/2", "0,1/2,0"}, {"1/2,0,1/2", "1/2,1/2,0"}};
  for (std::size_t i = 0; i < 4; ++i) {
    auto& site = g.Wyckoff.Positions[i];
    // This multiplicity is not stored in the records. The reader has to derive it from the number
    // of centring vectors and of orbit points.
    site.Multiplicity = 2;
    site.Num_Orbit = 2;
    site.Representative = sites[i][0];
    site.Orbit = {sites[i][0], sites[i][1]};
  }
  return g;
}

// The caller chooses the starting value of ok, the opposite of what it expects, so a reader that
// left it untouched would fail the test.
Space_Group_Type read_all(const std::string& bytes, bool& ok) {
  std::istringstream in(bytes, std::ios::binary);
  Space_Group_Type g;
  g.Number = 99;  // must be reset
  read_bin_spacegroup(g, in, ok);
  return g;
}

// Compares the first n operators alone, because a file that was cut gives only its leading
// operators. Both groups must hold at least n operators and texts.
void expect_same_operators(const Space_Group_Type& a, const Space_Group_Type& b, std::size_t n) {
  for (std::size_t i = 0; i < n; ++i) {
    EXPECT_EQ(a.Operators[i].Rotation, b.Operators[i].Rotation) << i;
    EXPECT_EQ(a.Operators[i].Translation, b.Operators[i].Translation) << i;
    EXPECT_EQ(a.Operator_Texts[i], b.Operator_Texts[i]) << i;
  }
}

}  // namespace

TEST(SpaceGroupFile, PGroupReadsBackEveryField) {
  const Space_Group_Type saved = p21c();
  const Group_Records records = records_of(saved);
  // 4 + 20 + 16 + 12 + 3 x 5 + 90 + 4 + 1 + 2 + 4 = 168 bytes of items, and 8 bytes for the two
  // markers.
  EXPECT_EQ(records.heading.size(), 168u + 8u);
  EXPECT_EQ(records.lattice.size(), 171u + 8u);
  // Nine integers, three reals and a text of 50: 36 + 12 + 50 = 98 bytes.
  EXPECT_EQ(records.operators[0].size(), 98u + 8u);

  bool ok = false;
  const Space_Group_Type g = read_all(records.file(), ok);
  ASSERT_TRUE(ok);
  EXPECT_EQ(g.Number, 14);
  EXPECT_EQ(g.HM_Symbol, "P 1 21/c 1");
  EXPECT_EQ(g.Hall_Symbol, "-P 2ybc");
  EXPECT_EQ(g.Gen_Hall_Symbol, "");
  EXPECT_EQ(g.Crystal_System, "Monoclinic");
  EXPECT_EQ(g.Laue_Class, "2/m");
  EXPECT_EQ(g.Point_Group, "2/m");
  EXPECT_EQ(g.Table_Setting, "b1");
  EXPECT_EQ(g.Setting_Type, saved.Setting_Type);
  EXPECT_FALSE(g.Hexagonal);
  EXPECT_EQ(g.Lattice_Letter, "P");
  EXPECT_EQ(g.Lattice_Symbol, "mP");
  EXPECT_EQ(g.Num_Centring, 1);
  EXPECT_EQ(g.Centring_Vectors, saved.Centring_Vectors);
  EXPECT_EQ(g.Bravais_Lattice, "  P: { 000 }");
  EXPECT_EQ(g.Centrosymmetry, "Centric (-1 at origin)");
  EXPECT_EQ(g.Centric_Code, 2);
  EXPECT_EQ(g.Reduced_Ops, 2);
  EXPECT_EQ(g.Multiplicity, 4);
  EXPECT_EQ(g.Num_Generators, 1);
  // The sizes are asserted, not just expected, because the comparison that follows indexes both
  // lists up to 4.
  ASSERT_EQ(g.Operators.size(), 4u);
  ASSERT_EQ(g.Operator_Texts.size(), 4u);
  expect_same_operators(g, saved, 4);
  EXPECT_EQ(g.Asym_Unit, saved.Asym_Unit);
  ASSERT_EQ(g.Wyckoff.Num_Positions, 4);
  for (std::size_t i = 0; i < 4; ++i) {
    const auto& site = g.Wyckoff.Positions[i];
    EXPECT_EQ(site.Multiplicity, 2) << "one centring vector times two orbit points";
    EXPECT_EQ(site.Num_Orbit, 2);
    EXPECT_EQ(site.Representative, saved.Wyckoff.Positions[i].Representative);
    EXPECT_EQ(site.Orbit, saved.Wyckoff.Positions[i].Orbit);
  }
}

// Reading must stop exactly behind the last record of a group, since the next group starts there
// without any separator.
TEST(SpaceGroupFile, GroupsFollowOneAnotherInOneFile) {
  Space_Group_Type first = p21c();
  // With no positions the first group ends at its count record, so the heading of the second
  // follows directly.
  first.Wyckoff = {};
  Space_Group_Type second = p21c();
  second.Number = 4;
  second.Hall_Symbol = "P 2yb";
  second.Multiplicity = 2;
  // The lists shrink together with Multiplicity. Otherwise records_of() would write four operators
  // behind a count of 2 and the reader would take the third for the asymmetric unit.
  second.Operators.resize(2);
  second.Operator_Texts.resize(2);
  second.Hexagonal = true;

  std::istringstream in(records_of(first).file() + records_of(second).file(), std::ios::binary);
  // The same object takes both groups, so what the first one left in it must be replaced by the
  // second.
  Space_Group_Type g;
  bool ok = false;
  read_bin_spacegroup(g, in, ok);
  ASSERT_TRUE(ok);
  EXPECT_EQ(g.Number, 14);
  EXPECT_EQ(g.Wyckoff.Num_Positions, 0);
  read_bin_spacegroup(g, in, ok);
  ASSERT_TRUE(ok);
  EXPECT_EQ(g.Number, 4);
  EXPECT_EQ(g.Hall_Symbol, "P 2yb");
  EXPECT_TRUE(g.Hexagonal);
  EXPECT_EQ(g.Multiplicity, 2);
  EXPECT_EQ(g.Wyckoff.Num_Positions, 4);
  // The two reads have used up the stream to its last byte, and a third read has to report
  // failure.
  EXPECT_EQ(in.peek(), std::char_traits<char>::eof());
  read_bin_spacegroup(g, in, ok);
  EXPECT_FALSE(ok);
}

TEST(SpaceGroupFile, FileCutInsideTheOperatorsKeepsWhatWasRead) {
  const Space_Group_Type saved = p21c();
  Group_Records records = records_of(saved);
  // Of the 106 bytes of the framed record 50 remain: the leading marker and 46 of the 98 bytes of
  // items. That includes the whole rotation but not the text.
  records.operators[2].resize(50);  // cut inside the third operator
  records.operators.resize(3);
  records.asym_unit.clear();
  records.num_positions.clear();
  records.sites.clear();

  bool ok = true;
  const Space_Group_Type g = read_all(records.file(), ok);
  EXPECT_FALSE(ok);
  // Multiplicity comes from the lattice record, which was read whole, so the operator list has its
  // full size of 4 although just two operators were filled.
  EXPECT_EQ(g.Multiplicity, 4);
  ASSERT_EQ(g.Operators.size(), 4u);
  expect_same_operators(g, saved, 2);
  EXPECT_EQ(g.Operator_Texts[2], "");
  EXPECT_EQ(g.Operators[3].Rotation, Mat3<int>{});
  EXPECT_EQ(g.Asym_Unit, (orbilab::FixedMatrix<float, 3, 2>{}));
  EXPECT_EQ(g.Wyckoff.Num_Positions, 0);
  EXPECT_TRUE(err_symm);
  EXPECT_EQ(err_symm_mess, " => Binary space-group file: the operator 3 of 4 record is cut: the file ends inside its 98 bytes");
}

namespace {

// One framed record of a file with the name the reader gives it, and what it completes.
struct Named_Record {
  std::string name;
  std::string bytes;
  bool is_operator = false;
  bool is_asym_unit = false;
  // Set on the last record of a position, since a position counts as read only once its whole
  // orbit is there.
  bool ends_position = false;
};

// Lists the records in file order under the names that the reader puts in its messages, numbered
// from 1. Any change in those names or in the order of file() has to be made here too.
// Num_Positions must match the positions that records_of() wrote, as it is the loop limit over the
// flat list of sites.
std::vector<Named_Record> named_records(const Space_Group_Type& g) {
  const Group_Records r = records_of(g);
  std::vector<Named_Record> named{{"header", r.heading}, {"lattice", r.lattice}};
  const std::string of_ops = " of " + std::to_string(r.operators.size());
  for (std::size_t i = 0; i < r.operators.size(); ++i)
    named.push_back({"operator " + std::to_string(i + 1) + of_ops, r.operators[i], true});
  named.push_back({"asymmetric unit", r.asym_unit, false, true});
  named.push_back({"Wyckoff count", r.num_positions});
  // Runs through the flat site list without resetting, so the records must be taken in the order
  // in which they were pushed.
  std::size_t next_site = 0;
  const int n = g.Wyckoff.Num_Positions;
  for (int i = 0; i < n; ++i) {
    const std::string position = "Wyckoff position " + std::to_string(i + 1) + " of " + std::to_string(n);
    const std::size_t points = g.Wyckoff.Positions[static_cast<std::size_t>(i)].Orbit.size();
    named.push_back({position + " orbit count", r.sites[next_site++]});
    // A position without orbit points is complete with its representative; otherwise the last
    // orbit point completes it.
    named.push_back({position + " representative", r.sites[next_site++], false, false, points == 0});
    for (std::size_t j = 0; j < points; ++j)
      named.push_back({position + " orbit point " + std::to_string(j + 1) + " of " + std::to_string(points),
                       r.sites[next_site++], false, false, j + 1 == points});
  }
  return named;
}

// After a failed read: operators and positions not read to their end hold nothing
// that passes for valid (zero rotations, blank texts, multiplicity 0).
void expect_only_what_was_read(const Space_Group_Type& g, const Space_Group_Type& saved,
                               const std::vector<Named_Record>& records, std::size_t whole, const std::string& where) {
  // Counts what the first whole records complete. With whole = 4 these are header, lattice and two
  // operators, so operators 0 and 1 must equal the saved ones and the rest must be zero.
  std::size_t operators = 0;
  std::size_t positions = 0;
  bool asym_unit = false;
  for (std::size_t k = 0; k < whole; ++k) {
    operators += records[k].is_operator;
    positions += records[k].ends_position;
    asym_unit |= records[k].is_asym_unit;
  }
  // The list is empty as long as the lattice record was not read, and then there is nothing to
  // compare.
  for (std::size_t i = 0; i < g.Operators.size(); ++i) {
    const bool read = i < operators;
    EXPECT_EQ(g.Operators[i].Rotation, read ? saved.Operators[i].Rotation : Mat3<int>{}) << where << ", operator " << i;
    EXPECT_EQ(g.Operator_Texts[i], read ? saved.Operator_Texts[i] : "") << where << ", operator " << i;
  }
  using Bounds = orbilab::FixedMatrix<float, 3, 2>;
  EXPECT_EQ(g.Asym_Unit, asym_unit ? saved.Asym_Unit : Bounds{}) << where;
  // Runs over the whole fixed array, so slots beyond the positions of the group are checked for 0
  // too. The 2 is the multiplicity that p21c() gives to its positions.
  for (std::size_t i = 0; i < g.Wyckoff.Positions.size(); ++i)
    EXPECT_EQ(g.Wyckoff.Positions[i].Multiplicity, i < positions ? 2 : 0) << where << ", position " << i;
}

}  // namespace

// The file cut after each record and inside each record: the first record not
// read whole is named, and the record holds only what was read.
TEST(SpaceGroupFile, TruncatedFilesNameTheRecordThatIsMissingOrCut) {
  const Space_Group_Type saved = p21c();
  const std::vector<Named_Record> records = named_records(saved);
  // Header and lattice, four operators, asymmetric unit and Wyckoff count, then four records for
  // each of four positions: 24.
  ASSERT_EQ(records.size(), 2u + 4u + 2u + 4u * 4u);
  std::string whole_records;
  for (std::size_t k = 0; k < records.size(); ++k) {
    // Half of even the smallest record, 12 bytes, is 6 bytes, so the cut keeps the leading marker
    // whole and the reader knows the length that it reports.
    const std::string cut = records[k].bytes.substr(0, records[k].bytes.size() / 2);
    // The message gives the length of the items, without the 8 bytes of markers.
    const std::string items = std::to_string(records[k].bytes.size() - 8);
    const struct {
      std::string where;
      std::string bytes;
      std::string failure;
    } cases[] = {
        {"cut before the " + records[k].name, whole_records, "missing: the file ends before it"},
        {"cut inside the " + records[k].name, whole_records + cut, "cut: the file ends inside its " + items + " bytes"},
    };
    for (const auto& c : cases) {
      // An old error is planted so that the reader has to replace the message, not just leave the
      // flag as it was.
      set_err_symm("stale");
      bool ok = true;
      const Space_Group_Type g = read_all(c.bytes, ok);
      EXPECT_FALSE(ok) << c.where;
      EXPECT_TRUE(err_symm) << c.where;
      EXPECT_EQ(err_symm_mess, " => Binary space-group file: the " + records[k].name + " record is " + c.failure)
          << c.where;
      expect_only_what_was_read(g, saved, records, k, c.where);
    }
    // Appended after both cuts were tried, so in round k the file starts with exactly k whole
    // records.
    whole_records += records[k].bytes;
  }
  // The complete file comes last, right after a failed read, and must clear the error which that
  // read left.
  bool ok = false;
  read_all(whole_records, ok);
  EXPECT_TRUE(ok);
  EXPECT_FALSE(err_symm) << err_symm_mess;
}

TEST(SpaceGroupFile, LongerRecordsAreSkippedToTheirEnd) {
  Group_Records records = records_of(p21c());
  // Takes the 168 bytes of items without their markers and adds 11, so the new frame says 179. The
  // later records are read correctly only if the reader goes on to the end of the frame.
  const std::string heading = records.heading.substr(4, 168) + "extra bytes";
  records.heading = framed(heading);
  bool ok = false;
  const Space_Group_Type g = read_all(records.file(), ok);
  EXPECT_TRUE(ok);
  EXPECT_EQ(g.Lattice_Symbol, "mP");
  EXPECT_EQ(g.Wyckoff.Num_Positions, 4);
}

TEST(SpaceGroupFile, LogicalIsTrueWhenItsLowestBitIsSet) {
  // The value 2 is the telling case: it is not zero, but its lowest bit is clear, so it reads as
  // false.
  const struct {
    std::int32_t stored;
    bool hexagonal;
  } cases[] = {{-1, true}, {1, true}, {0, false}, {2, false}};
  for (const auto& c : cases) {
    Group_Records records = records_of(p21c());
    std::string data = records.heading.substr(4, 168);
    // The logical stands 157 bytes into the items, behind the number and seven texts. The offset
    // has no marker in it because data was taken out of its frame.
    data.replace(4 + 20 + 16 + 12 + 5 + 5 + 5 + 90, 4, Items{}.integer(c.stored).bytes);
    records.heading = framed(data);
    bool ok = false;
    EXPECT_EQ(read_all(records.file(), ok).Hexagonal, c.hexagonal) << c.stored;
    EXPECT_TRUE(ok);
  }
}

// Counts beyond the record's lists refuse the file; nothing is stored for them.
TEST(SpaceGroupFile, CountsBeyondTheListsAreRefused) {
  using Edit = std::function<void(Space_Group_Type&)>;
  // Each count is set one above its limit while the lists stay as they are. The message must name
  // the record holding the count, even when it belongs to one position in the middle of the file.
  const struct {
    const char* name;
    Edit edit;
    const char* message;
  } cases[] = {
      {"Num_Centring 193", [](Space_Group_Type& g) { g.Num_Centring = 193; },
       "the header record holds Num_Centring 193, beyond the 192 a group can hold"},
      {"Multiplicity 193", [](Space_Group_Type& g) { g.Multiplicity = 193; },
       "the lattice record holds Multiplicity 193, beyond the 192 a group can hold"},
      {"Num_Positions 27", [](Space_Group_Type& g) { g.Wyckoff.Num_Positions = 27; },
       "the Wyckoff count record holds Num_Positions 27, beyond the 26 a group can hold"},
      {"Num_Orbit 49", [](Space_Group_Type& g) { g.Wyckoff.Positions[1].Num_Orbit = 49; },
       "the Wyckoff position 2 of 4 orbit count record holds Num_Orbit 49, beyond the 48 a group can hold"},
  };
  for (const auto& c : cases) {
    Space_Group_Type saved = p21c();
    c.edit(saved);
    bool ok = true;
    const Space_Group_Type g = read_all(records_of(saved).file(), ok);
    EXPECT_FALSE(ok) << c.name;
    EXPECT_TRUE(err_symm) << c.name;
    EXPECT_EQ(err_symm_mess, std::string(" => Binary space-group file: ") + c.message) << c.name;
    // The refused count must not remain in the group. The limits on the right are the values of
    // p21c(), and a count not reached yet may still be 0; either way each list must be as long as
    // its count says.
    EXPECT_LE(g.Num_Centring, 1) << c.name;
    EXPECT_EQ(g.Centring_Vectors.size(), static_cast<std::size_t>(g.Num_Centring)) << c.name;
    EXPECT_LE(g.Multiplicity, 4) << c.name;
    EXPECT_EQ(g.Operators.size(), static_cast<std::size_t>(g.Multiplicity)) << c.name;
    EXPECT_LE(g.Wyckoff.Num_Positions, 4) << c.name;
    for (const auto& site : g.Wyckoff.Positions) {
      EXPECT_LE(site.Num_Orbit, 2) << c.name;
      EXPECT_EQ(site.Orbit.size(), static_cast<std::size_t>(site.Num_Orbit)) << c.name;
    }
  }
}

// A negative count reads as an empty list, and no records are read for it.
TEST(SpaceGroupFile, NegativeCountsGiveEmptyLists) {
  Space_Group_Type saved = p21c();
  saved.Multiplicity = -4;
  // records_of() writes as many operators as the list holds, whatever Multiplicity says, so the
  // lists must be emptied to get a file without operator records.
  saved.Operators.clear();
  saved.Operator_Texts.clear();
  saved.Wyckoff.Num_Positions = -1;
  bool ok = false;
  const Space_Group_Type g = read_all(records_of(saved).file(), ok);
  EXPECT_TRUE(ok);
  // The count itself is kept as stored, negative, so code that loops over a group must not turn it
  // into an unsigned size.
  EXPECT_EQ(g.Multiplicity, -4);
  EXPECT_TRUE(g.Operators.empty());
  EXPECT_TRUE(g.Operator_Texts.empty());
  EXPECT_EQ(g.Wyckoff.Num_Positions, -1);
  EXPECT_TRUE(g.Wyckoff.Positions[0].Orbit.empty());
  // Shows that the record after the absent operators was read from its right place.
  EXPECT_FLOAT_EQ(g.Asym_Unit(0, 1), saved.Asym_Unit(0, 1));
}

TEST(SpaceGroupFile, BrokenFramingIsRefused) {
  const std::string heading = records_of(p21c()).heading;
  std::string wrong_trailer = heading;
  // The last byte is the highest of the trailing marker, which turns 168 into 16777384 while the
  // leading marker still says 168.
  wrong_trailer.back() = '\x01';
  std::string huge_length = heading;
  // Four 0xff bytes are the largest unsigned length, 4294967295. Taken as a signed number it would
  // be -1 and might pass for a short record.
  huge_length.replace(0, 4, "\xff\xff\xff\xff");
  // The last case keeps all 168 bytes of items and loses just two bytes of the trailing marker.
  // The record must still be refused, so complete items alone do not make a record whole.
  const struct {
    const char* name;
    std::string bytes;
    const char* failure;
  } cases[] = {
      {"empty file", "", "missing: the file ends before it"},
      {"marker only", heading.substr(0, 4), "cut: the file ends inside its 168 bytes"},
      {"record shorter than its items", framed(heading.substr(4, 100)),
       "100 bytes long, shorter than its 168 bytes of items"},
      {"trailing marker differs", wrong_trailer, "closed by a length marker that differs from its leading one"},
      {"length beyond the file", huge_length, "framed with the length 4294967295, beyond any record"},
      {"trailing marker missing", heading.substr(0, heading.size() - 2), "cut: the file ends inside its 168 bytes"},
  };
  for (const auto& c : cases) {
    bool ok = true;
    const Space_Group_Type g = read_all(c.bytes, ok);
    EXPECT_FALSE(ok) << c.name;
    // The lattice record, which holds Multiplicity, is not reached, so the value must be that of
    // an empty group.
    EXPECT_EQ(g.Multiplicity, 0) << c.name;
    EXPECT_TRUE(err_symm) << c.name;
    EXPECT_EQ(err_symm_mess, std::string(" => Binary space-group file: the header record is ") + c.failure) << c.name;
  }
}

// A stream that could not be opened is treated like an empty file: the old content of the group is
// cleared and the header is reported missing.
TEST(SpaceGroupFile, MissingFileGivesNotOk) {
  std::ifstream in("/nonexistent/space_group.bin", std::ios::binary);
  Space_Group_Type g;
  g.Number = 7;
  bool ok = true;
  read_bin_spacegroup(g, in, ok);
  EXPECT_FALSE(ok);
  EXPECT_EQ(g.Number, 0);
  EXPECT_TRUE(err_symm);
  EXPECT_EQ(err_symm_mess, " => Binary space-group file: the header record is missing: the file ends before it");
}

namespace {

// Gives the bytes the writer produced, or an empty string if it refused the group, which is how
// the tests see that nothing was written.
std::string written(const Space_Group_Type& g) {
  std::ostringstream out(std::ios::binary);
  write_bin_spacegroup(g, out);
  return out.str();
}

// Reads one little-endian word. The step through unsigned char matters: a byte such as 0xa8 may be
// negative as a plain char and would set the higher bits. At least four bytes must follow offset.
std::int32_t word_at(const std::string& bytes, std::size_t offset) {
  std::uint32_t w = 0;
  for (int k = 0; k < 4; ++k) w |= std::uint32_t{static_cast<unsigned char>(bytes[offset + k])} << (8 * k);
  return static_cast<std::int32_t>(w);
}

// Compares what the file carries. Gen_Hall_Symbol and the multiplicities of the positions are left
// out because they are not in the file.
void expect_same_group(const Space_Group_Type& g, const Space_Group_Type& saved, const std::string& where) {
  EXPECT_EQ(g.Number, saved.Number) << where;
  for (auto field : {&Space_Group_Type::HM_Symbol, &Space_Group_Type::Hall_Symbol, &Space_Group_Type::Crystal_System,
                     &Space_Group_Type::Laue_Class, &Space_Group_Type::Point_Group, &Space_Group_Type::Table_Setting,
                     &Space_Group_Type::Setting_Type, &Space_Group_Type::Lattice_Letter,
                     &Space_Group_Type::Lattice_Symbol, &Space_Group_Type::Bravais_Lattice,
                     &Space_Group_Type::Centrosymmetry})
    EXPECT_EQ(g.*field, saved.*field) << where;
  EXPECT_EQ(g.Hexagonal, saved.Hexagonal) << where;
  EXPECT_EQ(g.Num_Centring, saved.Num_Centring) << where;
  EXPECT_EQ(g.Centring_Vectors, saved.Centring_Vectors) << where;
  EXPECT_EQ(g.Centric_Code, saved.Centric_Code) << where;
  EXPECT_EQ(g.Centre_At, saved.Centre_At) << where;
  EXPECT_EQ(g.Reduced_Ops, saved.Reduced_Ops) << where;
  EXPECT_EQ(g.Num_Generators, saved.Num_Generators) << where;
  // Asserted because the loops below index by these counts. A failed assertion leaves this helper
  // alone, not the test that called it. Counts must not be negative here, as they are cast to an
  // unsigned size.
  ASSERT_EQ(g.Multiplicity, saved.Multiplicity) << where;
  expect_same_operators(g, saved, static_cast<std::size_t>(saved.Multiplicity));
  EXPECT_EQ(g.Asym_Unit, saved.Asym_Unit) << where;
  ASSERT_EQ(g.Wyckoff.Num_Positions, saved.Wyckoff.Num_Positions) << where;
  for (std::size_t i = 0; i < static_cast<std::size_t>(saved.Wyckoff.Num_Positions); ++i) {
    EXPECT_EQ(g.Wyckoff.Positions[i].Num_Orbit, saved.Wyckoff.Positions[i].Num_Orbit) << where;
    EXPECT_EQ(g.Wyckoff.Positions[i].Representative, saved.Wyckoff.Positions[i].Representative) << where;
    EXPECT_EQ(g.Wyckoff.Positions[i].Orbit, saved.Wyckoff.Positions[i].Orbit) << where;
  }
}

}  // namespace

// Framed records of 168, 171 (one centring vector), 4 x 98, 24 and 4 bytes and
// 4 positions of 4, 40 and 2 x 40 bytes: 1447 bytes with their markers.
TEST(SpaceGroupFile, WriterProducesTheReaderLayout) {
  const Space_Group_Type g = p21c();
  const std::string bytes = written(g);
  EXPECT_FALSE(err_symm) << err_symm_mess;
  EXPECT_EQ(bytes.size(), 1447u);
  // The expected bytes come from records_of(), which does not use the library's writer, so an
  // error that writer and reader share would still show up.
  EXPECT_EQ(bytes, records_of(g).file());
  EXPECT_EQ(word_at(bytes, 0), 168);
  EXPECT_EQ(word_at(bytes, 4), 14);
  EXPECT_EQ(bytes.substr(8, 20), "P 1 21/c 1          ");
  // The trailing marker of the header starts at 4 + 168 = 172 and the leading marker of the
  // lattice record at 176.
  EXPECT_EQ(word_at(bytes, 172), 168);
  EXPECT_EQ(word_at(bytes, 176), 171);
  // Behind the leading marker come one centring vector and the two texts of 51 and 80, which puts
  // the code at byte 323.
  EXPECT_EQ(word_at(bytes, 176 + 4 + 12 + 51 + 80), 2) << "centric code";
  EXPECT_EQ(word_at(bytes, 176 + 179), 98) << "first operator record";

  Space_Group_Type hexagonal = g;
  hexagonal.Hexagonal = true;
  // 4 bytes of marker and 157 bytes of items stand before the logical, at byte 161.
  EXPECT_EQ(word_at(written(hexagonal), 4 + 4 + 20 + 16 + 12 + 5 + 5 + 5 + 90), -1);
}

// Groups built by the library, centred ones and their special positions included.
TEST(SpaceGroupFile, BuiltGroupsReadBackEqual) {
  for (const char* symbol : {"P 21/c", "F m -3 m", "I a -3 d", "R -3 m", "P 63/m m c", "C m c a"}) {
    const Space_Group_Type saved = built_groups::built(symbol);
    bool ok = false;
    const Space_Group_Type g = read_all(written(saved), ok);
    EXPECT_FALSE(err_symm) << symbol << ": " << err_symm_mess;
    ASSERT_TRUE(ok) << symbol;
    expect_same_group(g, saved, symbol);
  }
  // Guards the comparison above: if the library found no special positions, the loop over them
  // would be empty and prove nothing.
  EXPECT_GT(built_groups::built("F m -3 m").Wyckoff.Num_Positions, 0);
}

// Tabulated settings, centred ones and rhombohedral axes among them, written and
// read back: the multiplicities of their special positions are those of
// settings_reference.txt (made with cctbx), which the file does not carry.
TEST(SpaceGroupFile, ReadBackMultiplicitiesAreThoseOfTheReference) {
  // Fills the table of settings, so it has to run before the search below.
  zorb_symmetry_tables::set_spgr_info();
  const auto& settings = zorb_symmetry_tables::spgr_info;
  for (const std::string symbol : {"P 21/C", "C 2/C", "I 41/A M D", "R -3 M", "R -3 M:R", "R 3 C", "F D D D:1",
                                   "F M -3 M", "I A -3 D", "P 63/M M C", "A M A 2"}) {
    const auto entry = std::find_if(settings.begin(), settings.end(), [&](const auto& e) { return e.hm_symbol == symbol; });
    // Must stop the test here, since the entry is used below as an index and is dereferenced.
    ASSERT_NE(entry, settings.end()) << symbol;
    // The reference rows are matched to the table by index. The comparison of the Hall symbols
    // below catches the two lists getting out of step.
    const settings_reference::Row& ref = settings_reference::rows()[static_cast<std::size_t>(entry - settings.begin())];
    ASSERT_EQ(ref.hall, entry->hall_symbol) << symbol;
    const Space_Group_Type saved = built_groups::built(symbol);
    set_err_symm("stale");
    bool ok = false;
    const Space_Group_Type g = read_all(written(saved), ok);
    ASSERT_TRUE(ok) << symbol;
    EXPECT_FALSE(err_symm) << symbol << ": " << err_symm_mess;
    std::vector<int> multiplicities;
    for (int i = 0; i < g.Wyckoff.Num_Positions; ++i)
      multiplicities.push_back(g.Wyckoff.Positions[static_cast<std::size_t>(i)].Multiplicity);
    // Comparing whole vectors checks the number of positions and their order along with the
    // values.
    EXPECT_EQ(multiplicities, ref.wyckoff) << symbol;
  }
}

TEST(SpaceGroupFile, WriterEdgeCases) {
  Space_Group_Type no_table = p21c();
  no_table.Num_Centring = 0;
  no_table.Centring_Vectors.clear();
  no_table.Multiplicity = 0;
  no_table.Operators.clear();
  no_table.Operator_Texts.clear();
  no_table.Wyckoff.Num_Positions = 1;
  no_table.Wyckoff.Positions[0].Num_Orbit = 0;
  no_table.Wyckoff.Positions[0].Orbit.clear();
  const std::string bytes = written(no_table);
  // Adds the trailing marker of the header to the leading marker of the lattice record, which is
  // 12 bytes shorter than with one vector.
  EXPECT_EQ(word_at(bytes, 172) + word_at(bytes, 176), 327) << "168 + 159 bytes without centring vectors";
  // Without operators the asymmetric unit starts right behind the lattice record, at 176 + 159 + 8
  // = 343.
  EXPECT_EQ(word_at(bytes, 176 + 167), 24) << "the asymmetric unit follows the header";
  // After the lattice record come 24, 4, 4 and 40 bytes of items, each with 8 bytes of markers:
  // 447 bytes in all.
  EXPECT_EQ(bytes.size(), 176u + 167u + 32u + 12u + 12u + 48u) << "no orbit records";
  bool ok = false;
  expect_same_group(read_all(bytes, ok), no_table, "no tables");
  EXPECT_TRUE(ok);
}

// Counts that the lists or the reader cannot back are refused before any byte.
TEST(SpaceGroupFile, WriterRefusesInconsistentRecords) {
  using Edit = std::function<void(Space_Group_Type&)>;
  // In some cases the count exceeds its list. In those with 193 and 49 the list is resized to
  // match, so only the limit of the file can refuse them.
  const struct {
    const char* name;
    Edit edit;
  } cases[] = {
      {"fewer operators", [](Space_Group_Type& g) { g.Operators.resize(3); }},
      {"fewer operator texts", [](Space_Group_Type& g) { g.Operator_Texts.resize(2); }},
      {"centring table shorter", [](Space_Group_Type& g) { g.Num_Centring = 2; }},
      {"Num_Centring 193", [](Space_Group_Type& g) { g.Num_Centring = 193; g.Centring_Vectors.resize(193); }},
      {"Num_Positions 27", [](Space_Group_Type& g) { g.Wyckoff.Num_Positions = 27; }},
      {"fewer orbit points", [](Space_Group_Type& g) { g.Wyckoff.Positions[3].Num_Orbit = 3; }},
      {"Num_Orbit 49", [](Space_Group_Type& g) { g.Wyckoff.Positions[0].Num_Orbit = 49; g.Wyckoff.Positions[0].Orbit.resize(49); }},
  };
  for (const auto& c : cases) {
    Space_Group_Type g = p21c();
    c.edit(g);
    EXPECT_EQ(written(g), "") << c.name;
    EXPECT_TRUE(err_symm) << c.name;
    EXPECT_EQ(err_symm_mess, " => The space group cannot be written: a count is beyond its list or the file's limits");
  }
}

namespace {

// A group with real rotations whose elements are slightly off integers. Its general Hall symbol
// differs from its Hall symbol, so mixing up the two fields in the copy would be noticed.
NS_Space_Group_Type ns_group() {
  NS_Space_Group_Type s;
  s.Number = 14;
  s.HM_Symbol = "P 1 21/c 1";
  s.Hall_Symbol = "-P 2ybc";
  s.Gen_Hall_Symbol = "-P 2ybc generalised";
  s.Crystal_System = "Monoclinic";
  s.Laue_Class = "2/m";
  s.Point_Group = "2/m";
  s.Table_Setting = "b1";
  s.Setting_Type = "a+c,b,-a;0,0,0";
  s.Lattice_Letter = "P";
  s.Lattice_Symbol = "mP";
  s.Num_Centring = 1;
  s.Centring_Vectors = {{0.f, 0.f, 0.f}};
  s.Bravais_Lattice = "  P: { 000 }";
  s.Centrosymmetry = "Centric (-1 at origin)";
  s.Centric_Code = 2;
  s.Centre_At = {0.f, 0.f, 0.f};
  s.Reduced_Ops = 2;
  s.Multiplicity = 2;
  s.Num_Generators = 1;
  NS_Sym_Oper_Type identity;
  identity.Rotation = Mat3<float>::identity();
  NS_Sym_Oper_Type screw;
  // The deviations of 0.0001 are within the tolerance of 1e-3, so the copy must give exactly -1,
  // 1, -1 on the diagonal.
  screw.Rotation.e = {-0.9999f, 0.f, 0.f, 0.f, 1.0001f, 0.f, 0.f, 0.f, -1.f};
  screw.Translation = {0.f, 0.5f, 0.5f};
  s.Operators = {identity, screw};
  s.Operator_Texts = {"x,y,z", "-x,y+1/2,-z+1/2"};
  return s;
}

}  // namespace

TEST(SpaceGroupFile, CopyNsGroupCopiesEveryFieldAndRoundsRotations) {
  // The target starts out filled, with Wyckoff positions, an asymmetric unit and the hexagonal
  // flag, to show that values from before the copy do not survive.
  Space_Group_Type target = p21c();
  target.Hexagonal = true;
  copy_ns_spg_to_spg(ns_group(), target);
  EXPECT_FALSE(err_symm) << err_symm_mess;
  const NS_Space_Group_Type s = ns_group();
  EXPECT_EQ(target.Number, 14);
  EXPECT_EQ(target.Gen_Hall_Symbol, s.Gen_Hall_Symbol);
  EXPECT_EQ(target.Setting_Type, s.Setting_Type);
  EXPECT_EQ(target.Lattice_Symbol, "mP");
  EXPECT_EQ(target.Centring_Vectors, s.Centring_Vectors);
  EXPECT_EQ(target.Bravais_Lattice, s.Bravais_Lattice);
  EXPECT_EQ(target.Centrosymmetry, s.Centrosymmetry);
  EXPECT_EQ(target.Centric_Code, 2);
  EXPECT_EQ(target.Reduced_Ops, 2);
  EXPECT_EQ(target.Multiplicity, 2);
  EXPECT_EQ(target.Num_Generators, 1);
  EXPECT_EQ(target.Operator_Texts, s.Operator_Texts);
  ASSERT_EQ(target.Operators.size(), 2u);
  EXPECT_EQ(target.Operators[0].Rotation, Mat3<int>::identity());
  EXPECT_EQ(target.Operators[1].Rotation, built_groups::rotation_of("-x,y,-z"));
  EXPECT_EQ(target.Operators[1].Translation, s.Operators[1].Translation);
  EXPECT_FALSE(target.Hexagonal);
  EXPECT_EQ(target.Wyckoff.Num_Positions, 0);
  EXPECT_EQ(target.Asym_Unit, (orbilab::FixedMatrix<float, 3, 2>{}));
}

// Empty texts and centring vectors are accepted and stay empty, even though Num_Centring is still
// 1. The operators are copied all the same.
TEST(SpaceGroupFile, CopyNsGroupWithoutTables) {
  NS_Space_Group_Type s = ns_group();
  s.Operator_Texts.clear();
  s.Centring_Vectors.clear();
  Space_Group_Type target;
  copy_ns_spg_to_spg(s, target);
  EXPECT_FALSE(err_symm);
  EXPECT_TRUE(target.Operator_Texts.empty());
  EXPECT_TRUE(target.Centring_Vectors.empty());
  EXPECT_EQ(target.Operators.size(), 2u);
}

// Rounding halves away from zero within 1e-3 of an integer; an element
// farther away refuses the copy, naming the operator, and nothing is copied.
TEST(SpaceGroupFile, CopyNsGroupRefusesNonIntegralRotations) {
  // The values lie on both sides of the tolerance: 1.0009 is 0.0009 from 1 and is copied, 2.002 is
  // 0.002 from 2 and is refused. The refused ones also show how the message writes a coefficient:
  // 0.6 as 3y/5, 2.002 as the decimal 2.0020y.
  const struct {
    float element;
    int rounded;
    std::string named;  // the operator as the message names it; empty when copied
  } cases[] = {{0.5f, 1, "-x+y/2,y+1/2,-z+1/2"}, {-0.5f, -1, "-x-y/2,y+1/2,-z+1/2"},
               {0.6f, 1, "-x+3y/5,y+1/2,-z+1/2"}, {-1.4f, -1, "-x-7y/5,y+1/2,-z+1/2"},
               {0.9999f, 1, ""}, {-1.0001f, -1, ""}, {1.0009f, 1, ""}, {2.002f, 2, "-x+2.0020y,y+1/2,-z+1/2"}};
  for (const auto& c : cases) {
    NS_Space_Group_Type s = ns_group();
    s.Operators[1].Rotation = Mat3<float>::identity();
    s.Operators[1].Rotation(0, 0) = -1.f;
    s.Operators[1].Rotation(2, 2) = -1.f;
    // Row 0, column 1 is the coefficient of y in the first coordinate, so 0.5 gives -x+y/2.
    s.Operators[1].Rotation(0, 1) = c.element;
    Space_Group_Type target = p21c();
    copy_ns_spg_to_spg(s, target);
    EXPECT_EQ(err_symm, !c.named.empty()) << c.element;
    if (c.named.empty()) {
      EXPECT_EQ(target.Operators[1].Rotation(0, 1), c.rounded) << c.element;
      EXPECT_EQ(target.Operator_Texts.size(), 2u) << c.element;
    } else {
      EXPECT_EQ(err_symm_mess,
                " => Operator 2 (" + c.named + ") of the real-rotation space group has no integral rotation");
      // The target held p21c() before the call, so a refused copy leaves an empty group and not
      // the old one.
      EXPECT_EQ(target.Number, 0) << c.element;
      EXPECT_TRUE(target.Operators.empty()) << c.element;
      EXPECT_TRUE(target.Operator_Texts.empty()) << c.element;
    }
  }
}

TEST(SpaceGroupFile, CopyNsGroupWithFewerOperatorsThanItsMultiplicity) {
  NS_Space_Group_Type s = ns_group();
  // Two operators are present where four are announced. The error is set, yet the list still gets
  // four entries, and the ones without a source have a zero rotation.
  s.Multiplicity = 4;
  Space_Group_Type target;
  copy_ns_spg_to_spg(s, target);
  EXPECT_TRUE(err_symm);
  EXPECT_EQ(err_symm_mess, " => The real-rotation space group holds fewer operators than its multiplicity");
  ASSERT_EQ(target.Operators.size(), 4u);
  EXPECT_EQ(target.Operators[3].Rotation, Mat3<int>{});
}
