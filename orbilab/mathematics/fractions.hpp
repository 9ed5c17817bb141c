// Fractions in text: a real written as a small fraction within the tolerance
// epss of zorb_math_general ("+1/2", "-2/3", "+1", "0"), a translation as
// "(1/2,0,-1/4)", and a fraction or number read back from text.
//
// The one-digit writers try numerators and denominators up to 9, the
// two-digit ones up to 24, and of the fractions within epss write the one
// nearest to the value; of equally near ones the smallest numerator and for
// it the smallest denominator, so 0.5 is "+1/2", never "+2/4". A value that
// is no such fraction is written with its decimals; one too large for its
// field shows as asterisks.
#pragma once

#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <numeric>
#include <span>
#include <string>
#include <string_view>

#include "orbilab/mathematics/tolerances.hpp"

namespace zorb_string_utilities {

// "+1/2", "-2/3", "+3", "0", "-2"; otherwise "+0.100" and "-0.1000".
std::string get_fraction_1dig(float v);
// As get_fraction_1dig up to 24: "+1/12", "-5/24"; otherwise "+0.0101" and "-0.0101".
std::string get_fraction_2dig(float v);
// The same text without a copy, for writers that append it at once: it is
// valid until the next call of a fraction writer.
std::string_view get_fraction_2dig_view(float v);

// Multiples k / 24 of the cell with |k| <= 24, the translations of every
// tabulated setting. At any tolerance from 1e-6 to 1e-3 the two-digit writers
// write each in its lowest terms ("+1/8", "-5/6", "+1", "0"), as no other
// fraction of denominator up to 24 lies that near it (two lie 1/552 apart at
// least), and take the text from this table; the triplet writers take it too.
struct Tabled_Fraction {
    float value;                // k / 24 in single precision
    std::array<char, 8> chars;  // the text, "+23/24" at most, then zeros
    std::uint8_t size;
    constexpr std::string_view text() const { return {chars.data(), size}; }
};
inline constexpr int tabled_parts = 24;
inline constexpr float lowest_tabled_tolerance = 1.0e-6f;
inline constexpr float highest_tabled_tolerance = 1.0e-3f;

inline constexpr std::array<Tabled_Fraction, 2 * tabled_parts + 1> tabled_fractions = [] {
    std::array<Tabled_Fraction, 2 * tabled_parts + 1> table{};
    for (int k = -tabled_parts; k <= tabled_parts; ++k) {
        Tabled_Fraction& f = table[static_cast<std::size_t>(k + tabled_parts)];
        f.value = static_cast<float>(k) / tabled_parts;
        const auto add = [&f](char c) { f.chars[f.size++] = c; };
        const auto add_number = [&add](int n) {
            if (n >= 10) add(static_cast<char>('0' + n / 10));
            add(static_cast<char>('0' + n % 10));
        };
        if (k != 0) add(k > 0 ? '+' : '-');
        const int size = k < 0 ? -k : k;
        const int common = std::gcd(size, tabled_parts);
        add_number(size / common);
        if (size % tabled_parts != 0) {
            add('/');
            add_number(tabled_parts / common);
        }
    }
    return table;
}();

// The tolerance epss lies in the range above.
inline bool fractions_tabled() {
    const float tolerance = zorb_math_general::epss;
    return tolerance >= lowest_tabled_tolerance && tolerance <= highest_tabled_tolerance;
}

inline constexpr int not_tabled = -1 - tabled_parts;
// k when v is k / 24 in single precision (|k| <= 24), not_tabled otherwise.
inline int tabled_place(float v) {
    if (!(v >= -1.0f && v <= 1.0f)) return not_tabled;
    const float scaled = v * tabled_parts;
    const auto k = static_cast<int>(scaled + (scaled >= 0 ? 0.5f : -0.5f));
    return tabled_fractions[static_cast<std::size_t>(k + tabled_parts)].value == v ? k : not_tabled;
}

// The entry of v where the table holds its text; nullptr otherwise.
inline const Tabled_Fraction* tabled_fraction(float v) {
    if (!fractions_tabled()) return nullptr;
    const int k = tabled_place(v);
    return k == not_tabled ? nullptr : &tabled_fractions[static_cast<std::size_t>(k + tabled_parts)];
}

// The three components without "+" signs, such as "(1/2,0,-1/4)".
std::string frac_trans_1dig(std::span<const float, 3> v);
std::string frac_trans_2dig(std::span<const float, 3> v);

// Reads "1/2", "-1/3", "0.25" or "3"; a blank text gives 1 and a lone sign
// gives 1 or -1 (the coefficient of a bare symbol). An unreadable part, or a
// zero denominator, gives 0 and sets err_string, which is not cleared first.
float read_fract(std::string_view text);

}  // namespace zorb_string_utilities
