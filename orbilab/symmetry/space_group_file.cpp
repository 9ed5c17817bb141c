#include "orbilab/symmetry/space_group_file.hpp"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace zorb_crystallographic_symmetry {

namespace {

constexpr int max_centring_vectors = max_lattice_vectors;
constexpr int max_operators = 192;

constexpr std::size_t heading_bytes = 168;
constexpr std::size_t lattice_bytes_without_vectors = 159;
constexpr std::size_t vector_bytes = 12;
constexpr std::size_t operator_bytes = 98;
constexpr std::size_t asym_unit_bytes = 24;
constexpr std::size_t count_bytes = 4;
constexpr std::size_t orbit_text_bytes = 40;

std::uint32_t little_endian_word(const unsigned char* b) {
  return std::uint32_t{b[0]} | std::uint32_t{b[1]} << 8 | std::uint32_t{b[2]} << 16 |
         std::uint32_t{b[3]} << 24;
}

bool read_marker(std::istream& in, std::uint32_t& marker) {
  unsigned char bytes[4];
  if (!in.read(reinterpret_cast<char*>(bytes), 4)) return false;
  marker = little_endian_word(bytes);
  return true;
}

// One length-framed record, its items decoded in order from little-endian bytes.
// Only the bytes asked for are kept; the rest of a longer record is skipped.
class Record {
 public:
  // False when the stream ends, the record is shorter than size bytes, or its
  // two length markers disagree.
  bool read(std::istream& in, std::size_t size) {
    std::uint32_t length = 0;
    std::uint32_t trailer = 0;
    if (!read_marker(in, length) || length > 0x7fffffffu || length < size) return false;
    bytes_.resize(size);
    next_ = 0;
    if (!in.read(reinterpret_cast<char*>(bytes_.data()), static_cast<std::streamsize>(size)))
      return false;
    const auto rest = static_cast<std::streamsize>(length - size);
    if (in.ignore(rest).gcount() != rest) return false;
    return read_marker(in, trailer) && trailer == length;
  }

  std::int32_t integer() { return static_cast<std::int32_t>(word()); }
  float real() { return std::bit_cast<float>(word()); }
  bool logical() { return (word() & 1u) != 0; }

  // A blank-padded text, without its trailing blanks.
  std::string text(std::size_t length) {
    std::string t(reinterpret_cast<const char*>(bytes_.data() + next_), length);
    next_ += length;
    t.erase(t.find_last_not_of(' ') + 1);
    return t;
  }

 private:
  std::uint32_t word() {
    const std::uint32_t w = little_endian_word(bytes_.data() + next_);
    next_ += 4;
    return w;
  }

  std::vector<unsigned char> bytes_;
  std::size_t next_ = 0;
};

// A negative count is an empty list; a count beyond the record's lists refuses the file.
bool count_fits(int count, int limit) { return count <= limit; }

std::size_t list_size(int count) { return static_cast<std::size_t>(std::max(count, 0)); }

Vec3<float> read_vector(Record& rec) {
  Vec3<float> v{};
  for (float& c : v) c = rec.real();
  return v;
}

// Record 1; Num_Centring is kept only when it fits the lattice lists.
bool read_heading(Space_Group_Type& g, std::istream& in, Record& rec) {
  if (!rec.read(in, heading_bytes)) return false;
  g.Number = rec.integer();
  g.HM_Symbol = rec.text(20);
  g.Hall_Symbol = rec.text(16);
  g.Crystal_System = rec.text(12);
  g.Laue_Class = rec.text(5);
  g.Point_Group = rec.text(5);
  g.Table_Setting = rec.text(5);
  g.Setting_Type = rec.text(90);
  g.Hexagonal = rec.logical();
  g.Lattice_Letter = rec.text(1);
  g.Lattice_Symbol = rec.text(2);
  const int num_centring = rec.integer();
  if (!count_fits(num_centring, max_centring_vectors)) return false;
  g.Num_Centring = num_centring;
  return true;
}

// Record 2; Multiplicity is kept only when it fits the operator lists.
bool read_lattice(Space_Group_Type& g, std::istream& in, Record& rec) {
  const std::size_t num_centring = list_size(g.Num_Centring);
  g.Centring_Vectors.resize(num_centring);
  if (!rec.read(in, vector_bytes * num_centring + lattice_bytes_without_vectors)) return false;
  for (Vec3<float>& v : g.Centring_Vectors) v = read_vector(rec);
  g.Bravais_Lattice = rec.text(51);
  g.Centrosymmetry = rec.text(80);
  g.Centric_Code = rec.integer();
  g.Centre_At = read_vector(rec);
  g.Reduced_Ops = rec.integer();
  const int multiplicity = rec.integer();
  g.Num_Generators = rec.integer();
  if (!count_fits(multiplicity, max_operators)) return false;
  g.Multiplicity = multiplicity;
  return true;
}

bool read_operators(Space_Group_Type& g, std::istream& in, Record& rec) {
  const std::size_t multiplicity = list_size(g.Multiplicity);
  g.Operators.resize(multiplicity);
  g.Operator_Texts.resize(multiplicity);
  for (std::size_t i = 0; i < multiplicity; ++i) {
    if (!rec.read(in, operator_bytes)) return false;
    Sym_Oper_Type& op = g.Operators[i];
    for (int column = 0; column < 3; ++column)
      for (int row = 0; row < 3; ++row) op.Rotation(row, column) = rec.integer();
    op.Translation = read_vector(rec);
    g.Operator_Texts[i] = rec.text(50);
  }
  return true;
}

bool read_asym_unit(Space_Group_Type& g, std::istream& in, Record& rec) {
  if (!rec.read(in, asym_unit_bytes)) return false;
  for (int bound = 0; bound < 2; ++bound)
    for (int axis = 0; axis < 3; ++axis) g.Asym_Unit(axis, bound) = rec.real();
  return true;
}

bool read_count(std::istream& in, Record& rec, int limit, int& count) {
  if (!rec.read(in, count_bytes)) return false;
  const int value = rec.integer();
  if (!count_fits(value, limit)) return false;
  count = value;
  return true;
}

bool read_site(Wyckoff_Site_Type& site, std::istream& in, Record& rec) {
  if (!read_count(in, rec, max_orbit_points, site.Num_Orbit)) return false;
  site.Orbit.resize(list_size(site.Num_Orbit));
  if (!rec.read(in, orbit_text_bytes)) return false;
  site.Representative = rec.text(orbit_text_bytes);
  for (std::string& point : site.Orbit) {
    if (!rec.read(in, orbit_text_bytes)) return false;
    point = rec.text(orbit_text_bytes);
  }
  return true;
}

bool read_wyckoff(Wyckoff_List_Type& wyckoff, std::istream& in, Record& rec) {
  if (!read_count(in, rec, max_wyckoff_positions, wyckoff.Num_Positions)) return false;
  for (int i = 0; i < wyckoff.Num_Positions; ++i)
    if (!read_site(wyckoff.Positions[static_cast<std::size_t>(i)], in, rec)) return false;
  return true;
}

}  // namespace

void read_bin_spacegroup(Space_Group_Type& sp_group, std::istream& lun, bool& ok) {
  sp_group = Space_Group_Type{};
  Record rec;
  ok = read_heading(sp_group, lun, rec) && read_lattice(sp_group, lun, rec) &&
       read_operators(sp_group, lun, rec) && read_asym_unit(sp_group, lun, rec) &&
       read_wyckoff(sp_group.Wyckoff, lun, rec);
}

}  // namespace zorb_crystallographic_symmetry

namespace zorb_crystallographic_symmetry {

void write_bin_spacegroup(const Space_Group_Type&, std::ostream&) {}

void copy_ns_spg_to_spg(const NS_Space_Group_Type&, Space_Group_Type& target) {
  target = Space_Group_Type{};
  init_err_symm();
}

}  // namespace zorb_crystallographic_symmetry
