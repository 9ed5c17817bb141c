/*
 * Takes a k-vector and a space group to the irreps of the little group and leaves them in the
 * module tables. karep works in a fixed order: space_group gives the coset representatives,
 * little_group orders those that keep k into a chain, zak fills a working table from that chain,
 * and fill_tables copies the result into the globals. err_karep is tested after each of the first
 * three steps, because the next step takes its input as complete. The working table holds phases
 * in 24ths of a turn, which are divided by 24 on the way to the listing and the globals.
 */
#include "symtrove/representations/karep_driver.hpp"

#include <cmath>
#include <string>

#include <fmt/format.h>

#include "orbilab/mathematics/arrays.hpp"
#include "orbilab/mathematics/number_fields.hpp"
#include "orbilab/mathematics/text_words.hpp"
#include "orbilab/symmetry/operator_text.hpp"
#include "symtrove/representations/coset_representatives.hpp"
#include "symtrove/representations/little_group.hpp"
#include "symtrove/representations/zak_method.hpp"

namespace karep_proc {

namespace {

using zorb_string_utilities::cut_to;
using zorb_string_utilities::fixed_field;
using zorb_string_utilities::integer_field;
using zorb_string_utilities::trimmed;

// Goes through rotation_of and translation_of because the symbol routine gets the translation in
// lattice periods: a stored 12 reaches it as 0.5.
std::string triplet_of(const Seitz_Matrix& s) {
    return std::string(trimmed(zorb_crystallographic_symmetry::get_symsymbi(rotation_of(s), translation_of(s))));
}

// Phase, as a fraction of a turn in [0, 1), of exp(2 pi i k.(t_i - t_0)) with
// the translations in 24ths; a value within 1e-4 below a full turn is 0.
float phase_of(const Vec3<float>& k, const Seitz_Matrix& op, const Seitz_Matrix& identity) {
    float x = 0.0f;
    for (int c = 0; c < 3; ++c)
        x += k[static_cast<std::size_t>(c)] * static_cast<float>(op(c, 3) - identity(c, 3));
    // fmod keeps the sign of x, so a negative remainder is lifted by 24. For k = (0.5, 0, 0) and a
    // translation difference of -12 along the first axis, x is -6, then 18, and the phase is 0.75.
    x = std::fmod(x, 24.0f);
    if (x < 0.0f) x += 24.0f;
    // The tolerance is applied before the division, in 24ths. It also catches a tiny negative x,
    // which rounds to exactly 24 when 24 is added and would otherwise give a phase of 1.
    return 24.0f - x < 1.0e-4f ? 0.0f : x / 24.0f;
}

// What karep relies on from Zak's method, so that no table is read past its end.
bool zak_result_fits(const Zak_Result& z, const Zak_Tables& tables, int nord) {
    // Z1 comes first because it indexes NREP and the table lookups below. The upper bound on NCUR
    // keeps the later loops inside chain.SUB, which holds nord operators.
    if (z.Z1 < 0 || z.Z1 >= Zak_Tables::sets || z.NCUR < 1 || z.NCUR > nord) return false;
    const int n = z.NREP[static_cast<std::size_t>(z.Z1)];
    // Zero irreps are accepted: the heading then stops after its title and nreps becomes 0.
    if (n < 0 || n > zak_max_irreps) return false;
    for (int r = 0; r < n; ++r)
        if (tables.drep(r, z.Z1) < 0 || tables.drep(r, z.Z1) > zak_max_dimension) return false;
    return true;
}

void write_heading_of_irreps(std::ostream& lun, std::string_view label, const Zak_Tables& tables,
                             const Zak_Result& z) {
    lun << fmt::format("\n REPRESENTATIONS OF THE LITTLE GROUP OF BRILLOUIN ZONE POINT {}\n\n", label);
    const int n = z.NREP[static_cast<std::size_t>(z.Z1)];
    if (n == 0) return;
    lun << " There are " << integer_field(n, 2) << " little-group representations for this k-vector.\n\n";
    lun << " The dimensions are, respectively: ";
    for (int r = 0; r < n; ++r) lun << integer_field(tables.drep(r, z.Z1), 2);
    lun << '\n';
    lun << " The representative matrices are given in pairs  Ir=(M, PH): \n"
           " Where M has as components the modul of the components of Ir  \n"
           " PH has as components the phase (in fraction of 2PI) of the components of Ir  \n\n";
}

// The matrix of irrep r on element i; the line for column c lists the entries
// (a, c), moduli then phases.
void write_matrix(std::ostream& lun, const Zak_Tables& tables, int r, int i, int set) {
    const int d = tables.drep(r, set);
    if (d == 1) {
        // rep2 counts 24ths of a turn, so a stored 6 is printed as 0.2500.
        lun << std::string(21, ' ') << fixed_field(tables.rep1(0, 0, r, i, set), 8, 4)
            << fixed_field(tables.rep2(0, 0, r, i, set) / 24.0f, 8, 4) << '\n';
        return;
    }
    for (int c = 0; c < d; ++c) {
        lun << "    ";
        for (int a = 0; a < d; ++a) lun << fixed_field(tables.rep1(a, c, r, i, set), 10, 6);
        lun << "    ";
        for (int a = 0; a < d; ++a) lun << fixed_field(tables.rep2(a, c, r, i, set) / 24.0f, 10, 6);
        lun << '\n';
    }
}

// Needs nreps already set for this result, as fill_tables does before its loop. Moduli are copied
// as they are, while phases change from 24ths to turns.
void copy_irreps_of_operator(std::ostream& lun, const Zak_Tables& tables, const Zak_Result& z, int i,
                             const std::string& line, int iprint) {
    for (int r = 0; r < nreps; ++r) {
        chr(r, i) = tables.ch1(r, i, z.Z1);
        chi(r, i) = tables.ch2(r, i, z.Z1) / 24.0f;
        // Entries beyond the dimension are never read, and read as 0 unwritten.
        const int d = tables.drep(r, z.Z1);
        for (int a = 0; a < d; ++a)
            for (int b = 0; b < d; ++b) {
                repr(a, b, r, i) = tables.rep1(a, b, r, i, z.Z1);
                repi(a, b, r, i) = tables.rep2(a, b, r, i, z.Z1) / 24.0f;
            }
        // Skips the listing alone; the tables above are filled whatever iprint is.
        if (iprint != 1) continue;
        lun << "\n  IRREP Number(" << integer_field(r + 1, 2) << ") for operator(" << integer_field(i + 1, 2)
            << "): " << line << '\n';
        write_matrix(lun, tables, r, i, z.Z1);
    }
}

void fill_tables(std::ostream& lun, const Vec3<float>& k, const Operator_List& SUB, const Zak_Tables& tables,
                 const Zak_Result& z, int iprint) {
    // The counts are set first because the copying below loops over them. The fixed tables of 48
    // are long enough: zak_result_fits caps the irreps at 12 and the operators at NORD, which
    // little_group keeps to 48.
    nreps = z.NREP[static_cast<std::size_t>(z.Z1)];
    ngk = z.NCUR;
    for (int r = 0; r < nreps; ++r) idim[static_cast<std::size_t>(r)] = tables.drep(r, z.Z1);
    const std::string hyphens = "  " + std::string(82, '-');
    for (int i = 0; i < ngk; ++i) {
        const auto slot = static_cast<std::size_t>(i);
        // SUB[0] is the identity that starts the chain, so its own phase is 0 and the other phases
        // are measured from it.
        ph[slot] = phase_of(k, SUB[slot], SUB[0]);
        ir[slot] = rotation_of(SUB[slot]);
        t[slot] = translation_of(SUB[slot]);
        names[slot] = operator_name(i + 1);
        const std::string line = triplet_of(SUB[slot]);
        if (iprint == 1)
            lun << fmt::format("\n{0}\n  REPRESENTATIVE MATRICES OF OPERATOR of Gk NUMBER({1}): {2}\n{0}\n\n",
                               hyphens, integer_field(i + 1, 2), line);
        copy_irreps_of_operator(lun, tables, z, i, line, iprint);
    }
}

// One working table serves every call; each call clears what its little group
// uses. It is zero-initialised static storage: no allocation, and only the
// pages that a call touches take memory. The first call finds it clear.
Zak_Tables& cleared_zak_tables(int elements) {
    // Each call returns the same object, so one result lasts only until the next karep run asks
    // for the table.
    static Zak_Tables tables;
    static bool used = false;
    if (used) tables.clear(elements);
    used = true;
    return tables;
}

}  // namespace

void karep(std::ostream& lun, const Vec3<float>& k, int newk, std::string_view label, std::string_view group,
           int iprint, bool gen_list, std::optional<std::string_view> spg_symbol) {
    init_err_karep();
    const std::string_view label2 = cut_to(label, 2);

    lun << "\n\n";
    const Coset_Representatives cosets = space_group(lun, group, newk, gen_list, spg_symbol);
    // little_group resets the error state when it starts, so a failure of space_group has to be
    // caught here or its message would be lost.
    if (err_karep) return;

    const std::string bl = spg.Lattice_Symbol;
    lun << fmt::format("\n => The lattice symbol is {}\n", bl);
    lun << "\n\n  The conventional k-vector is\n";
    for (float c : k) lun << "   " << fixed_field(c, 9, 5);
    lun << "\n\n";

    // The centring is the lattice letter: on rhombohedral axes the symbol says hR of a primitive cell.
    const std::string family_and_centring = bl.substr(0, 1) + spg.Lattice_Letter;
    // A lattice symbol hR with lattice letter P gives "hP", passed as "HP", so the test on k uses
    // the primitive rule and not the one for hexagonal axes.
    const Little_Group_Chain chain =
        little_group(lun, zorb_string_utilities::u_case(family_and_centring), label2, k, cosets.SUP,
                     orbilab::leading(spg.Centring_Vectors, spg.Num_Centring));
    if (err_karep) return;
    Zak_Tables& tables = cleared_zak_tables(chain.NORD);
    // Sets the modulus of the first entry of irrep 0 on element 0 in set 0. It has to follow the
    // clearing and precede zak, which works on this table.
    tables.rep1(0, 0, 0, 0, 0) = 1.0f;
    const Zak_Result z = zak(k, chain, tables);
    if (err_karep) return;
    // Comes before z indexes anything and before fill_tables, so a rejected result leaves the
    // module tables as they were.
    if (!zak_result_fits(z, tables, chain.NORD)) {
        set_err_karep(" => Zak's method gave a result outside the representation tables");
        return;
    }

    lun << fmt::format("\n REPRESENTATIVE ELEMENTS OF THE LITTLE GROUP OF BRILLOUIN ZONE POINT {}\n\n", label2);
    for (int i = 0; i < z.NCUR; ++i)
        lun << "  Operator of Gk Number(" << integer_field(i + 1, 2)
            << "): " << triplet_of(chain.SUB[static_cast<std::size_t>(i)]) << '\n';
    if (iprint == 1) write_heading_of_irreps(lun, label2, tables, z);
    fill_tables(lun, k, chain.SUB, tables, z, iprint);
}

}  // namespace karep_proc
