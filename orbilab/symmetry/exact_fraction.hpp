#pragma once
// An exact fraction for the small linear algebra of the setting changes and
// the displacement relations: numerator and positive denominator in lowest
// terms, products formed in 128 bits before they are reduced.

#include <cstdint>
#include <optional>

namespace zorb_crystallographic_symmetry {

__extension__ typedef __int128 Wide_Int;

struct Fraction {
  std::int64_t num = 0;
  std::int64_t den = 1;

  constexpr Fraction() = default;
  constexpr Fraction(std::int64_t n) : num(n) {}  // NOLINT: integers are fractions
  static constexpr Fraction of(Wide_Int n, Wide_Int d) {
    reduce(n, d);
    return narrowed(n, d);
  }
  // n / d in lowest terms, or nothing when they do not fit 64 bits.
  static constexpr std::optional<Fraction> checked_of(Wide_Int n, Wide_Int d) {
    reduce(n, d);
    constexpr Wide_Int largest = INT64_MAX;
    if (n > largest || n < -largest || d > largest) return std::nullopt;
    return narrowed(n, d);
  }

  constexpr bool is_integer() const { return den == 1; }
  constexpr bool is_zero() const { return num == 0; }
  // The greatest integer not above the fraction.
  constexpr std::int64_t floor() const { return num >= 0 ? num / den : -((-num + den - 1) / den); }
  constexpr float to_float() const { return static_cast<float>(static_cast<double>(num) / static_cast<double>(den)); }

  friend constexpr Fraction operator+(Fraction a, Fraction b) {
    return of(static_cast<Wide_Int>(a.num) * b.den + static_cast<Wide_Int>(b.num) * a.den,
              static_cast<Wide_Int>(a.den) * b.den);
  }
  friend constexpr Fraction operator-(Fraction a, Fraction b) { return a + Fraction::of(-static_cast<Wide_Int>(b.num), b.den); }
  friend constexpr Fraction operator*(Fraction a, Fraction b) {
    return of(static_cast<Wide_Int>(a.num) * b.num, static_cast<Wide_Int>(a.den) * b.den);
  }
  // b must not be zero.
  friend constexpr Fraction operator/(Fraction a, Fraction b) {
    return of(static_cast<Wide_Int>(a.num) * b.den, static_cast<Wide_Int>(a.den) * b.num);
  }
  friend constexpr bool operator==(Fraction a, Fraction b) = default;

 private:
  static constexpr void reduce(Wide_Int& n, Wide_Int& d) {
    if (d < 0) n = -n, d = -d;
    const Wide_Int g = gcd128(n < 0 ? -n : n, d);
    if (g > 1) n /= g, d /= g;
  }
  static constexpr Fraction narrowed(Wide_Int n, Wide_Int d) {
    Fraction f;
    f.num = static_cast<std::int64_t>(n);
    f.den = static_cast<std::int64_t>(d);
    return f;
  }
  static constexpr Wide_Int gcd128(Wide_Int a, Wide_Int b) {
    while (b != 0) {
      Wide_Int r = a % b;
      a = b;
      b = r;
    }
    return a;
  }
};

}  // namespace zorb_crystallographic_symmetry
