/*
 * Defines the state shared by the producers and readers of the irreps, with the conversions
 * between integer operators and fractions. translation_of and seitz_of undo each other for
 * translations that are whole 24ths. Matrix entries live in storage that grows when written, and
 * the error flag and its message are reset and set together.
 */
#include "symtrove/representations/karep_tables.hpp"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "orbilab/mathematics/module_state.hpp"

namespace karep_proc {

// The module state that karep_tables.hpp declares, in place before other files' start-up code runs.
[[gnu::init_priority(orbilab::module_state_priority)]] Space_Group_Type spg;
// constinit values are in place before any start-up code runs, so these need no priority.
constinit int ngk = 0;
constinit int nreps = 0;
constinit std::array<int, max_irreps> idim{};
constinit Irrep_Entries repr;
constinit Irrep_Entries repi;
constinit std::array<float, max_operators> ph{};
constinit std::array<Mat3<int>, max_operators> ir{};
constinit std::array<Vec3<float>, max_operators> t{};
constinit Character_Table chr{};
constinit Character_Table chi{};
[[gnu::init_priority(orbilab::module_state_priority)]] std::array<std::string, max_operators> names{};
[[gnu::init_priority(orbilab::module_state_priority)]] std::array<std::string, max_irreps> iso_names{};
constinit std::array<bool, max_irreps> has_phase_lines{};
constinit bool iso_read = false;
constinit bool full_irreps = false;
constinit bool extended_little_group = false;
constinit bool err_karep = false;
[[gnu::init_priority(orbilab::module_state_priority)]] std::string err_karep_mess;

Mat3<int> rotation_of(const Seitz_Matrix& s) {
    Mat3<int> r{};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) r(i, j) = s(i, j);
    return r;
}

Vec3<float> translation_of(const Seitz_Matrix& s) {
    return {static_cast<float>(s(0, 3)) / translation_scale, static_cast<float>(s(1, 3)) / translation_scale,
            static_cast<float>(s(2, 3)) / translation_scale};
}

Seitz_Matrix seitz_of(const Mat3<int>& rotation, const Vec3<float>& translation) {
    Seitz_Matrix s = Seitz_Matrix::identity();
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) s(i, j) = rotation(i, j);
        // Rounding brings a shortened fraction back to its 24th: 0.3333 times 24 is 7.9992 and
        // becomes 8.
        s(i, 3) = static_cast<int>(std::lround(translation[static_cast<std::size_t>(i)] * translation_scale));
    }
    return s;
}

// Doubling keeps an irrep filled entry by entry and operator by operator from
// being copied at every new row, column or operator.
void Irrep_Entries::enlarge(Irrep& m, int order, int operators) {
    // Held 3 and needed 4 gives 6; held 30 and needed 31 gives 48, since the bound caps the
    // doubling but not the need.
    const auto grown = [](int needed, int held, int bound) {
        return needed > held ? std::max(needed, std::min(2 * held, bound)) : held;
    };
    Irrep larger{grown(order, m.order, max_dimension), grown(operators, m.operators, max_operators), {}};
    larger.values.assign(static_cast<std::size_t>(larger.order) * static_cast<std::size_t>(larger.order) *
                             static_cast<std::size_t>(larger.operators),
                         0.0f);
    // Positions depend on the order, so entries move one by one: row 0, column 1 of operator 0
    // goes from 3 to 6 when the order grows from 3 to 6.
    for (int op = 0; op < m.operators; ++op)
        for (int col = 0; col < m.order; ++col)
            for (int row = 0; row < m.order; ++row)
                larger.values[larger.entry(row, col, op)] = m.values[m.entry(row, col, op)];
    m = std::move(larger);
}

// Ends every reference into the storage; all entries read as 0 again.
void Irrep_Entries::clear() { irreps_ = {}; }

std::string operator_name(int number) { return fmt::format("SYMM_K({:2d})", number); }

void init_err_karep() {
    err_karep = false;
    err_karep_mess.clear();
}

// Replaces an earlier message and does not interrupt the caller, which has to test err_karep
// itself.
void set_err_karep(std::string message) {
    err_karep = true;
    err_karep_mess = std::move(message);
}

}  // namespace karep_proc
