/*
 * Works on symmetry operators as exact integer matrices, and on phases as single-precision 24ths
 * of a turn. Inverting and generating a group clear the module's error state first, so an earlier
 * message must be read before calling them. Splitting a complex number into modulus and phase and
 * building it again are opposite steps.
 */
#include "symtrove/representations/seitz_utilities.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

#include "symtrove/representations/coset_representatives.hpp"

namespace karep_proc {

namespace {

// Cofactor (i, j) of the rotation block, signed.
int cofactor(const Seitz_Matrix& a, int i, int j) {
    // Cyclic indices supply the sign: for (0, 1) this gives a12 a20 - a10 a22, already the negated
    // minor.
    const int r0 = (i + 1) % 3, r1 = (i + 2) % 3, c0 = (j + 1) % 3, c1 = (j + 2) % 3;
    return a(r0, c0) * a(r1, c1) - a(r0, c1) * a(r1, c0);
}

}  // namespace

Seitz_Matrix invert(const Seitz_Matrix& a) {
    init_err_karep();
    const int det = a(0, 0) * cofactor(a, 0, 0) + a(0, 1) * cofactor(a, 0, 1) + a(0, 2) * cofactor(a, 0, 2);
    Seitz_Matrix b{};
    b(3, 3) = 1;
    if (det != 1 && det != -1) {
        set_err_karep("invert: the rotation has determinant " + std::to_string(det) + ", not +1 or -1");
        return b;
    }
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) b(i, j) = cofactor(a, j, i) / det;
    // Uses the inverse rotation just filled in, so it must come second. The result is not reduced:
    // a pure shift of 12 inverts to -12.
    for (int i = 0; i < 3; ++i) b(i, 3) = -(b(i, 0) * a(0, 3) + b(i, 1) * a(1, 3) + b(i, 2) * a(2, 3));
    return b;
}

float expon(const Vec3<float>& k, const Seitz_Matrix& a, const Seitz_Matrix& b) {
    float x = 0.0f;
    for (int i = 0; i < 3; ++i) x += k[static_cast<std::size_t>(i)] * static_cast<float>(a(i, 3) - b(i, 3));
    x = std::fmod(x, 24.0f);
    if (x < 0.0f) x += 24.0f;
    // Rounding can leave a whole turn just short of 24, so 23.99995 becomes 0.
    return 24.0f - x < 1.0e-4f ? 0.0f : x;
}

Polar decmpl(orbilab::complex_sp z) {
    const float a = z.real(), b = z.imag();
    const float squared = a * a + b * b;
    // For z = -i the angle is -6 in 24ths, which the shift by 24 turns into 18.
    Polar polar{std::sqrt(squared), 0.0f};
    if (squared == 0.0f) return polar;
    // An angle just below 0 rounds to 24 once shifted, and fmod makes it 0.
    polar.phase = std::fmod(std::atan2(b, a) * 12.0f / std::numbers::pi_v<float> + 24.0f, 24.0f);
    return polar;
}

orbilab::complex_sp complex_of(float modulus, float phase) {
    const float angle = phase * std::numbers::pi_v<float> / 12.0f;
    return {modulus * std::cos(angle), modulus * std::sin(angle)};
}

bool equal(int n, const Seitz_Matrix& a, const Seitz_Matrix& b) {
    const int size = std::min(n, 4);
    for (int r = 0; r < size; ++r)
        for (int c = 0; c < size; ++c)
            if (a(r, c) != b(r, c)) return false;
    return true;
}

Seitz_Matrix matmult(const Seitz_Matrix& a, const Seitz_Matrix& b) { return orbilab::matmul(a, b); }

Operator_List reduce(std::span<const Seitz_Matrix> operators) {
    Operator_List reduced(operators.begin(), operators.end());
    // The remainder keeps its sign in C++, so -6 gives 18 but -30 would stay negative at -6.
    for (Seitz_Matrix& s : reduced)
        for (int i = 0; i < 3; ++i) s(i, 3) = (s(i, 3) + 24) % 24;
    return reduced;
}

Generated_Group symgen(std::span<const Seitz_Matrix> generators) {
    init_err_karep();
    Generated_Group closure{{Seitz_Matrix::identity()}, {}};
    for (const Seitz_Matrix& g : generators) {
        // Taken before gener extends the list, so the size is the index of the next element; the
        // first generator gets 1, after the identity.
        closure.first_of.push_back(static_cast<int>(closure.elements.size()));
        gener(g, closure.elements);
        if (err_karep) break;
    }
    return closure;
}

std::vector<int> get_ipos(std::string_view text, char ch) {
    std::vector<int> positions;
    for (std::size_t p = 0; p < text.size(); ++p)
        if (text[p] == ch) positions.push_back(static_cast<int>(p));
    return positions;
}

}  // namespace karep_proc
