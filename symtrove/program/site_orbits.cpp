#include "symtrove/program/site_orbits.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>
#include <span>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "orbilab/mathematics/fractions.hpp"
#include "orbilab/mathematics/number_fields.hpp"
#include "orbilab/mathematics/text_words.hpp"
#include "orbilab/symmetry/lattice_centring.hpp"
#include "orbilab/symmetry/operator_algebra.hpp"
#include "orbilab/symmetry/operator_text.hpp"
#include "orbilab/symmetry/orbits.hpp"
#include "symtrove/program/symmetry_var.hpp"
#include "symtrove/program/symtrove_state.hpp"
#include "symtrove/representations/karep_tables.hpp"

namespace mod_symtrove {

namespace {

using orbilab::Vec3;
using symmetry_var::Site;
using zorb_string_utilities::pack_string;
using zorb_string_utilities::trimmed;

Vec3<float> operator+(const Vec3<float>& a, const Vec3<float>& b) { return {a[0] + b[0], a[1] + b[1], a[2] + b[2]}; }
Vec3<float> operator-(const Vec3<float>& a, const Vec3<float>& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }

// R_j x + t_j of operator j of the group held.
Vec3<float> image(int j, const Vec3<float>& x) {
    const auto& r = karep_proc::ir[static_cast<std::size_t>(j)];
    const auto& t = karep_proc::t[static_cast<std::size_t>(j)];
    Vec3<float> p{};
    for (int i = 0; i < 3; ++i) {
        p[static_cast<std::size_t>(i)] = static_cast<float>(r(i, 0)) * x[0] + static_cast<float>(r(i, 1)) * x[1] +
                                         static_cast<float>(r(i, 2)) * x[2] + t[static_cast<std::size_t>(i)];
    }
    return p;
}

bool same_point(const Vec3<float>& a, const Vec3<float>& b) {
    return zorb_crystallographic_symmetry::lattice_trans(a - b, std::string_view(&lat_type, 1));
}

int operators_held() { return std::clamp(karep_proc::ngk, 0, karep_proc::max_operators); }

// The triplet of operator j with the lattice translation shift added, blanks removed.
std::string shifted_triplet(int j, const Vec3<float>& shift) {
    return pack_string(zorb_crystallographic_symmetry::get_symsymbi(
        karep_proc::ir[static_cast<std::size_t>(j)], karep_proc::t[static_cast<std::size_t>(j)] + shift));
}

std::string operator_label(int j) {
    return "(" + std::string(trimmed(symmetry_var::symm_symb[static_cast<std::size_t>(j)])) + ")";
}

std::string shifted_operator_label(int j, const Vec3<float>& shift) {
    return operator_label(j) + " + " + std::string(trimmed(zorb_string_utilities::frac_trans_1dig(shift)));
}

// The integer vector s with p + s in [0,1). Taken with floor rather than by
// steps of 1, which never end for a coordinate too large to change by 1.
Vec3<float> cell_shift(const Vec3<float>& p) {
    Vec3<float> s{};
    for (std::size_t i = 0; i < 3; ++i) {
        s[i] = -std::floor(p[i]);
        if (p[i] + s[i] >= 1.0f) s[i] -= 1.0f;
    }
    return s;
}

bool valid_site_index(int site, const char* procedure) {
    if (site >= 0 && site < symmetry_var::max_sites) return true;
    set_err_symtrove(fmt::format(" => Site number {} out of range in {} (1 to {})", site + 1, procedure,
                                 symmetry_var::max_sites));
    return false;
}

struct Orbit_Point {
    Vec3<float> p;
    int op;
};

// Each point with the lowest-numbered operator reaching it, as that operator's image.
std::vector<Orbit_Point> orbit_of(const Vec3<float>& position) {
    std::vector<Orbit_Point> orbit;
    for (int j = 0; j < operators_held(); ++j) {
        const Vec3<float> p = image(j, position);
        const bool known =
            std::any_of(orbit.begin(), orbit.end(), [&](const Orbit_Point& o) { return same_point(o.p, p); });
        if (!known) orbit.push_back({p, j});
    }
    return orbit;
}

std::string coordinates_text(const Vec3<float>& x) { return zorb_string_utilities::fixed_fields(x, 8, 4); }

// The centring vectors that lattice_trans tries for the lattice lat_type.
std::span<const Vec3<float>> centring_vectors() {
    namespace zcs = zorb_crystallographic_symmetry;
    if (lat_type != 'Z') return zcs::conventional_centring_vectors(lat_type);
    return std::span(zcs::ltr).subspan(1, static_cast<std::size_t>(std::clamp(zcs::nlat - 1, 0,
                                                                               zcs::max_lattice_vectors - 1)));
}

// How far d lies from the lattice translation l: its largest component.
float distance_from(const Vec3<float>& d, const Vec3<float>& l) {
    return std::max({std::fabs(d[0] - l[0]), std::fabs(d[1] - l[1]), std::fabs(d[2] - l[2])});
}

// How far apart the points a and b lie up to a lattice translation.
float distance_between(const Vec3<float>& a, const Vec3<float>& b) {
    const Vec3<float> d = a - b;
    return distance_from(d, nearest_lattice_translation(d));
}

using zorb_crystallographic_symmetry::Sym_Oper_Type;

// The space group modulo its lattice, centring included: one operator for
// each rotation.
std::vector<Sym_Oper_Type> space_group_cosets() {
    const auto& g = karep_proc::spg;
    std::vector<Sym_Oper_Type> cosets;
    for (const Sym_Oper_Type& op : zorb_crystallographic_symmetry::held_operators(g.Operators, g.Multiplicity))
        if (std::none_of(cosets.begin(), cosets.end(),
                         [&](const Sym_Oper_Type& c) { return c.Rotation == op.Rotation; }))
            cosets.push_back(op);
    return cosets;
}

// The operator of cosets that a b is, up to a lattice translation (the
// count of cosets when it is none of them).
int product_in(const std::vector<Sym_Oper_Type>& cosets, int a, int b) {
    const auto rotation = (cosets[static_cast<std::size_t>(a)] * cosets[static_cast<std::size_t>(b)]).Rotation;
    const auto c =
        std::find_if(cosets.begin(), cosets.end(), [&](const Sym_Oper_Type& op) { return op.Rotation == rotation; });
    return static_cast<int>(c - cosets.begin());
}

// The one of points that p is the same point as and lies nearest to, or -1.
int nearest_point(const std::vector<Vec3<float>>& points, const Vec3<float>& p) {
    int nearest = -1;
    float distance = std::numeric_limits<float>::infinity();
    for (std::size_t n = 0; n < points.size(); ++n)
        if (const float e = distance_between(points[n], p); same_point(points[n], p) && e < distance) {
            nearest = static_cast<int>(n);
            distance = e;
        }
    return nearest;
}

bool closed_under_products(const std::vector<Sym_Oper_Type>& cosets, const std::vector<int>& group) {
    const auto holds = [&](int g) { return std::find(group.begin(), group.end(), g) != group.end(); };
    return std::all_of(group.begin(), group.end(), [&](int a) {
        return std::all_of(group.begin(), group.end(), [&](int b) { return holds(product_in(cosets, a, b)); });
    });
}

// The points of sites first_site .. end_site - 1.
std::vector<Vec3<float>> points_of_sites(int first_site, int end_site) {
    const auto& sites = symmetry_var::sites;
    std::vector<Vec3<float>> points;
    for (int i = std::max(first_site, 0); i < std::min(end_site, static_cast<int>(sites.size())); ++i) {
        const Site& s = sites[static_cast<std::size_t>(i)];
        points.insert(points.end(), s.x.begin(), s.x.begin() + std::clamp(s.mult, 0, static_cast<int>(s.x.size())));
    }
    return points;
}

// The operators of cosets whose image of position (images[g]) the points
// hold in position's own point own.
std::vector<int> kept_in_own_point(const std::vector<Vec3<float>>& images, const std::vector<Vec3<float>>& points,
                                   int own) {
    std::vector<int> kept;
    for (std::size_t g = 0; g < images.size(); ++g)
        if (nearest_point(points, images[g]) == own) kept.push_back(static_cast<int>(g));
    return kept;
}

// Whether the points hold one image of position for each coset g K of the
// group K of cosets. Each point is the image nearest it, which made it, to
// rounding.
bool one_image_for_each_coset(const std::vector<Sym_Oper_Type>& cosets, const std::vector<Vec3<float>>& images,
                              const std::vector<int>& k, const std::vector<Vec3<float>>& points) {
    std::set<int> reached;  // each coset by its lowest operator
    for (const Vec3<float>& u : points) {
        const int g = nearest_point(images, u);
        if (g < 0) return false;
        int lowest = g;
        for (const int h : k) lowest = std::min(lowest, product_in(cosets, g, h));
        if (!reached.insert(lowest).second) return false;
    }
    return reached.size() * k.size() == cosets.size();
}

// Whether points, images of position, are the orbit of one position: K, the
// operators whose image of position the points hold in position's own point,
// is the identity alone (position kept general) or the operators that take
// position within the tolerance of itself, and these make a group (position
// taken for that special position); and the points hold one image for each
// coset g K. The tolerance is no distance that the hexagonal rotations keep,
// so an image merged with position in one sub-orbit can be kept apart in
// another.
bool orbit_of_one_position(const Vec3<float>& position, const std::vector<Vec3<float>>& points) {
    const std::vector<Sym_Oper_Type> cosets = space_group_cosets();
    if (cosets.empty() || points.empty()) return true;  // nothing to hold against the space group
    const int own = nearest_point(points, position);
    if (own < 0) return false;
    std::vector<Vec3<float>> images;
    std::vector<int> near_itself;
    for (const Sym_Oper_Type& op : cosets) {
        images.push_back(zorb_crystallographic_symmetry::applyso(op, position));
        if (same_point(images.back(), position)) near_itself.push_back(static_cast<int>(images.size()) - 1);
    }
    const std::vector<int> kept = kept_in_own_point(images, points, own);
    const bool kept_general = kept.size() == 1;
    const bool taken_special = kept == near_itself && closed_under_products(cosets, kept);
    return (kept_general || taken_special) && one_image_for_each_coset(cosets, images, kept, points);
}

void write_unmatched_report(int site, const Site& s, const std::vector<bool>& matched) {
    std::ostream& out = listing();
    out << "\n\n Fatal error: analysis for site " << site_number(site) << '\n';
    for (int m = 0; m < s.mult; ++m) {
        if (matched[static_cast<std::size_t>(m)]) continue;
        out << " => The atom at (" << coordinates_text(s.x[static_cast<std::size_t>(m)])
            << ") does not belong to the same sublattice as that of (" << coordinates_text(s.x[0]) << ")\n";
    }
}

}  // namespace

Vec3<float> nearest_lattice_translation(const Vec3<float>& d) {
    Vec3<float> nearest{};
    float distance = std::numeric_limits<float>::infinity();
    const auto try_centring = [&](const Vec3<float>& c) {
        Vec3<float> l{};
        for (std::size_t q = 0; q < 3; ++q) l[q] = c[q] + std::round(d[q] - c[q]);
        if (const float e = distance_from(d, l); e < distance) {
            nearest = l;
            distance = e;
        }
    };
    try_centring({});
    for (const Vec3<float>& c : centring_vectors()) try_centring(c);
    return nearest;
}

void refuse_inconsistent_permutations(int site) {
    const std::string message = fmt::format(
        " => Site {}: the group held does not permute its points consistently: a point lies within the tolerance "
        "0.002 of some of its images but not of others. Give the special position itself or one farther from it",
        site + 1);
    listing() << message << '\n';
    set_err_symtrove(message);
}

bool suborbits_make_one_orbit(const Vec3<float>& position, int first_site, int end_site) {
    if (orbit_of_one_position(position, points_of_sites(first_site, end_site))) return true;
    refuse_inconsistent_permutations(first_site);
    return false;
}

void genatoms(int mode, std::string_view label, const Vec3<float>& position, int site) {
    if (!valid_site_index(site, "genatoms")) return;
    auto& sites = symmetry_var::sites;
    if (sites.size() <= static_cast<std::size_t>(site)) sites.resize(static_cast<std::size_t>(site) + 1);
    const std::vector<Orbit_Point> orbit = orbit_of(position);
    const std::size_t n = orbit.size();
    Site& s = sites[static_cast<std::size_t>(site)];
    s.mult = static_cast<int>(n);
    s.x.resize(n);
    s.atom.resize(n);
    s.symms.resize(n);
    s.symstr.resize(n);
    for (std::size_t m = 0; m < n; ++m) {
        const auto& [p, j] = orbit[m];
        if (mode == cell_mode) {
            const Vec3<float> shift = cell_shift(p);
            s.x[m] = p + shift;
            s.symms[m] = shifted_triplet(j, shift);
            s.symstr[m] = shifted_operator_label(j, shift);
        } else {
            s.x[m] = p;
            s.symms[m] = shifted_triplet(j, {});
            s.symstr[m] = operator_label(j);
        }
        s.atom[m] = std::string(trimmed(label)) + "_" + std::to_string(m + 1);
    }
}

void determ_symmops(int site) {
    if (!valid_site_index(site, "determ_symmops")) return;
    if (symmetry_var::sites.size() <= static_cast<std::size_t>(site)) return;
    Site& s = symmetry_var::sites[static_cast<std::size_t>(site)];
    if (s.mult <= 0) return;
    if (s.mult > symmetry_var::max_points) {
        set_err_symtrove(fmt::format(" => Too many atoms in the sublattice of site {}: {} (at most {})", site + 1,
                                     s.mult, symmetry_var::max_points));
        return;
    }
    if (s.x.size() < static_cast<std::size_t>(s.mult)) {
        set_err_symtrove(fmt::format(" => The sublattice of site {} holds {} positions for {} atoms", site + 1,
                                     s.x.size(), s.mult));
        return;
    }
    const auto mult = static_cast<std::size_t>(s.mult);
    s.symms.resize(mult);
    s.symstr.resize(mult);
    std::vector<bool> matched(mult, false);
    std::size_t count = 0;
    for (int j = 0; j < operators_held() && count < mult; ++j) {
        const Vec3<float> q = image(j, s.x[0]);
        for (std::size_t m = 0; m < mult; ++m) {
            if (matched[m] || !same_point(s.x[m], q)) continue;
            const Vec3<float> d = s.x[m] - q;
            matched[m] = true;
            s.symstr[m] = shifted_operator_label(j, d);
            s.symms[m] = shifted_triplet(j, d);
            ++count;
            break;
        }
    }
    if (count == mult) return;
    write_unmatched_report(site, s, matched);
    set_err_symtrove(" => The program has finished with errors!");
}

}  // namespace mod_symtrove
