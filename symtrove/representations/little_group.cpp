/*
 * Selects the operators that keep k and rebuilds their group step by step from a few generators.
 * little_group first collects the kept operators as candidates with flags, then walks chain_passes
 * over the proper ones and hands each one not yet placed to add_generator, which extends chain.SUB
 * and marks what the extension covers. At most one improper generator follows, since the proper
 * rotations make up all or half of the group. The final size of SUB must equal the number of kept
 * candidates, otherwise err_karep is set.
 */
#include "symtrove/representations/little_group.hpp"

#include <cmath>
#include <string>

#include <fmt/format.h>

#include "orbilab/mathematics/text_words.hpp"
#include "orbilab/mathematics/three_vectors.hpp"
#include "orbilab/mathematics/vector_matrix.hpp"
#include "orbilab/symmetry/operator_text.hpp"
#include "orbilab/symmetry/propagation_vectors.hpp"
#include "symtrove/representations/coset_representatives.hpp"

namespace karep_proc {

namespace {

using zorb_string_utilities::cut_to;
using zorb_string_utilities::trimmed;

// The passes of the chain, in order: two-fold rotations about the axes
// (diagonal), three-fold rotations (trace 0), other proper two-folds, and
// whatever is left (the "still to place" flag itself).
enum Flag { diagonal, trace_zero, proper_two_fold, to_place, proper, n_flags };
// The first pass whose flag fits decides when an operator is tried. Four-fold and six-fold
// rotations, with traces 1 and 2, fit none of the first three unless their matrix is diagonal, so
// they wait for the last pass.
constexpr std::array<Flag, 4> chain_passes{diagonal, trace_zero, proper_two_fold, to_place};

struct Candidate {
    Seitz_Matrix op;
    std::array<bool, n_flags> flag{};
};

bool is_diagonal(const Mat3<int>& r) {
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            if (i != j && r(i, j) != 0) return false;
    return true;
}

Candidate candidate_of(const Seitz_Matrix& op) {
    const Mat3<int> r = rotation_of(op);
    const int trace = zorb_math_general::trace_i(r);
    const int det = zorb_math_3d::determ_a_i(r);
    // Flags may overlap: diag(1, -1, -1) has trace -1 and determinant 1, so it is diagonal, a
    // proper two-fold and proper at once. The mirror diag(1, 1, -1) is diagonal but not proper.
    Candidate c{op, {}};
    c.flag[diagonal] = is_diagonal(r);
    c.flag[trace_zero] = trace == 0;
    c.flag[proper_two_fold] = det == 1 && trace == -1;
    c.flag[to_place] = true;
    c.flag[proper] = det > 0;
    return c;
}

// kR is equivalent to k by the rule and the tolerance (k_tolerance) of the
// group of k that the analysis lists beside these irreps, so that both name
// one group; the second character of BL is the centring ("HR": rhombohedral
// in hexagonal axes; rhombohedral axes come as "HP").
bool keeps_k(const Vec3<float>& k, const Mat3<int>& r, std::string_view BL, std::span<const Vec3<float>> centring) {
    namespace zpv = zorb_propagation_vectors;
    // k multiplies the rotation from the left, as a row vector. With k = (0.5, 0.5, 0) and rows
    // (0, -1, 0), (1, 0, 0), (0, 0, 1), kr is (0.5, -0.5, 0), which differs from k by the
    // reciprocal vector (0, 1, 0) of a P lattice.
    Vec3<float> kr{};
    for (int c = 0; c < 3; ++c)
        for (int row = 0; row < 3; ++row)
            kr[static_cast<std::size_t>(c)] += k[static_cast<std::size_t>(row)] * static_cast<float>(r(row, c));
    // A BL without a second character is treated as primitive.
    const std::string_view centring_letter = BL.size() > 1 ? BL.substr(1, 1) : std::string_view("P");
    return zpv::k_equiv(kr, k, centring_letter, centring, zpv::k_tolerance);
}

// The translation is not looked at, so an inversion centre away from the origin counts too.
bool is_inversion(const Seitz_Matrix& op) {
    const Mat3<int> r = rotation_of(op);
    return zorb_math_general::trace_i(r) == -3 && zorb_math_3d::determ_a_i(r) == -1;
}

// Adds the cosets of candidate j to the chain and marks every candidate whose
// rotation they hold as placed; false (err_karep set) past a limit.
bool add_generator(std::vector<Candidate>& tmp, int j, Little_Group_Chain& chain) {
    // Tested before the count is raised, so a fifth generator passes and a sixth fails.
    if (chain.NGEN == zak_max_generators) {
        set_err_karep(fmt::format(" => The little group needs more than {} generators", zak_max_generators));
        return false;
    }
    const std::size_t before = chain.SUB.size();
    gener(tmp[static_cast<std::size_t>(j)].op, chain.SUB);
    if (err_karep) return false;
    // SUB holds the identity from the start, so before is at least 1 and the subtraction cannot
    // wrap.
    for (std::size_t s = before - 1; s < chain.SUB.size(); ++s)
        for (std::size_t t = 1; t < tmp.size(); ++t)
            if (same_rotation(chain.SUB[s], tmp[t].op)) tmp[t].flag[to_place] = false;
    chain.NGEN += 1;
    // IGB counts generators from 1 and stores the index in SUB where the new elements begin. With
    // 4 elements before the call it stores 4, and write_generators reads the generator back from
    // there.
    chain.IGB[static_cast<std::size_t>(chain.NGEN)] = static_cast<int>(before);
    return true;
}

// Needs no test for proper, because little_group calls it after the proper candidates have had
// their turn. Returns an index into tmp, or -1 if all are placed.
int first_improper_generator(const std::vector<Candidate>& tmp) {
    for (Flag p : chain_passes)
        for (std::size_t j = 1; j < tmp.size(); ++j)
            if (tmp[j].flag[p] && tmp[j].flag[to_place]) return static_cast<int>(j);
    return -1;
}

void write_generators(std::ostream& lun, const Little_Group_Chain& chain) {
    if (chain.NGEN > 1)
        lun << fmt::format(" The little group can be generated from the following {} elements:-\n", chain.NGEN);
    else
        lun << " The little group can be generated from the following elements: \n";
    lun << '\n';
    for (int i = 1; i <= chain.NGEN; ++i) {
        const Seitz_Matrix& g = chain.SUB[static_cast<std::size_t>(chain.IGB[static_cast<std::size_t>(i)])];
        lun << fmt::format("  => GENk({}): {}\n", i,
                           trimmed(zorb_crystallographic_symmetry::get_symsymbi(rotation_of(g), translation_of(g))));
    }
}

}  // namespace

Little_Group_Chain little_group(std::ostream& lun, std::string_view BL, std::string_view label,
                                const Vec3<float>& k, const Operator_List& SUP,
                                std::span<const Vec3<float>> centring) {
    init_err_karep();
    lun << fmt::format(" THE GENERATORS OF THE LITTLE GROUP OF BRILLOUIN ZONE POINT {}\n\n", cut_to(label, 2));
    Little_Group_Chain chain;
    if (SUP.empty() || static_cast<int>(SUP.size()) > max_group_elements) {
        set_err_karep(fmt::format(" => {} coset representatives: the little group needs 1 to {}", SUP.size(),
                                  max_group_elements));
        return chain;
    }

    // The identity never gets the to_place flag, and the searches start at 1, so it cannot be
    // chosen as a generator.
    std::vector<Candidate> tmp{Candidate{Seitz_Matrix::identity(), {}}};
    tmp[0].flag[diagonal] = tmp[0].flag[proper] = true;
    for (std::size_t j = 1; j < SUP.size(); ++j) {
        if (!keeps_k(k, rotation_of(SUP[j]), BL, centring)) continue;
        // The size before push_back is the index the inversion is about to receive.
        if (is_inversion(SUP[j])) chain.iinv = static_cast<int>(tmp.size());
        tmp.push_back(candidate_of(SUP[j]));
    }
    chain.NORD = static_cast<int>(tmp.size());

    chain.SUB.push_back(Seitz_Matrix::identity());
    // Flags change while the loops run. In the group 222 the first two two-folds generate the
    // third, which is then passed over as already placed.
    for (Flag p : chain_passes)
        for (std::size_t j = 1; j < tmp.size(); ++j)
            if (tmp[j].flag[p] && tmp[j].flag[to_place] && tmp[j].flag[proper])
                if (!add_generator(tmp, static_cast<int>(j), chain)) return chain;

    if (static_cast<int>(chain.SUB.size()) != chain.NORD) {
        // The inversion is preferred if k keeps it; otherwise a remaining improper operator is
        // taken. For mm2 the proper part is the identity and one two-fold, and a single mirror
        // brings the 2 elements to 4.
        if (chain.iinv < 0) chain.iinv = first_improper_generator(tmp);
        if (chain.iinv >= 0 && !add_generator(tmp, chain.iinv, chain)) return chain;
    }
    if (static_cast<int>(chain.SUB.size()) != chain.NORD) {
        set_err_karep(fmt::format(" => The generators give {} of the {} elements of the little group",
                                  chain.SUB.size(), chain.NORD));
        return chain;
    }
    // ONGB keeps the true number of generators. For a group of the identity alone it stays 0,
    // while NGEN becomes 1 and points to element 0, so that the chain still has an entry to list.
    chain.ONGB = chain.NGEN;
    if (chain.NGEN == 0) {
        chain.IGB[1] = 0;
        chain.NGEN = 1;
    }
    write_generators(lun, chain);
    return chain;
}

}  // namespace karep_proc
