#pragma once
// Module mod_symtrove, its state: the lines of the input file, the lattice
// letter, the group of k, the constant tables of fractions and symbols, and
// the run's text units (the listing CODE.stv, the control-block file
// CODE.tvk and the terminal). The stages of the analysis write to the units
// through listing(), block_file() and terminal(); a unit not set swallows
// what is written to it.

#include <array>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "orbilab/mathematics/arrays.hpp"
#include "orbilab/symmetry/propagation_vectors.hpp"

namespace mod_symtrove {

// The lines of the input file, each left-adjusted.
extern std::vector<std::string> slin;
extern char lat_type;  // lattice letter of the space group
extern zorb_propagation_vectors::Group_k_Type gk;

// The representations of a table at k (table_arms.hpp): for each
// representation the number of k-vectors it joins, the operators of the
// block that leave k in place, for each representation an orthonormal
// basis (columns) of its part at k, and the representations whose part at k
// was taken from the first arm block by the tables' convention while other
// readings of the block give other irreps at k.
struct Table_Arms {
    std::vector<int> joined;
    std::vector<int> operators_at_k;
    std::vector<orbilab::Matrix<orbilab::complex_dp>> parts;
    std::vector<int> by_convention;
};
extern Table_Arms table_arms;

inline constexpr std::array<float, 11> frac{1.0f / 2, 1.0f / 3, 2.0f / 3, 1.0f / 4, 3.0f / 4, 1.0f / 6,
                                             5.0f / 6, 1.0f / 8, 3.0f / 8, 5.0f / 8, 7.0f / 8};
// The same fractions as texts of 3 characters, and the letter standing for each.
inline constexpr std::string_view frs = "1/21/32/31/43/41/65/61/83/85/87/8";
inline constexpr std::string_view trs = "pqrstuvwxyz";
// The first coefficient symbols of an irrep's basis functions, one letter
// each, and the first names of its real constants, two characters each.
inline constexpr std::string_view coef = "uvwpqrabcdefglmnstUVWPQRABCDEFGLMNST";
inline constexpr std::string_view numer =
    "r0r1r2r3r4r5r6r7r8r9p0p1p2p3p4p5p6p7p8p9q0q1q2q3q4q5q6q7q8q9s0s1s2s3s4s5s6s7s8s9t0t1t2t3t4t5t6t7t8t9";

// The coefficient symbol of basis function n (from 0): coef[n], and past its
// 36 letters they come round again with primes (u', ..., T', u'', ...).
std::string coefficient_symbol(std::size_t n);
// The name of real constant c (from 0): the names of numer, then letters
// alone, with no digit to take for a number: a family letter of numer
// followed by one letter (ra ... rz, pa ... tz), then by two (raa ...).
// Neither kind holds the imaginary unit i.
std::string constant_name(std::size_t c);

std::ostream& listing();     // unit 2
std::ostream& block_file();  // unit 4
std::ostream& terminal();    // standard output
void set_units(std::ostream* listing, std::ostream* block_file, std::ostream* terminal);

// An integer right-aligned in width columns, or in as many as it needs: the
// numbers that can outgrow their fields in the outputs (site numbers from
// 100 on, counts of basis functions) are written in full, not as asterisks.
std::string widening_field(long long value, int width);
// Site (from 0) as the outputs number it, in two columns or more.
std::string site_number(int site);

// What stops the run: a stage that cannot do what the input asks (a line
// that cannot be read, a group that cannot be built, a table limit) sets the
// flag with its " => " message and returns; the driver writes the message
// and ends with a failure status.
extern bool err_symtrove;
extern std::string err_symtrove_mess;
void set_err_symtrove(std::string message);

// Puts the state of symmetry_var, of mod_symtrove and of karep_proc, and the
// space-group symbol spaceg, back to their initial values, so that one
// process can run several analyses (tests).
void reset_analysis_state();

}  // namespace mod_symtrove
