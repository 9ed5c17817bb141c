// Greatest common divisor, least common multiple, co-primality by the table
// of primes, factorials and the reduction of fractional coordinates to the
// unit cell.
#pragma once

#include <array>
#include <span>
#include <vector>

#include "orbilab/mathematics/arrays.hpp"

namespace zorb_math_general {

// The first 1000 primes, 2 to 7919.
inline constexpr std::array<int, 1000> primes = [] {
    std::array<int, 1000> table{};
    std::size_t count = 0;
    for (int candidate = 2; count < table.size(); ++candidate) {
        bool prime = true;
        for (std::size_t k = 0; k < count && table[k] * table[k] <= candidate && prime; ++k)
            prime = candidate % table[k] != 0;
        if (prime) table[count++] = candidate;
    }
    return table;
}();

// gcd(|a|, |b|), with gcd(a, 0) = |a| and gcd(0, 0) = 0. The one result
// beyond 32 bits, 2^31 (from the most negative integer), wraps to it.
int pgcd(int a, int b);
// Least common multiple by trial division; when the smaller argument is
// below 2 the larger one is returned. A result beyond 32 bits wraps modulo 2^32.
int ppcm(int a, int b);

// No prime divides every component; only primes up to the first one not
// less than imax (or than the largest |v(i)|) are tried. False for an empty
// or null vector.
bool co_prime(std::span<const int> v);
bool co_prime(std::span<const int> v, int imax);
// v divided by the common prime factors of its components (primes up to the
// first one above the largest |v(i)|), and that factor in f when asked for.
// Vectors with a component of 7919 or more are left as they are, f = 1.
std::vector<int> co_prime_vector(std::span<const int> v, int* f = nullptr);

// n! for 0 <= n <= 12, 0 beyond, 1 for n <= 0.
int factorial(int n);
// n! in the result's precision, 1 for n <= 0; +inf once out of range.
float factorial_sp(int n);
double factorial_dp(int n);

// Every component reduced to [0, 1). The reduction goes through u + 10 in
// single precision, so a value within about 5e-7 below a whole number gives
// 0 and results carry that rounding (0.3 gives 0.3000002).
std::vector<float> modulo_lat(std::span<const float> u);
orbilab::Vec3<float> modulo_lat(const orbilab::Vec3<float>& u);

}  // namespace zorb_math_general
