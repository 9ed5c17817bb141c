/*
 * Finds a rotation, or its negative, in the fixed table of proper rotations and turns the signed
 * entry into a row of the label tables. The searches go through searchop, which clears err_symm on
 * entry and raises it when nothing matches. Since hexa selects both the search range and the label
 * table, it must not change between the two steps.
 */
#include "orbilab/symmetry/operator_labels.hpp"

#include <string_view>

#include "orbilab/tables/symmetry_tables.hpp"

namespace zorb_crystallographic_symmetry {

namespace {

namespace tables = zorb_symmetry_tables;

constexpr int symbol_width = 14;

bool equals_entry(const Mat3<int>& rot, int entry, int sign) {
  const tables::Mat3i& m = tables::mod6[static_cast<std::size_t>(entry - 1)];
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      if (rot(i, j) != sign * m[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)]) return false;
  return true;
}

std::string not_found_message(int first, int last) {
  std::string message = " Try to re-write your S.O. using a rotational part identical to a S.O. of the space group ";
  if (first == first_cubic_entry && last == last_cubic_entry) return message + "P m -3 m";
  if (first == first_hexagonal_entry && last == last_hexagonal_entry) return message + "P 6/m m m";
  return message + "P m -3 m or P 6/m m m";
}

std::string_view symbol_at(int row) {
  return hexa ? tables::intsymd6h[static_cast<std::size_t>(row)] : tables::intsymoh[static_cast<std::size_t>(row)];
}

std::string_view kovalev_at(int row) {
  return hexa ? tables::kov_d6h[static_cast<std::size_t>(row)] : tables::kov_oh[static_cast<std::size_t>(row)];
}

}  // namespace

int operation_number(const Mat3<int>& rot) {
  int entry = 0;
  if (hexa) {
    searchop(rot, first_hexagonal_entry, last_hexagonal_entry, entry);
    if (entry == 0) return 0;
    // Entries 25 to 36 become 1 to 12, and -25 to -36 become 13 to 24.
    return entry > 0 ? entry - 24 : -entry - 12;
  }
  searchop(rot, first_cubic_entry, last_cubic_entry, entry);
  if (entry == 0) return 0;
  return entry > 0 ? entry : 24 - entry;
}

void searchop(const Mat3<int>& rot, int first, int last, int& entry) {
  init_err_symm();
  // The error state is already cleared here, so an empty range with a non-zero entry returns
  // without an error.
  if (last < first && entry != 0) return;
  // Entries outside the table are never compared.
  const int low = first < 1 ? 1 : first;
  const int high = last > last_hexagonal_entry ? last_hexagonal_entry : last;
  for (const int sign : {1, -1}) {
    for (int e = low; e <= high; ++e) {
      if (!equals_entry(rot, e, sign)) continue;
      entry = sign * e;
      return;
    }
  }
  entry = 0;
  set_err_symm(not_found_message(first, last));
}

std::string get_symel(const Mat3<int>& rot) {
  // Not found is operation 0, hence row -1, which must be caught before the table is indexed.
  const int row = operation_number(rot) - 1;
  if (row < 0) return {};
  return std::string(symbol_at(row));
}

std::string get_symkov(const Mat3<int>& rot) {
  const int row = operation_number(rot) - 1;
  if (row < 0) return {};
  std::string text(symbol_at(row));
  text.resize(symbol_width, ' ');
  return text + " -> " + std::string(kovalev_at(row));
}

// With cubic axes a rotation found only among the hexagonal entries has no
// label: its row would describe another operation.
std::string decodmatmag(const Mat3<int>& rot) {
  int entry = 0;
  // Cubic entries come first in the range, so a rotation held in both parts takes its cubic row
  // even while hexa is set.
  searchop(rot, first_cubic_entry, last_hexagonal_entry, entry);
  if (entry == 0) return {};
  const int a = entry > 0 ? entry : -entry;
  if (a > last_cubic_entry && !hexa) {
    // The search itself succeeded and left err_symm clear, so the refusal has to be raised here.
    set_err_symm(not_found_message(first_cubic_entry, last_cubic_entry));
    return {};
  }
  // Four blocks follow one another: entry 24 gives row 24, -24 gives 48, 25 gives 49 and -36 gives
  // 72.
  const int row = a <= last_cubic_entry ? (entry > 0 ? a : 24 + a) : (entry > 0 ? 24 + a : 36 + a);
  return std::string(tables::magmat[static_cast<std::size_t>(row - 1)]);
}

}  // namespace zorb_crystallographic_symmetry
