/*
 * Keeps the current lattice of the module and finds the lattice letter that fits a set of centring
 * vectors. The latsym pair writes the shared lat_ch, inlat, nlat and ltr; lattice_trans reads ltr
 * back for the letter Z, so latsym has to run before such a test, and answers other letters from a
 * fixed table. Naming does not use the current lattice: get_centring_vectors cleans a set, closes
 * it under addition and names it, while the two lattice-type functions match the vectors as given
 * against the table of twelfths.
 */
#include "orbilab/symmetry/lattice_centring.hpp"

#include <algorithm>
#include <cmath>

#include "orbilab/mathematics/integer_arithmetic.hpp"
#include "orbilab/mathematics/tolerances.hpp"
#include "orbilab/tables/symmetry_tables.hpp"

namespace zorb_crystallographic_symmetry {

namespace {

namespace tables = zorb_symmetry_tables;
using zorb_math_general::nint;
using zorb_math_general::zbelongv;

// The F vectors in the order the operator lists receive their centring blocks.
constexpr std::array<Vec3<float>, 3> f_centring{tables::ltr_f[3], tables::ltr_f[2], tables::ltr_f[1]};

// The span refers to constant tables and owns nothing. The position of a row gives its lattice
// code, so reordering rows would change inlat.
struct Conventional_Lattice {
  char letter;
  std::span<const Vec3<float>> vectors;  // after the null vector
};

// Row k is lattice code k + 1 (inlat).
constexpr std::array<Conventional_Lattice, 7> conventional_lattices{{
    {'P', {}},
    {'A', std::span(tables::ltr_a).subspan(1)},
    {'B', std::span(tables::ltr_b).subspan(1)},
    {'C', std::span(tables::ltr_c).subspan(1)},
    {'I', std::span(tables::ltr_i).subspan(1)},
    {'R', std::span(tables::ltr_r).subspan(1)},
    {'F', std::span(f_centring)},
}};
constexpr int z_lattice_code = 8;

char upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

const Conventional_Lattice* find_conventional(char letter) {
  for (const auto& row : conventional_lattices)
    if (row.letter == upper(letter)) return &row;
  return nullptr;
}

char lattice_letter_of(std::string_view symbol) {
  const auto pos = symbol.find_first_not_of(" -");
  return pos == std::string_view::npos ? ' ' : symbol[pos];
}

// Leaves the null vector alone as the lattice. Entries of ltr beyond nlat keep earlier values, so
// readers must stop at nlat.
void reset_current_lattice() {
  nlat = 1;
  ltr[0] = {0.f, 0.f, 0.f};
}

// One letter, possibly followed by blanks; blank when the text is anything else.
char single_letter(std::string_view text) {
  if (text.empty() || text.find_first_not_of(' ', 1) != std::string_view::npos) return ' ';
  return text[0];
}

std::span<const Vec3<float>> current_centring_vectors() {
  const auto count = static_cast<std::size_t>(std::clamp(nlat - 1, 0, max_lattice_vectors - 1));
  return std::span(ltr).subspan(1, count);
}

bool differs_by_integers(const Vec3<float>& c, const Vec3<float>& v) {
  const Vec3<float> d{c[0] - v[0], c[1] - v[1], c[2] - v[2]};
  return zbelongv(d);
}

bool any_differs_by_integers(std::span<const Vec3<float>> centring, const Vec3<float>& vec) {
  return std::any_of(centring.begin(), centring.end(), [&](const Vec3<float>& c) { return differs_by_integers(c, vec); });
}

// Fixed tolerances of the centring-vector cleaning and closure.
constexpr float null_sum = 0.0006f;
// A component above this counts as a 1 that rounding kept from being reduced to 0; without the
// test, near-copies of held vectors would enter the closure.
constexpr float below_one = 0.9994f;

float abs_sum(const Vec3<float>& v) { return std::fabs(v[0]) + std::fabs(v[1]) + std::fabs(v[2]); }

// Compares without reduction modulo 1, so 0.9999 and 0 are far apart here.
bool near(const Vec3<float>& a, const Vec3<float>& b) {
  return std::fabs(a[0] - b[0]) + std::fabs(a[1] - b[1]) + std::fabs(a[2] - b[2]) < null_sum;
}

bool held(std::span<const Vec3<float>> list, const Vec3<float>& v) {
  return std::any_of(list.begin(), list.end(), [&](const Vec3<float>& c) { return near(c, v); });
}

// The first copy stays and later ones become null vectors, which get_centring_vectors erases
// afterwards.
void clear_duplicates(std::span<Vec3<float>> vectors) {
  for (std::size_t k = 0; k + 1 < vectors.size(); ++k) {
    const Vec3<float> v = vectors[k];
    if (v[0] + v[1] + v[2] < null_sum) continue;
    for (std::size_t j = k + 1; j < vectors.size(); ++j)
      if (near(vectors[j], v)) vectors[j] = {0.f, 0.f, 0.f};
  }
}

// The largest nint(1/c) over the components that are not negligible.
int centring_order(const Vec3<float>& v) {
  // The order bounds the multiples tried in the closure: a component of 0.5 gives 2, and (2/3,
  // 1/3, 1/3) gives 3 from its thirds.
  const auto order_of = [](float c) { return std::fabs(c) > null_sum ? nint(1.0 / c) : 0; };
  return std::max({order_of(v[0]), order_of(v[1]), order_of(v[2])});
}

bool acceptable_new_vector(std::span<const Vec3<float>> list, const Vec3<float>& w) {
  if (abs_sum(w) < null_sum) return false;
  if (w[0] > below_one || w[1] > below_one || w[2] > below_one) return false;
  return !held(list, w);
}

constexpr std::size_t max_centring_vectors = max_lattice_vectors - 1;  // ltr also holds the null vector

// Appends to centring every combination p v_i + q v_j (mod 1) not yet held,
// until a pass adds nothing. False when the capacity was reached.
bool close_under_addition(std::vector<Vec3<float>>& centring) {
  // Passes repeat because a new vector can form further sums. From (0, 1/2, 1/2) and (1/2, 0,
  // 1/2), both of order 2, p = q = 1 gives (1/2, 1/2, 1), reduced to (1/2, 1/2, 0). It is added,
  // the second pass finds nothing more, and the set is F.
  for (bool added = true; added && !centring.empty();) {
    added = false;
    const std::size_t n_old = centring.size();
    for (std::size_t i = 0; i < n_old; ++i) {
      // A copy, since push_back below may move the storage and leave a reference dangling.
      const Vec3<float> v1 = centring[i];
      const int r1 = centring_order(v1);
      const std::size_t j_end = centring.size();
      for (std::size_t j = i; j < j_end; ++j) {
        const Vec3<float> v2 = centring[j];
        const int r2 = centring_order(v2);
        for (int p = 0; p <= r1; ++p) {
          for (int q = 0; q <= r2; ++q) {
            const Vec3<float> w = zorb_math_general::modulo_lat(
                Vec3<float>{p * v1[0] + q * v2[0], p * v1[1] + q * v2[1], p * v1[2] + q * v2[2]});
            if (!acceptable_new_vector(centring, w)) continue;
            // Reached after w has proved new, so a set that closes at exactly 191 vectors still
            // counts as complete.
            if (centring.size() == max_centring_vectors) return false;
            centring.push_back(w);
            added = true;
          }
        }
      }
    }
  }
  return true;
}

// Every vector equals one of the references.
bool all_among(std::span<const Vec3<float>> vectors, std::span<const Vec3<float>> references) {
  return std::all_of(vectors.begin(), vectors.end(), [&](const Vec3<float>& v) { return held(references, v); });
}

// A set of centring vectors that is no conventional centring keeps its vectors as lattice Z.
std::string letter_of_closed_set(std::span<const Vec3<float>> vectors) {
  static constexpr std::string_view single_vector_letters = "IABC";
  switch (vectors.size()) {
    case 1:
      for (char letter : single_vector_letters)
        if (near(vectors[0], find_conventional(letter)->vectors[0])) return std::string(1, letter);
      break;
    case 2:
      if (all_among(vectors, find_conventional('R')->vectors)) return "R";
      break;
    case 3:
      if (all_among(vectors, f_centring)) return "F";
      break;
    default:
      break;
  }
  return "Z";
}

// Row of `lattice` equal to the vector in twelfths (no reduction modulo 1), or -1.
int lattice_row(const Vec3<float>& c) {
  // Rounding to twelfths absorbs short decimals: 0.3333 gives 3.9996 and so 4, and 0.6667 gives 8.
  // The vector (1/3, 2/3, 1/3) becomes (4, 8, 4), which has no row.
  const Vec3<int> t{nint(12.0 * c[0]), nint(12.0 * c[1]), nint(12.0 * c[2])};
  const auto it = std::find(lattice.begin(), lattice.end(), t);
  return it == lattice.end() ? -1 : static_cast<int>(it - lattice.begin());
}

// F for two of A, B, C; else the last marked of A, B, C, I, R; else P.
std::string letter_of_marks(const std::array<bool, 5>& marked) {
  // Two marks are enough, as the third vector is the sum of the other two: A + B = (1/2, 1/2, 1),
  // which is C modulo 1.
  if (int(marked[0]) + int(marked[1]) + int(marked[2]) >= 2) return "F";
  static constexpr std::string_view mark_letters = "ABCIR";
  char letter = 'P';
  for (std::size_t k = 0; k < marked.size(); ++k)
    if (marked[k]) letter = mark_letters[k];
  return std::string(1, letter);
}

// Marks the conventional centrings among the vectors; an unknown vector ends
// the search with "Z" when stop_at_unknown, else it is skipped.
std::string conventional_letter(int num_centring, std::span<const Vec3<float>> centring, bool stop_at_unknown) {
  std::array<bool, 5> marked{};
  const auto n = static_cast<std::size_t>(std::clamp<long>(num_centring, 0, static_cast<long>(centring.size())));
  for (const auto& c : centring.first(n)) {
    const int row = lattice_row(c);
    if (row < 0) {
      if (stop_at_unknown) return "Z";
      continue;
    }
    // Rows 4 and 5 are the two R vectors and share mark 4, so one of them is enough for R.
    marked[static_cast<std::size_t>(std::min(row, 4))] = true;
  }
  return letter_of_marks(marked);
}

}  // namespace

void latsym(std::string_view symbol) {
  init_err_symm();
  const char letter = lattice_letter_of(symbol);
  // Done before the letter is judged, so a refused symbol leaves a lattice with the null vector
  // alone.
  reset_current_lattice();
  lat_ch = letter;
  if (upper(letter) == 'Z' || upper(letter) == 'X') {
    lat_ch = 'Z';
    set_err_symm("Unconventional Lattice Symbol Z needs centring vectors");
    return;
  }
  const Conventional_Lattice* row = find_conventional(letter);
  if (row == nullptr) {
    set_err_symm(std::string("Wrong Lattice Symbol ") + letter);
    return;
  }
  lat_ch = row->letter;
  inlat = static_cast<int>(row - conventional_lattices.data()) + 1;
  std::copy(row->vectors.begin(), row->vectors.end(), ltr.begin() + 1);
  nlat = 1 + static_cast<int>(row->vectors.size());
}

// Takes the vectors as they come, without reducing, cleaning or closing them; a caller that needs
// a closed set runs get_centring_vectors first. For letters other than Z and X the vectors are
// ignored.
void latsym(std::string_view symbol, int num_centring, std::span<const Vec3<float>> centring) {
  const char letter = upper(lattice_letter_of(symbol));
  if (letter != 'Z' && letter != 'X') {
    latsym(symbol);
    return;
  }
  init_err_symm();
  reset_current_lattice();
  lat_ch = 'Z';
  const auto count = static_cast<std::size_t>(std::max(num_centring, 0));
  if (count > max_centring_vectors) {
    set_err_symm("Unconventional Lattice Symbol Z with more than 191 centring vectors");
    return;
  }
  if (count > centring.size()) {
    set_err_symm("Unconventional Lattice Symbol Z: fewer centring vectors given than announced");
    return;
  }
  inlat = z_lattice_code;
  std::copy_n(centring.begin(), count, ltr.begin() + 1);
  nlat = static_cast<int>(count) + 1;
}

std::span<const Vec3<float>> conventional_centring_vectors(char letter) {
  const Conventional_Lattice* row = find_conventional(letter);
  return row == nullptr ? std::span<const Vec3<float>>() : row->vectors;
}

bool lattice_trans(const Vec3<float>& vec, std::string_view lattice_letter) {
  // Integral translations belong to any lattice, so they pass even with an unknown or blank
  // letter.
  if (zbelongv(vec)) return true;
  const char letter = single_letter(lattice_letter);
  if (letter == 'Z') return any_differs_by_integers(current_centring_vectors(), vec);
  const Conventional_Lattice* row = find_conventional(letter);
  // With C, the vector (1.5, 0.5, 0) differs from (1/2, 1/2, 0) by a whole cell edge and passes.
  return row != nullptr && any_differs_by_integers(row->vectors, vec);
}

// The given vectors should already lie in [0, 1), because only the sums formed in the closure are
// reduced and the comparisons do not wrap. The error state is raised here but not cleared, so a
// caller that tests it has to clear it beforehand.
std::string get_centring_vectors(int& num_centring, std::vector<Vec3<float>>& centring) {
  if (num_centring == 0) {
    centring.clear();
    return "P";
  }
  const auto n = static_cast<std::size_t>(std::clamp<long>(num_centring, 0, static_cast<long>(centring.size())));
  centring.resize(n);
  clear_duplicates(centring);
  std::erase_if(centring, [](const Vec3<float>& v) { return abs_sum(v) < null_sum; });
  const bool complete = close_under_addition(centring);
  // Set before the capacity test, so that the count and the vector agree on failure too.
  num_centring = static_cast<int>(centring.size());
  if (!complete) {
    set_err_symm("Too many centring vectors: their closure exceeds 191 vectors");
    return "Z";
  }
  return letter_of_closed_set(centring);
}

std::string get_lattice_type(int num_centring, std::span<const Vec3<float>> centring) {
  if (num_centring > 3) return "Z";
  return conventional_letter(num_centring, centring, true);
}

// The vectors (1/2, 1/2, 0) and (1/4, 1/4, 1/4) give C: the second becomes (3, 3, 3) in twelfths,
// matches no row and is skipped.
std::string max_conv_lattice_type(int num_centring, std::span<const Vec3<float>> centring) {
  return conventional_letter(num_centring, centring, false);
}

// Replaces whatever the object held. Centred comes back false whatever the count, so setting it is
// left to the caller.
void allocate_lattice_centring(Lattice_Centring_Type& lattice_centring, int num_vectors, bool four_components) {
  lattice_centring = Lattice_Centring_Type{};
  lattice_centring.Centring_Vectors = orbilab::Matrix<float>(four_components ? 4 : 3, std::max(num_vectors, 0));
  lattice_centring.Num_Centring = num_vectors;
}

}  // namespace zorb_crystallographic_symmetry
