// The basis functions of every irrep over a sweep of groups and k, checked
// with the tests' own code (basis_checks.hpp: ranks and spans by
// double-precision complex Gram-Schmidt, operator images worked from the
// operators' rotations and translations): the multiplicities times the
// dimensions make up the site's representation, each irrep of the little
// group has multiplicity x dimension independent functions, and every
// operator of the little group keeps their span. The sweep: every
// space-group number at k = 0, and one k of every star at the special
// points (no free parameter) of the reference little groups (made with
// cctbx by tools/make_little_group_reference.py) where functions can be
// complex: k not equivalent to -k, or an irrep with complex matrices; and
// the representations of the PIR test table. Each case has a point in
// general position and one point of every special Wyckoff position of the
// setting.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <fstream>
#include <numbers>
#include <numeric>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <fmt/format.h>
#include <fmt/ranges.h>

#include "basis_checks.hpp"
#include "run_folder.hpp"
#include "orbilab/mathematics/fractions.hpp"
#include "orbilab/mathematics/tolerances.hpp"
#include "orbilab/symmetry/operator_text.hpp"
#include "orbilab/symmetry/space_group_builder.hpp"
#include "symtrove/program/basis_functions.hpp"
#include "symtrove/program/decomposition.hpp"
#include "symtrove/program/input_reading.hpp"
#include "symtrove/program/program_driver.hpp"
#include "symtrove/program/symmetry_var.hpp"
#include "symtrove/program/symtrove_state.hpp"
#include "symtrove/program/vector_representations.hpp"
#include "symtrove/representations/karep_tables.hpp"
#include "symtrove/representations/pir_tables.hpp"

namespace {

namespace sv = symmetry_var;
namespace kp = karep_proc;
using Point = std::array<double, 3>;

constexpr Point general_point{0.11, 0.23, 0.37};

// The sanitizer build, some thirty times slower, checks only the sites of
// small orbits (the CMake file sets the bound); the plain build checks all.
#ifdef SWEEP_LARGEST_ORBIT
constexpr int largest_orbit = SWEEP_LARGEST_ORBIT;
#else
constexpr int largest_orbit = sv::max_points;
#endif

struct Sweep_Case {
    std::string group;  // the SPGR text
    Point k;
    bool k_apart_from_minus_k = false;  // the phase factors of k are complex
    std::string request = {};           // a request line of the PIR table, or none
};

std::string case_name(const Sweep_Case& c) {
    return fmt::format("SPGR {} KVEC {:.4f} {:.4f} {:.4f} {}", c.group, c.k[0], c.k[1], c.k[2], c.request);
}

// The point of a coordinate text of the Wyckoff table at the general
// point's coordinates.
Point at_general_point(const std::string& text) {
    orbilab::Mat3<int> r;
    orbilab::Vec3<float> t;
    zorb_crystallographic_symmetry::read_xsym(text, 0, r, &t, false);
    Point x{};
    for (int i = 0; i < 3; ++i)
        x[i] = t[i] + r(i, 0) * general_point[0] + r(i, 1) * general_point[1] + r(i, 2) * general_point[2];
    return x;
}

// The representative of each special Wyckoff position of the setting, at
// the general point's coordinates.
std::vector<Point> special_points(const std::string& group) {
    zorb_crystallographic_symmetry::Space_Group_Type g;
    zorb_crystallographic_symmetry::set_spacegroup(group, g);
    std::vector<Point> points;
    for (int w = 0; w < g.Wyckoff.Num_Positions; ++w)
        points.push_back(at_general_point(g.Wyckoff.Positions[static_cast<std::size_t>(w)].Orbit.at(0)));
    return points;
}

Point shifted(const Point& x, const Point& offset) {
    return {x[0] + offset[0], x[1] + offset[1], x[2] + offset[2]};
}

// The general point and the special points typed shifted by offset.
std::vector<Point> swept_positions(const Sweep_Case& c, const Point& offset = {}) {
    std::vector<Point> positions{general_point};
    for (const Point& x : special_points(c.group)) positions.push_back(shifted(x, offset));
    return positions;
}

// The short listing: nothing here reads the listing. One ATOM line for each
// position.
std::vector<std::string> input_lines(const Sweep_Case& c, const std::vector<Point>& positions) {
    std::vector<std::string> lines{"SHORT_OUTPUT", "SPGR " + c.group,
                                   fmt::format("KVEC {:.6f} {:.6f} {:.6f}", c.k[0], c.k[1], c.k[2]), "TROVE AXI"};
    for (const Point& x : positions) lines.push_back(fmt::format("ATOM A A {:.6f} {:.6f} {:.6f}", x[0], x[1], x[2]));
    return lines;
}

// Reads the input as the program does and keeps the representations; a
// request is filled from the PIR table in database first.
bool read_case(const Sweep_Case& c, std::vector<std::string>& faults, const std::string& database = {},
               const std::vector<Point>& positions = {}) {
    mod_symtrove::reset_analysis_state();
    mod_symtrove::set_units(nullptr, nullptr, nullptr);
    std::vector<std::string> lines = input_lines(c, positions.empty() ? swept_positions(c) : positions);
    if (!c.request.empty()) {
        lines.insert(lines.begin() + 3, c.request);
        if (!mod_symtrove::database_prepass(lines, database) || mod_symtrove::err_symtrove) {
            faults.push_back(case_name(c) + ": no block from the table " + mod_symtrove::err_symtrove_mess);
            return false;
        }
    }
    mod_symtrove::read_sym(lines);
    if (mod_symtrove::err_symtrove) faults.push_back(case_name(c) + ": " + mod_symtrove::err_symtrove_mess);
    if (sv::too_many) faults.push_back(case_name(c) + ": too many sites");
    return !mod_symtrove::err_symtrove && !sv::too_many;
}

// Every site of the input (ATOM lines may split into several orbits).
std::vector<std::string> site_faults(const Sweep_Case& c) {
    std::vector<std::string> faults;
    zorb_math_general::set_epsg_sp(0.002f);
    for (int i = 0; i < sv::nsites && !mod_symtrove::err_symtrove; ++i) {
        if (sv::sites[static_cast<std::size_t>(i)].mult > largest_orbit) continue;
        mod_symtrove::trans(i);
        if (mod_symtrove::err_symtrove) break;
        mod_symtrove::decomp();
        const std::string counts = basis_checks::dimension_fault(i);
        if (!counts.empty()) faults.push_back(case_name(c) + " " + counts);
        for (int nu = 0; nu < kp::nreps; ++nu) {
            if (sv::ia[static_cast<std::size_t>(nu)] <= 0) continue;
            const auto basis = mod_symtrove::project_basis_functions(i, nu);
            for (const std::string& f : basis_checks::basis_faults(i, nu, basis))
                faults.push_back(case_name(c) + " " + f);
        }
    }
    if (mod_symtrove::err_symtrove) faults.push_back(case_name(c) + ": " + mod_symtrove::err_symtrove_mess);
    zorb_math_general::set_epsg_default();
    return faults;
}

// Some element of some irrep held is not real.
bool complex_irreps() {
    for (int nu = 0; nu < kp::nreps; ++nu) {
        const int d = kp::idim[static_cast<std::size_t>(nu)];
        for (int g = 0; g < kp::ngk; ++g)
            for (int r = 0; r < d; ++r)
                for (int s = 0; s < d; ++s)
                    if (std::abs(kp::repr(r, s, nu, g) * std::sin(2 * std::numbers::pi * kp::repi(r, s, nu, g))) > 1e-3)
                        return true;
    }
    return false;
}

std::string joined(const std::vector<std::string>& lines, std::size_t most) {
    std::string text;
    for (std::size_t i = 0; i < lines.size() && i < most; ++i) text += lines[i] + "\n";
    return text;
}

// The faults of every case read; only_complex skips the cases whose
// functions are all real: k equivalent to -k and real irreps.
std::vector<std::string> sweep_faults(const std::vector<Sweep_Case>& cases, bool only_complex, int& swept,
                                      const std::string& database = {}) {
    std::vector<std::string> faults;
    swept = 0;
    for (const Sweep_Case& c : cases) {
        if (!read_case(c, faults, database) || (only_complex && !c.k_apart_from_minus_k && !complex_irreps()))
            continue;
        ++swept;
        for (const std::string& f : site_faults(c)) faults.push_back(f);
    }
    return faults;
}

TEST(BasisFunctionSweep, EveryGroupAtGamma) {
    std::vector<Sweep_Case> cases;
    for (int number = 1; number <= 230; ++number) cases.push_back({std::to_string(number), {0, 0, 0}});
    int swept = 0;
    const std::vector<std::string> faults = sweep_faults(cases, false, swept);
    EXPECT_EQ(swept, 230);
    EXPECT_TRUE(faults.empty()) << faults.size() << " faults:\n" << joined(faults, 60);
}

// The arms of the star of a reference row, as its canonical vectors.
std::set<std::string> arms_of(const std::string& field) {
    std::set<std::string> arms;
    std::istringstream in(field);
    for (std::string arm; std::getline(in, arm, ';');) arms.insert(arm.substr(0, arm.find('@')));
    return arms;
}

// The special points of the reference (every component a multiple of 1/12),
// one k for each star of each group.
std::vector<Sweep_Case> reference_special_points() {
    std::ifstream file(LITTLE_GROUP_REFERENCE);
    std::vector<Sweep_Case> cases;
    std::set<std::pair<std::string, std::set<std::string>>> stars;
    for (std::string line; std::getline(file, line);) {
        if (line.empty() || line[0] == '#') continue;
        std::vector<std::string> fields;
        std::istringstream in(line);
        for (std::string f; std::getline(in, f, '|');) fields.push_back(f);
        Sweep_Case c{fields.at(1).substr(1, fields.at(1).size() - 2), {}, fields.at(5).find('F') != std::string::npos};
        std::istringstream k(fields.at(3));
        bool special = true;
        for (double& x : c.k) {
            std::string word;
            k >> word;
            x = zorb_string_utilities::read_fract(word);
            special = special && std::abs(12 * x - std::round(12 * x)) < 1e-4;
        }
        if (special && stars.insert({c.group, arms_of(fields.at(9))}).second) cases.push_back(c);
    }
    return cases;
}

TEST(BasisFunctionSweep, SpecialPointsOfTheReferenceWithComplexFunctions) {
    const std::vector<Sweep_Case> points = reference_special_points();
    ASSERT_GT(points.size(), 200u);
    int swept = 0;
    const std::vector<std::string> faults = sweep_faults(points, true, swept);
    EXPECT_GT(swept, 120);
    EXPECT_TRUE(faults.empty()) << faults.size() << " faults:\n" << joined(faults, 60);
}

// The groups and k of the PIR test table that it holds every representation
// of (it has GM1 alone of P2 at Gamma and Y1+, Y1- alone of C2/m at Y), with
// the physically irreducible representations of the full group and of the
// extended little group: the multiplicities, each divided by the
// representation's own character norm, make up each site's representation
// at the k-vectors they join, and each has as many independent functions at
// k as its share of them.
TEST(BasisFunctionSweep, RepresentationsOfThePirTestTable) {
    const Run_Folder folder;
    pir_data_module::data_read = false;  // the table of this folder, not one an earlier test read
    const std::string database = *mod_symtrove::database_directory(folder.with_pir_table().string());
    const std::vector<std::pair<std::string, Point>> complete_points{{"P -1", {0, 0, 0}}, {"P -1", {0.5, 0, 0}},
                                                                     {"P 2", {0, 0.3, 0}}, {"P 21", {0, 0, 0}},
                                                                     {"P 21", {0, 0.5, 0}}, {"C 2/m", {0, 0, 0}}};
    std::vector<Sweep_Case> cases;
    for (const auto& [group, k] : complete_points)
        for (const std::string request : {"FULL_GROUP_IR", "EXTENDED_LITTLE_GROUP"})
            cases.push_back({group, k, false, request});
    int swept = 0;
    const std::vector<std::string> faults = sweep_faults(cases, false, swept, database);
    EXPECT_EQ(swept, 12);
    EXPECT_TRUE(faults.empty()) << faults.size() << " faults:\n" << joined(faults, 60);
}

// The functions of every irrep contained at every site of a case, as
// projected; where checked_as names the positions (as "typed exactly") also
// the faults that the tests' own checks find in them (they take a point typed
// off a special position for that position).
struct Site_Functions {
    int points = 0;
    std::vector<int> multiplicities;
    std::vector<mod_symtrove::Irrep_Basis> bases;  // of the irreps contained, in order
};

std::vector<Site_Functions> functions_of_sites(const Sweep_Case& c, const std::vector<Point>& positions,
                                               std::string_view checked_as, std::vector<std::string>& faults) {
    std::vector<Site_Functions> sites;
    if (!read_case(c, faults, {}, positions)) return sites;
    zorb_math_general::set_epsg_sp(0.002f);
    for (int i = 0; i < sv::nsites && !mod_symtrove::err_symtrove; ++i) {
        Site_Functions f;
        f.points = sv::sites[static_cast<std::size_t>(i)].mult;
        if (f.points <= largest_orbit) {
            mod_symtrove::trans(i);
            if (mod_symtrove::err_symtrove) break;
            mod_symtrove::decomp();
            for (int nu = 0; nu < kp::nreps; ++nu) {
                f.multiplicities.push_back(sv::ia[static_cast<std::size_t>(nu)]);
                if (sv::ia[static_cast<std::size_t>(nu)] <= 0) continue;
                f.bases.push_back(mod_symtrove::project_basis_functions(i, nu));
                if (checked_as.empty()) continue;
                for (const std::string& fault : basis_checks::basis_faults(i, nu, f.bases.back()))
                    faults.push_back(fmt::format("{} {} {}", case_name(c), checked_as, fault));
            }
        }
        sites.push_back(std::move(f));
    }
    if (mod_symtrove::err_symtrove) faults.push_back(case_name(c) + ": " + mod_symtrove::err_symtrove_mess);
    zorb_math_general::set_epsg_default();
    return sites;
}

std::string functions_difference(const Site_Functions& exact, const Site_Functions& near) {
    if (exact.points != near.points) return fmt::format("{} points, {} typed exactly", near.points, exact.points);
    if (exact.multiplicities != near.multiplicities) return "other multiplicities than typed exactly";
    for (std::size_t b = 0; b < exact.bases.size(); ++b) {
        const mod_symtrove::Irrep_Basis& e = exact.bases[b];
        const mod_symtrove::Irrep_Basis& n = near.bases[b];
        if (e.count != n.count)
            return fmt::format("contained irrep {}: {} functions, {} typed exactly", b + 1, n.count, e.count);
        for (int m = 0; m < e.count; ++m)
            for (int k = 0; k < e.components; ++k)
                if (std::abs(std::complex<double>(e.functions(k, m)) - std::complex<double>(n.functions(k, m))) > 1e-4)
                    return fmt::format("contained irrep {}: function {} differs from the one typed exactly", b + 1,
                                       m + 1);
    }
    return {};
}

// Every special Wyckoff position typed off by a few ten-thousandths in each
// coordinate: each image of the point stays within the tolerance of the
// point (within 3 x 0.0005), so the site is the special position, with its
// points, multiplicities and functions, the same as when it is typed exactly;
// those the tests' own checks confirm. The groups at Gamma and at the special
// points of the reference, with the coordinates printed as typed.
TEST(BasisFunctionSweep, SpecialPositionsTypedWithinTheTolerance) {
    std::vector<Sweep_Case> cases;
    for (int number = 1; number <= 230; ++number) cases.push_back({std::to_string(number), {0, 0, 0}});
    for (const Sweep_Case& c : reference_special_points()) cases.push_back(c);
    const Point offset{0.0005, -0.0004, 0.0003};
    std::vector<std::string> faults;
    int compared = 0;
    for (const Sweep_Case& c : cases) {
        const std::vector<Site_Functions> exact = functions_of_sites(c, swept_positions(c), "typed exactly", faults);
        const std::vector<Site_Functions> near = functions_of_sites(c, swept_positions(c, offset), {}, faults);
        if (exact.size() != near.size()) {
            faults.push_back(fmt::format("{}: {} sites, {} typed exactly", case_name(c), near.size(), exact.size()));
            continue;
        }
        for (std::size_t i = 0; i < exact.size(); ++i, ++compared) {
            const std::string difference = functions_difference(exact[i], near[i]);
            if (!difference.empty()) faults.push_back(fmt::format("{} site {}: {}", case_name(c), i + 1, difference));
        }
    }
    EXPECT_GT(compared, 4000);
    EXPECT_TRUE(faults.empty()) << faults.size() << " faults:\n" << joined(faults, 60);
}

// Whether r p = b has a solution p: elimination with partial pivoting on the
// augmented rows; a row left as 0 = b_i with b_i not 0 has none.
bool solvable(const orbilab::Mat3<int>& r, const Point& b) {
    std::array<std::array<double, 4>, 3> m{};
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) m[i][j] = r(i, j);
        m[i][3] = b[i];
    }
    int row = 0;
    for (int col = 0; col < 3 && row < 3; ++col) {
        int pivot = row;
        for (int i = row + 1; i < 3; ++i)
            if (std::abs(m[i][col]) > std::abs(m[pivot][col])) pivot = i;
        if (std::abs(m[pivot][col]) < 1e-9) continue;
        std::swap(m[row], m[pivot]);
        for (int i = 0; i < 3; ++i) {
            if (i == row) continue;
            const double f = m[i][col] / m[row][col];
            for (int j = col; j < 4; ++j) m[i][j] -= f * m[row][j];
        }
        ++row;
    }
    for (int i = row; i < 3; ++i)
        if (std::abs(m[i][3]) > 1e-4) return false;
    return true;
}

// Whether a coordinate text of the Wyckoff table reaches s: r p + t = s + L
// for some p and a translation L of the centred lattice near the cell.
bool reaches(const std::string& text, const Point& s, const zorb_crystallographic_symmetry::Space_Group_Type& g) {
    orbilab::Mat3<int> r;
    orbilab::Vec3<float> t;
    zorb_crystallographic_symmetry::read_xsym(text, 0, r, &t, false);
    for (const orbilab::Vec3<float>& c : g.Centring_Vectors)
        for (int l0 = -1; l0 <= 1; ++l0)
            for (int l1 = -1; l1 <= 1; ++l1)
                for (int l2 = -1; l2 <= 1; ++l2) {
                    const std::array<int, 3> l{l0, l1, l2};
                    Point b{};
                    for (int i = 0; i < 3; ++i) b[i] = s[i] + l[i] + c[i] - t[i];
                    if (solvable(r, b)) return true;
                }
    return false;
}

// A special Wyckoff position of a setting and the counts, in the primitive
// cell, of the positions of the table that pass through its point, the
// general position's among them: a point typed off it by less than the
// tolerance may be taken for any of them.
struct Special_Position {
    Point point;  // at the general point's coordinates
    int count = 0;
    int general = 0;
    std::set<int> counts_through;
};

std::vector<Special_Position> special_positions(const std::string& group) {
    zorb_crystallographic_symmetry::Space_Group_Type g;
    zorb_crystallographic_symmetry::set_spacegroup(group, g);
    const int centring = std::max(g.Num_Centring, 1);
    const int general = g.Multiplicity / centring;
    std::vector<Special_Position> positions;
    for (int w = 0; w < g.Wyckoff.Num_Positions; ++w) {
        const auto& site = g.Wyckoff.Positions[static_cast<std::size_t>(w)];
        Special_Position p{at_general_point(site.Orbit.at(0)), site.Multiplicity / centring, general, {general}};
        for (int v = 0; v < g.Wyckoff.Num_Positions; ++v) {
            const auto& other = g.Wyckoff.Positions[static_cast<std::size_t>(v)];
            const auto reached = [&](const std::string& text) { return reaches(text, p.point, g); };
            if (std::any_of(other.Orbit.begin(), other.Orbit.begin() + other.Num_Orbit, reached))
                p.counts_through.insert(other.Multiplicity / centring);
        }
        positions.push_back(std::move(p));
    }
    return positions;
}

int points_of(const std::vector<Site_Functions>& sites) {
    int points = 0;
    for (const Site_Functions& f : sites) points += f.points;
    return points;
}

struct Near_Case_Tally {
    int special = 0;  // taken for the special position
    int general = 0;
    int lower = 0;  // taken for a position of lower symmetry through it
    int refused = 0;
};

// The refusal of a site, whichever, whose points the operators do not
// permute as they compose.
bool refused_for_inconsistent_points(const std::string& message) {
    const std::size_t colon = message.find(':');
    return message.starts_with(" => Site ") && colon != std::string::npos &&
           message.substr(colon).starts_with(": the group held does not permute its points consistently: ");
}

// The special position typed off by offset, on an ATOM line of its own:
// refused, or its sites hold together as many points as a position through
// it. Taken for the special position, they have the functions of the
// position typed exactly (exact); kept general, the tests' own checks hold.
void check_near_position(const Sweep_Case& c, const Special_Position& position,
                         const std::vector<Site_Functions>& exact, const Point& offset, Near_Case_Tally& tally,
                         std::vector<std::string>& faults) {
    const Point typed = shifted(position.point, offset);
    const std::string name = fmt::format("{} ATOM {:.6f} {:.6f} {:.6f}", case_name(c), typed[0], typed[1], typed[2]);
    std::vector<std::string> run_faults;
    const std::vector<Site_Functions> near = functions_of_sites(c, {typed}, {}, run_faults);
    if (mod_symtrove::err_symtrove && refused_for_inconsistent_points(mod_symtrove::err_symtrove_mess)) {
        ++tally.refused;
        return;
    }
    for (const std::string& f : run_faults) faults.push_back(name + ": " + f);
    if (!run_faults.empty()) return;
    const int points = points_of(near);
    if (!position.counts_through.contains(points)) {
        faults.push_back(fmt::format("{}: {} points, where the positions through {:.4f} {:.4f} {:.4f} have {}", name,
                                     points, position.point[0], position.point[1], position.point[2],
                                     fmt::join(position.counts_through, " or ")));
    } else if (points == position.count) {
        ++tally.special;
        if (exact.size() != near.size())
            faults.push_back(fmt::format("{}: {} sites, {} typed exactly", name, near.size(), exact.size()));
        for (std::size_t i = 0; i < exact.size() && i < near.size(); ++i)
            if (const std::string d = functions_difference(exact[i], near[i]); !d.empty())
                faults.push_back(fmt::format("{} site {}: {}", name, i + 1, d));
    } else if (points == position.general) {
        ++tally.general;
        functions_of_sites(c, {typed}, "kept general", faults);
    } else {
        ++tally.lower;
    }
}

// The special positions of the hexagonal and trigonal groups, on the
// threefold and sixfold axes and elsewhere, typed about 0.001 off in several
// directions: within the tolerance of some of their images and not of others
// (the tolerance is no distance that the hexagonal rotations keep). At M, K
// and (1/2,1/2,1/2) the little group splits their orbits; the sites of one
// ATOM line hold together as many points as a position of the Wyckoff table
// through the special point (the special position itself, one of lower
// symmetry, or the general position), or the run is refused. Among them the
// 3b position of P6_2 typed 0.0008 off at k = (1/2,1/2,1/2), whose
// sub-orbits held 1, 2 and 2 points. The sanitizer build, some thirty times
// slower, sweeps six of the groups.
TEST(BasisFunctionSweep, HexagonalSpecialPositionsTypedAboutTheTolerance) {
#ifdef SWEEP_LARGEST_ORBIT
    const std::vector<int> groups{147, 162, 168, 171, 175, 191};
#else
    std::vector<int> groups(194 - 143 + 1);
    std::iota(groups.begin(), groups.end(), 143);
#endif
    const std::vector<Point> k_points{{0, 0, 0}, {0.5, 0, 0}, {1.0 / 3, 1.0 / 3, 0}, {0.5, 0.5, 0.5}};
    const std::vector<Point> offsets{{-0.000663, 0.000452, 0}, {0.0011, 0, 0},           {0, -0.0011, 0},
                                     {0.0007, 0.0007, 0},      {0.0009, -0.0009, 0.0004}, {0.0013, 0.0004, -0.0011},
                                     {0.0004, 0.0012, 0.0011}, {0, 0, 0.0011}};
    Near_Case_Tally tally;
    std::vector<std::string> faults;
    for (const int number : groups)
        for (const Point& k : k_points) {
            const Sweep_Case c{std::to_string(number), k};
            for (const Special_Position& position : special_positions(c.group)) {
                const std::vector<Site_Functions> exact =
                    functions_of_sites(c, {position.point}, "typed exactly", faults);
                for (const Point& offset : offsets) check_near_position(c, position, exact, offset, tally, faults);
            }
        }
    // The input that showed the fault: 3b of P6_2 at z = 0.205211, of 3 points or 6.
    const Sweep_Case p62{"171", {0.5, 0.5, 0.5}};
    const Special_Position p62_3b{{0.5, 0.5, 0.205211}, 3, 6, {3, 6}};
    check_near_position(p62, p62_3b, functions_of_sites(p62, {p62_3b.point}, "typed exactly", faults),
                        {-0.000663, 0.000452, 0}, tally, faults);
    EXPECT_TRUE(faults.empty()) << faults.size() << " faults:\n" << joined(faults, 60);
    const std::string outcomes = fmt::format("{} taken for the special position, {} for one of lower symmetry, {} "
                                             "kept general, {} refused",
                                             tally.special, tally.lower, tally.general, tally.refused);
    const int swept = static_cast<int>(groups.size());
    EXPECT_GT(tally.special, 10 * swept) << outcomes;
    EXPECT_GT(tally.general, 4 * swept) << outcomes;
    EXPECT_GT(tally.lower, 0) << outcomes;
}

}  // namespace
