#include "symtrove/program/input_reading.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>

#include <fmt/format.h>

#include "orbilab/mathematics/integer_arithmetic.hpp"
#include "orbilab/mathematics/number_fields.hpp"
#include "orbilab/mathematics/numbers.hpp"
#include "orbilab/mathematics/text_words.hpp"
#include "orbilab/mathematics/tolerances.hpp"
#include "orbilab/symmetry/orbits.hpp"
#include "orbilab/symmetry/space_group_record.hpp"
#include "orbilab/symmetry/suborbits.hpp"
#include "orbilab/tables/symmetry_tables.hpp"
#include "symtrove/program/irrep_input.hpp"
#include "symtrove/program/site_orbits.hpp"
#include "symtrove/program/symmetry_var.hpp"
#include "symtrove/program/symtrove_state.hpp"
#include "symtrove/program/table_arms.hpp"
#include "symtrove/representations/karep_tables.hpp"
#include "symtrove/representations/pir_listing.hpp"
#include "symtrove/representations/read_irreps_listing.hpp"

namespace mod_symtrove {

namespace {

bool is_separator(char c) { return c == ' ' || c == '\t' || c == ','; }

// The next free-format word of text from pos on, pos moved behind it; empty
// at the end of the text.
std::string_view next_word(std::string_view text, std::size_t& pos) {
    while (pos < text.size() && is_separator(text[pos])) ++pos;
    const std::size_t start = pos;
    while (pos < text.size() && !is_separator(text[pos])) ++pos;
    return text.substr(start, pos - start);
}

std::string_view without_plus(std::string_view word) {
    if (!word.empty() && word.front() == '+') word.remove_prefix(1);
    return word;
}

std::optional<float> parse_real(std::string_view word) {
    std::string number(without_plus(word));
    for (char& c : number) {
        if (c == 'd' || c == 'D') c = 'e';  // a Fortran double-precision exponent
        const bool allowed = (c >= '0' && c <= '9') || c == '.' || c == '-' || c == '+' || c == 'e' || c == 'E';
        if (!allowed) return std::nullopt;
    }
    float value = 0.0f;
    const auto [end, ec] = std::from_chars(number.data(), number.data() + number.size(), value);
    if (ec != std::errc() || end != number.data() + number.size() || !std::isfinite(value)) return std::nullopt;
    return value;
}

std::optional<int> parse_integer(std::string_view word) {
    const std::string_view digits = without_plus(word);
    int value = 0;
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (ec != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
    return value;
}

template <typename T, typename Parser>
std::optional<std::vector<T>> read_free(std::string_view text, std::size_t count, Parser parse) {
    std::vector<T> values;
    std::size_t pos = 0;
    while (values.size() < count) {
        const std::string_view word = next_word(text, pos);
        if (word.empty()) return std::nullopt;
        const std::optional<T> value = parse(word);
        if (!value) return std::nullopt;
        values.push_back(*value);
    }
    return values;
}

}  // namespace

std::optional<std::vector<float>> read_free_reals(std::string_view text, std::size_t count) {
    return read_free<float>(text, count, parse_real);
}

std::optional<std::vector<int>> read_free_integers(std::string_view text, std::size_t count) {
    return read_free<int>(text, count, parse_integer);
}

std::string with_controls_as_blanks(std::string_view line) {
    std::string text(line);
    for (char& c : text) {
        const auto code = static_cast<unsigned char>(c);
        if (code < 0x20 || code == 0x7f) c = ' ';
    }
    return text;
}

bool lines_free_of_nul_bytes(const std::vector<std::string>& lines) {
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].find('\0') == std::string::npos) continue;
        std::size_t pos = 0;
        const std::string text = with_controls_as_blanks(lines[i]);
        const std::string_view first = next_word(text, pos);
        if (first.empty() || first.front() == '!' || first.front() == '#') continue;
        std::string shown;
        for (const char c : lines[i]) shown += c == '\0' ? std::string("<NUL>") : std::string(1, c);
        set_err_symtrove(fmt::format(" => A NUL byte is on line {} of the input file: {}", i + 1, shown));
        return false;
    }
    return true;
}

bool within_coordinate_limit(std::span<const float> values, std::string_view line) {
    const auto within = [](float v) { return std::isfinite(v) && std::fabs(v) <= max_coordinate; };
    if (std::all_of(values.begin(), values.end(), within)) return true;
    set_err_symtrove(fmt::format(" => A coordinate or a component of k is not finite or beyond {:g} in magnitude on "
                                 "the line: {}",
                                 max_coordinate, line));
    return false;
}

float snap_to_simple_fraction(float component) {
    const float a = std::fabs(component);
    for (const float f : frac) {
        if (std::fabs(a - f) <= 0.001f) return component < 0.0f ? -f : f;
    }
    return component;
}



namespace {

namespace sv = symmetry_var;
namespace su = zorb_string_utilities;
namespace zcs = zorb_crystallographic_symmetry;
namespace kp = karep_proc;
using orbilab::Vec3;

constexpr std::size_t title_width = 132;
constexpr std::size_t spaceg_width = 20;
constexpr std::size_t label_width = 5;
constexpr std::size_t value_column = 5;   // SPGR and KVEC values: after the keyword and one blank
constexpr int found_images_mode = 1;      // genatoms without the CEL option
constexpr std::size_t frame_width = 57;

constexpr std::string_view no_space_group =
    " => No information on space group is given, please provide SPGR/GEN before KVEC !";

// What splits the orbit of an ATOM line into sites and labels their points:
// the operators held, in their numbering, the space group and the little
// group of k by which the orbit is split, and the lattice letter.
struct Split_Group {
    std::vector<zcs::Sym_Oper_Type> held;
    std::vector<zcs::Sym_Oper_Type> space_group;
    std::vector<int> little_group;
    char lattice = ' ';
    bool operator==(const Split_Group&) const = default;
};

Split_Group split_group_now() {
    Split_Group g;
    for (int j = 0; j < std::clamp(kp::ngk, 0, kp::max_operators); ++j)
        g.held.push_back({kp::ir[static_cast<std::size_t>(j)], kp::t[static_cast<std::size_t>(j)]});
    const auto operators = zcs::held_operators(gk.sg.Operators, gk.sg.Multiplicity);
    g.space_group.assign(operators.begin(), operators.end());
    g.little_group.assign(gk.iop.begin(), gk.iop.begin() + std::clamp(gk.ngk, 0, static_cast<int>(gk.iop.size())));
    g.lattice = lat_type;
    return g;
}

// A line of sites and the group held when it was read.
struct Site_Line {
    std::size_t line;
    Split_Group group;
};

// The points of a SUBL line are matched to the operators held, up to the
// lattice's translations; the space group and G_k split nothing there.
bool matches_points_alike(const Split_Group& a, const Split_Group& b) {
    return a.held == b.held && a.lattice == b.lattice;
}

// What read_sym keeps from one line to the next.
struct Reading {
    std::string ke1 = "     ";  // label of k: two characters and three blanks
    bool gk_given = false;       // the input holds a representation block
    std::size_t header_line = 0;
    std::size_t header_blank = 0;
    std::size_t block_end = 0;      // the line after the block read
    std::size_t positions_end = 0;  // the line after the position lines of the last SUBL line
    bool cel_mode = false;
    std::vector<std::string> notes;  // ATOM positions whose orbit splits under G_k
    std::string spgr_line;           // the last SPGR line, and the last GEN line
    std::string gen_line;
    std::size_t spgr_index = 0;      // the place of the last SPGR line
    std::vector<std::size_t> kvec_lines;
    std::optional<Split_Group> group_held;  // as the last line that built it left it
    std::optional<Site_Line> first_split;       // the first ATOM line whose orbit a group split
    std::optional<Site_Line> first_sublattice;  // the first SUBL line whose points a group matched
};

// The line of the SPGR symbol or GEN list from which the group is built.
const std::string& group_line(const Reading& r) { return sv::spgr_read ? r.spgr_line : r.gen_line; }

// The refusal of line i (SPGR or KVEC), which built another group than the
// one that made the sites of an earlier line. The line named is the last
// SPGR line when the space group or its lattice changed (a GEN list builds
// the group only where no SPGR line stands above, and one GEN line alone may
// give it), else the KVEC line, which changed the little group.
void refuse_group_change(std::size_t i, const Reading& r, const Split_Group& now, const Split_Group& before,
                         std::string_view made_sites) {
    const bool group_changed = now.space_group != before.space_group || now.lattice != before.lattice;
    const std::string change = group_changed ? fmt::format("SPGR line {} changes the group", r.spgr_index + 1)
                                             : fmt::format("KVEC line {} changes the little group", i + 1);
    set_err_symtrove(fmt::format(" => The {} after {}", change, made_sites));
}

// After line i (SPGR or KVEC) built the group anew: the sites of the ATOM
// and SUBL lines above are analysed by the group that made them, or the
// input is refused, as orbits are not split again nor points matched again.
void group_built(std::size_t i, Reading& r) {
    Split_Group now = split_group_now();
    if (r.first_split && !(now == r.first_split->group)) {
        refuse_group_change(i, r, now, r.first_split->group,
                            fmt::format("the ATOM line {} was split by it: put SPGR and KVEC above the ATOM lines",
                                        r.first_split->line + 1));
        return;
    }
    if (r.first_sublattice && !matches_points_alike(now, r.first_sublattice->group)) {
        refuse_group_change(i, r, now, r.first_sublattice->group,
                            fmt::format("the points of the SUBL line {} were matched to its operators: put SPGR and "
                                        "KVEC above the SUBL lines",
                                        r.first_sublattice->line + 1));
        return;
    }
    r.group_held = std::move(now);
}

void stop_without_space_group() {
    listing() << no_space_group << '\n';
    set_err_symtrove(std::string(no_space_group));
}

std::string_view first_word(std::string_view line) { return line.substr(0, line.find(' ')); }

std::string_view rest_from(std::string_view line, std::size_t column) {
    return column < line.size() ? line.substr(column) : std::string_view{};
}

std::string trimmed_text(std::string_view text) { return std::string(su::trimmed(text)); }

void write_opening_lines() {
    const std::string frame = "   " + std::string(frame_width - 3, '+');
    const std::string blanks(frame_width, ' ');
    listing() << blanks << "\n\n"
              << frame << "\n   \n"
              << fmt::format("   +++{:^{}}+++\n", "(Symtrove developers - Velmor) 2026", frame_width - 9)
              << frame << "\n\n"
              << "  The calculation of the IRREPS of the little group is based in \n"
              << "  the procedure of ZAK provided within the program KAREP       \n"
              << "  (J.Appl.Cryst. 25, 544 (1992))\n"
              << "  Program based in Orbilab (Orbilab crystallographic library)\n"
              << "  - Symtrove developers 2066\n"
              << blanks << '\n';
}

// The lines into slin, left-adjusted, noting the KVEC lines and the last
// header of a representation block.
void read_lines(const std::vector<std::string>& lines, Reading& r) {
    slin.clear();
    slin.reserve(lines.size());
    for (const std::string& text : lines) {
        std::string line(su::without_leading_blanks(with_controls_as_blanks(text)));
        const std::string key = su::u_case(first_word(line));
        const bool full = key == "FULL_GROUP_IR";
        const bool extended = key == "EXTENDED_LITTLE_GROUP";
        if (kp::is_block_header(key)) {
            r.gk_given = true;
            kp::iso_read = true;
            kp::full_irreps = kp::full_irreps || full;
            kp::extended_little_group = kp::extended_little_group || extended;
            r.header_line = slin.size();
            r.header_blank = std::min(line.find(' '), line.size());
        }
        if (key == "KVEC") r.kvec_lines.push_back(slin.size());
        slin.push_back(std::move(line));
    }
}

void start_analysis_state() {
    sv::sites.clear();
    sv::nsites = 0;
    sv::ipol = 1;
    zorb_math_general::set_epsg_sp(0.002f);
}

void read_title(std::size_t i, Reading&) {
    const std::string_view text = su::without_leading_blanks(rest_from(slin[i], std::string_view("TITLE").size()));
    sv::title = std::string(su::cut_to(text, title_width));
    listing() << " => Title:" << sv::title << '\n';
}

void read_short_output(std::size_t, Reading&) {
    sv::long_output = false;
    listing() << " => Short output selected. \n";
}

// The generators of a tabulated symbol into list_gen, with gen_read.
void look_up_generators() {
    std::string generators;
    zorb_symmetry_tables::get_generators(zcs::spaceg, generators);
    if (zorb_symmetry_tables::err_symtab) return;
    sv::list_gen = trimmed_text(generators);
    listing() << " => The given space group " << zcs::spaceg << " is standard, IT generators will be used \n"
              << " => List of space group generators: " << sv::list_gen << '\n';
    sv::gen_read = true;
}

void read_spgr(std::size_t i, Reading& r) {
    zcs::spaceg = std::string(su::without_leading_blanks(su::cut_to(rest_from(slin[i], value_column), spaceg_width)));
    listing() << " => Symbol of the space group: " << zcs::spaceg << '\n';
    r.spgr_line = trimmed_text(slin[i]);
    r.spgr_index = i;
    if (r.gk_given) {
        given_case_space_group(r.spgr_line);
        if (err_symtrove) return;
    }
    sv::spgr_read = true;
    sv::gen_read = false;
    look_up_generators();
    if (!r.gk_given) return;
    if (sv::kvec_read) little_group_of_block();
    if (!err_symtrove) group_built(i, r);
}

void read_gen(std::size_t i, Reading& r) {
    sv::list_gen = trimmed_text(su::without_leading_blanks(rest_from(slin[i], std::string_view("GEN").size())));
    listing() << " => List of space group generators: " << sv::list_gen << '\n';
    r.gen_line = trimmed_text(slin[i]);
    sv::gen_read = true;
}

// A generator list of blanks and semicolons alone.
bool holds_no_generator(std::string_view list) { return list.find_first_not_of(" ;") == std::string_view::npos; }

void read_kvec(std::size_t i, Reading& r) {
    const std::string_view line = su::trimmed(slin[i]);
    const auto k = read_free_reals(rest_from(line, value_column), 3);
    if (!k) {
        set_err_symtrove(" => Error reading the propagation vector on the line: " + std::string(line));
        return;
    }
    if (!within_coordinate_limit(*k, line)) return;
    for (std::size_t c = 0; c < 3; ++c) sv::vk[c] = snap_to_simple_fraction((*k)[c]);
    r.ke1 = std::string(line.substr(line.size() - 2)) + "   ";
    listing() << " => Propagation vector: " << su::fixed_fields(sv::vk, 8, 4) << '\n'
              << " => BZ-point labelled as " << r.ke1.substr(0, 2) << '\n';
    sv::kvec_read = true;
    if (r.gk_given) {
        if (sv::spgr_read) little_group_of_block();
    } else if (!sv::spgr_read && !sv::gen_read) {
        stop_without_space_group();
    } else if (!sv::spgr_read && holds_no_generator(sv::list_gen)) {
        set_err_symtrove(" => No generator given on the line: " + r.gen_line);
    } else {
        computed_representations(r.ke1, group_line(r));
    }
    if (!err_symtrove && (!r.gk_given || sv::spgr_read)) group_built(i, r);
    const auto next = std::upper_bound(r.kvec_lines.begin(), r.kvec_lines.end(), i);
    if (!err_symtrove && next != r.kvec_lines.end())
        listing() << fmt::format(" => This k is replaced by that of the KVEC line below, line {}\n", *next + 1);
}

void read_trove(std::size_t i, Reading& r) {
    if (slin[i].find("AXI") != std::string::npos) sv::ipol = 0;
    if (slin[i].find("CEL") != std::string::npos) r.cel_mode = true;
    sv::trove_read = true;
}

// The site label from adline: the keyword and the label are cut off it, and
// nlong is set.
std::string cut_keyword_and_label(std::string_view line) {
    sv::adline = std::string(line);
    su::cutst(sv::adline, &sv::nlong);
    return std::string(su::cut_to(su::cutst(sv::adline), label_width));
}

// The position of an ATOM line from the numbers of adline; nothing when fewer
// than three are given (a missing z read as 0 would analyse another point) or
// a coordinate is written in another form than a decimal number.
std::optional<Vec3<float>> atom_position() {
    std::vector<float> values;
    std::vector<int> integers;
    int count = 0;
    su::getnum(sv::adline, values, integers, count);
    sv::iv = std::min(count, sv::max_atom_numbers);
    sv::vet = {};
    sv::ivet = {};
    std::copy_n(values.begin(), sv::iv, sv::vet.begin());
    std::copy_n(integers.begin(), sv::iv, sv::ivet.begin());
    if (count < 3) return std::nullopt;
    return Vec3<float>{sv::vet[0], sv::vet[1], sv::vet[2]};
}

// The parts of an ATOM line after its keyword that are missing: the label
// when the line holds no word, the type when none or a number stands in its
// place ("ATOM Mn1 0.5 0 0"), and the coordinates that the numbers from there
// on do not give.
std::string missing_atom_parts(std::string_view label, std::string_view type) {
    const bool type_missing = type.empty() || parse_real(type).has_value();
    const int coordinates = sv::iv + (type_missing && !type.empty() ? 1 : 0);
    std::vector<std::string_view> parts;
    if (label.empty()) parts.push_back("the label");
    if (type_missing) parts.push_back("the type");
    constexpr std::array<std::string_view, 3> missing_coordinates{
        "the coordinates x, y and z", "the coordinates y and z", "the coordinate z"};
    if (coordinates < 3) parts.push_back(missing_coordinates[static_cast<std::size_t>(coordinates)]);
    std::string text;
    for (std::size_t p = 0; p < parts.size(); ++p)
        text += std::string(p == 0 ? "" : p + 1 == parts.size() ? " and " : ", ") + std::string(parts[p]);
    return text;
}

// Why atom_position gave no position: the numbers stop at a word that is none,
// or a part of the line is missing.
std::string missing_position_reason(std::string_view label, std::string_view type) {
    if (su::err_string) return " => Error reading the position (decimal numbers expected) on the line: ";
    return " => An ATOM line holds a label, a type and three coordinates (x, y, z); this one lacks " +
           missing_atom_parts(label, type) + ": ";
}

// The first orbit point of each sub-orbit, sub-orbit 1 starting at point 0.
std::vector<std::size_t> suborbit_representatives(const std::vector<int>& sub_orbit) {
    std::vector<std::size_t> first{0};
    for (std::size_t p = 0; p < sub_orbit.size(); ++p) {
        const auto number = static_cast<std::size_t>(std::max(sub_orbit[p], 0));
        if (number > first.size()) {
            first.resize(number);
            first[number - 1] = p;
        }
    }
    return first;
}

// The label of sub-orbit s (from 1): the last character of the first
// sub-orbit's label replaced by the number, the label cut in front of it
// when a number of two digits would not fit.
std::string suborbit_label(const std::string& first_label, std::size_t s) {
    if (s == 1 || first_label.empty()) return first_label;
    const std::string number = std::to_string(s);
    const std::string base = first_label.substr(0, first_label.size() - 1);
    return base.substr(0, std::min(base.size(), label_width - number.size())) + number;
}

// One more site, or false (counted only) when the table of sites is full.
bool add_site() {
    ++sv::nsites;
    if (sv::nsites <= sv::max_sites) return true;
    sv::too_many = true;
    return false;
}

// A LITTLE_GROUP block's G_k is built once both SPGR and KVEC are read; a
// table's operators reach the whole orbit and split nothing.
bool little_group_known(const Reading& r) {
    const bool little_group_block = r.gk_given && !table_representations();
    return !little_group_block || (sv::spgr_read && sv::kvec_read);
}

void read_atom(std::size_t i, Reading& r) {
    std::string atcod = cut_keyword_and_label(slin[i]);
    const std::string type = su::cutst(sv::adline);  // a word the analysis does not use
    std::optional<Vec3<float>> position = atom_position();
    if (!position) {
        set_err_symtrove(missing_position_reason(atcod, type) + trimmed_text(slin[i]));
        return;
    }
    if (!within_coordinate_limit(*position, trimmed_text(slin[i]))) return;
    if (r.cel_mode) position = zorb_math_general::modulo_lat(*position);
    if (!little_group_known(r)) {
        set_err_symtrove(" => A LITTLE_GROUP block splits each ATOM site into the orbits of G_k: the SPGR and KVEC "
                         "lines must stand above the line: " + trimmed_text(slin[i]));
        return;
    }

    std::vector<int> little_group(static_cast<std::size_t>(std::max(gk.ngk, 0)));
    for (std::size_t j = 0; j < little_group.size(); ++j) little_group[j] = gk.iop[j] - 1;
    // The operator numbers of G_k are those of its own copy of the group.
    const auto orbit = zcs::get_suborbits(*position, gk.sg, little_group, false, !r.cel_mode);
    const std::vector<std::size_t> first = suborbit_representatives(orbit.sub_orbit);
    if (first.size() >= 2) {
        r.notes.push_back(fmt::format("   -> The atom site: {:<5} is split in {} orbits", atcod,
                                      su::integer_field(static_cast<long long>(first.size()), 2)));
        atcod = std::string(su::cut_to(atcod + "1", label_width));
    }
    const int mode = r.cel_mode ? cell_mode : found_images_mode;
    const int first_site = sv::nsites;
    for (std::size_t s = 1; s <= first.size() && add_site(); ++s) {
        const Vec3<float>& point = s == 1 ? *position : orbit.points[first[s - 1]];
        genatoms(mode, suborbit_label(atcod, s), point, sv::nsites - 1);
        if (err_symtrove) return;
    }
    // The sub-orbits of a little group together make the orbit under the space group.
    if (!little_group.empty() && !sv::too_many && !suborbits_make_one_orbit(*position, first_site, sv::nsites))
        return;
    sv::atom_read = true;
    if (r.group_held && !r.first_split) r.first_split = Site_Line{i, *r.group_held};
}

bool read_sublattice_positions(std::size_t i, const std::string& atcod, int n, sv::Site& site) {
    for (int j = 1; j <= n; ++j) {
        const std::size_t line = i + static_cast<std::size_t>(j);
        const auto x = line < slin.size() ? read_free_reals(slin[line], 3) : std::nullopt;
        if (!x) {
            listing() << "  ERROR! -> exception occurred when reading sublattice positions \n";
            set_err_symtrove(fmt::format(" => Error reading position {} of the sublattice {}: {}", j, atcod,
                                         line < slin.size() ? trimmed_text(slin[line]) : "the input ends"));
            return false;
        }
        if (!within_coordinate_limit(*x, trimmed_text(slin[line]))) return false;
        site.x.push_back({(*x)[0], (*x)[1], (*x)[2]});
        site.atom.push_back(trimmed_text(atcod) + "_" + std::to_string(j));
    }
    return true;
}

void read_subl(std::size_t i, Reading& r) {
    const bool room = add_site();
    const std::string atcod = cut_keyword_and_label(slin[i]);
    const auto count = read_free_integers(sv::adline, 1);
    if (!count) {
        set_err_symtrove(" => Error reading the number of positions on the line: " + trimmed_text(slin[i]));
        return;
    }
    const int n = count->front();
    // Its position lines are stepped over also when the site is not built.
    r.positions_end = std::max(r.positions_end, i + 1 + static_cast<std::size_t>(std::max(n, 0)));
    if (!room) return;
    if (n < 0 || n > sv::max_points) {
        set_err_symtrove(fmt::format(" => The sublattice {} lists {} positions: a site holds 0 to {} points",
                                     trimmed_text(atcod), n, sv::max_points));
        return;
    }
    sv::sites.resize(static_cast<std::size_t>(sv::nsites));
    sv::Site& site = sv::sites.back();
    site = {};
    if (!read_sublattice_positions(i, atcod, n, site)) return;
    site.symms.assign(site.x.size(), {});
    site.symstr.assign(site.x.size(), {});
    site.mult = n;
    determ_symmops(sv::nsites - 1);
    sv::atom_read = true;
    if (r.group_held && !r.first_sublattice) r.first_sublattice = Site_Line{i, *r.group_held};
}

struct Keyword {
    std::string_view name;
    void (*act)(std::size_t line, Reading& r);
};

constexpr std::array<Keyword, 8> keywords{{{"TITLE", read_title},
                                           {"SHORT_OUTPUT", read_short_output},
                                           {"SPGR", read_spgr},
                                           {"GEN", read_gen},
                                           {"KVEC", read_kvec},
                                           {"TROVE", read_trove},
                                           {"ATOM", read_atom},
                                           {"SUBL", read_subl}}};

bool is_comment_or_blank(std::string_view key) { return key.empty() || key.front() == '!' || key.front() == '#'; }

// The keyword of a line; none for a comment, a blank line or a first word that is no keyword.
const Keyword* keyword_of(std::string_view line) {
    const std::string_view key = first_word(line);
    if (is_comment_or_blank(key)) return nullptr;
    const std::string upper = su::u_case(key);
    const auto keyword =
        std::find_if(keywords.begin(), keywords.end(), [&](const Keyword& k) { return k.name == upper; });
    return keyword == keywords.end() ? nullptr : &*keyword;
}

// A KVEC line builds its group from the GEN list when no SPGR line stands
// above it and the input holds no block; a GEN line acts by replacing the
// list, so all but the last of several GEN lines above it would be dropped
// unsaid. False, with err_symtrove naming them, for such an input.
bool one_gen_line_for_each_group(const Reading& r) {
    if (r.gk_given) return true;
    std::vector<std::size_t> gen_lines;
    bool spgr_above = false;
    for (std::size_t i = 0; i < slin.size(); ++i) {
        const Keyword* keyword = keyword_of(slin[i]);
        const std::string_view name = keyword == nullptr ? std::string_view() : keyword->name;
        spgr_above = spgr_above || name == "SPGR";
        if (name == "GEN") gen_lines.push_back(i);
        if (name != "KVEC" || spgr_above || gen_lines.size() < 2) continue;
        std::string message = fmt::format(
            " => The KVEC line {} builds its group from the generators of the {} GEN lines above it: give every "
            "generator on one GEN line, separated by \";\"",
            i + 1, gen_lines.size());
        for (const std::size_t g : gen_lines) message += fmt::format("\n    line {}: {}", g + 1, trimmed_text(slin[g]));
        set_err_symtrove(message);
        return false;
    }
    return true;
}

// Lines of the block read, the position lines of a SUBL line and the table's
// list of irreps that a failed request leaves have no keyword for a first word.
bool is_data_line(std::size_t i, const Reading& r) {
    return (r.gk_given && i >= r.header_line && i < r.block_end) || i < r.positions_end ||
           pir_data_module::is_listing_line(slin[i]);
}

void list_skipped_line(std::size_t i, const Reading& r) {
    const std::string_view key = first_word(slin[i]);
    if (is_comment_or_blank(key) || kp::is_block_header(su::u_case(key)) || is_data_line(i, r)) return;
    listing() << fmt::format(" => Line {} skipped: its first word, {}, is no keyword\n", i + 1, key);
}

void keyword_pass(Reading& r) {
    for (std::size_t i = 0; i < slin.size() && !err_symtrove; ++i) {
        if (const Keyword* keyword = keyword_of(slin[i]))
            keyword->act(i, r);
        else
            list_skipped_line(i, r);
    }
}

void list_site(int s) {
    const sv::Site& site = sv::sites[static_cast<std::size_t>(s)];
    listing() << "                 X       Y       Z           for site: " << site_number(s) << '\n';
    const auto points = std::min({static_cast<std::size_t>(std::max(site.mult, 0)), site.x.size(),
                                  site.atom.size(), site.symstr.size()});
    for (std::size_t m = 0; m < points; ++m) {
        const Vec3<float>& x = site.x[m];
        listing() << fmt::format(" -> {:<8}: {}  : {:<60}\n", site.atom[m], su::fixed_fields(x, 8, 4), site.symstr[m]);
    }
}

void list_sites(const Reading& r) {
    listing() << "\n\n      DATA ABOUT ATOMS \n      ================ \n\n";
    if (!r.notes.empty()) {
        for (const std::string& note : r.notes) listing() << fmt::format("{:<80}\n", note);
        listing() << "   -> The total number of sites has been increased consequently\n";
    }
    listing() << "\n => No. of sites:" << su::integer_field(sv::nsites, 5) << '\n';
    if (sv::too_many) {
        listing() << " \n => Too many sites! Diminish the input number of atoms!\n"
                  << " => The number of sites is limited to: " << su::integer_field(sv::max_sites, 3) << '\n';
        sv::atom_read = false;
        return;
    }
    if (!sv::trove_read) listing() << "\n => Warning no TROVE keyword given ... default calculation for polar vectors\n";
    listing() << (sv::ipol == 0 ? "\n => Calculation for axial vectors\n" : "\n => Calculation for polar vectors\n")
              << "\n => List of atoms within a primitive unit cell: \n";
    for (int s = 0; s < sv::nsites; ++s) list_site(s);
}

}  // namespace

void read_sym(const std::vector<std::string>& lines) {
    Reading r;
    write_opening_lines();
    read_lines(lines, r);
    start_analysis_state();
    if (!one_gen_line_for_each_group(r)) return;
    if (r.gk_given) {
        r.block_end = r.header_line + 1 + read_representation_block(r.header_line, r.header_blank);
        if (err_symtrove) return;
    }
    keyword_pass(r);
    if (err_symtrove) return;
    if (!sv::spgr_read && !sv::gen_read) {
        stop_without_space_group();
        return;
    }
    if (r.gk_given) {
        complete_given_case(r.ke1);
        if (err_symtrove) return;
    }
    if (sv::atom_read) list_sites(r);
}

}  // namespace mod_symtrove
