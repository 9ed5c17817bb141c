#pragma once
// Module karep_proc: the irreducible representations ("irreps") of the group
// with which the representation analysis works, held in module tables that
// live for the whole run, and the integer form of operators that Zak's
// method works with.
//
// The tables have two producers: karep (Zak's method) when the input gives no
// representations, or the analysis program's input reader when it gives a
// representation block (iso_read true). The analysis reads them afterwards.
// Operators, irreps, rows and columns are counted from 0 here; the names of
// operators ("SYMM_K( 1)") and every listing count from 1.

#include <algorithm>
#include <array>
#include <cstddef>
#include <string>
#include <vector>

#include "orbilab/mathematics/arrays.hpp"
#include "orbilab/symmetry/space_group_record.hpp"

namespace karep_proc {

using orbilab::FixedMatrix;
using orbilab::Mat3;
using orbilab::Vec3;
using zorb_crystallographic_symmetry::Space_Group_Type;

// ---- Operators as integer Seitz matrices ----

// (R | tau) as a 4 x 4 integer matrix: the rotation in rows and columns 0..2
// (lattice coordinates), the translation in column 3 in 24ths of a lattice
// period, row 3 = (0, 0, 0, 1). Products are exact; translations are never
// reduced, so they may lie outside 0..23.
using Seitz_Matrix = FixedMatrix<int, 4, 4>;
inline constexpr int translation_scale = 24;

// Two operators are the same element of a coset list when their rotations
// agree; translations are not compared.
inline bool same_rotation(const Seitz_Matrix& a, const Seitz_Matrix& b) {
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            if (a(i, j) != b(i, j)) return false;
    return true;
}
Mat3<int> rotation_of(const Seitz_Matrix& s);
// The translation in fractions of the lattice periods (24ths divided by 24).
Vec3<float> translation_of(const Seitz_Matrix& s);
// The Seitz matrix of a rotation and a translation in fractions, each
// translation component times 24 rounded to the nearest integer (halves away
// from zero).
Seitz_Matrix seitz_of(const Mat3<int>& rotation, const Vec3<float>& translation);

// A group given by one operator per rotation (its coset representatives with
// respect to the lattice translations): element 0 is the identity.
inline constexpr int max_group_elements = 48;
using Operator_List = std::vector<Seitz_Matrix>;

// ---- Module tables of the held representations ----

inline constexpr int max_operators = 48;
inline constexpr int max_irreps = 48;
inline constexpr int max_dimension = 48;
// What Zak's method produces at most.
inline constexpr int zak_max_irreps = 12;
inline constexpr int zak_max_dimension = 6;
inline constexpr int zak_max_generators = 5;

// Matrix entries (row, column, irrep, operator) of up to 48 irreps of up to
// dimension 48 on up to 48 operators. The matrices of one irrep are stored
// together from the first write to one of them, only as far as the rows,
// columns and operators written reach, so a run pays only for the entries
// it holds; an entry never written reads as 0. An irrep's matrices grow when
// an entry beyond them is written: a reference to one of its entries holds
// only until the next write to the same irrep.
class Irrep_Entries {
public:
    float& operator()(int row, int col, int irrep, int op) {
        Irrep& m = written(irrep);
        if (row >= m.order || col >= m.order || op >= m.operators) enlarge(m, std::max(row, col) + 1, op + 1);
        return m.values[m.entry(row, col, op)];
    }
    float operator()(int row, int col, int irrep, int op) const {
        const auto i = static_cast<std::size_t>(irrep);
        if (i >= irreps_.size()) return 0.0f;
        const Irrep& m = irreps_[i];
        return row < m.order && col < m.order && op < m.operators ? m.values[m.entry(row, col, op)] : 0.0f;
    }
    void clear();

private:
    // The leading order x order block of the matrices of one irrep on its
    // first operators, operator after operator, each column by column.
    struct Irrep {
        int order = 0;
        int operators = 0;
        std::vector<float> values;
        std::size_t entry(int row, int col, int op) const {
            const auto n = static_cast<std::size_t>(order);
            return (static_cast<std::size_t>(op) * n + static_cast<std::size_t>(col)) * n + static_cast<std::size_t>(row);
        }
    };
    Irrep& written(int irrep) {
        const auto i = static_cast<std::size_t>(irrep);
        if (i >= irreps_.size()) irreps_.resize(i + 1);
        return irreps_[i];
    }
    static void enlarge(Irrep& m, int order, int operators);
    std::vector<Irrep> irreps_;
};

// (irrep, operator)
using Character_Table = FixedMatrix<float, max_irreps, max_operators>;

// The space group of the analysis.
extern Space_Group_Type spg;
extern int ngk;    // operators of the held group
extern int nreps;  // irreps held
extern std::array<int, max_irreps> idim;
// Each entry is repr * exp(2 pi i repi): after karep repr is the modulus and
// repi the phase as a fraction of a turn in [0, 1); after the input reader
// repr is the factor given (it may be negative) and repi the phase given in
// turns (0 for an irrep without phase lines).
extern Irrep_Entries repr;
extern Irrep_Entries repi;
// Phase (fraction of a turn) of exp(2 pi i k.(tau_i - tau_0)) of each
// operator; karep only.
extern std::array<float, max_operators> ph;
extern std::array<Mat3<int>, max_operators> ir;
extern std::array<Vec3<float>, max_operators> t;
// Characters, encoded as repr/repi.
extern Character_Table chr;
extern Character_Table chi;
extern std::array<std::string, max_operators> names;
// Labels of the irreps of an input block (blank after karep).
extern std::array<std::string, max_irreps> iso_names;
// Set by the input reader: the irrep's dimension was given negative, so each
// of its matrix lines is followed by a line of phases.
extern std::array<bool, max_irreps> has_phase_lines;
extern bool iso_read;
extern bool full_irreps;
extern bool extended_little_group;

// "SYMM_K(" + the 1-based number in two columns + ")".
std::string operator_name(int number);

// ---- Module error state ----
// karep_proc reports what stops a computation (a group that cannot be
// built, a table limit) here; the caller tests it after each call.
extern bool err_karep;
extern std::string err_karep_mess;
void init_err_karep();
void set_err_karep(std::string message);

}  // namespace karep_proc
