/*
 * Moves a space-group record between memory and a stream of length-framed records, and turns a
 * group with real rotations into one with integer rotations. Reading goes through Group_Reader,
 * which pulls in one Record at a time for the read_ functions to decode; counts from earlier
 * records size the lists and lengths of later ones, so the record order is fixed. Writing checks
 * the group with writable first, then one Record_Writer collects and emits record after record.
 * The read_ and write_ functions must agree on items, widths and order. Failures are reported
 * through the module's err_symm state, which each public function clears before its work.
 */
#include "orbilab/symmetry/space_group_file.hpp"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "orbilab/symmetry/operator_text.hpp"

namespace zorb_crystallographic_symmetry {

namespace {

constexpr int max_centring_vectors = max_lattice_vectors;
constexpr int max_operators = 192;

// These sizes are the sums of the widths the read_ functions decode, so a width changed there must
// change here too. Header: 4 + 20 + 16 + 12 + 5 + 5 + 5 + 90 + 4 + 1 + 2 + 4 = 168.
constexpr std::size_t heading_bytes = 168;
// From Bravais_Lattice to Num_Generators: 51 + 80 + 4 + 12 + 4 + 4 + 4 = 159.
constexpr std::size_t lattice_bytes_without_vectors = 159;
constexpr std::size_t vector_bytes = 12;
// Nine integers, three reals and a 50-character text: 36 + 12 + 50 = 98.
constexpr std::size_t operator_bytes = 98;
constexpr std::size_t asym_unit_bytes = 24;
constexpr std::size_t count_bytes = 4;
constexpr std::size_t orbit_text_bytes = 40;

// Built by shifts, so the result does not depend on the machine's byte order. The bytes are
// widened to unsigned 32 bits before shifting, which keeps a high top byte out of the sign bit of
// an int. Bytes 01 02 00 00 give 1 + 2 * 256 = 513.
std::uint32_t little_endian_word(const unsigned char* b) {
  return std::uint32_t{b[0]} | std::uint32_t{b[1]} << 8 | std::uint32_t{b[2]} << 16 |
         std::uint32_t{b[3]} << 24;
}

// On a short read marker keeps its old value, so the result must be tested before marker is used.
bool read_marker(std::istream& in, std::uint32_t& marker) {
  unsigned char bytes[4];
  if (!in.read(reinterpret_cast<char*>(bytes), 4)) return false;
  marker = little_endian_word(bytes);
  return true;
}

// How the reading of one record ended.
enum class Framing { whole, missing, oversized, short_items, cut, trailer_differs };

// One length-framed record, its items decoded in order from little-endian bytes.
// Only the bytes asked for are kept; the rest of a longer record is skipped.
class Record {
 public:
  // size is the number of bytes the caller will decode. It is compared with the leading marker
  // before the buffer is resized or filled, and the items may be decoded only after whole is
  // returned.
  Framing read(std::istream& in, std::size_t size) {
    if (!read_marker(in, length_)) return Framing::missing;
    if (length_ > 0x7fffffffu) return Framing::oversized;
    if (length_ < size) return Framing::short_items;
    bytes_.resize(size);
    next_ = 0;
    if (!in.read(reinterpret_cast<char*>(bytes_.data()), static_cast<std::streamsize>(size)))
      return Framing::cut;
    // A record of 200 bytes read for 168 skips 32. Reaching the end of the file inside the skip
    // shows in gcount, not in a failed stream, hence the comparison; a rest of 0 passes it with a
    // gcount of 0.
    const auto rest = static_cast<std::streamsize>(length_ - size);
    std::uint32_t trailer = 0;
    if (in.ignore(rest).gcount() != rest || !read_marker(in, trailer)) return Framing::cut;
    return trailer == length_ ? Framing::whole : Framing::trailer_differs;
  }

  // The length the record's leading marker gives.
  std::uint32_t length() const { return length_; }

  std::int32_t integer() { return static_cast<std::int32_t>(word()); }
  float real() { return std::bit_cast<float>(word()); }
  bool logical() { return (word() & 1u) != 0; }

  // A blank-padded text, without its trailing blanks.
  std::string text(std::size_t length) {
    // No bounds are checked here or in word: the lengths decoded from one record must add up to no
    // more than the size given to read.
    std::string t(reinterpret_cast<const char*>(bytes_.data() + next_), length);
    next_ += length;
    // For an all-blank text find_last_not_of gives npos, and npos + 1 wraps to 0, so the whole
    // text is erased.
    t.erase(t.find_last_not_of(' ') + 1);
    return t;
  }

 private:
  std::uint32_t word() {
    const std::uint32_t w = little_endian_word(bytes_.data() + next_);
    next_ += 4;
    return w;
  }

  // The items of the current record; next_ is the offset of the one to decode next and goes back
  // to 0 with each record whose length is accepted.
  std::vector<unsigned char> bytes_;
  std::size_t next_ = 0;
  std::uint32_t length_ = 0;
};

// A negative count is an empty list; a count beyond the record's lists refuses the file.
bool count_fits(int count, int limit) { return count <= limit; }

// Clamped before the conversion, as a count of -1 would otherwise become a huge unsigned size.
std::size_t list_size(int count) { return static_cast<std::size_t>(std::max(count, 0)); }

// Completes the sentence that Group_Reader::next begins. The missing case quotes no length,
// because without a leading marker rec still has the length of an earlier record.
std::string framing_failure(Framing framing, const Record& rec, std::size_t size) {
  switch (framing) {
    case Framing::missing: return "missing: the file ends before it";
    case Framing::oversized: return fmt::format("framed with the length {}, beyond any record", rec.length());
    case Framing::short_items: return fmt::format("{} bytes long, shorter than its {} bytes of items", rec.length(), size);
    case Framing::cut: return fmt::format("cut: the file ends inside its {} bytes", rec.length());
    case Framing::trailer_differs: return "closed by a length marker that differs from its leading one";
    case Framing::whole: break;
  }
  return {};
}

// Reads the records of one group in order; the first that fails raises err_symm
// with a message naming it (records and indices counted from 1).
class Group_Reader {
 public:
  explicit Group_Reader(std::istream& in) : in_(in) {}

  // The next record, with at least size bytes of items, becomes rec.
  bool next(std::size_t size, const std::string& name) {
    const Framing framing = rec.read(in_, size);
    if (framing == Framing::whole) return true;
    set_err_symm(" => Binary space-group file: the " + name + " record is " + framing_failure(framing, rec, size));
    return false;
  }

  // A count of the current record, kept only when it fits its list of limit entries.
  bool fits(const std::string& name, const char* what, int value, int limit, int& count) {
    // On refusal count is left untouched, so a field of a freshly reset group stays 0 and does not
    // claim entries that its list lacks.
    if (count_fits(value, limit)) {
      count = value;
      return true;
    }
    set_err_symm(fmt::format(" => Binary space-group file: the {} record holds {} {}, beyond the {} a group can hold",
                             name, what, value, limit));
    return false;
  }

  // The next record holds a single count.
  bool count(const std::string& name, const char* what, int limit, int& count) {
    // The order of the && matters: the integer is decoded only once the record is known to be
    // whole.
    return next(count_bytes, name) && fits(name, what, rec.integer(), limit, count);
  }

  // Public because the read_ functions decode their items straight from it; each call of next
  // replaces its contents, so they must be taken out before the next call.
  Record rec;

 private:
  std::istream& in_;
};

Vec3<float> read_vector(Record& rec) {
  Vec3<float> v{};
  for (float& c : v) c = rec.real();
  return v;
}

// Each decoding call moves on through the record, so these statements must stay in the order of
// the stored items, with widths adding up to heading_bytes.
bool read_heading(Space_Group_Type& g, Group_Reader& file) {
  if (!file.next(heading_bytes, "header")) return false;
  Record& rec = file.rec;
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
  // Checked before it is stored, since read_lattice sizes both its list and its record by this
  // count.
  return file.fits("header", "Num_Centring", rec.integer(), max_centring_vectors, g.Num_Centring);
}

bool read_lattice(Space_Group_Type& g, Group_Reader& file) {
  const std::size_t num_centring = list_size(g.Num_Centring);
  // Sized ahead of the read, so that the list matches Num_Centring even when the lattice record
  // fails.
  g.Centring_Vectors.resize(num_centring);
  // With 2 centring vectors the record must hold at least 12 * 2 + 159 = 183 bytes.
  if (!file.next(vector_bytes * num_centring + lattice_bytes_without_vectors, "lattice")) return false;
  Record& rec = file.rec;
  for (Vec3<float>& v : g.Centring_Vectors) v = read_vector(rec);
  g.Bravais_Lattice = rec.text(51);
  g.Centrosymmetry = rec.text(80);
  g.Centric_Code = rec.integer();
  g.Centre_At = read_vector(rec);
  g.Reduced_Ops = rec.integer();
  // Kept in a local until Num_Generators behind it has been decoded; the limit is tested last, so
  // a refused multiplicity still leaves the other lattice fields filled.
  const int multiplicity = rec.integer();
  g.Num_Generators = rec.integer();
  return file.fits("lattice", "Multiplicity", multiplicity, max_operators, g.Multiplicity);
}

bool read_operators(Space_Group_Type& g, Group_Reader& file) {
  const std::size_t multiplicity = list_size(g.Multiplicity);
  // Both lists get their full length first; after a failure at operator i the entries from i on
  // keep their default values.
  g.Operators.resize(multiplicity);
  g.Operator_Texts.resize(multiplicity);
  for (std::size_t i = 0; i < multiplicity; ++i) {
    if (!file.next(operator_bytes, fmt::format("operator {} of {}", i + 1, multiplicity))) return false;
    Sym_Oper_Type& op = g.Operators[i];
    // The column runs in the outer loop, so the second integer of the record is Rotation(1, 0),
    // not Rotation(0, 1).
    for (int column = 0; column < 3; ++column)
      for (int row = 0; row < 3; ++row) op.Rotation(row, column) = file.rec.integer();
    op.Translation = read_vector(file.rec);
    g.Operator_Texts[i] = file.rec.text(50);
  }
  return true;
}

bool read_asym_unit(Space_Group_Type& g, Group_Reader& file) {
  if (!file.next(asym_unit_bytes, "asymmetric unit")) return false;
  for (int bound = 0; bound < 2; ++bound)
    for (int axis = 0; axis < 3; ++axis) g.Asym_Unit(axis, bound) = file.rec.real();
  return true;
}

// The file leaves out the multiplicity; it is set once the whole orbit is read,
// so that a position cut short keeps multiplicity 0.
bool read_site(Wyckoff_Site_Type& site, int num_centring, Group_Reader& file, const std::string& name) {
  if (!file.count(name + " orbit count", "Num_Orbit", max_orbit_points, site.Num_Orbit)) return false;
  site.Orbit.resize(list_size(site.Num_Orbit));
  if (!file.next(orbit_text_bytes, name + " representative")) return false;
  site.Representative = file.rec.text(orbit_text_bytes);
  for (std::size_t j = 0; j < site.Orbit.size(); ++j) {
    if (!file.next(orbit_text_bytes, fmt::format("{} orbit point {} of {}", name, j + 1, site.Orbit.size())))
      return false;
    site.Orbit[j] = file.rec.text(orbit_text_bytes);
  }
  // With 2 centring vectors and 4 orbit points this is 2 * 4 = 8. A negative count of either kind
  // gives 0.
  site.Multiplicity = static_cast<int>(list_size(num_centring) * site.Orbit.size());
  return true;
}

bool read_wyckoff(Space_Group_Type& g, Group_Reader& file) {
  Wyckoff_List_Type& wyckoff = g.Wyckoff;
  if (!file.count("Wyckoff count", "Num_Positions", max_wyckoff_positions, wyckoff.Num_Positions)) return false;
  // The count was held to max_wyckoff_positions, the length of the Positions array, so the index
  // stays in range; a negative count runs no pass.
  for (int i = 0; i < wyckoff.Num_Positions; ++i) {
    const std::string name = fmt::format("Wyckoff position {} of {}", i + 1, wyckoff.Num_Positions);
    if (!read_site(wyckoff.Positions[static_cast<std::size_t>(i)], g.Num_Centring, file, name)) return false;
  }
  return true;
}

// One length-framed record, its items encoded in order as little-endian bytes.
class Record_Writer {
 public:
  // Items go into the record in call order, and each call returns the writer so that calls can be
  // chained. The cast keeps the bit pattern: -1 becomes four bytes of FF.
  Record_Writer& integer(std::int32_t v) { return word(static_cast<std::uint32_t>(v)); }
  Record_Writer& real(float v) { return word(std::bit_cast<std::uint32_t>(v)); }
  // True is -1, whose lowest bit is set, which is the bit Record::logical tests.
  Record_Writer& logical(bool v) { return integer(v ? -1 : 0); }
  Record_Writer& vector(const Vec3<float>& v) {
    for (float c : v) real(c);
    return *this;
  }
  // Blank-padded or cut to its width.
  Record_Writer& text(const std::string& t, std::size_t width) {
    // At width 20 the text "P 1" gives 3 characters and 17 blanks, while a text of 25 characters
    // loses its last 5 and gets no padding. The fixed widths are what lets the reader do without
    // text lengths.
    bytes_.append(t, 0, width);
    bytes_.append(width - std::min(width, t.size()), ' ');
    return *this;
  }

  // Writes the framed record and starts the next one.
  void write(std::ostream& out) {
    char marker[4];
    // Taken from the bytes collected, so both markers agree with the data whatever was put in.
    // Clearing the buffer at the end lets one writer serve for record after record.
    const auto length = static_cast<std::uint32_t>(bytes_.size());
    for (int k = 0; k < 4; ++k) marker[k] = static_cast<char>((length >> (8 * k)) & 0xffu);
    out.write(marker, 4);
    out.write(bytes_.data(), static_cast<std::streamsize>(bytes_.size()));
    out.write(marker, 4);
    bytes_.clear();
  }

 private:
  Record_Writer& word(std::uint32_t w) {
    for (int k = 0; k < 4; ++k) bytes_.push_back(static_cast<char>((w >> (8 * k)) & 0xffu));
    return *this;
  }

  std::string bytes_;
};

// A list holds what its count says, and the count is one the reader accepts.
bool list_fits(int count, std::size_t held, int limit) {
  // Entries beyond the count are accepted and simply not written; a negative count needs none.
  return count_fits(count, limit) && held >= list_size(count);
}

bool writable(const Space_Group_Type& g) {
  // Num_Positions has to pass here before the loop below, which uses it to index the fixed array
  // of positions.
  if (!list_fits(g.Num_Centring, g.Centring_Vectors.size(), max_centring_vectors) ||
      !list_fits(g.Multiplicity, g.Operators.size(), max_operators) ||
      !list_fits(g.Multiplicity, g.Operator_Texts.size(), max_operators) ||
      !count_fits(g.Wyckoff.Num_Positions, max_wyckoff_positions))
    return false;
  for (std::size_t i = 0; i < list_size(g.Wyckoff.Num_Positions); ++i) {
    const Wyckoff_Site_Type& site = g.Wyckoff.Positions[i];
    if (!list_fits(site.Num_Orbit, site.Orbit.size(), max_orbit_points)) return false;
  }
  return true;
}

// The counterpart of read_heading: same items, widths and order, 168 bytes in all.
void write_heading(const Space_Group_Type& g, std::ostream& out, Record_Writer& rec) {
  rec.integer(g.Number).text(g.HM_Symbol, 20).text(g.Hall_Symbol, 16).text(g.Crystal_System, 12);
  rec.text(g.Laue_Class, 5).text(g.Point_Group, 5).text(g.Table_Setting, 5).text(g.Setting_Type, 90);
  rec.logical(g.Hexagonal).text(g.Lattice_Letter, 1).text(g.Lattice_Symbol, 2).integer(g.Num_Centring);
  rec.write(out);
}

void write_lattice(const Space_Group_Type& g, std::ostream& out, Record_Writer& rec) {
  // Indexing by the count relies on writable having found the list long enough; the same holds for
  // the operators and orbit points below.
  for (std::size_t i = 0; i < list_size(g.Num_Centring); ++i) rec.vector(g.Centring_Vectors[i]);
  rec.text(g.Bravais_Lattice, 51).text(g.Centrosymmetry, 80).integer(g.Centric_Code);
  rec.vector(g.Centre_At).integer(g.Reduced_Ops).integer(g.Multiplicity).integer(g.Num_Generators);
  rec.write(out);
}

void write_operators(const Space_Group_Type& g, std::ostream& out, Record_Writer& rec) {
  for (std::size_t i = 0; i < list_size(g.Multiplicity); ++i) {
    const Sym_Oper_Type& op = g.Operators[i];
    for (int column = 0; column < 3; ++column)
      for (int row = 0; row < 3; ++row) rec.integer(op.Rotation(row, column));
    rec.vector(op.Translation).text(g.Operator_Texts[i], 50);
    rec.write(out);
  }
}

void write_asym_unit(const Space_Group_Type& g, std::ostream& out, Record_Writer& rec) {
  for (int bound = 0; bound < 2; ++bound)
    for (int axis = 0; axis < 3; ++axis) rec.real(g.Asym_Unit(axis, bound));
  rec.write(out);
}

void write_wyckoff(const Wyckoff_List_Type& wyckoff, std::ostream& out, Record_Writer& rec) {
  // Num_Positions and each Num_Orbit go out as records of their own, because the reader needs them
  // to know how many records follow.
  rec.integer(wyckoff.Num_Positions).write(out);
  for (std::size_t i = 0; i < list_size(wyckoff.Num_Positions); ++i) {
    const Wyckoff_Site_Type& site = wyckoff.Positions[i];
    rec.integer(site.Num_Orbit).write(out);
    rec.text(site.Representative, orbit_text_bytes).write(out);
    for (std::size_t j = 0; j < list_size(site.Num_Orbit); ++j)
      rec.text(site.Orbit[j], orbit_text_bytes).write(out);
  }
}

// Every field but the operators, tables copied as they are.
void copy_ns_fields(const NS_Space_Group_Type& source, Space_Group_Type& target) {
  // Operators are left to the caller, as their real rotations need rounding through
  // rounded_operator.
  target.Number = source.Number;
  target.HM_Symbol = source.HM_Symbol;
  target.Hall_Symbol = source.Hall_Symbol;
  target.Gen_Hall_Symbol = source.Gen_Hall_Symbol;
  target.Crystal_System = source.Crystal_System;
  target.Laue_Class = source.Laue_Class;
  target.Point_Group = source.Point_Group;
  target.Table_Setting = source.Table_Setting;
  target.Setting_Type = source.Setting_Type;
  target.Lattice_Letter = source.Lattice_Letter;
  target.Lattice_Symbol = source.Lattice_Symbol;
  target.Num_Centring = source.Num_Centring;
  target.Centring_Vectors = source.Centring_Vectors;
  target.Bravais_Lattice = source.Bravais_Lattice;
  target.Centrosymmetry = source.Centrosymmetry;
  target.Centric_Code = source.Centric_Code;
  target.Centre_At = source.Centre_At;
  target.Reduced_Ops = source.Reduced_Ops;
  target.Multiplicity = source.Multiplicity;
  target.Num_Generators = source.Num_Generators;
  target.Operator_Texts = source.Operator_Texts;
}

// Farther than this from an integer, a rotation element is not taken as integral.
constexpr float integral_tolerance = 1e-3f;

// Rounds the rotation (halves away from zero); false when an element is not integral.
bool rounded_operator(const NS_Sym_Oper_Type& source, Sym_Oper_Type& target) {
  bool integral = true;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      // An element of 0.9995 is 0.0005 from 1 and becomes 1; 0.5 rounds to 1 but lies 0.5 away, so
      // the operator is reported as not integral. The loops still run to the end and fill target.
      const float element = source.Rotation(i, j);
      const float nearest = std::round(element);
      integral &= std::fabs(element - nearest) <= integral_tolerance;
      target.Rotation(i, j) = static_cast<int>(nearest);
    }
  target.Translation = source.Translation;
  return integral;
}

}  // namespace

void read_bin_spacegroup(Space_Group_Type& sp_group, std::istream& lun, bool& ok) {
  sp_group = Space_Group_Type{};
  init_err_symm();
  Group_Reader file(lun);
  // The && chain stops at the first reader that fails, so later records are not touched and the
  // stream is left where the failure was met.
  ok = read_heading(sp_group, file) && read_lattice(sp_group, file) && read_operators(sp_group, file) &&
       read_asym_unit(sp_group, file) && read_wyckoff(sp_group, file);
}

void write_bin_spacegroup(const Space_Group_Type& sp_group, std::ostream& lun) {
  init_err_symm();
  // Tested before the first byte goes out, so a refused group leaves the stream as it was.
  if (!writable(sp_group)) {
    set_err_symm(" => The space group cannot be written: a count is beyond its list or the file's limits");
    return;
  }
  Record_Writer rec;
  write_heading(sp_group, lun, rec);
  write_lattice(sp_group, lun, rec);
  write_operators(sp_group, lun, rec);
  write_asym_unit(sp_group, lun, rec);
  write_wyckoff(sp_group.Wyckoff, lun, rec);
}

void copy_ns_spg_to_spg(const NS_Space_Group_Type& source, Space_Group_Type& target) {
  target = Space_Group_Type{};
  init_err_symm();
  // Built apart from target, which is already reset, so that a refusal halfway through the
  // operators leaves no partly filled group behind.
  Space_Group_Type copy;
  copy_ns_fields(source, copy);
  copy.Operators.resize(list_size(source.Multiplicity));
  // Bounds the loop by both lists: operators beyond the multiplicity are ignored, and missing ones
  // are not read.
  const std::size_t held = std::min(copy.Operators.size(), source.Operators.size());
  for (std::size_t i = 0; i < held; ++i) {
    if (rounded_operator(source.Operators[i], copy.Operators[i])) continue;
    // A rounded rotation would be no symmetry of the group: nothing is copied.
    set_err_symm(" => Operator " + std::to_string(i + 1) + " (" +
                 get_symsymbr(source.Operators[i].Rotation, source.Operators[i].Translation) +
                 ") of the real-rotation space group has no integral rotation");
    return;
  }
  // A shortage raises the error but keeps the copy: with a multiplicity of 8 and 6 operators held,
  // the last 2 stay at their default zero rotation and translation.
  target = std::move(copy);
  if (held < target.Operators.size())
    set_err_symm(" => The real-rotation space group holds fewer operators than its multiplicity");
}

}  // namespace zorb_crystallographic_symmetry
