#include "symtrove/program/vector_representations.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <numbers>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "orbilab/mathematics/number_fields.hpp"
#include "orbilab/mathematics/text_words.hpp"
#include "orbilab/mathematics/tolerances.hpp"
#include "orbilab/symmetry/lattice_centring.hpp"
#include "orbilab/symmetry/operator_labels.hpp"
#include "symtrove/program/block_algebra.hpp"
#include "symtrove/program/site_orbits.hpp"
#include "symtrove/program/symtrove_state.hpp"
#include "symtrove/representations/karep_tables.hpp"

namespace mod_symtrove {

namespace {

using symmetry_var::Mat3;
using zorb_string_utilities::append_fixed_field;
using zorb_string_utilities::Repeated_Fields;
using zorb_string_utilities::fixed_fields;
using zorb_string_utilities::integer_field;
using zorb_string_utilities::trimmed;

constexpr int points_per_group = 4;  // points shown side by side in the long listing
const std::string double_rule(80, '=');
const std::string single_rule(80, '-');
constexpr std::string_view site_rule = "     ========================== ";

std::string padded(std::string_view text, std::size_t width) {
    std::string s(text);
    if (s.size() < width) s.resize(width, ' ');
    return s;
}

// A site that the tables cannot hold: the reason, or empty.
std::string site_out_of_tables(int i) {
    using namespace symmetry_var;
    if (i < 0 || i >= static_cast<int>(sites.size()))
        return fmt::format(" => Site {} is not among the sites read", i + 1);
    const Site& site = sites[static_cast<std::size_t>(i)];
    if (site.mult < 1 || site.mult > max_points || static_cast<int>(site.x.size()) < site.mult)
        return fmt::format(" => Site {} has {} points: 1 to {} can be analysed", i + 1, site.mult, max_points);
    return {};
}

Vec3<float> image_of(int g, const Vec3<float>& x) {
    const Mat3<int>& r = karep_proc::ir[static_cast<std::size_t>(g)];
    const Vec3<float>& t = karep_proc::t[static_cast<std::size_t>(g)];
    Vec3<float> p{};
    for (int row = 0; row < 3; ++row)
        p[row] = static_cast<float>(r(row, 0)) * x[0] + static_cast<float>(r(row, 1)) * x[1] +
                 static_cast<float>(r(row, 2)) * x[2] + t[row];
    return p;
}

// Axial vectors transform with the proper part of the rotation.
Mat3<int> vector_matrix(int g) {
    const int f = symmetry_var::ipol == 0 ? symmetry_var::idet[static_cast<std::size_t>(g)] : 1;
    Mat3<int> m = karep_proc::ir[static_cast<std::size_t>(g)];
    for (int& e : m.e) e *= f;
    return m;
}

// How the matrix acts on (Mx, My, Mz), from its table text; displacements are
// written V.
std::string vector_label(std::string_view action) {
    std::string label = padded(action, 19);
    if (symmetry_var::ipol != 0) std::replace(label.begin(), label.end(), 'M', 'V');
    return label;
}

// The texts of an operator's rotation and of its action on a vector, which
// every site lists again: made once for each operator while its matrices and
// the axes' table stay.
struct Operator_Texts {
    Mat3<int> rotation{};
    Mat3<int> vector{};
    int ipol = 0;
    bool hexa = false;
    bool found = false;  // both matrices in the table: the routines left no error
    std::string symcod;
    std::string label;

    bool made_for(const Mat3<int>& r, const Mat3<int>& v) const {
        return found && rotation == r && vector == v && ipol == symmetry_var::ipol &&
               hexa == zorb_crystallographic_symmetry::hexa;
    }
};

Operator_Texts texts_of(const Mat3<int>& rotation, const Mat3<int>& vector) {
    namespace zcs = zorb_crystallographic_symmetry;
    std::string symcod = zcs::get_symkov(rotation);
    const std::string action = zcs::decodmatmag(vector);
    const bool found = !symcod.empty() && !action.empty();
    return {rotation, vector, symmetry_var::ipol, zcs::hexa, found, std::move(symcod), vector_label(action)};
}

const Operator_Texts& operator_texts(int g) {
    static std::vector<Operator_Texts> made;
    const auto gi = static_cast<std::size_t>(g);
    if (made.size() <= gi) made.resize(gi + 1);
    Operator_Texts& texts = made[gi];
    const Mat3<int>& rotation = karep_proc::ir[gi];
    const Mat3<int>& vector = symmetry_var::ivrep[gi];
    if (texts.made_for(rotation, vector))
        zorb_crystallographic_symmetry::init_err_symm();  // as the table searches that found them left it
    else
        texts = texts_of(rotation, vector);
    return texts;
}

float phase_of(const Vec3<float>& r) {
    const Vec3<float>& k = symmetry_var::vk;
    return k[0] * r[0] + k[1] * r[1] + k[2] * r[2];
}

// Point j's share of the permutation character of g (the share of a fixed
// point is exp(-2 pi i k.R)); with k equivalent to -k also its sign.
void add_to_permutation_character(int g, int j, bool fixed, float phi) {
    using namespace symmetry_var;
    const auto gi = static_cast<std::size_t>(g);
    const double angle = -2.0 * std::numbers::pi * static_cast<double>(phi);
    if (!bz) {
        if (!fixed) return;
        charp[gi] = static_cast<float>(static_cast<double>(charp[gi]) + std::cos(angle));
        charpi[gi] = static_cast<float>(static_cast<double>(charpi[gi]) + std::sin(angle));
        return;
    }
    const int c = zorb_math_general::nint(std::cos(angle));
    if (c == 1) cphase[static_cast<std::size_t>(j)] = '+';
    if (c == -1) cphase[static_cast<std::size_t>(j)] = '-';
    if (fixed) charp[gi] = static_cast<float>(charp[gi] + static_cast<float>(c));
}

void write_site_heading(int i) {
    std::ostream& out = listing();
    out << "\n\n" << site_rule << '\n'
        << "     CALCULATIONS FOR SITE :" << site_number(i) << '\n'
        << site_rule << "\n\n";
    if (!symmetry_var::long_output) return;
    out << double_rule << '\n'
        << "       Sym.Op.     Atoms Numbers, phases and returning Vectors\n"
        << "      Vector Rep.    Character(V)    Character(Perm)(r,i)  ChM \n"
        << double_rule << '\n';
}

char shown_sign(int j) {
    const char c = symmetry_var::cphase[static_cast<std::size_t>(j)];
    return c == '+' || c == '-' ? c : ' ';
}

// Three lines for the points first .. first+count-1 of operator g, appended
// to its block.
void append_point_group(std::string& block, int g, int first, int count, Repeated_Fields& components) {
    using namespace symmetry_var;
    std::string numbers = first == 0 ? "       Atoms:" + integer_field(images(g, first).point + 1, 11)
                                     : std::string(11, ' ') + integer_field(images(g, first).point + 1, 13);
    std::string phases = "       Phase:";
    if (bz) phases.append(10, ' ') += shown_sign(first);
    std::string vectors = "      Vector:";
    for (int j = first; j < first + count; ++j) {
        if (j > first) numbers += integer_field(images(g, j).point + 1, 16);
        if (bz && j > first) phases.append(15, ' ') += shown_sign(j);
        if (!bz) {
            append_fixed_field(phases, images(g, j).phase, 13, 4);
            phases += "   ";
        }
        vectors += "    ";
        for (const float c : images(g, j).ret) components.append(vectors, c);
    }
    block.append(numbers).append(1, '\n').append(phases).append(1, '\n').append(vectors).append(1, '\n');
}

// The block of operator g in the long listing, made whole and written at once.
void write_operator_block(int g, int mult, const Operator_Texts& texts, Repeated_Fields& components) {
    using namespace symmetry_var;
    const auto gi = static_cast<std::size_t>(g);
    std::string block = ' ' + padded(karep_proc::names[gi], 10) + ": " + padded(symm_symb[gi], 30) + " : ";
    block.append(trimmed(texts.symcod)) += '\n';
    for (int first = 0; first < mult; first += points_per_group)
        append_point_group(block, g, first, std::min(points_per_group, mult - first), components);
    const auto field = [&block](std::string_view name, float value, int width, int decimals) {
        block += name;
        append_fixed_field(block, value, width, decimals);
    };
    const float v = charv[gi];
    const float p = charp[gi];
    const float pi = charpi[gi];
    if (bz) {
        block += ipol == 0 ? "      Axial Representation: " : "      Vector Representation: ";
        block.append(trimmed(texts.label)) += '\n';
        field("      Ch(V): ", v, 6, 1);
        field("  Chr(P): ", p, 6, 1);
        field("  Chr(T): ", p * v, 6, 1);
    } else {
        block.append("      Vector Representation: ").append(trimmed(texts.label)) += '\n';
        field("      Ch(V): ", v, 8, 3);
        field(" Chr(P): ", p, 8, 3);
        field(" Chi(P): ", pi, 8, 3);
        field(" Chr(T): ", v * p, 8, 3);
        field(" Chi(T): ", v * pi, 8, 3);
    }
    block.append(1, '\n').append(single_rule) += '\n';
    listing() << block;
}

void warn_no_returning_vector(int i, const Vec3<float>& p) {
    const std::string warning =
        " => Warning! no returning vector found for atom at: " + fixed_fields(p, 8, 4);
    terminal() << warning << '\n';
    listing() << warning << '\n'
              << " subsequent calculations are wrong!!!\n"
              << " => Check the list of atoms in your input file!\n";
    set_err_symtrove(fmt::format(" => Site {}: an image of one of its points falls on none of them, so the points "
                                 "are not closed under the group held",
                                 i + 1));
}

// The first point n of site i that the image p falls on up to a lattice
// translation, and that translation r; false (n the last point, r = x_n - p)
// when there is none. The test allows epss; r is the exact translation, not
// x_n - p, so that a point typed within epss of a special position has the
// phases, and so the characters and functions, of that position.
bool find_returning_point(int i, const Vec3<float>& p, int& n, Vec3<float>& r) {
    const symmetry_var::Site& site = symmetry_var::sites[static_cast<std::size_t>(i)];
    const std::string_view letter(&lat_type, 1);
    for (n = 0; n < site.mult; ++n) {
        const Vec3<float>& x = site.x[static_cast<std::size_t>(n)];
        r = {x[0] - p[0], x[1] - p[1], x[2] - p[2]};
        if (zorb_crystallographic_symmetry::lattice_trans(r, letter)) {
            r = nearest_lattice_translation(r);
            return true;
        }
    }
    n = site.mult - 1;
    return false;
}

// All tables of operator g for the points of the site; false when a point
// has no returning vector.
bool permute_points(int i, int g) {
    using namespace symmetry_var;
    const Site& site = sites[static_cast<std::size_t>(i)];
    for (int j = 0; j < site.mult; ++j) {
        int n = 0;
        Vec3<float> r{};
        const Vec3<float> p = image_of(g, site.x[static_cast<std::size_t>(j)]);
        if (!find_returning_point(i, p, n, r)) {
            warn_no_returning_vector(i, p);
            return false;
        }
        if (n == j && g != 0)
            terminal() << " => Diagonal element of Perm representation /= 0 for atom #" << integer_field(j + 1, 3)
                       << '\n';
        images(g, j) = {n, r, phase_of(r)};
        add_to_permutation_character(g, j, n == j, images(g, j).phase);
    }
    return true;
}

// The products of the operators held, g1 g2 = {E|t} g3: g3 at g1 * ngk + g2,
// -1 where the product is none of them. Made for the group held and kept
// while it stays, since every site reads them.
class Held_Products {
public:
    int operator()(int g1, int g2) const { return table_[static_cast<std::size_t>(g1 * ngk_ + g2)]; }

    static const Held_Products& of_group_held() {
        static Held_Products made;
        if (!made.made_for_group_held()) made = Held_Products();
        return made;
    }

private:
    Held_Products()
        : ngk_(karep_proc::ngk), lattice_(karep_proc::spg.Lattice_Letter),
          rotations_(karep_proc::ir.begin(), karep_proc::ir.begin() + ngk_),
          translations_(karep_proc::t.begin(), karep_proc::t.begin() + ngk_) {
        for (int g1 = 0; g1 < ngk_; ++g1)
            for (int g2 = 0; g2 < ngk_; ++g2) {
                const std::optional<Block_Product> product = block_product(g1, g2);
                table_.push_back(product ? product->g3 : -1);
            }
    }
    bool made_for_group_held() const {
        const auto n = static_cast<std::ptrdiff_t>(karep_proc::ngk);
        return ngk_ == karep_proc::ngk && lattice_ == karep_proc::spg.Lattice_Letter &&
               std::equal(rotations_.begin(), rotations_.end(), karep_proc::ir.begin(), karep_proc::ir.begin() + n) &&
               std::equal(translations_.begin(), translations_.end(), karep_proc::t.begin(),
                          karep_proc::t.begin() + n);
    }

    int ngk_ = 0;
    std::string lattice_;
    std::vector<Mat3<int>> rotations_;
    std::vector<Vec3<float>> translations_;
    std::vector<int> table_;
};

// Whether the permutations of the points compose as the operators do: the
// operator g1 g2 carries each point where g1 carries the point that g2
// carries it to. A position within the tolerance of some of its images but
// not of others that their products give breaks this: the operators that
// leave it in place then make no group, as those of a true position do.
bool permutations_compose(int mult) {
    using symmetry_var::images;
    const Held_Products& products = Held_Products::of_group_held();
    for (int g1 = 0; g1 < karep_proc::ngk; ++g1)
        for (int g2 = 0; g2 < karep_proc::ngk; ++g2) {
            const int g3 = products(g1, g2);
            if (g3 < 0) continue;  // the group held is not closed: not the site's fault
            for (int j = 0; j < mult; ++j)
                if (images(g3, j).point != images(g1, images(g2, j).point).point) return false;
        }
    return true;
}

}  // namespace

std::string group_out_of_tables() {
    if (karep_proc::ngk < 1 || karep_proc::ngk > symmetry_var::max_operators)
        return fmt::format(" => The group held has {} operators: 1 to {} can be analysed", karep_proc::ngk,
                           symmetry_var::max_operators);
    return {};
}

void ret_per(int i, const Vec3<float>& p, int& n, Vec3<float>& r) {
    n = 0;
    r = {};
    if (const std::string reason = site_out_of_tables(i); !reason.empty()) {
        set_err_symtrove(reason);
        return;
    }
    if (!find_returning_point(i, p, n, r)) warn_no_returning_vector(i, p);
}

void trans(int i) {
    using namespace symmetry_var;
    for (const std::string& reason : {site_out_of_tables(i), group_out_of_tables()})
        if (!reason.empty()) {
            set_err_symtrove(reason);
            return;
        }
    write_site_heading(i);
    const int mult = sites[static_cast<std::size_t>(i)].mult;
    Repeated_Fields components(bz ? 6 : 4, 1);  // of the returning vectors: a few lattice translations
    for (int g = 0; g < karep_proc::ngk; ++g) {
        const auto gi = static_cast<std::size_t>(g);
        ivrep[gi] = vector_matrix(g);
        charp[gi] = 0.0f;
        charpi[gi] = 0.0f;
        charv[gi] = static_cast<float>(ivrep[gi](0, 0) + ivrep[gi](1, 1) + ivrep[gi](2, 2));
        const Operator_Texts& texts = operator_texts(g);
        if (!permute_points(i, g)) return;
        if (long_output) write_operator_block(g, mult, texts, components);
    }
    if (!permutations_compose(mult)) refuse_inconsistent_permutations(i);
}

}  // namespace mod_symtrove
