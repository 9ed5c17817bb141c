/*
 * Looks up the generators and the Laue class of a space group and fills or empties the shared
 * symmetry tables. The generator table is filled on the first call of get_generators, which tries
 * its argument as a number and, failing that, as a symbol. Failure is reported through err_symtab,
 * cleared at the start of each call, and a message that stays in place after a later success, so
 * callers test the flag and not the text.
 */
#include "orbilab/tables/symmetry_tables.hpp"

#include <charconv>
#include <optional>

#include "orbilab/mathematics/error_flags.hpp"
#include "orbilab/mathematics/module_state.hpp"
#include "orbilab/mathematics/text_words.hpp"

namespace zorb_symmetry_tables {

// The module state that symmetry_tables.hpp declares, in place before other files' start-up code runs.
constinit Fixed_Rows<Spgr_Info_Type> spgr_info;
constinit bool err_symtab = false;
// A std::string needs construction at run time here, unlike the constinit state around it, so the
// priority places it ahead of ordinary start-up code in other files.
[[gnu::init_priority(orbilab::module_state_priority)]] std::string err_symtab_mess;
constinit std::array<std::string_view, 230> spg_gen{};
constinit bool it_set = false;
constinit Fixed_Rows<System_Equiv_Type> system_equiv;

namespace {

constexpr std::size_t symbol_width = 10;
// An entry holds its symbol in columns 0..9 and its generators from column 11; column 10 is read
// by neither.
constexpr std::size_t generators_start = 11;

// The leading integer of a free-format record: blanks skipped, the item ends
// at a blank, comma, slash or the end; anything else in the item fails.
std::optional<int> leading_integer(std::string_view text) {
  const auto start = text.find_first_not_of(' ');
  if (start == std::string_view::npos) return std::nullopt;
  text.remove_prefix(start);
  const auto item = text.substr(0, text.find_first_of(" ,/"));
  const bool plus = !item.empty() && item.front() == '+';
  const auto digits = item.substr(plus ? 1 : 0);
  // from_chars accepts a minus but no plus, so the plus is removed by hand; without this test
  // "+-5" would read as -5.
  if (digits.empty() || (plus && digits.front() == '-')) return std::nullopt;
  int value = 0;
  const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  // Both a value too large for int and an item with characters left over, such as "4x", give
  // nothing, and get_generators then tries the text as a symbol.
  if (ec != std::errc{} || end != digits.data() + digits.size()) return std::nullopt;
  return value;
}

// substr throws std::out_of_range for an entry shorter than generators_start, so the table must be
// filled first.
std::string_view generators_of(std::string_view entry) {
  return zorb_string_utilities::trimmed(entry.substr(generators_start));
}

std::optional<std::size_t> row_of_symbol(std::string_view symbol) {
  const auto wanted = zorb_string_utilities::u_case(zorb_string_utilities::trimmed(symbol));
  for (std::size_t row = 0; row < spg_gen.size(); ++row) {
    const auto stored = zorb_string_utilities::trimmed(spg_gen[row].substr(0, symbol_width));
    if (zorb_string_utilities::u_case(stored) == wanted) return row;
  }
  return std::nullopt;
}

}  // namespace

void set_spgr_info() {
  spgr_info.fill(spgr_info_entries);
}

void remove_spgr_info() {
  spgr_info.release();
}

void set_it_gen() {
  spg_gen = it_generator_entries;
  it_set = true;
}

void get_generators(std::string_view space_group, std::string& gener) {
  err_symtab = false;
  if (!it_set) set_it_gen();
  bool found = false;
  if (const auto number = leading_integer(space_group)) {
    found = *number >= 1 && *number <= static_cast<int>(spg_gen.size());
    // A number outside 1..230 reads row 0 to keep the index valid and still overwrites gener,
    // whereas an unknown symbol leaves gener as it was.
    gener = generators_of(spg_gen[found ? *number - 1 : 0]);
  } else if (const auto row = row_of_symbol(space_group)) {
    found = true;
    gener = generators_of(spg_gen[*row]);
  }
  if (!found) {
    err_symtab = true;
    err_symtab_mess = orbilab::error_message(" Error in the symbol or number of the space group");
  }
}

std::string_view get_laue_class(int number) {
  struct Range {
    int last;
    std::size_t row;
  };
  // Trigonal numbers 149..167 alternate between -31m and -3m1; they are
  // listed one by one in that stretch.
  static constexpr std::array<Range, 22> ranges{{
      {2, 0},    {15, 1},   {74, 2},   {88, 3},   {142, 4},  {148, 7},  {149, 9},  {150, 8},
      {151, 9},  {152, 8},  {153, 9},  {156, 8},  {157, 9},  {158, 8},  {159, 9},  {161, 8},
      {163, 9},  {167, 8},  {176, 10}, {194, 11}, {206, 12}, {230, 13}}};
  if (number < 1 || number > 230) return laue_class[0];
  // The first range whose last number is not below the argument wins, so the list must stay
  // ascending: 155 passes 153 and stops at 156, giving row 8.
  for (const auto& range : ranges) {
    if (number <= range.last) return laue_class[range.row];
  }
  return laue_class[0];
}

void set_system_equiv() {
  system_equiv.fill(system_equiv_entries);
}

void remove_system_equiv() {
  system_equiv.release();
}

}  // namespace zorb_symmetry_tables
