/*
 * Turns the Hermann-Mauguin symbol into a list of short parts, then goes once through the
 * operators of the group and gives each one to the first free part found in its element word. The
 * parts come from text alone, while the element words are worked out from the matrix and
 * translation of each operator. The two meet in a plain substring search, so both sides must use
 * the same spelling.
 */
#include "orbilab/symmetry/symbol_generators.hpp"

#include <algorithm>
#include <array>
#include <string_view>

#include "orbilab/mathematics/text_words.hpp"
#include "orbilab/symmetry/operator_text.hpp"
#include "orbilab/symmetry/symmetry_elements.hpp"

namespace zorb_crystallographic_symmetry {

namespace {

constexpr std::size_t part_width = 6;
constexpr int symbol_words = 3;

struct Screw_Subscript {
  std::string_view screw;
  std::string_view rotation;
};
constexpr std::array<Screw_Subscript, 11> screw_subscripts{{{"21", "2"},
                                                            {"31", "3"},
                                                            {"32", "3"},
                                                            {"41", "4"},
                                                            {"42", "4"},
                                                            {"43", "4"},
                                                            {"61", "6"},
                                                            {"62", "6"},
                                                            {"63", "6"},
                                                            {"64", "6"},
                                                            {"65", "6"}}};

std::string_view first_word(std::string_view text) { return text.substr(0, text.find(' ')); }

std::string_view after_first_word(std::string_view text) {
  // Leading blanks of the remainder are removed, so several blanks between two directions count as
  // one separator.
  const std::size_t blank = text.find(' ');
  return blank == std::string_view::npos ? std::string_view{}
                                         : zorb_string_utilities::without_leading_blanks(text.substr(blank + 1));
}

// A part as it is matched: "1" parts and empty ones ask for no generator,
// screw subscripts are dropped ("41" is served by any four-fold operator).
void add_part(std::string_view part, std::vector<std::string>& parts) {
  part = part.substr(0, part_width);
  // An empty part would be found in every element word and would take the first operator, so it
  // must not enter the list. The test looks at the first character only, so "-1" stays a part and
  // is served by a centre of symmetry.
  if (part.empty() || part[0] == '1') return;
  for (const Screw_Subscript& s : screw_subscripts)
    if (part == s.screw) part = s.rotation;
  parts.emplace_back(part);
}

// The directions of the symbol without the lattice letter and any ":" suffix,
// each split at its "/" ("21/c" gives "21" and "c").
std::vector<std::string> symbol_parts(std::string_view hm_symbol) {
  std::string_view rest = hm_symbol.empty() ? hm_symbol : hm_symbol.substr(1);
  // The suffix goes before the split into words, since it may touch the last direction: "R -3 c:H"
  // gives "-3" and "c".
  rest = rest.substr(0, rest.find(':'));
  rest = zorb_string_utilities::without_leading_blanks(rest);
  std::vector<std::string> parts;
  for (int w = 0; w < symbol_words && !rest.empty(); ++w) {
    const std::string_view word = first_word(rest).substr(0, part_width);
    const std::size_t slash = word.find('/');
    add_part(word.substr(0, slash), parts);
    if (slash != std::string_view::npos) add_part(word.substr(slash + 1), parts);
    rest = after_first_word(rest);
  }
  return parts;
}

// The first word of the symmetry-element symbol of an operator ("2", "3+", "-4-", "c").
std::string element_word(std::string_view operator_text) {
  Mat3<int> rot{};
  Vec3<float> tr{};
  read_xsym(operator_text, 0, rot, &tr);
  const std::string symbol = symmetry_symbol_str(rot, tr);
  return std::string(first_word(symbol).substr(0, part_width));
}

}  // namespace

void get_generators_from_spgsymbol(const Space_Group_Type& spacegroup, std::vector<std::string>& gen_texts,
                                   std::vector<int>& op_index, int& num_gen) {
  const std::vector<std::string> parts = symbol_parts(spacegroup.HM_Symbol);
  num_gen = static_cast<int>(parts.size());
  op_index.assign(parts.size(), -1);
  gen_texts.assign(parts.size(), std::string());
  if (parts.empty()) return;

  const int held = std::min(spacegroup.Multiplicity, static_cast<int>(spacegroup.Operator_Texts.size()));
  int served = 0;
  // Starts at 1 to pass over the identity, and stops as soon as all parts are served.
  for (int i = 1; i < held && served < num_gen; ++i) {
    const std::string word = element_word(spacegroup.Operator_Texts[static_cast<std::size_t>(i)]);
    for (std::size_t j = 0; j < parts.size(); ++j) {
      // The search accepts longer words, so "4" is found in "4+" and also in "-4-", whichever
      // operator comes first. For "P 21/c" the parts are "2" and "c"; if operators 1 to 3 have the
      // words "2", "-1" and "c", op_index becomes 1, 3.
      if (op_index[j] >= 0 || word.find(parts[j]) == std::string::npos) continue;
      op_index[j] = i;
      gen_texts[j] = spacegroup.Operator_Texts[static_cast<std::size_t>(i)];
      ++served;
      // One operator serves one part, so a symbol with equal parts, as in "P 2 2 2", gets
      // different operators for them.
      break;
    }
  }
}

}  // namespace zorb_crystallographic_symmetry
