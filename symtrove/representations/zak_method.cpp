/*
 * Builds the irreps of the last group of a chain from the single irrep of its first group, one
 * generator at a time. The entry point zak checks the chain, then fills a fresh Step for each
 * generator and runs it. A step conjugates the smaller group by g, sorts its irreps into orbits,
 * and either extends an irrep that is equivalent to its own conjugate or induces one irrep from a
 * whole orbit. The two table sets swap roles after each completed step, so a step never overwrites
 * what it still has to read. The helpers return an error text, empty on success, which zak passes
 * on through set_err_karep.
 */
#include "symtrove/representations/zak_method.hpp"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>

#include "symtrove/representations/intertwining.hpp"
#include "symtrove/representations/seitz_utilities.hpp"

namespace karep_proc {

namespace {

using orbilab::complex_sp;

// Serves both for the moduli of characters and for phases in 24ths of a turn; as a phase it is
// about 4e-6 of a full turn.
constexpr float tolerance = 1.0e-4f;

// One step H_(i-1) -> H_i of the chain: irreps read from set o, written to set w.
struct Step {
    int number = 0;  // i, from 1
    int n = 0;       // |H_(i-1)|
    int ncur = 0;    // |H_i|
    int p = 0;       // index
    int o = 0;
    int w = 1;
    Seitz_Matrix g{};
    // Row m says where g^-m h_e g^m lands and with what phase. Row 0 is the identity map, which
    // lets induce treat its first block like the others.
    Conjugation_Tables conj{};
    int j0 = 0;          // element of H_(i-1) with the rotation of g^p
    float phi0 = 0.0f;   // phase of the lattice translation of g^p against j0
};

std::string step_text(const Step& s) { return "Zak's method, step " + std::to_string(s.number) + ": "; }

// The last element of H_(i-1) with the rotation of c.
std::optional<int> element_with_rotation(const Operator_List& sub, int n, const Seitz_Matrix& c) {
    // An empty result means that a product has left the subgroup; both callers turn it into an
    // error that ends the step.
    std::optional<int> found;
    for (int j = 0; j < n; ++j)
        if (same_rotation(sub[static_cast<std::size_t>(j)], c)) found = j;
    return found;
}

std::string check_chain(const Little_Group_Chain& chain) {
    if (chain.NORD < 1 || chain.NORD > max_group_elements || static_cast<int>(chain.SUB.size()) < chain.NORD)
        return "the little group has " + std::to_string(chain.NORD) + " elements (1 to 48 listed)";
    // IGB has zak_max_generators + 1 entries and set_up_step reads it up to index NGEN, so a
    // longer chain would run past its end.
    if (chain.NGEN > zak_max_generators)
        return "the chain has " + std::to_string(chain.NGEN) + " generators (at most 5)";
    if (chain.IGB[0] != 0) return "the chain does not start at the identity";
    return {};
}

std::string set_up_step(const Little_Group_Chain& chain, Step& s) {
    const auto i = static_cast<std::size_t>(s.number);
    s.n = chain.IGB[i];
    // The position of the next generator is also the order of H_i. The last generator has no
    // successor, so there the order is that of the whole group.
    s.ncur = s.number == chain.NGEN ? chain.NORD : chain.IGB[i + 1];
    // Must come before the division below, which needs s.n to be at least 1.
    if (s.n < 1 || s.n > max_subgroup_elements || s.ncur > chain.NORD)
        return "the subgroup order " + std::to_string(s.n) + " is outside 1 to 24";
    // Integer division alone would accept uneven orders: 10 / 4 gives p = 2, and only the test 2 *
    // 4 != 10 rejects it. With 12 and 4, p = 3 passes.
    s.p = s.ncur / s.n;
    if ((s.p != 2 && s.p != 3) || s.p * s.n != s.ncur)
        return "the group of order " + std::to_string(s.ncur) + " is not 2 or 3 times its subgroup of order " +
               std::to_string(s.n);
    // The first element after H_(i-1) is g_i itself. The index is valid because s.n < s.ncur <=
    // NORD, and check_chain has compared NORD with the size of SUB.
    s.g = chain.SUB[static_cast<std::size_t>(s.n)];
    return {};
}

// Rows 1 and 2 of the conjugation tables: g^-m h_e g^m for m = 1, 2 as an
// element of H_(i-1) and the whole 24ths of its lattice translation.
std::string conjugation_tables(const Vec3<float>& k, const Operator_List& sub, Step& s) {
    const Seitz_Matrix g_inv = invert(s.g);
    if (err_karep) return "the generator has no inverse: " + err_karep_mess;
    const Seitz_Matrix g_inv2 = matmult(g_inv, g_inv), g2 = matmult(s.g, s.g);
    for (int e = 0; e < s.n; ++e) {
        const auto ue = static_cast<std::size_t>(e);
        s.conj.ICSB[0][ue] = e;
        s.conj.EX[0][ue] = 0.0f;
        for (int m = 1; m < s.p; ++m) {
            const Seitz_Matrix& h = sub[ue];
            const Seitz_Matrix c = m == 1 ? matmult(g_inv, matmult(h, s.g)) : matmult(matmult(g_inv2, h), g2);
            const std::optional<int> j = element_with_rotation(sub, s.n, c);
            // H_(i-1) must be normal in H_i: a conjugate whose rotation is not listed leaves
            // nothing for the tables to point to.
            if (!j) return "the conjugate of element " + std::to_string(e + 1) + " is not in the subgroup";
            const auto um = static_cast<std::size_t>(m);
            s.conj.ICSB[um][ue] = *j;
            s.conj.EX[um][ue] = expon(k, c, sub[static_cast<std::size_t>(*j)]);
        }
    }
    return {};
}

std::string power_of_generator(const Vec3<float>& k, const Operator_List& sub, Step& s) {
    const Seitz_Matrix gp = s.p == 2 ? matmult(s.g, s.g) : matmult(s.g, matmult(s.g, s.g));
    const std::optional<int> j = element_with_rotation(sub, s.n, gp);
    if (!j) return "the power g^" + std::to_string(s.p) + " of the generator is not in the subgroup";
    // Together j0 and phi0 express D(g^p) as D of element j0 turned by phi0, the form in which
    // extend and induce use it.
    s.j0 = *j;
    s.phi0 = expon(k, gp, sub[static_cast<std::size_t>(*j)]);
    return {};
}

// Phases 23.99999 and 0 are neighbours.
float phase_distance(float x, float y) {
    // The fmod result keeps the sign of x - y, hence fabs. For 23 and 1 it gives 22, and the
    // shorter way round the circle is 24 - 22 = 2.
    const float d = std::fabs(std::fmod(x - y, 24.0f));
    return std::min(d, 24.0f - d);
}

// Does the m-th conjugate of irrep r have the characters of irrep r2 on the
// test elements?
bool conjugate_matches(const Zak_Tables& z, const Step& s, const std::vector<int>& test_elements, int m, int r,
                       int r2) {
    const auto um = static_cast<std::size_t>(m);
    for (int e : test_elements) {
        const auto ue = static_cast<std::size_t>(e);
        const int j = s.conj.ICSB[um][ue];
        const float mod = z.ch1(r, j, s.o);
        if (std::fabs(mod - z.ch1(r2, e, s.o)) >= tolerance) return false;
        // A vanishing character has no meaningful phase, and its modulus has already matched, so
        // the phase test is skipped.
        if (mod < tolerance) continue;
        const float x = std::fmod(z.ch2(r, j, s.o) + 24.0f + s.conj.EX[um][ue], 24.0f);
        if (phase_distance(x, z.ch2(r2, e, s.o)) >= tolerance) return false;
    }
    return true;
}

// The identity and g_1 .. g_(i-1) for one-dimensional irreps, else elements 2..n.
std::vector<int> test_elements(const Little_Group_Chain& chain, const Step& s, int d) {
    std::vector<int> elements;
    // A one-dimensional irrep is fixed by its values on the generators, so these few elements are
    // enough. In larger irreps the traces do not multiply, so every element is compared except the
    // identity, whose character is the dimension that orbit has already matched.
    if (d == 1)
        for (int l = 0; l < s.number; ++l) elements.push_back(chain.IGB[static_cast<std::size_t>(l)]);
    else
        for (int e = 1; e < s.n; ++e) elements.push_back(e);
    return elements;
}

// CON[m]: the irrep equivalent to the m-th conjugate of r (the last that
// passes); the irreps found are marked used.
std::optional<std::array<int, max_index>> orbit(const Zak_Tables& z, const Step& s, const std::vector<int>& tests,
                                                int nrep, int r, std::vector<bool>& unused) {
    std::array<int, max_index> con{r, -1, -1};
    const int d = z.drep(r, s.o);
    for (int m = 1; m < s.p; ++m) {
        // Starting at r is enough: run_step goes upwards, and irreps before r already belong to
        // finished orbits. Marking the partners as used keeps run_step from inducing the same
        // irrep again from another member of the orbit.
        for (int r2 = r; r2 < nrep; ++r2)
            if (z.drep(r2, s.o) == d && conjugate_matches(z, s, tests, m, r, r2)) {
                unused[static_cast<std::size_t>(r2)] = false;
                con[static_cast<std::size_t>(m)] = r2;
            }
        if (con[static_cast<std::size_t>(m)] < 0) return std::nullopt;
    }
    return con;
}

void store(Zak_Tables& z, int a, int b, int rep, int e, int set, complex_sp value) {
    const Polar polar = decmpl(value);
    z.rep1(a, b, rep, e, set) = polar.modulus;
    z.rep2(a, b, rep, e, set) = polar.phase;
}

void store_character(Zak_Tables& z, int rep, int e, int set, complex_sp value) {
    const Polar polar = decmpl(value);
    z.ch1(rep, e, set) = polar.modulus;
    z.ch2(rep, e, set) = polar.phase;
}

complex_sp entry(const Zak_Tables& z, int a, int b, int rep, int e, int set) {
    return complex_of(z.rep1(a, b, rep, e, set), z.rep2(a, b, rep, e, set));
}

// Rows 0..rows-1 and columns 0..cols-1 of irrep rep on element e, each entry
// turned into a complex number once for all the products that use it.
using Block = std::array<std::array<complex_sp, zak_max_dimension>, zak_max_dimension>;
Block block_of(const Zak_Tables& z, int rows, int cols, int rep, int e, int set) {
    Block m{};
    for (int a = 0; a < rows; ++a)
        for (int b = 0; b < cols; ++b)
            m[static_cast<std::size_t>(a)][static_cast<std::size_t>(b)] = entry(z, a, b, rep, e, set);
    return m;
}

// The p extensions of irrep r: D(g^m h) = (lambda_s U)^m D(h), lambda_s one
// of the p roots that make (lambda_s U)^p = D(g^p) at the reference entry.
std::string extend(Zak_Tables& z, const Little_Group_Chain& chain, Step& s, int r, Zak_Result& res) {
    const int d = z.drep(r, s.o);
    if (d > max_extended_dimension)
        return "an irrep of dimension " + std::to_string(d) + " cannot be extended (at most 3)";
    // Room for all p extensions is checked before the first is written, since the slots are taken
    // one by one below.
    if (res.NREP[static_cast<std::size_t>(s.w)] + s.p > zak_max_irreps)
        return "more than 12 representations in one step";
    Intertwining_Matrix im;
    im.U[0][0] = Polar{1.0f, 0.0f};
    if (d > 1) {
        im = unitrn(s.number - 1, d, r, chain.IGB, s.conj, s.o, s.p, z);
        if (err_karep) return err_karep_mess;
    }
    for (int root = 0; root < s.p; ++root) {
        const int rs = res.NREP[static_cast<std::size_t>(s.w)]++;
        z.drep(rs, s.w) = d;
        // Solves p * psi + im.phase = phase of D(g^p) for psi; each root adds a full turn before
        // the division. If the other terms sum to 0 and p = 3, psi is 0, 8 and 16, the three cube
        // roots of unity.
        const float psi =
            (z.rep2(im.irow, im.icol, r, s.j0, s.o) + s.phi0 + 24.0f * static_cast<float>(root) - im.phase) /
            static_cast<float>(s.p);
        for (int e = 0; e < s.n; ++e) {
            for (int a = 0; a < d; ++a)
                for (int b = 0; b < d; ++b) {
                    z.rep1(a, b, rs, e, s.w) = z.rep1(a, b, r, e, s.o);
                    z.rep2(a, b, rs, e, s.w) = z.rep2(a, b, r, e, s.o);
                }
            z.ch1(rs, e, s.w) = z.ch1(r, e, s.o);
            z.ch2(rs, e, s.w) = z.ch2(r, e, s.o);
        }
        Block lambda_u{};
        for (int a = 0; a < d; ++a)
            for (int c = 0; c < d; ++c) {
                const Polar& u = im.U[static_cast<std::size_t>(a)][static_cast<std::size_t>(c)];
                lambda_u[static_cast<std::size_t>(a)][static_cast<std::size_t>(c)] = complex_of(u.modulus, u.phase + psi);
            }
        for (int m = 1; m < s.p; ++m)
            for (int e = 0; e < s.n; ++e) {
                // Multiplies the coset before by lambda U, so m must run upwards: each source has
                // to be finished first. With n = 4, m = 2 and e = 1, target 9 is made from source
                // 5. This relies on SUB listing the cosets in the order g^m H_(i-1).
                const int target = m * s.n + e, source = target - s.n;
                const Block previous = block_of(z, d, d, rs, source, s.w);
                complex_sp trace{};
                for (int a = 0; a < d; ++a)
                    for (int b = 0; b < d; ++b) {
                        complex_sp sum{};
                        for (int c = 0; c < d; ++c)
                            sum += lambda_u[static_cast<std::size_t>(a)][static_cast<std::size_t>(c)] *
                                   previous[static_cast<std::size_t>(c)][static_cast<std::size_t>(b)];
                        store(z, a, b, rs, target, s.w, sum);
                        if (a == b) trace += sum;
                    }
                store_character(z, rs, target, s.w, trace);
            }
    }
    return {};
}

// The irrep induced from r: block diagonal on H_(i-1) with the conjugates of
// r; g shifts the blocks down, the wrapping block carrying D(g^p).
std::string induce(Zak_Tables& z, Step& s, int r, Zak_Result& res) {
    const int d = z.drep(r, s.o), dim = s.p * d;
    // As p is at least 2, a dimension of at most 6 also keeps d at 3 or less, within the bounds of
    // c11.
    if (dim > zak_max_dimension)
        return "an induced irrep of dimension " + std::to_string(dim) + " exceeds the tables (at most 6)";
    if (res.NREP[static_cast<std::size_t>(s.w)] + 1 > zak_max_irreps)
        return "more than 12 representations in one step";
    std::array<std::array<complex_sp, max_extended_dimension * 2>, max_extended_dimension * 2> c11{};
    // c11 is D(g^p), the factor picked up when g moves the last block round to the first.
    for (int a = 0; a < d; ++a)
        for (int b = 0; b < d; ++b)
            c11[static_cast<std::size_t>(a)][static_cast<std::size_t>(b)] =
                complex_of(z.rep1(a, b, r, s.j0, s.o), z.rep2(a, b, r, s.j0, s.o) + s.phi0);
    const int rn = res.NREP[static_cast<std::size_t>(s.w)]++;
    z.drep(rn, s.w) = dim;
    for (int e = 0; e < s.n; ++e) {
        complex_sp trace{};
        for (int a = 0; a < dim; ++a)
            for (int b = 0; b < dim; ++b) {
                const int beta = a / d;
                float mod = 0.0f, phase = 0.0f;
                if (beta == b / d) {
                    const auto ub = static_cast<std::size_t>(beta), ue = static_cast<std::size_t>(e);
                    const int j = s.conj.ICSB[ub][ue];
                    mod = z.rep1(a % d, b % d, r, j, s.o);
                    phase = std::fmod(z.rep2(a % d, b % d, r, j, s.o) + 24.0f + s.conj.EX[ub][ue],
                                      24.0f);
                }
                // The zeros outside the blocks are written too, because set w may still hold
                // irreps from two steps back.
                z.rep1(a, b, rn, e, s.w) = mod;
                z.rep2(a, b, rn, e, s.w) = phase;
                if (a == b) trace += complex_of(mod, phase);
            }
        store_character(z, rn, e, s.w, trace);
    }
    for (int m = 0; m + 1 < s.p; ++m)
        for (int e = 0; e < s.n; ++e) {
            const int source = m * s.n + e, target = source + s.n;
            for (int a = 0; a < dim; ++a)
                for (int b = 0; b < dim; ++b) {
                    // Rows move down by d and the last d rows wrap to the top. With d = 1 and p =
                    // 3, row 0 comes from row 2, row 1 from row 0 and row 2 from row 1.
                    const int moved = (a + dim - d) % dim;
                    z.rep1(a, b, rn, target, s.w) = z.rep1(moved, b, rn, source, s.w);
                    z.rep2(a, b, rn, target, s.w) = z.rep2(moved, b, rn, source, s.w);
                }
            // A copy of the wrapped rows is needed, since store overwrites these same rows column
            // by column while the product is formed.
            const Block moved_rows = block_of(z, d, dim, rn, target, s.w);
            for (int b = 0; b < dim; ++b) {
                std::array<complex_sp, max_extended_dimension * 2> column{};
                for (int t = 0; t < d; ++t)
                    for (int a = 0; a < d; ++a)
                        column[static_cast<std::size_t>(a)] += c11[static_cast<std::size_t>(a)][static_cast<std::size_t>(t)] *
                                                               moved_rows[static_cast<std::size_t>(t)][static_cast<std::size_t>(b)];
                for (int a = 0; a < d; ++a) store(z, a, b, rn, target, s.w, column[static_cast<std::size_t>(a)]);
            }
            // Outside H_(i-1) the shift leaves no block on the diagonal, so the trace is exactly
            // zero and need not be summed.
            z.ch1(rn, target, s.w) = 0.0f;
            z.ch2(rn, target, s.w) = 0.0f;
        }
    return {};
}

std::string run_step(const Vec3<float>& k, const Little_Group_Chain& chain, Zak_Tables& z, Step& s,
                     Zak_Result& res) {
    res.NREP[static_cast<std::size_t>(s.w)] = 0;
    if (std::string fault = conjugation_tables(k, chain.SUB, s); !fault.empty()) return fault;
    const int nrep = res.NREP[static_cast<std::size_t>(s.o)];
    std::vector<bool> unused(static_cast<std::size_t>(nrep), true);
    for (int r = 0; r < nrep; ++r) {
        if (!unused[static_cast<std::size_t>(r)]) continue;
        const std::vector<int> tests = test_elements(chain, s, z.drep(r, s.o));
        const auto con = orbit(z, s, tests, nrep, r, unused);
        if (!con) return "no irrep matches a conjugate of irrep " + std::to_string(r + 1);
        if (std::string fault = power_of_generator(k, chain.SUB, s); !fault.empty()) return fault;
        // If the first conjugate is r itself, so are the higher ones, and con[1] decides alone.
        // For a threefold axis with a mirror plane at k = 0, three irreps enter the second step:
        // the trivial one extends to two, the other two form one orbit and induce one of dimension
        // 2, and 1 + 1 + 4 = 6 is the group order.
        std::string fault = (*con)[1] == r ? extend(z, chain, s, r, res) : induce(z, s, r, res);
        if (!fault.empty()) return fault;
    }
    return {};
}

}  // namespace

Zak_Result zak(const Vec3<float>& k, const Little_Group_Chain& chain, Zak_Tables& tables) {
    init_err_karep();
    Zak_Result res;
    // The trivial irrep is entered before the chain is checked, so a rejected chain still returns
    // a consistent result for the first group.
    tables.drep(0, 0) = 1;
    res.NREP[0] = 1;
    tables.ch1(0, 0, 0) = 1.0f;
    tables.ch2(0, 0, 0) = 0.0f;
    res.NCUR = 1;
    if (chain.ONGB == 0) return res;
    if (const std::string fault = check_chain(chain); !fault.empty()) {
        set_err_karep("Zak's method: " + fault);
        return res;
    }
    for (int i = 1; i <= chain.NGEN; ++i) {
        Step s;
        s.number = i;
        s.o = res.Z1;
        s.w = 1 - res.Z1;
        std::string fault = set_up_step(chain, s);
        if (fault.empty()) fault = run_step(k, chain, tables, s, res);
        if (!fault.empty()) {
            set_err_karep(step_text(s) + fault);
            return res;
        }
        // The sets are swapped only after a step has succeeded; on failure Z1 still names the last
        // complete set.
        res.Z1 = s.w;
        res.NCUR = s.ncur;
    }
    return res;
}

}  // namespace karep_proc
