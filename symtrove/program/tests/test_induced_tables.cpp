// Tables induced by the tests' own code (induced_tables.hpp) from the irreps
// of G_k that Zak's method gives, in FULL_GROUP_IR and EXTENDED_LITTLE_GROUP
// form, against the computed route of the same group, k and site (which
// splits the site into the orbits of G_k), by Frobenius reciprocity: a
// representation induced from nu occurs in GAMMA and in the permutation
// representation of the whole site as often as nu does on all its orbits
// together; nu induced x axial holds mu induced as often as nu x axial holds
// mu on G_k; and its functions at k span what the functions of nu span on
// the orbits. A representation that holds several irreps at k (the real form
// of a complex pair holds nu and its partner) counts once where each occurs
// once. The real forms that join k with -k, the tables written pair by pair
// of opposite arms, complex irreps written alone where the star does not
// hold -k, the arms in any order, the tables at -k, and bases that mix all
// rows (where the translations tell the arms apart) are the ways in which
// such tables are found. A block whose rows of another arm go as k, with
// other characters there, is read by its first arm block, where a table puts
// k, when that arm goes as k (its representations then count as the irreps
// that block holds at k), and refused otherwise. Sites
// are in CEL mode, so the points of both routes are the same.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <complex>
#include <algorithm>
#include <map>
#include <numeric>
#include <optional>
#include <numbers>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "basis_checks.hpp"
#include "induced_tables.hpp"
#include "orbilab/mathematics/three_vectors.hpp"
#include "orbilab/mathematics/tolerances.hpp"
#include "symtrove/program/basis_functions.hpp"
#include "symtrove/program/decomposition.hpp"
#include "symtrove/program/input_reading.hpp"
#include "symtrove/program/symmetry_var.hpp"
#include "symtrove/program/symtrove_state.hpp"
#include "symtrove/program/vector_representations.hpp"
#include "symtrove/representations/karep_tables.hpp"
#include "symtrove/representations/pir_lookup.hpp"
#include "symtrove/representations/pir_tables.hpp"

namespace {

namespace sv = symmetry_var;
namespace kp = karep_proc;
using namespace induced_tables;
using basis_checks::Vector;

// The sanitizer build, some thirty times slower, checks the sites of at most
// this many points.
#ifdef SWEEP_LARGEST_ORBIT
constexpr int largest_orbit = SWEEP_LARGEST_ORBIT;
#else
constexpr int largest_orbit = sv::max_points;
#endif

// How the table writes its representations: the induced ones in complex
// form, those that join k and -k or a complex pair in real form (A -B; B A);
// the induced ones of real type in real form, pair by pair of opposite arms
// (with a centre of symmetry that takes k to -k); or every induced one in
// complex form, also where the star does not hold -k.
enum class Writing { complex, opposite_pairs, complex_alone };

// The blocks run for a case: the arms in the order the operators reach them;
// the table at -k (every induced representation conjugated, so the real
// forms are (A B; -B A)); the arms in every order; or every order, each also
// at -k.
enum class Blocks { as_reached, exchanged, every_order, every_order_and_exchanged };

struct Frobenius_Case {
    std::string group;
    Vec3<double> k;
    std::string header;
    Writing writing;
    std::vector<Vec3<double>> positions;
    Blocks blocks = Blocks::as_reached;
    // The basis of every representation turned so that all rows mix.
    bool turned = false;
    // The block tells the part at k of each representation: no other arm,
    // nor -k, goes as k under its operators and translations with other
    // characters at k. A block that does not is read by its first arm block
    // where that arm goes as k, and refused otherwise.
    bool told = true;
    // The layouts in which tables are written read other irreps in the
    // block's first arm block: the halves (A -B; B A) of its real form and the
    // pair blocks of a table's arms, each with its own combination for k. Such
    // a block is refused. By hand.
    bool layouts_disagree = false;
};

std::string case_name(const Frobenius_Case& c) {
    return fmt::format("{} at ({:.4f},{:.4f},{:.4f}) {} writing {}", c.group, c.k[0], c.k[1], c.k[2], c.header,
                       static_cast<int>(c.writing));
}

// One block of a case: the arms in the order of their rows, by their coset
// representatives as the operators reach them, and whether it is the table
// at -k.
struct Variant {
    std::vector<int> arm_order;
    bool exchanged = false;
};

std::string variant_name(const Variant& v) {
    std::string text = v.exchanged ? "at -k, arms" : "arms";
    for (const int a : v.arm_order) text += " " + std::to_string(a + 1);
    return text;
}

std::vector<Variant> variants(const Frobenius_Case& c, int arms) {
    std::vector<int> order(static_cast<std::size_t>(arms));
    std::iota(order.begin(), order.end(), 0);
    std::vector<std::vector<int>> orders{order};
    if (c.blocks == Blocks::every_order || c.blocks == Blocks::every_order_and_exchanged)
        while (std::next_permutation(order.begin(), order.end())) orders.push_back(order);
    std::vector<Variant> list;
    for (const std::vector<int>& o : orders) {
        if (c.blocks != Blocks::exchanged) list.push_back({o, false});
        if (c.blocks == Blocks::exchanged || c.blocks == Blocks::every_order_and_exchanged) list.push_back({o, true});
    }
    return list;
}

std::vector<std::string> input_lines(const Frobenius_Case& c, const Vec3<double>& x) {
    return {"SPGR " + c.group, fmt::format("KVEC {:.6f} {:.6f} {:.6f}", c.k[0], c.k[1], c.k[2]), "TROVE AXI CEL",
            fmt::format("ATOM A A {:.6f} {:.6f} {:.6f}", x[0], x[1], x[2])};
}

Vector as_vector(const mod_symtrove::Irrep_Basis& basis, int n) { return basis_checks::function_of(basis, n); }

// One site as the analysis leaves it: its points, the counts of each irrep
// held and the functions of those that occur.
struct Analysed_Site {
    std::vector<Vec3<double>> points;
    std::vector<int> gamma, permutation;
    std::vector<std::vector<Vector>> functions;
    std::string listing;
};

Analysed_Site analyse(int i) {
    Analysed_Site a;
    for (const auto& x : sv::sites[static_cast<std::size_t>(i)].x) a.points.push_back({x[0], x[1], x[2]});
    std::ostringstream listing;
    mod_symtrove::set_units(&listing, nullptr, nullptr);
    mod_symtrove::trans(i);
    mod_symtrove::decomp();
    mod_symtrove::set_units(nullptr, nullptr, nullptr);
    a.listing = listing.str();
    for (int nu = 0; nu < kp::nreps; ++nu) {
        a.gamma.push_back(sv::ia[static_cast<std::size_t>(nu)]);
        a.permutation.push_back(sv::ip[static_cast<std::size_t>(nu)]);
        std::vector<Vector> f;
        if (a.gamma.back() > 0) {
            const mod_symtrove::Irrep_Basis basis = mod_symtrove::project_basis_functions(i, nu);
            for (int n = 0; n < basis.count; ++n) f.push_back(as_vector(basis, n));
        }
        a.functions.push_back(f);
    }
    return a;
}

bool read(const std::vector<std::string>& lines) {
    mod_symtrove::reset_analysis_state();
    mod_symtrove::set_units(nullptr, nullptr, nullptr);
    mod_symtrove::read_sym(lines);
    zorb_math_general::set_epsg_sp(0.002f);
    return !mod_symtrove::err_symtrove;
}

// The computed route: Zak's irreps of G_k and the group, and the site split
// into its orbits under G_k.
struct Little_Group_Side {
    std::vector<Operator> group;  // one operator per rotation, translations in [0,1)
    std::vector<Small_Irrep> irreps;
    std::vector<Analysed_Site> sites;
};

Complex element(int r, int s, int nu, int g) {
    return std::polar(1.0, 2 * std::numbers::pi * kp::repi(r, s, nu, g)) * static_cast<double>(kp::repr(r, s, nu, g));
}

Little_Group_Side computed_route(const Frobenius_Case& c, const Vec3<double>& x) {
    Little_Group_Side side;
    if (!read(input_lines(c, x))) return side;
    std::vector<Vec3<double>> centring;
    for (const auto& v : kp::spg.Centring_Vectors)
        if (v[0] != 0 || v[1] != 0 || v[2] != 0) centring.push_back({v[0], v[1], v[2]});
    set_centring_vectors(centring);
    // One operator per rotation: the centring copies are lattice translations away.
    for (const auto& op : kp::spg.Operators) {
        Operator g{op.Rotation, {}};
        for (std::size_t i = 0; i < 3; ++i) g.t[i] = op.Translation[i] - std::floor(op.Translation[i] + 1e-6);
        if (std::none_of(side.group.begin(), side.group.end(), [&g](const Operator& h) { return h.r == g.r; }))
            side.group.push_back(g);
    }
    std::vector<Operator> little;
    for (int g = 0; g < kp::ngk; ++g) {
        const auto& t = kp::t[static_cast<std::size_t>(g)];
        little.push_back({kp::ir[static_cast<std::size_t>(g)], {t[0], t[1], t[2]}});
    }
    for (int nu = 0; nu < kp::nreps; ++nu) {
        Small_Irrep irrep{fmt::format("N{}", nu + 1), little, {}};
        const int d = kp::idim[static_cast<std::size_t>(nu)];
        for (int g = 0; g < kp::ngk; ++g) {
            Matrix m(d, d);
            for (int r = 0; r < d; ++r)
                for (int s = 0; s < d; ++s) m(r, s) = element(r, s, nu, g);
            irrep.matrices.push_back(m);
        }
        side.irreps.push_back(irrep);
    }
    for (int i = 0; i < sv::nsites; ++i) side.sites.push_back(analyse(i));
    return side;
}

Complex trace(const Matrix& m) {
    Complex t = 0;
    for (int r = 0; r < m.rows(); ++r) t += m(r, r);
    return t;
}

// The irrep of G_k whose characters are chi on its operators.
int irrep_of_characters(const std::vector<Small_Irrep>& irreps, const std::vector<Complex>& chi) {
    for (std::size_t mu = 0; mu < irreps.size(); ++mu) {
        bool same = true;
        for (std::size_t h = 0; h < chi.size(); ++h) same = same && std::abs(trace(irreps[mu].matrices[h]) - chi[h]) < 1e-3;
        if (same) return static_cast<int>(mu);
    }
    return -1;
}

// The irrep that the conjugate of nu induced holds at k: the conjugate of
// nu's part at -k, nu(m^-1 h m), m an operator that takes k to -k.
int partner_of(const std::vector<Small_Irrep>& irreps, int nu, const Operator& m, const Vec3<double>& k) {
    std::vector<Complex> chi;
    for (const Operator& h : irreps[static_cast<std::size_t>(nu)].operators)
        chi.push_back(std::conj(trace(value_at(irreps[static_cast<std::size_t>(nu)], k, product(inverse(m), product(h, m))))));
    return irrep_of_characters(irreps, chi);
}

// A representation of the table and the irreps of G_k it holds at k.
struct Table_Entry {
    Table_Representation representation;
    std::vector<int> content;
};

// The block's operators: all of G/T, or those that take k to +-k.
std::vector<Operator> block_operators(const Frobenius_Case& c, const std::vector<Operator>& group) {
    if (c.header == "FULL_GROUP_IR") return group;
    std::vector<Operator> ops;
    const Vec3<double> minus{-c.k[0], -c.k[1], -c.k[2]};
    for (const Operator& g : group)
        if (same_k(arm(c.k, g), c.k) || same_k(arm(c.k, g), minus)) ops.push_back(g);
    return ops;
}

// The coset representatives in pairs of opposite arms: s, then s m.
std::vector<Operator> opposite_pairs(const std::vector<Operator>& cosets, const Operator& m, const Vec3<double>& k) {
    std::vector<Operator> paired;
    for (const Operator& s : cosets) {
        bool known = false;
        for (const Operator& p : paired) known = known || same_k(arm(k, p), arm(k, s));
        if (known) continue;
        paired.push_back(s);
        paired.push_back(product(s, m));
    }
    return paired;
}

// The traces of the rows of arm i (m rows an arm) of the complex matrices e
// of the operators at k; conjugated for the conjugate half of a real form.
std::vector<Complex> arm_characters(const std::vector<Matrix>& e, const std::vector<std::size_t>& at_k, int i, int m,
                                    bool conjugated) {
    std::vector<Complex> chi;
    for (const std::size_t g : at_k) {
        Complex t = 0;
        for (int r = i * m; r < (i + 1) * m; ++r) t += e[g](r, r);
        chi.push_back(conjugated ? std::conj(t) : t);
    }
    return chi;
}

// How a representation is written, as far as the arms its rows may be read
// for go: complex matrices alone, or the real form of one that joins k with
// -k, or of a complex pair of the star.
enum class Form { alone, joining, pair };

// The readings of a representation that take an arm q for k's, q one that
// no operator and no translation of the products tells from k (in a real
// form also the conjugate half's -q), give other characters at k than one
// another. e: the complex matrices, arms[i] the k-vector of the rows of arm i.
bool readings_differ(const std::vector<Operator>& ops, const Vec3<double>& k, const std::vector<Vec3<double>>& arms,
                     const std::vector<Matrix>& e, Form form) {
    std::vector<std::size_t> at_k;
    for (std::size_t g = 0; g < ops.size(); ++g)
        if (same_k(arm(k, ops[g]), k)) at_k.push_back(g);
    const int m = e.front().rows() / static_cast<int>(arms.size());
    const auto goes_as_k = [&](const Vec3<double>& q) { return !tells_from_k(ops, k, q); };
    std::vector<std::vector<Complex>> readings;
    for (std::size_t i = 0; i < arms.size(); ++i) {
        const Vec3<double> minus{-arms[i][0], -arms[i][1], -arms[i][2]};
        if (goes_as_k(arms[i])) {
            std::vector<Complex> chi = arm_characters(e, at_k, static_cast<int>(i), m, false);
            for (std::size_t j = 0; j < arms.size() && form == Form::pair; ++j)
                if (same_k(arms[j], minus)) {
                    const std::vector<Complex> partner = arm_characters(e, at_k, static_cast<int>(j), m, true);
                    for (std::size_t h = 0; h < chi.size(); ++h) chi[h] += partner[h];
                }
            readings.push_back(chi);
        }
        if (form == Form::joining && goes_as_k(minus))
            readings.push_back(arm_characters(e, at_k, static_cast<int>(i), m, true));
    }
    for (const std::vector<Complex>& chi : readings)
        for (std::size_t h = 0; h < chi.size(); ++h)
            if (std::abs(chi[h] - readings.front()[h]) > 1e-6) return true;
    return false;
}

// The irreps of G_k that a table representation holds at k in its first arm
// block, where a table puts k: those of the characters of the complex
// matrices' first arm (in a real form, on the combination of its halves on
// which a translation acts as k's phase), and for a real form of a complex
// pair also the conjugate of those of the arm of minus the first arm's
// k-vector. e: the complex matrices, arms[i] the k-vector of the rows of arm i.
std::vector<int> first_block_content(const std::vector<Small_Irrep>& irreps, const std::vector<Operator>& ops,
                                     const Vec3<double>& k, const std::vector<Vec3<double>>& arms,
                                     const std::vector<Matrix>& e, Form form) {
    // The block's operator of each rotation of the irreps' G_k, in their order,
    // and the phase at k of the lattice translation by which the two differ.
    std::vector<std::size_t> at_k;
    std::vector<Complex> phases;
    for (const Operator& h : irreps.front().operators)
        for (std::size_t g = 0; g < ops.size(); ++g)
            if (ops[g].r == h.r) {
                at_k.push_back(g);
                double turns = 0;
                for (std::size_t c = 0; c < 3; ++c) turns += k[c] * (h.t[c] - ops[g].t[c]);
                phases.push_back(std::polar(1.0, 2 * std::numbers::pi * turns));
            }
    const int m = e.front().rows() / static_cast<int>(arms.size());
    const auto irrep_of_arm = [&](int i, bool conjugated) {
        std::vector<Complex> chi = arm_characters(e, at_k, i, m, conjugated);
        for (std::size_t h = 0; h < chi.size(); ++h) chi[h] *= phases[h];
        return irrep_of_characters(irreps, chi);
    };
    std::vector<int> content{irrep_of_arm(0, false)};
    const Vec3<double> minus{-arms[0][0], -arms[0][1], -arms[0][2]};
    for (std::size_t j = 0; j < arms.size() && form == Form::pair; ++j)
        if (same_k(arms[j], minus)) content.push_back(irrep_of_arm(static_cast<int>(j), true));
    return content;
}

// The table of one block of a case, whether its readings differ at k for
// some representation, and whether its first arm goes as k (no operator and
// no translation of the products tells the two apart).
struct Table {
    std::vector<Table_Entry> entries;
    bool readings_differ = false;
    bool first_arm_goes_as_k = false;
};

Table table_of(const Frobenius_Case& c, const Little_Group_Side& side, const Variant& v,
               std::vector<std::string>& faults) {
    const std::vector<Operator> ops = block_operators(c, side.group);
    const std::vector<Operator> reached = coset_representatives(ops, c.k);
    const Vec3<double> minus{-c.k[0], -c.k[1], -c.k[2]};
    std::optional<Operator> to_minus_k;
    for (const Operator& s : reached)
        if (same_k(arm(c.k, s), minus)) to_minus_k = s;
    const bool minus_k_reached = to_minus_k || same_k(c.k, minus);
    const Operator m = to_minus_k.value_or(Operator{orbilab::Mat3<int>::identity(), {}});
    std::vector<Operator> cosets;
    for (const int a : v.arm_order) cosets.push_back(reached.at(static_cast<std::size_t>(a)));
    if (c.writing == Writing::opposite_pairs) cosets = opposite_pairs(cosets, m, c.k);
    // The conjugate of a representation at k is one at -k: its arms turn into their opposites.
    std::vector<Vec3<double>> arms;
    for (const Operator& s : cosets) {
        const Vec3<double> q = arm(c.k, s);
        arms.push_back(v.exchanged ? Vec3<double>{-q[0], -q[1], -q[2]} : q);
    }
    Table table;
    table.first_arm_goes_as_k = !tells_from_k(ops, c.k, arms.front());
    std::vector<bool> taken(side.irreps.size(), false);
    for (std::size_t nu = 0; nu < side.irreps.size(); ++nu) {
        if (taken[nu]) continue;
        const std::vector<Matrix> d = induced(side.irreps[nu], c.k, ops, cosets);
        const std::vector<Matrix> e = v.exchanged ? conjugate(d) : d;
        const int partner = minus_k_reached ? partner_of(side.irreps, static_cast<int>(nu), m, c.k) : -1;
        Table_Entry entry{{fmt::format("T{}", table.entries.size() + 1), e}, {static_cast<int>(nu)}};
        if (minus_k_reached && partner < 0) faults.push_back("no partner of irrep " + std::to_string(nu + 1));
        const bool alone = c.writing == Writing::complex_alone;
        const bool pair = !alone && partner >= 0 && partner != static_cast<int>(nu);
        Form form = Form::alone;
        if ((!minus_k_reached && !alone) || pair) {
            entry.representation.matrices = real_form(e);
            form = pair ? Form::pair : Form::joining;
            if (pair) {
                entry.content.push_back(partner);
                taken[static_cast<std::size_t>(partner)] = true;
            }
        } else {
            // The conjugate of nu induced holds the partner at k.
            if (v.exchanged && partner >= 0) entry.content = {partner};
            if (c.writing == Writing::opposite_pairs && !same_k(c.k, minus)) {
                entry.representation.matrices = real_pairs(e, e.front().rows() / static_cast<int>(cosets.size()));
                if (largest_imaginary_part(entry.representation.matrices) > 1e-9)
                    faults.push_back("irrep " + std::to_string(nu + 1) + " has no real form pair by pair");
            }
        }
        if (c.turned) entry.representation.matrices = turned(entry.representation.matrices);
        table.readings_differ = table.readings_differ || readings_differ(ops, c.k, arms, e, form);
        // Read as a table puts k, in the first arm block, wherever that arm goes as k.
        if (table.first_arm_goes_as_k) entry.content = first_block_content(side.irreps, ops, c.k, arms, e, form);
        if (std::count(entry.content.begin(), entry.content.end(), -1) > 0)
            faults.push_back("representation " + entry.representation.label + " holds no irrep at k");
        table.entries.push_back(entry);
    }
    return table;
}

// The table route on the same input with the block: one site, or the
// message that refuses the block.
std::optional<Analysed_Site> table_route(const Frobenius_Case& c, const Vec3<double>& x,
                                         const std::vector<std::string>& block, std::string& refusal) {
    std::vector<std::string> lines = input_lines(c, x);
    lines.insert(lines.end(), block.begin(), block.end());
    if (!read(lines) || sv::nsites != 1) {
        refusal = mod_symtrove::err_symtrove_mess;
        return std::nullopt;
    }
    return analyse(0);
}

std::optional<Analysed_Site> table_route(const Frobenius_Case& c, const Vec3<double>& x,
                                         const std::vector<Operator>& ops, const std::vector<Table_Entry>& table,
                                         std::string& refusal) {
    std::vector<Table_Representation> reps;
    for (const Table_Entry& e : table) reps.push_back(e.representation);
    return table_route(c, x, block_lines(c.header, ops, reps), refusal);
}

std::map<int, int> counts_of(const std::string& text) {
    static const std::regex item(R"((\d+) Irep_k\(\s*(\d+)\))");
    std::map<int, int> counts;
    for (std::sregex_iterator m(text.begin(), text.end(), item), end; m != end; ++m)
        counts[std::stoi((*m)[2]) - 1] = std::stoi((*m)[1]);
    return counts;
}

// The exchange multiplet of table representation t in the listing, if any.
std::optional<std::map<int, int>> multiplet_of(const std::string& listing, int t) {
    const std::string head = fmt::format("    Representation Irep_k({:2d}) x Axial:", t + 1);
    const std::size_t at = listing.find(head);
    if (at == std::string::npos) return std::nullopt;
    return counts_of(listing.substr(at + head.size(), listing.find('\n', at) - at - head.size()));
}

// (1/|G_k|) sum over h of chi_V chi_alpha conj(chi_beta), chi_V the axial
// character det(R) trace(R).
double axial_product(const Small_Irrep& alpha, const Small_Irrep& beta) {
    Complex sum = 0;
    for (std::size_t h = 0; h < alpha.operators.size(); ++h) {
        const auto& r = alpha.operators[h].r;
        const int det = zorb_math_3d::determ_a_i(r);
        sum += static_cast<double>(det * (r(0, 0) + r(1, 1) + r(2, 2))) * trace(alpha.matrices[h]) *
               std::conj(trace(beta.matrices[h]));
    }
    return sum.real() / static_cast<double>(alpha.operators.size());
}

// The point of the table's site that x is, up to a translation of the
// lattice (the computed route may list a centring copy).
std::optional<std::size_t> point_index(const std::vector<Vec3<double>>& points, const Vec3<double>& x) {
    for (std::size_t p = 0; p < points.size(); ++p)
        if (lattice_vector({x[0] - points[p][0], x[1] - points[p][1], x[2] - points[p][2]})) return p;
    return std::nullopt;
}

// The functions of the irreps of G_k on the orbits in the table's site,
// placed on its points: the coefficient at a point x + L, L a lattice
// translation, is exp(-2 pi i k.L) times that at x.
std::vector<Vector> orbit_functions(const Little_Group_Side& side, const Vec3<double>& k, const std::vector<int>& content,
                                    const std::vector<Vec3<double>>& points, std::vector<std::string>& faults) {
    std::vector<Vector> placed;
    for (const Analysed_Site& s : side.sites) {
        if (!point_index(points, s.points.front())) continue;
        for (const int nu : content)
            for (const Vector& f : s.functions[static_cast<std::size_t>(nu)]) {
                Vector v(3 * points.size());
                for (std::size_t j = 0; j < s.points.size(); ++j) {
                    const std::optional<std::size_t> p = point_index(points, s.points[j]);
                    if (!p) {
                        faults.push_back("an orbit of G_k lies partly outside the site");
                        return {};
                    }
                    double turns = 0;
                    for (std::size_t c = 0; c < 3; ++c) turns += k[c] * (s.points[j][c] - points[*p][c]);
                    const Complex phase = std::polar(1.0, 2 * std::numbers::pi * turns);
                    for (std::size_t q = 0; q < 3; ++q) v[3 * *p + q] = phase * f[3 * j + q];
                }
                placed.push_back(v);
            }
    }
    return placed;
}

double projector_distance(const std::vector<Vector>& a, const std::vector<Vector>& b) {
    basis_checks::Span sa, sb;
    for (const Vector& v : a) sa.add(v);
    for (const Vector& v : b) sb.add(v);
    if (sa.rank() != sb.rank()) return 1;
    // ||Pa - Pb||^2 = ra + rb - 2 sum |<a_i, b_j>|^2
    double overlap = 0;
    for (const Vector& ea : sa.basis())
        for (const Vector& eb : sb.basis()) {
            Complex z = 0;
            for (std::size_t i = 0; i < ea.size(); ++i) z += std::conj(ea[i]) * eb[i];
            overlap += std::norm(z);
        }
    return std::sqrt(std::max(0.0, sa.rank() + sb.rank() - 2 * overlap));
}

// The site read with a table whose representation t holds the irreps
// contents[t] of G_k at k, against the computed route: the counts in GAMMA
// and in the permutation representation, the exchange multiplets and the
// span of the functions that Frobenius reciprocity gives.
std::vector<std::string> frobenius_site_faults(const Little_Group_Side& side, const Vec3<double>& k,
                                               const Analysed_Site& site, const std::vector<std::vector<int>>& contents) {
    std::vector<std::string> faults;
    const auto summed = [&side, &site](const std::vector<int> Analysed_Site::*counts, int nu) {
        int n = 0;
        for (const Analysed_Site& s : side.sites)
            if (point_index(site.points, s.points.front())) n += (s.*counts)[static_cast<std::size_t>(nu)];
        return n;
    };
    for (std::size_t t = 0; t < contents.size(); ++t) {
        const std::string where = fmt::format("representation {}", t + 1);
        for (const int nu : contents[t]) {
            if (site.gamma[t] != summed(&Analysed_Site::gamma, nu))
                faults.push_back(fmt::format("{}: {} times in GAMMA, irrep {} {}", where, site.gamma[t], nu + 1,
                                             summed(&Analysed_Site::gamma, nu)));
            if (site.permutation[t] != summed(&Analysed_Site::permutation, nu))
                faults.push_back(fmt::format("{}: {} times in the permutation, irrep {} {}", where,
                                             site.permutation[t], nu + 1, summed(&Analysed_Site::permutation, nu)));
        }
        std::map<int, int> expected;
        for (std::size_t s = 0; s < contents.size() && site.permutation[t] > 0; ++s) {
            double n = 0;
            for (const int alpha : contents[t])
                n += axial_product(side.irreps[static_cast<std::size_t>(alpha)],
                                   side.irreps[static_cast<std::size_t>(contents[s].front())]);
            if (std::lround(n) != 0) expected[static_cast<int>(s)] = static_cast<int>(std::lround(n));
        }
        const auto multiplet = multiplet_of(site.listing, static_cast<int>(t));
        if (multiplet.value_or(std::map<int, int>{}) != expected)
            faults.push_back(where + ": the exchange multiplet differs");
        const std::vector<Vector> expected_span = orbit_functions(side, k, contents[t], site.points, faults);
        if (site.functions[t].size() != expected_span.size())
            faults.push_back(fmt::format("{}: {} functions at k, {} on the orbits", where, site.functions[t].size(),
                                         expected_span.size()));
        else if (projector_distance(site.functions[t], expected_span) > 1e-3)
            faults.push_back(where + ": the functions at k span another space");
    }
    return faults;
}

// One block of a case against the computed route: refused where its
// readings differ at k and its first arm does not go as k, else read with
// the counts, multiplets and functions of Frobenius reciprocity for what its
// representations hold at k, in the first arm block where that arm goes as k.
std::vector<std::string> block_faults(const Frobenius_Case& c, const Vec3<double>& x, const Little_Group_Side& side,
                                      const Table& table) {
    std::string refusal;
    const std::optional<Analysed_Site> read_site =
        table_route(c, x, block_operators(c, side.group), table.entries, refusal);
    if (table.readings_differ && (!table.first_arm_goes_as_k || c.layouts_disagree)) {
        if (read_site || refusal.find("cannot be told") == std::string::npos)
            return {"a block whose readings differ at k is not refused as such: " + refusal};
        return {};
    }
    if (!read_site) return {"the table route does not read: " + refusal};
    std::vector<std::vector<int>> contents;
    for (const Table_Entry& e : table.entries) contents.push_back(e.content);
    return frobenius_site_faults(side, c.k, *read_site, contents);
}

std::vector<std::string> frobenius_faults(const Frobenius_Case& c, const Vec3<double>& x) {
    const Little_Group_Side side = computed_route(c, x);
    if (side.irreps.empty()) return {"the computed route does not read: " + mod_symtrove::err_symtrove_mess};
    std::size_t points = 0;
    for (const Analysed_Site& s : side.sites) points += s.points.size();
    if (points > static_cast<std::size_t>(largest_orbit)) return {};
    const int arms = static_cast<int>(coset_representatives(block_operators(c, side.group), c.k).size());
    std::vector<std::string> faults;
    for (const Variant& v : variants(c, arms)) {
        std::vector<std::string> found;
        const Table table = table_of(c, side, v, found);
        if (table.readings_differ == c.told) found.push_back("the readings of the block differ at k, or not, against the case");
        if (found.empty()) found = block_faults(c, x, side, table);
        for (const std::string& f : found) faults.push_back(variant_name(v) + ": " + f);
    }
    return faults;
}

constexpr auto every = Blocks::every_order_and_exchanged;

const Frobenius_Case frobenius_cases[] = {
    // Symmorphic, -k in the star. At X of P 4/m m m nothing tells X from Y
    // (no translation in the products, both kept by mmm) and the fourfold
    // carries B2g at X onto B3g: the full group's table is read by its first
    // arm block, where that arm goes as k (X's or Y's).
    {"P 4/m m m", {0.5, 0, 0}, "FULL_GROUP_IR", Writing::complex, {{0, 0, 0}, {0.1, 0.2, 0.3}}, every, false, false},
    {"P 4/m m m", {0.5, 0, 0}, "EXTENDED_LITTLE_GROUP", Writing::complex, {{0.1, 0.2, 0.3}, {0, 0.5, 0.2}}},
    {"P m -3 m", {0.5, 0.5, 0}, "FULL_GROUP_IR", Writing::complex, {{0, 0, 0}, {0.2, 0.3, 0}, {0.5, 0, 0}}},
    {"P 4/m m m", {0.3, 0, 0}, "FULL_GROUP_IR", Writing::complex, {{0, 0, 0}, {0.1, 0.2, 0.3}}},
    {"P 4/m m m", {0.3, 0, 0}, "FULL_GROUP_IR", Writing::opposite_pairs, {{0, 0, 0}, {0.1, 0.2, 0.3}}},
    {"P 4/m m m", {0.3, 0, 0}, "EXTENDED_LITTLE_GROUP", Writing::opposite_pairs, {{0.1, 0.2, 0.3}}},
    {"P 6/m m m", {0.3, 0, 0}, "FULL_GROUP_IR", Writing::complex, {{0, 0, 0}, {0.5, 0, 0.25}}},
    {"P 6/m m m", {0.3, 0, 0}, "EXTENDED_LITTLE_GROUP", Writing::complex, {{0.1, 0.2, 0.3}}},
    // Complex pairs: P6 at K (w with w^2), -k in the star.
    {"P 6", {1.0 / 3, 1.0 / 3, 0}, "FULL_GROUP_IR", Writing::complex, {{0, 0, 0}, {0.1, 0.2, 0.3}, {1.0 / 3, 2.0 / 3, 0.1}}},
    {"P 6", {1.0 / 3, 1.0 / 3, 0}, "EXTENDED_LITTLE_GROUP", Writing::complex, {{0, 0, 0}, {0.1, 0.2, 0.3}}},
    {"P -3", {1.0 / 3, 1.0 / 3, 0}, "FULL_GROUP_IR", Writing::complex, {{0, 0, 0}, {0.1, 0.2, 0.3}}},
    // -k outside the star: every representation joins k and -k. In a
    // symmorphic group nothing tells k from -k, and the real forms of w and
    // of w^2 induced differ only in the signs of their imaginary halves: the
    // tables are read by their first arm blocks.
    {"P 2 3", {0.3, 0.3, 0.3}, "FULL_GROUP_IR", Writing::complex, {{0, 0, 0}, {0.1, 0.2, 0.3}}, every, false, false},
    // The one arm of G_(k,-k) is one pair block of a table's layout, whose
    // combination for k is that of -k in the halves (A -B; B A): refused.
    {"P 2 3", {0.3, 0.3, 0.3}, "EXTENDED_LITTLE_GROUP", Writing::complex, {{0.1, 0.2, 0.3}}, Blocks::as_reached, false,
     false, true},
    // Non-symmorphic.
    {"P 21 3", {0.3, 0.3, 0.3}, "FULL_GROUP_IR", Writing::complex, {{0, 0, 0}, {0.1, 0.2, 0.3}}},
    {"P 21 3", {0.3, 0.3, 0.3}, "FULL_GROUP_IR", Writing::complex, {{0.1, 0.2, 0.3}}, every},
    {"P 63/m", {0.5, 0, 0}, "FULL_GROUP_IR", Writing::complex, {{0, 0, 0}, {1.0 / 3, 2.0 / 3, 0.25}, {0.1, 0.2, 0.3}}},
    {"P 63", {1.0 / 3, 1.0 / 3, 0}, "FULL_GROUP_IR", Writing::complex, {{1.0 / 3, 2.0 / 3, 0.1}, {0.1, 0.2, 0.3}}},
    {"P 63", {1.0 / 3, 1.0 / 3, 0}, "FULL_GROUP_IR", Writing::complex, {{0.1, 0.2, 0.3}}, Blocks::exchanged},
    {"P 41 2 2", {0.3, 0, 0}, "FULL_GROUP_IR", Writing::complex, {{0.2, 0, 0}, {0.1, 0.2, 0.3}}},
    {"P 41 2 2", {0.3, 0, 0}, "EXTENDED_LITTLE_GROUP", Writing::complex, {{0.1, 0.2, 0.3}}},
    {"P 61 2 2", {0.3, 0, 0}, "FULL_GROUP_IR", Writing::complex, {{0.1, 0.2, 0.3}}},
    {"P b c a", {0, 0.3, 0}, "FULL_GROUP_IR", Writing::complex, {{0, 0, 0}, {0.1, 0.2, 0.3}}},
    {"P 41", {0.3, 0.1, 0.2}, "FULL_GROUP_IR", Writing::complex, {{0.1, 0.2, 0.3}}},
    // Complex irreps where the star does not hold -k, each written alone.
    {"P 3 2 1", {1.0 / 3, 1.0 / 3, 0}, "FULL_GROUP_IR", Writing::complex_alone, {{0, 0, 0}, {0.1, 0.2, 0.3}}},
    {"P 3 2 1", {1.0 / 3, 1.0 / 3, 0}, "EXTENDED_LITTLE_GROUP", Writing::complex_alone, {{0.1, 0.2, 0.3}}},
    {"P 2 3", {0.3, 0.3, 0.3}, "FULL_GROUP_IR", Writing::complex_alone, {{0, 0, 0}, {0.1, 0.2, 0.3}}, Blocks::every_order},
    {"P 21 3", {0.3, 0.3, 0.3}, "FULL_GROUP_IR", Writing::complex_alone, {{0.1, 0.2, 0.3}}},
    // The arms in every order, k's rows not first, and the tables at -k.
    {"P m -3 n", {0.5, 0, 0}, "FULL_GROUP_IR", Writing::complex, {{0, 0, 0}, {0.25, 0, 0.5}, {0.1, 0.2, 0.3}}, every},
    {"P m -3 m", {0.5, 0.5, 0}, "FULL_GROUP_IR", Writing::complex, {{0, 0, 0}, {0.2, 0.3, 0}}, every},
    {"P 4/m m m", {0.3, 0, 0}, "FULL_GROUP_IR", Writing::complex, {{0, 0, 0}, {0.1, 0.2, 0.3}}, every},
    // The translations (1,0,0) and (0,1,0) of the products tell X from Y.
    {"P 42/n c m", {0.5, 0, 0}, "FULL_GROUP_IR", Writing::complex, {{0, 0, 0}, {0.1, 0.2, 0.3}}, every},
    {"P 4/n n c", {0.5, 0, 0}, "FULL_GROUP_IR", Writing::complex, {{0, 0, 0}, {0.1, 0.2, 0.3}}, every},
    // Nothing tells K from -K (H from -H: the products of P 63/m m c and
    // P -6 c 2 carry translations along c alone, of phase -1 at both), and the
    // operator that carries one onto the other turns the threefold into its
    // inverse, w into w^2: read by the first arm block in every order.
    {"P -6 m 2", {1.0 / 3, 1.0 / 3, 0}, "FULL_GROUP_IR", Writing::complex, {{0, 0, 0}, {0.1, 0.2, 0.3}}, every, false, false},
    {"P 3 1 2", {1.0 / 3, 1.0 / 3, 0}, "FULL_GROUP_IR", Writing::complex, {{0.1, 0.2, 0.3}}, every, false, false},
    {"P 3 m 1", {1.0 / 3, 1.0 / 3, 0}, "FULL_GROUP_IR", Writing::complex, {{0.1, 0.2, 0.3}}, every, false, false},
    {"P 63/m m c", {1.0 / 3, 1.0 / 3, 0.5}, "FULL_GROUP_IR", Writing::complex, {{0.1, 0.2, 0.3}}, every, false, false},
    // The real form of the pair w, w^2 induced over H, -H: the pair block of
    // the rows of H and -H in its first half fits as well, holding w twice.
    {"P -6 c 2", {1.0 / 3, 1.0 / 3, 0.5}, "FULL_GROUP_IR", Writing::complex, {{0.1, 0.2, 0.3}}, every, false, false,
     true},
    // Nothing tells M from the other arms, which mmm keeps as well, and the
    // threefold carries the irreps of mmm that differ on the twofolds onto
    // one another: read by the first arm block in every order.
    {"P m -3", {0.5, 0.5, 0}, "FULL_GROUP_IR", Writing::complex, {{0.1, 0.2, 0.3}}, every, false, false},
    {"P 2 3", {0.5, 0.5, 0}, "FULL_GROUP_IR", Writing::complex, {{0.1, 0.2, 0.3}}, every, false, false},
    // Centred, symmorphic: the products carry no lattice translation, and
    // the phases of the centring vectors, which tell the arms apart, are
    // none of them. Im-3m at N: mmm keeps N' = (1/2,-1/2,0) as well; F-43m
    // at W: -4 keeps its arm's opposite, with the other irrep of -4 there.
    {"I m -3 m", {0.5, 0.5, 0}, "FULL_GROUP_IR", Writing::complex, {{0, 0, 0}, {0.1, 0.2, 0.3}}, Blocks::as_reached,
     false, false},
    {"F -4 3 m", {1, 0.5, 0}, "FULL_GROUP_IR", Writing::complex, {{0, 0, 0}, {0.1, 0.2, 0.3}}, Blocks::as_reached,
     false, false},
    // Every row mixed with every other: the translations of the products
    // alone tell the part at k from the other arms (and, at (0.3,0.3,0.3)
    // of P 21 3, from the arms of -k).
    {"P m -3 n", {0.5, 0, 0}, "FULL_GROUP_IR", Writing::complex, {{0, 0, 0}, {0.1, 0.2, 0.3}}, Blocks::as_reached, true},
    {"P 21 3", {0.3, 0.3, 0.3}, "FULL_GROUP_IR", Writing::complex, {{0.1, 0.2, 0.3}}, Blocks::as_reached, true},
};

// The block that the PIR table's writer makes from the test table for the
// case's group and k, as lines.
std::vector<std::string> database_block(const Frobenius_Case& c) {
    std::ifstream table(PIR_TEST_TABLE);
    if (!pir_data_module::pir_data_read(table, "pir_fixture.txt")) return {};
    pir_data_module::data_read = true;
    std::ostringstream unit;
    const Vec3<float> k{static_cast<float>(c.k[0]), static_cast<float>(c.k[1]), static_cast<float>(c.k[2])};
    const bool written = pir_data_module::pir_database(unit, "", c.group, k, c.header == "EXTENDED_LITTLE_GROUP");
    pir_data_module::data_read = false;
    if (!written) return {};
    std::vector<std::string> lines;
    std::istringstream in(unit.str());
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// The irreps of G_k that each representation of a written block holds in
// its first rows, where a table puts k: by the characters of its first arm
// block for the block's operators of each rotation of G_k, that block being
// the corner's first row for k equivalent to -k; otherwise a block of two rows
// that holds k and -k in its halves, k on (e_1 + i e_2)/sqrt 2 as the table's
// translations act.
std::vector<std::vector<int>> first_rows_contents(const std::vector<std::string>& block, const Vec3<double>& k,
                                                  const std::vector<Small_Irrep>& irreps) {
    std::vector<Operator> ops;
    std::vector<std::vector<std::vector<double>>> numbers;  // [operator][representation]
    for (const std::string& line : block) {
        if (line.starts_with("SG_SYMM:")) {
            ops.push_back(operator_of(line.substr(line.find(':') + 1)));
            numbers.emplace_back();
        } else if (line.starts_with("IRREPR#")) {
            std::istringstream in(line.substr(line.find(':') + 1));
            numbers.back().emplace_back(std::istream_iterator<double>(in), std::istream_iterator<double>());
        }
    }
    const bool pair = !same_k(k, {-k[0], -k[1], -k[2]});
    std::vector<std::vector<int>> contents;
    for (std::size_t t = 0; !numbers.empty() && t < numbers.front().size(); ++t) {
        std::vector<Complex> chi;
        for (const Operator& h : irreps.front().operators)
            for (std::size_t g = 0; g < ops.size(); ++g) {
                if (!(ops[g].r == h.r)) continue;
                const std::vector<double>& m = numbers[g][t];
                const auto n = static_cast<std::size_t>(std::lround(std::sqrt(static_cast<double>(m.size()))));
                chi.push_back(pair ? 0.5 * Complex(m[0] + m[n + 1], m[1] - m[n]) : Complex(m[0]));
            }
        contents.push_back({irrep_of_characters(irreps, chi)});
    }
    return contents;
}

// The site read with a written block, each of whose representations t holds
// the irreps contents[t] of G_k at k, against the computed route.
void expect_frobenius_reciprocity(const Frobenius_Case& c, const Vec3<double>& x, const std::vector<std::string>& block,
                                  const Little_Group_Side& side, const std::vector<std::vector<int>>& contents) {
    std::string refusal;
    const std::optional<Analysed_Site> site = table_route(c, x, block, refusal);
    ASSERT_TRUE(site) << refusal;
    for (const std::string& fault : frobenius_site_faults(side, c.k, *site, contents)) ADD_FAILURE() << fault;
}

// Blocks written by the PIR table's writer from the test table, k's records
// first as the table holds them, read as k's part in their first rows: the
// counts, multiplets and functions of Frobenius reciprocity. The
// EXTENDED_LITTLE_GROUP block, with every operator of the group, holds the
// upper-left corner of the full matrices: the arm of k alone at X of P23
// (divisor 3), the arms of k and -k at DT of P4/mmm (divisor 2); the
// operators outside G_(k,-k) have zero corners.
TEST(InducedTables, DatabaseBlocksFollowFrobeniusReciprocityForTheirFirstRows) {
    const Frobenius_Case cases[] = {
        {"P 2 3", {0, 0.5, 0}, "FULL_GROUP_IR", Writing::complex, {{0.1, 0.2, 0.3}, {0, 0, 0}}},
        {"P 2 3", {0, 0.5, 0}, "EXTENDED_LITTLE_GROUP", Writing::complex, {{0.1, 0.2, 0.3}, {0.5, 0.5, 0}}},
        {"P 4/m m m", {0, 0.3, 0}, "FULL_GROUP_IR", Writing::complex, {{0.1, 0.2, 0.3}}},
        {"P 4/m m m", {0, 0.3, 0}, "EXTENDED_LITTLE_GROUP", Writing::complex, {{0.1, 0.2, 0.3}, {0, 0.5, 0.2}}},
    };
    for (const Frobenius_Case& c : cases)
        for (const Vec3<double>& x : c.positions) {
            SCOPED_TRACE(case_name(c) + fmt::format(", site {:.4f} {:.4f} {:.4f}", x[0], x[1], x[2]));
            const std::vector<std::string> block = database_block(c);
            ASSERT_FALSE(block.empty()) << pir_data_module::err_pir_mess;
            const Little_Group_Side side = computed_route(c, x);
            ASSERT_FALSE(side.irreps.empty()) << mod_symtrove::err_symtrove_mess;
            const std::vector<std::vector<int>> contents = first_rows_contents(block, c.k, side.irreps);
            ASSERT_EQ(contents.size(), side.irreps.size());
            for (const std::vector<int>& content : contents) ASSERT_NE(content.front(), -1);
            expect_frobenius_reciprocity(c, x, block, side, contents);
        }
    set_centring_vectors({});
    zorb_math_general::set_epsg_default();
}

// P-6c2 at H, the blocks written from the PIR test table, whose records
// hold the real form of each irrep of G_k = -6 induced over H and -H on the
// table's arms of two rows (tools/make_pir_fixture.py): arm q holds q on
// (u, iu) of its halves and -q on (u, -iu), as its translation matrices
// act. By hand: the glide -y,-x,z+1/2 carries H onto -H and the mirror
// x,y,-z+1/2 onto itself times the translation (0,0,-1), of phase -1 at H,
// so the representation of the irrep (w^a on 3+, +1 on the mirror) holds at
// H that irrep and (w^a, -1), w = exp(2 pi i/3). Each is read by the halves
// of its first arm block, with the counts, multiplets and functions of
// Frobenius reciprocity; the conjugate combinations would give w^-a.
TEST(InducedTables, DatabaseBlockOfPairsOverKAndMinusKIsReadByTheHalvesOfItsArmBlocks) {
    const Vec3<double> h{1.0 / 3, 1.0 / 3, 0.5};
    const Complex w = std::polar(1.0, 2 * std::numbers::pi / 3);
    const Operator mirror = operator_of("x,y,-z+1/2");
    const Operator threefold = operator_of("-y,x-y,z");
    // The character of (w^a, s) at an operator x = (E|L) g of G_k, g = m^j 3+^p
    // with m the mirror: w^(a p) s^j exp(2 pi i k.L).
    const auto character = [&](int a, int s, const Operator& x) {
        const bool mirrored = zorb_math_3d::determ_a_i(x.r) < 0;
        Operator g = mirrored ? mirror : Operator{orbilab::Mat3<int>::identity(), {}};
        Complex value = mirrored ? s : 1;
        for (; !(g.r == x.r); g = product(g, threefold)) value *= std::pow(w, a);
        double turns = 0;
        for (std::size_t c = 0; c < 3; ++c) turns += h[c] * (x.t[c] - g.t[c]);
        return value * std::polar(1.0, 2 * std::numbers::pi * turns);
    };
    for (const std::string header : {"FULL_GROUP_IR", "EXTENDED_LITTLE_GROUP"}) {
        const Frobenius_Case c{"P -6 c 2", h, header, Writing::complex, {{0.1, 0.2, 0.3}, {1.0 / 3, 2.0 / 3, 0.1}}};
        for (const Vec3<double>& x : c.positions) {
            SCOPED_TRACE(case_name(c) + fmt::format(", site {:.4f} {:.4f} {:.4f}", x[0], x[1], x[2]));
            const std::vector<std::string> block = database_block(c);
            ASSERT_FALSE(block.empty()) << pir_data_module::err_pir_mess;
            const Little_Group_Side side = computed_route(c, x);
            ASSERT_EQ(side.irreps.size(), 6u) << mod_symtrove::err_symtrove_mess;
            std::vector<std::vector<int>> contents;
            for (int a = 0; a < 3; ++a) {
                contents.emplace_back();
                for (const int s : {1, -1}) {
                    std::vector<Complex> chi;
                    for (const Operator& op : side.irreps.front().operators) chi.push_back(character(a, s, op));
                    contents.back().push_back(irrep_of_characters(side.irreps, chi));
                    ASSERT_NE(contents.back().back(), -1) << "no irrep (w^" << a << ", " << s << ")";
                }
            }
            expect_frobenius_reciprocity(c, x, block, side, contents);
        }
    }
    set_centring_vectors({});
    zorb_math_general::set_epsg_default();
}

TEST(InducedTables, CountsMultipletsAndFunctionsFollowFrobeniusReciprocity) {
    int checked = 0;
    for (const Frobenius_Case& c : frobenius_cases)
        for (const Vec3<double>& x : c.positions) {
            SCOPED_TRACE(case_name(c) + fmt::format(", site {:.4f} {:.4f} {:.4f}", x[0], x[1], x[2]));
            for (const std::string& fault : frobenius_faults(c, x)) ADD_FAILURE() << fault;
            ++checked;
        }
    EXPECT_GT(checked, 30);
    set_centring_vectors({});
    zorb_math_general::set_epsg_default();
}

}  // namespace
