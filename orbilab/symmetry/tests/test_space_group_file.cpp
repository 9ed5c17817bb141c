// Reading space groups back from length-framed binary files. The files are
// written here, byte by byte, from records filled by hand (P 21/c: the four
// operators and four special positions of its tabulated setting).
#include "orbilab/symmetry/space_group_file.hpp"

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
  Items& integer(std::int32_t v) { return word(static_cast<std::uint32_t>(v)); }
  Items& real(float v) { return word(std::bit_cast<std::uint32_t>(v)); }
  Items& logical(bool v) { return integer(v ? -1 : 0); }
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
    for (int k = 0; k < 4; ++k) bytes += static_cast<char>((w >> (8 * k)) & 0xffu);
    return *this;
  }
  std::string bytes;
};

std::string framed(const std::string& data) {
  Items marker;
  marker.word(static_cast<std::uint32_t>(data.size()));
  return marker.bytes + data + marker.bytes;
}

struct Group_Records {
  std::string heading, lattice;
  std::vector<std::string> operators;
  std::string asym_unit, num_positions;
  std::vector<std::string> sites;  // per position: Num_Orbit, Representative, orbit records

  std::string file() const {
    std::string f = heading + lattice;
    for (const auto& r : operators) f += r;
    f += asym_unit + num_positions;
    for (const auto& r : sites) f += r;
    return f;
  }
};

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
  Items lattice;
  for (const auto& v : g.Centring_Vectors) lattice.vector(v);
  lattice.text(g.Bravais_Lattice, 51).text(g.Centrosymmetry, 80).integer(g.Centric_Code);
  lattice.vector(g.Centre_At).integer(g.Reduced_Ops).integer(g.Multiplicity).integer(g.Num_Generators);
  r.lattice = framed(lattice.bytes);
  for (std::size_t i = 0; i < g.Operators.size(); ++i) {
    Items op;
    for (int column = 0; column < 3; ++column)
      for (int row = 0; row < 3; ++row) op.integer(g.Operators[i].Rotation(row, column));
    op.vector(g.Operators[i].Translation).text(g.Operator_Texts[i], 50);
    r.operators.push_back(framed(op.bytes));
  }
  Items asym;
  for (int bound = 0; bound < 2; ++bound)
    for (int axis = 0; axis < 3; ++axis) asym.real(g.Asym_Unit(axis, bound));
  r.asym_unit = framed(asym.bytes);
  r.num_positions = framed(Items{}.integer(g.Wyckoff.Num_Positions).bytes);
  const int positions_held = std::clamp(g.Wyckoff.Num_Positions, 0, max_wyckoff_positions);
  for (int i = 0; i < positions_held; ++i) {
    const auto& site = g.Wyckoff.Positions[static_cast<std::size_t>(i)];
    r.sites.push_back(framed(Items{}.integer(site.Num_Orbit).bytes));
    r.sites.push_back(framed(Items{}.text(site.Representative, 40).bytes));
    for (const auto& point : site.Orbit) r.sites.push_back(framed(Items{}.text(point, 40).bytes));
  }
  return r;
}

Sym_Oper_Type op(Mat3<int> rot, Vec3<float> tr) { return {rot, tr}; }

Space_Group_Type p21c() {
  Space_Group_Type g;
  g.Number = 14;
  g.HM_Symbol = "P 1 21/c 1";
  g.Hall_Symbol = "-P 2ybc";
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
  g.Operators = {op({{1, 0, 0, 0, 1, 0, 0, 0, 1}}, {0.f, 0.f, 0.f}),
                 op({{-1, 0, 0, 0, 1, 0, 0, 0, -1}}, {0.f, 0.5f, 0.5f}),
                 op({{-1, 0, 0, 0, -1, 0, 0, 0, -1}}, {0.f, 0.f, 0.f}),
                 op({{1, 0, 0, 0, -1, 0, 0, 0, 1}}, {0.f, 0.5f, 0.5f})};
  g.Operator_Texts = {"x,y,z", "-x,y+1/2,-z+1/2", "-x,-y,-z", "x,-y+1/2,z+1/2"};
  g.Asym_Unit(0, 1) = 1.f;
  g.Asym_Unit(1, 1) = 0.25f;
  g.Asym_Unit(2, 1) = 1.f;
  g.Wyckoff.Num_Positions = 4;
  const char* sites[4][2] = {{"0,0,0", "0,1/2,1/2"}, {"1/2,0,0", "1/2,1/2,1/2"},
                             {"0,0,1/2", "0,1/2,0"}, {"1/2,0,1/2", "1/2,1/2,0"}};
  for (std::size_t i = 0; i < 4; ++i) {
    auto& site = g.Wyckoff.Positions[i];
    site.Multiplicity = 2;
    site.Num_Orbit = 2;
    site.Representative = sites[i][0];
    site.Orbit = {sites[i][0], sites[i][1]};
  }
  return g;
}

Space_Group_Type read_all(const std::string& bytes, bool& ok) {
  std::istringstream in(bytes, std::ios::binary);
  Space_Group_Type g;
  g.Number = 99;  // must be reset
  read_bin_spacegroup(g, in, ok);
  return g;
}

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
  EXPECT_EQ(records.heading.size(), 168u + 8u);
  EXPECT_EQ(records.lattice.size(), 171u + 8u);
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
  ASSERT_EQ(g.Operators.size(), 4u);
  ASSERT_EQ(g.Operator_Texts.size(), 4u);
  expect_same_operators(g, saved, 4);
  EXPECT_EQ(g.Asym_Unit, saved.Asym_Unit);
  ASSERT_EQ(g.Wyckoff.Num_Positions, 4);
  for (std::size_t i = 0; i < 4; ++i) {
    const auto& site = g.Wyckoff.Positions[i];
    EXPECT_EQ(site.Multiplicity, 0) << "not carried by the file";
    EXPECT_EQ(site.Num_Orbit, 2);
    EXPECT_EQ(site.Representative, saved.Wyckoff.Positions[i].Representative);
    EXPECT_EQ(site.Orbit, saved.Wyckoff.Positions[i].Orbit);
  }
}

TEST(SpaceGroupFile, GroupsFollowOneAnotherInOneFile) {
  Space_Group_Type first = p21c();
  first.Wyckoff = {};
  Space_Group_Type second = p21c();
  second.Number = 4;
  second.Hall_Symbol = "P 2yb";
  second.Multiplicity = 2;
  second.Operators.resize(2);
  second.Operator_Texts.resize(2);
  second.Hexagonal = true;

  std::istringstream in(records_of(first).file() + records_of(second).file(), std::ios::binary);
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
  EXPECT_EQ(in.peek(), std::char_traits<char>::eof());
  read_bin_spacegroup(g, in, ok);
  EXPECT_FALSE(ok);
}

TEST(SpaceGroupFile, FileCutInsideTheOperatorsKeepsWhatWasRead) {
  const Space_Group_Type saved = p21c();
  Group_Records records = records_of(saved);
  records.operators[2].resize(50);  // cut inside the third operator
  records.operators.resize(3);
  records.asym_unit.clear();
  records.num_positions.clear();
  records.sites.clear();

  bool ok = true;
  const Space_Group_Type g = read_all(records.file(), ok);
  EXPECT_FALSE(ok);
  EXPECT_EQ(g.Multiplicity, 4);
  ASSERT_EQ(g.Operators.size(), 4u);
  expect_same_operators(g, saved, 2);
  EXPECT_EQ(g.Operator_Texts[2], "");
  EXPECT_EQ(g.Operators[3].Rotation, Mat3<int>{});
  EXPECT_EQ(g.Asym_Unit, (orbilab::FixedMatrix<float, 3, 2>{}));
  EXPECT_EQ(g.Wyckoff.Num_Positions, 0);
}

TEST(SpaceGroupFile, LongerRecordsAreSkippedToTheirEnd) {
  Group_Records records = records_of(p21c());
  const std::string heading = records.heading.substr(4, 168) + "extra bytes";
  records.heading = framed(heading);
  bool ok = false;
  const Space_Group_Type g = read_all(records.file(), ok);
  EXPECT_TRUE(ok);
  EXPECT_EQ(g.Lattice_Symbol, "mP");
  EXPECT_EQ(g.Wyckoff.Num_Positions, 4);
}

TEST(SpaceGroupFile, LogicalIsTrueWhenItsLowestBitIsSet) {
  const struct {
    std::int32_t stored;
    bool hexagonal;
  } cases[] = {{-1, true}, {1, true}, {0, false}, {2, false}};
  for (const auto& c : cases) {
    Group_Records records = records_of(p21c());
    std::string data = records.heading.substr(4, 168);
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
  const struct {
    const char* name;
    Edit edit;
  } cases[] = {
      {"Num_Centring 193", [](Space_Group_Type& g) { g.Num_Centring = 193; }},
      {"Multiplicity 193", [](Space_Group_Type& g) { g.Multiplicity = 193; }},
      {"Num_Positions 27", [](Space_Group_Type& g) { g.Wyckoff.Num_Positions = 27; }},
      {"Num_Orbit 49", [](Space_Group_Type& g) { g.Wyckoff.Positions[1].Num_Orbit = 49; }},
  };
  for (const auto& c : cases) {
    Space_Group_Type saved = p21c();
    c.edit(saved);
    bool ok = true;
    const Space_Group_Type g = read_all(records_of(saved).file(), ok);
    EXPECT_FALSE(ok) << c.name;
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
  saved.Operators.clear();
  saved.Operator_Texts.clear();
  saved.Wyckoff.Num_Positions = -1;
  bool ok = false;
  const Space_Group_Type g = read_all(records_of(saved).file(), ok);
  EXPECT_TRUE(ok);
  EXPECT_EQ(g.Multiplicity, -4);
  EXPECT_TRUE(g.Operators.empty());
  EXPECT_TRUE(g.Operator_Texts.empty());
  EXPECT_EQ(g.Wyckoff.Num_Positions, -1);
  EXPECT_TRUE(g.Wyckoff.Positions[0].Orbit.empty());
  EXPECT_FLOAT_EQ(g.Asym_Unit(0, 1), saved.Asym_Unit(0, 1));
}

TEST(SpaceGroupFile, BrokenFramingIsRefused) {
  const std::string heading = records_of(p21c()).heading;
  std::string wrong_trailer = heading;
  wrong_trailer.back() = '\x01';
  std::string huge_length = heading;
  huge_length.replace(0, 4, "\xff\xff\xff\xff");
  const struct {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"empty file", ""},
      {"marker only", heading.substr(0, 4)},
      {"record shorter than its items", framed(heading.substr(4, 100))},
      {"trailing marker differs", wrong_trailer},
      {"length beyond the file", huge_length},
      {"trailing marker missing", heading.substr(0, heading.size() - 2)},
  };
  for (const auto& c : cases) {
    bool ok = true;
    const Space_Group_Type g = read_all(c.bytes, ok);
    EXPECT_FALSE(ok) << c.name;
    EXPECT_EQ(g.Multiplicity, 0) << c.name;
  }
}

TEST(SpaceGroupFile, MissingFileGivesNotOk) {
  std::ifstream in("/nonexistent/space_group.bin", std::ios::binary);
  Space_Group_Type g;
  g.Number = 7;
  bool ok = true;
  read_bin_spacegroup(g, in, ok);
  EXPECT_FALSE(ok);
  EXPECT_EQ(g.Number, 0);
}
