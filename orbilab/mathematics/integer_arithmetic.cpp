/*
 * Integer helpers and the reduction of coordinates to [0, 1). The co-primality functions share one
 * scheme: largest_magnitude bounds the search, first_prime_from turns the bound into an index of
 * the prime table, and divides_all tests each prime up to it. Sums and magnitudes that could leave
 * 32 bits are handled in 64 bits and narrowed at the end. The functions keep no state, so calls
 * can come in any order.
 */
#include "orbilab/mathematics/integer_arithmetic.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numeric>

namespace zorb_math_general {

namespace {

std::int64_t largest_magnitude(std::span<const int> v) {
    std::int64_t mx = 0;
    for (int x : v) mx = std::max(mx, std::abs(static_cast<std::int64_t>(x)));
    return mx;
}

// An empty or all-zero vector passes for every p, which would keep the while loop of
// co_prime_vector running; its test mx >= 2 keeps both out.
bool divides_all(int p, std::span<const int> v) {
    return std::all_of(v.begin(), v.end(), [p](int x) { return x % p == 0; });
}

// Position of the first prime not less than (or, strictly, above) the bound;
// primes.size() when there is none.
std::size_t first_prime_from(std::int64_t bound, bool strictly_above) {
    const auto it = strictly_above ? std::upper_bound(primes.begin(), primes.end(), bound)
                                   : std::lower_bound(primes.begin(), primes.end(), bound);
    return static_cast<std::size_t>(it - primes.begin());
}

// The primes tried run up to the first one not less than the bound, or
// through the whole table when the bound is beyond it.
bool co_prime_with_bound(std::span<const int> v, std::int64_t bound) {
    if (v.empty()) return false;
    const std::int64_t mx = largest_magnitude(v);
    if (mx == 0) return false;
    if (mx == 1) return true;
    // A bound of 15 stops at 17, so (6, 10, 15) is tried with 2 to 17 and found co-prime. With a
    // bound of 3, (5, 10) counts as co-prime too, because 5 is not tried.
    const std::size_t last = std::min(first_prime_from(bound, false), primes.size() - 1);
    for (std::size_t k = 0; k <= last; ++k)
        if (divides_all(primes[k], v)) return false;
    return true;
}

template <class T>
T factorial_in(int n) {
    T product = 1;
    // The finiteness test ends the loop once a floating product overflows, so a huge n costs few
    // steps. An int product always passes it, and factorial has to limit n itself.
    for (int i = 2; i <= n && std::isfinite(static_cast<double>(product)); ++i) product *= static_cast<T>(i);
    return product;
}

// Through w = u + 10 in single precision; values below -10 are first brought
// up by whole numbers so that they too land in [0, 1).
float reduce_to_cell(float u) {
    float w = u + 10.0f;
    // For u = -12.25, w is -2.25 and its floor -3, which gives 0.75; u = -0.25 skips this step and
    // gets 0.75 from 9.75.
    if (w < 0.0f) w = static_cast<float>(static_cast<double>(w) - std::floor(static_cast<double>(w)));
    const double wide = w;
    return static_cast<float>(wide - std::trunc(wide));
}

}  // namespace

int pgcd(int a, int b) {
    // The magnitude of the most negative int does not fit in int, and std::gcd needs it to be
    // representable.
    return static_cast<int>(std::gcd(static_cast<std::int64_t>(a), static_cast<std::int64_t>(b)));
}

int ppcm(int a, int b) {
    std::int64_t big = std::max(a, b), small = std::min(a, b);
    if (small < 2) return static_cast<int>(big);
    std::int64_t result = 1;
    const std::int64_t last_divisor = static_cast<std::int64_t>(std::sqrt(static_cast<float>(big))) + 1;
    for (std::int64_t i = 2; i <= last_divisor; ++i) {
        // A factor found in both numbers is divided out of both but multiplied in once: 18 and 12
        // give 2 * 2 * 3 * 3 = 36.
        while (big % i == 0 || small % i == 0) {
            if (big % i == 0) big /= i;
            if (small % i == 0) small /= i;
            result *= i;
        }
    }
    if (big > 1) result *= big;
    // What is left of each number is 1 or a prime above the divisors tried. Equal primes count
    // once: 14 and 7 both leave 7, and the result is 2 * 7 = 14.
    if (small > 1 && small != big) result *= small;
    return static_cast<int>(result);
}

bool co_prime(std::span<const int> v) { return co_prime_with_bound(v, largest_magnitude(v)); }
bool co_prime(std::span<const int> v, int imax) { return co_prime_with_bound(v, imax); }

std::vector<int> co_prime_vector(std::span<const int> v, int* f) {
    std::vector<int> cop(v.begin(), v.end());
    int factor = 1;
    const std::int64_t mx = largest_magnitude(v);
    const std::size_t last = first_prime_from(mx, true);
    if (mx >= 2 && last < primes.size()) {
        for (std::size_t k = 0; k <= last; ++k) {
            const int p = primes[k];
            // Repeated for powers of p: (12, 18, -6) is divided by 2 and then by 3, leaving (2, 3,
            // -1) with factor 6.
            while (divides_all(p, cop)) {
                for (int& x : cop) x /= p;
                factor *= p;
            }
        }
    }
    if (f) *f = factor;
    return cop;
}

// 12! = 479001600 is the last factorial that fits in 32 bits.
int factorial(int n) { return n > 12 ? 0 : factorial_in<int>(n); }
float factorial_sp(int n) { return factorial_in<float>(n); }
double factorial_dp(int n) { return factorial_in<double>(n); }

std::vector<float> modulo_lat(std::span<const float> u) {
    std::vector<float> reduced(u.size());
    std::transform(u.begin(), u.end(), reduced.begin(), reduce_to_cell);
    return reduced;
}

orbilab::Vec3<float> modulo_lat(const orbilab::Vec3<float>& u) {
    return {reduce_to_cell(u[0]), reduce_to_cell(u[1]), reduce_to_cell(u[2])};
}

}  // namespace zorb_math_general
