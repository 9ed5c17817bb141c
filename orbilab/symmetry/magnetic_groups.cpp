/*
 * Resets a magnetic group record, reads a moment operator text into an integer matrix and a phase,
 * and writes an operator pair back as text. Reading finds the last comma first, takes the phase
 * behind it, then walks the components in front of it, each step returning where the next one
 * starts. Writing turns both matrices into x, y, z triplets, renames the letters of the second,
 * and derives the time-reversal sign by comparing the matrices. Reading errors go through
 * err_symm, so a caller tests that before using the results.
 */
#include "orbilab/symmetry/magnetic_groups.hpp"

#include <charconv>
#include <optional>

#include "orbilab/mathematics/text_words.hpp"
#include "orbilab/mathematics/three_vectors.hpp"
#include "orbilab/symmetry/operator_text.hpp"

namespace zorb_crystallographic_symmetry {

// Mag_Point_Group and Crystal_System keep their contents too. Assigning a default-constructed
// record instead brings back every initial value.
void init_magnetic_space_group_type(Magnetic_Space_Group_Type& mag_group) {
  Magnetic_Space_Group_Type& g = mag_group;
  for (std::string* text : {&g.BNS_Number, &g.OG_Number, &g.BNS_Symbol, &g.OG_Symbol,
                            &g.Unified_Symbol, &g.Parent_Symbol, &g.Trans_To_Parent,
                            &g.Trans_From_Parent, &g.Trans_To_Standard, &g.Trans_From_Standard,
                            &g.Laue_Class})
    text->clear();
  g.Shubnikov_Number = 0;
  g.Mag_Type = 0;
  g.Parent_Number = 0;
  g.Multiplicity = 0;
  g.Setting_Flag = false;
  g.Moment_Notation = true;
}

namespace {

// The first blank-delimited word of text as a real, a leading "+" allowed;
// nothing when there is no word or it is not wholly a number.
std::optional<float> first_real(std::string_view text) {
  const auto begin = text.find_first_not_of(' ');
  if (begin == std::string_view::npos) return std::nullopt;
  std::string_view word = text.substr(begin, text.find(' ', begin) - begin);
  // std::from_chars takes no leading "+", so it is removed here. In "+-1" it stays, so that the
  // double sign is refused instead of being read as -1.
  if (word.size() > 1 && word.front() == '+' && word[1] != '-') word.remove_prefix(1);
  float value = 0.0f;
  const auto [end, status] = std::from_chars(word.data(), word.data() + word.size(), value);
  // The end test refuses a word with trailing characters: "1/2" stops after the 1 and gives
  // nothing.
  if (status != std::errc{} || end != word.data() + word.size()) return std::nullopt;
  return value;
}

int moment_column(char letter) {
  switch (letter) {
    case 'u': return 0;
    case 'v': return 1;
    case 'w': return 2;
    default: return -1;
  }
}

void blank_field(std::string_view mag_text) {
  set_err_symm(" Blank operator field " + std::string(mag_text));
}

// Reads one component of the moment operator into row `row`, scanning text
// from `begin` up to (not including) `end`. Returns the begin of the next
// component, or nothing after raising err_symm.
std::optional<std::size_t> read_moment_component(std::string_view text, std::size_t begin,
                                                 std::size_t end, int row, Mat3<int>& matrix,
                                                 std::string_view mag_text) {
  int sign = 1;
  bool read = false;
  // This stays at begin when no separator comes before end. That is normal for the last component,
  // whose closing comma is end itself.
  std::size_t next = begin;
  for (std::size_t k = begin; k < end; ++k) {
    const char c = text[k];
    if (c == ' ') continue;
    if (c == ',' || c == '*') {
      next = k + 1;
      break;
    }
    if (const int column = moment_column(c); column >= 0) {
      // A sign holds for one letter: "-u+v" gives -1 in column 0 and +1 in column 1. Entries are
      // therefore -1, 0 or 1, and a digit such as in "2u" ends in the invalid character branch.
      matrix(row, column) = sign;
      sign = 1;
    } else if (c == '+' || c == '-') {
      sign = c == '+' ? 1 : -1;
    } else {
      set_err_symm(" Invalid character... " + std::string(1, c) + " in Sym. Op.");
      return std::nullopt;
    }
    read = true;
  }
  if (!read) {
    blank_field(mag_text);
    return std::nullopt;
  }
  return next;
}

bool starts_with_keyword(std::string_view text) {
  return text.starts_with("msym") || text.starts_with("dsym");
}

}  // namespace

void read_msymm(std::string_view mag_text, Mat3<int>& mag_matrix, float& mag_phase,
                bool reject_singular) {
  init_err_symm();
  // Positions are taken in the left-justified lower-case copy throughout, so
  // leading blanks shift nothing.
  std::string text = zorb_string_utilities::l_case(mag_text);
  text.erase(0, text.find_first_not_of(' '));
  const std::size_t last_comma = text.rfind(',');
  const std::optional<float> phase =
      last_comma == std::string::npos ? std::nullopt
                                      : first_real(std::string_view(text).substr(last_comma + 1));
  // The phase is set before the components are checked, so a refused text can leave a phase and a
  // partly filled matrix behind.
  mag_phase = phase.value_or(0.0f);
  mag_matrix = {};

  // Five skips the four keyword letters and the one character that follows them.
  const std::size_t begin = starts_with_keyword(text) ? 5 : 0;
  if (last_comma == std::string::npos || last_comma <= begin) {
    blank_field(mag_text);
    return;
  }
  std::size_t next = begin;
  for (int row = 0; row < 3; ++row) {
    // A separator directly before the last comma leaves no text for this row: in "u,v,,1" the
    // second component ends at position 4, which is the last comma.
    if (next >= last_comma) {
      blank_field(mag_text);
      return;
    }
    const auto after = read_moment_component(text, next, last_comma, row, mag_matrix, mag_text);
    if (!after) return;
    next = *after;
  }
  // Without a number after the last comma the components would have been read
  // from the wrong fields ("u,v,w" reads v twice): refuse it.
  if (!phase) {
    set_err_symm(" Missing or non-numeric time-reversal phase in " + std::string(mag_text));
    return;
  }
  // "u,u,w,1" has two equal rows and so a zero determinant. It is accepted unless the caller asks
  // for this test.
  if (reject_singular && zorb_math_3d::determ_a_i(mag_matrix) == 0)
    set_err_symm(" The above operator is wrong " + std::string(mag_text));
}

// Characters other than x, y, z and blanks pass unchanged, so signs and commas survive: "-y,x,z"
// becomes "-my,mx,mz" or "-v,u,w".
std::string get_magmatsymb(std::string_view xyz_text, bool moment_letters) {
  static constexpr const char* moment_names[3] = {"mx", "my", "mz"};
  static constexpr char moment_components[3] = {'u', 'v', 'w'};
  std::string result;
  for (const char c : xyz_text) {
    if (c == ' ') continue;
    if (c >= 'x' && c <= 'z') {
      const int k = c - 'x';
      if (moment_letters)
        result += moment_names[k];
      else
        result += moment_components[k];
    } else {
      result += c;
    }
  }
  return result;
}

namespace {

// An empty component (a zero row) shows as "0": ",y,z" -> "0,y,z".
std::string fill_empty_components(std::string text) {
  // For an all-blank text the search gives npos, npos + 1 wraps to 0 and the whole text is erased.
  // The next line then inserts a "0", so back() has a character to look at.
  text.erase(text.find_last_not_of(' ') + 1);
  if (text.empty() || text.front() == ',') text.insert(text.begin(), '0');
  if (text.back() == ',') text += '0';
  // With both ends filled, only the middle of three components can still be empty, so one search
  // is enough: ",," becomes "0,,", then "0,,0", then "0,0,0".
  if (const auto pair = text.find(",,"); pair != std::string::npos) text.insert(pair + 1, 1, '0');
  return text;
}

// A moment is an axial vector, so its matrix carries the determinant as an extra factor. The
// inversion has determinant -1 and leaves a moment unchanged: the identity as moment matrix is
// time-even there, minus the identity is not. One differing element is enough for false.
bool is_time_even(const Mat3<int>& coord_matrix, const Mat3<int>& moment_matrix) {
  const int d = zorb_math_3d::determ_a_i(coord_matrix);
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      if (moment_matrix(i, j) != d * coord_matrix(i, j)) return false;
  return true;
}

}  // namespace

std::string get_shubnikov_operator_symbol(const Mat3<int>& coord_matrix,
                                          const Mat3<int>& moment_matrix,
                                          const Vec3<float>& tr, bool moment_form,
                                          int* time_inversion) {
  // The coordinate part must hold no blank, because set_texts of the setting change cuts the
  // moment form at its first blank.
  const std::string coords =
      zorb_string_utilities::pack_string(fill_empty_components(get_symsymbi(coord_matrix, tr)));
  const std::string moment_xyz = fill_empty_components(get_symsymbi(moment_matrix, Vec3<float>{}));
  const int sign = is_time_even(coord_matrix, moment_matrix) ? 1 : -1;
  if (time_inversion != nullptr) *time_inversion = sign;
  if (!moment_form) return "(" + coords + ";" + get_magmatsymb(moment_xyz, false) + ")";
  return coords + " " + get_magmatsymb(moment_xyz, true) + " " + (sign > 0 ? "+1" : "-1");
}

}  // namespace zorb_crystallographic_symmetry
