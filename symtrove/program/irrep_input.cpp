#include "symtrove/program/irrep_input.hpp"

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "orbilab/mathematics/number_fields.hpp"
#include "orbilab/mathematics/text_words.hpp"
#include "orbilab/symmetry/operator_table_closure.hpp"
#include "orbilab/symmetry/operator_text.hpp"
#include "orbilab/symmetry/propagation_vectors.hpp"
#include "orbilab/symmetry/space_group_builder.hpp"
#include "orbilab/tables/symmetry_tables.hpp"
#include "symtrove/program/input_reading.hpp"
#include "symtrove/program/irrep_listing.hpp"
#include "symtrove/program/little_group_block.hpp"
#include "symtrove/program/representation_law.hpp"
#include "symtrove/program/symmetry_var.hpp"
#include "symtrove/program/symtrove_state.hpp"
#include "symtrove/program/table_arms.hpp"
#include "symtrove/representations/coset_representatives.hpp"
#include "symtrove/representations/karep_driver.hpp"
#include "symtrove/representations/karep_tables.hpp"
#include "symtrove/representations/read_irreps_listing.hpp"

namespace mod_symtrove {

namespace {

namespace kp = karep_proc;
namespace zcs = zorb_crystallographic_symmetry;
namespace zpv = zorb_propagation_vectors;
using zorb_string_utilities::trimmed;
using zorb_string_utilities::without_leading_blanks;

struct Block_Counts {
    int operators = 0;
    std::vector<int> dimensions;  // as given: negative for an irrep with phase lines
};

std::optional<std::string> count_outside(std::string_view what, int count, int limit) {
    if (count >= 1 && count <= limit) return std::nullopt;
    return fmt::format(" => The representation block gives {} {}: 1 to {} can be held", count, what, limit);
}

std::optional<std::string> dimension_outside(const std::vector<int>& dimensions) {
    for (std::size_t r = 0; r < dimensions.size(); ++r)
        if (const int n = std::abs(dimensions[r]); n < 1 || n > kp::max_dimension)
            return fmt::format(" => The representation block gives irrep {} the dimension {}: 1 to {} can be held",
                               r + 1, dimensions[r], kp::max_dimension);
    return std::nullopt;
}

// The counts of the header line, read from its first blank on; nothing (with
// err_symtrove set) when they cannot be read or the tables cannot hold them.
std::optional<Block_Counts> read_counts(const std::string& header, std::size_t first_blank) {
    const std::string_view text = first_blank < header.size() ? std::string_view(header).substr(first_blank) : "";
    const std::string unreadable = " => Error reading the counts of the representation block: " +
                                   std::string(trimmed(header));
    const auto head = read_free_integers(text, 2);
    if (!head) {
        set_err_symtrove(unreadable);
        return std::nullopt;
    }
    const int operators = (*head)[0];
    const int irreps = (*head)[1];
    std::optional<std::string> why = count_outside("operators", operators, kp::max_operators);
    if (!why) why = count_outside("irreps", irreps, kp::max_irreps);
    if (why) {
        set_err_symtrove(*why);
        return std::nullopt;
    }
    const auto all = read_free_integers(text, 2 + static_cast<std::size_t>(irreps));
    if (!all) {
        set_err_symtrove(unreadable);
        return std::nullopt;
    }
    Block_Counts counts{operators, std::vector<int>(all->begin() + 2, all->end())};
    if (const std::optional<std::string> bad = dimension_outside(counts.dimensions)) {
        set_err_symtrove(*bad);
        return std::nullopt;
    }
    return counts;
}

std::size_t lines_per_operator(const Block_Counts& counts) {
    std::size_t lines = 1;
    for (const int d : counts.dimensions) lines += d < 0 ? 2 : 1;
    return lines;
}

// Where the numbers of a matrix line start: after its first colon, or at
// its first column without one.
std::size_t numbers_column(std::string_view line) {
    const std::size_t colon = line.find(':');
    return colon == std::string_view::npos ? 0 : colon + 1;
}

std::string reading_error(std::string_view line) { return " => Error reading " + std::string(trimmed(line)); }

// Reads the block's lines in order and stops the run at the first that
// cannot be read.
class Block_Reader {
public:
    Block_Reader(std::size_t header_line, const Block_Counts& counts) : next_(header_line + 1), counts_(counts) {}

    bool read() {
        for (int g = 0; g < counts_.operators; ++g) {
            kp::names[static_cast<std::size_t>(g)] = kp::operator_name(g + 1);
            if (!read_operator(g)) return false;
            for (int r = 0; r < static_cast<int>(counts_.dimensions.size()); ++r)
                if (!read_matrix(r, g)) return false;
        }
        return true;
    }

private:
    const std::string& next_line() { return slin[next_++]; }

    bool read_operator(int g) {
        const std::string& line = next_line();
        const std::size_t colon = line.find(':');
        const std::string_view text =
            trimmed(without_leading_blanks(colon == std::string::npos ? std::string_view(line)
                                                                      : std::string_view(line).substr(colon + 1)));
        const auto o = static_cast<std::size_t>(g);
        zcs::read_xsym(text, 0, kp::ir[o], &kp::t[o]);
        if (zcs::err_symm || text.empty()) {
            set_err_symtrove(reading_error(line));
            return false;
        }
        // The block's checks multiply its operators in int.
        const auto& entries = kp::ir[o].e;
        if (std::any_of(entries.begin(), entries.end(),
                        [](int e) { return e < -zcs::max_rotation_entry || e > zcs::max_rotation_entry; })) {
            set_err_symtrove(fmt::format(" => The operator {} of the representation block, {}, has a coefficient "
                                         "beyond {} in magnitude: it is no operator of a space group",
                                         g + 1, text, zcs::max_rotation_entry));
            return false;
        }
        symmetry_var::symm_symb[o] = std::string(text);
        return true;
    }

    bool read_matrix(int r, int g) {
        const int d = counts_.dimensions[static_cast<std::size_t>(r)];
        const int n = std::abs(d);
        const std::string& matrix_line = next_line();
        const std::size_t column = numbers_column(matrix_line);
        if (!read_elements(matrix_line, column, n, [&](int i, int j) -> float& { return kp::repr(i, j, r, g); }))
            return false;
        if (d > 0) {
            for (int i = 0; i < n; ++i)
                for (int j = 0; j < n; ++j) kp::repi(i, j, r, g) = 0.0f;
            return true;
        }
        return read_elements(next_line(), column, n, [&](int i, int j) -> float& { return kp::repi(i, j, r, g); });
    }

    // n x n values, row by row, from the given column of the line on.
    template <typename Element>
    bool read_elements(const std::string& line, std::size_t column, int n, Element element) {
        const auto values = read_free_reals(column < line.size() ? std::string_view(line).substr(column) : "",
                                                    static_cast<std::size_t>(n * n));
        if (!values) {
            set_err_symtrove(reading_error(line));
            return false;
        }
        for (int i = 0; i < n; ++i)
            for (int j = 0; j < n; ++j) element(i, j) = (*values)[static_cast<std::size_t>(i * n + j)];
        return true;
    }

    std::size_t next_;
    const Block_Counts& counts_;
};

void store_dimensions(const Block_Counts& counts) {
    kp::ngk = counts.operators;
    kp::nreps = static_cast<int>(counts.dimensions.size());
    for (std::size_t r = 0; r < counts.dimensions.size(); ++r) {
        kp::idim[r] = std::abs(counts.dimensions[r]);
        kp::has_phase_lines[r] = counts.dimensions[r] < 0;
    }
}

char lattice_letter_of_spg() { return kp::spg.Lattice_Letter.empty() ? ' ' : kp::spg.Lattice_Letter[0]; }

void write_alternative_group_note() {
    listing() << "\n\n => Alternative evaluation of the propagation vector group. \n"
                 "    The ordering of the symmetry operators may be different \n"
                 "    than the sequence numbering given above                 \n"
                 "    --------------------------------------------------------\n";
}

// The little group and star of k into gk, always extended by the operators
// that carry k into -k.
bool star_of_k(const zcs::Space_Group_Type& group) {
    zpv::k_star(symmetry_var::vk, group, gk, /*extended=*/true);
    if (!zcs::err_symm) return true;
    set_err_symtrove(" => The group of k cannot be built:" + std::string(trimmed(zcs::err_symm_mess)));
    return false;
}

// The little group and star of k with its report.
void build_group_of_k() {
    write_alternative_group_note();
    if (!star_of_k(kp::spg)) return;
    zpv::write_group_k(gk, listing());
    symmetry_var::bz = gk.k_eq_minus_k;
}

// Zak's route builds a symbol with tabulated generators from those
// generators, any other through its Hall symbol.
bool has_tabulated_generators(const std::string& symbol) {
    std::string generators;
    zorb_symmetry_tables::get_generators(symbol, generators);
    return !zorb_symmetry_tables::err_symtab;
}

void stop_on_group_not_built(std::string_view group_line) {
    set_err_symtrove(" => The space group cannot be built (" +
                     std::string(without_leading_blanks(trimmed(zcs::err_symm_mess))) +
                     ") on the line: " + std::string(group_line));
}

void stop_on_karep_error() {
    if (kp::err_karep) set_err_symtrove(kp::err_karep_mess);
}

void write_origin_of_given_irreps() {
    constexpr std::string_view database_lines =
        "    Normally they have been read from the Physically Irreducible Representations database: PIR_data.txt\n"
        "    Tables of physically irreducible representations, 2011 version (2013)\n";
    if (kp::full_irreps)
        listing() << " => The full representations of the space group are read from the input file \n" << database_lines;
    else if (kp::extended_little_group)
        listing() << " => The representations of the extended little group, G_(k,-k) are read from the input file \n"
                  << database_lines;
    else
        listing() << " => The representations of Gk are read from the input file \n";
}

// The matrices of a block must be representations of its operators, and
// unitary first: a table's law takes D^+ for the inverse, and a matrix that
// is not unitary is told as such, of one dimension as of more.
std::string block_law_fault() {
    if (std::string fault = unitarity_fault(); !fault.empty()) return fault;
    return multiplication_law_fault();
}

// The block leaves some irreps of the little group out: said in the
// listing, and for a table, which normally comes whole from the PIR
// database, on the screen as well.
void write_irreps_left_out() {
    if (!irreps_left_out()) return;
    const std::string_view what =
        table_representations()
            ? "The representations of the input do not hold all the irreps of the little group: the squares of the "
              "dimensions of their parts at k"
            : "The irreps of the input are not all those of the little group: the squares of their dimensions";
    const std::string note = fmt::format(" => {} add up to {:.0f}, the little co-group has {} operators", what,
                                         squared_dimensions_held(), little_co_group_order());
    listing() << '\n' << note << '\n';
    if (table_representations()) terminal() << note << '\n';
}

}  // namespace

std::size_t read_representation_block(std::size_t header_line, std::size_t first_blank) {
    if (header_line >= slin.size()) {
        set_err_symtrove(" => The header of the representation block is not among the input lines");
        return 0;
    }
    const std::optional<Block_Counts> counts = read_counts(slin[header_line], first_blank);
    if (!counts) return 0;
    const std::size_t needed = static_cast<std::size_t>(counts->operators) * lines_per_operator(*counts);
    if (slin.size() - header_line - 1 < needed) {
        set_err_symtrove(fmt::format(" => The representation block needs {} lines after its header: the input "
                                     "ends after {}",
                                     needed, slin.size() - header_line - 1));
        return 0;
    }
    if (!Block_Reader(header_line, *counts).read()) return 0;
    store_dimensions(*counts);
    return needed;
}

void given_case_space_group(std::string_view spgr_line) {
    const std::string& symbol = zcs::spaceg;
    zcs::set_spacegroup(symbol, kp::spg);
    if (zcs::err_symm) {
        stop_on_group_not_built(spgr_line);
        return;
    }
    lat_type = lattice_letter_of_spg();
    listing() << " => Symbol of the     Lattice: " << lat_type << '\n';
    if (lat_type != (symbol.empty() ? ' ' : symbol[0]))
        listing() << " => WARNING! Lattice different from the first letter of the Space Group symbol \n";
}

void karep_of_the_input(std::ostream& lun, std::string_view ke1) {
    using symmetry_var::gen_read;
    using symmetry_var::spgr_read;
    const std::string& symbol = zcs::spaceg;
    if (!gen_read)
        kp::karep(lun, symmetry_var::vk, 0, ke1, symbol, 0, false);
    else if (!spgr_read)
        kp::karep(lun, symmetry_var::vk, 0, ke1, symmetry_var::list_gen, 0, true);
    else
        kp::karep(lun, symmetry_var::vk, 0, ke1, symbol, 0, false, symbol);
}

void computed_representations(std::string_view ke1, std::string_view group_line) {
    listing() << " => The representations of Gk will be calculated \n";
    karep_of_the_input(listing(), ke1);
    // The builder's flag still holds its reason when Zak's method stopped at the group.
    if (kp::err_karep && zcs::err_symm) stop_on_group_not_built(group_line);
    stop_on_karep_error();
    if (err_symtrove) return;
    lat_type = lattice_letter_of_spg();
    write_irreps();
    build_group_of_k();
}

void little_group_of_block() {
    if (table_representations()) return;
    // The group as Zak's route builds it from the SPGR line: the order of its
    // operators fixes which point of each orbit of G_k comes first, so the
    // sites are those that the run without the block lists. A GEN line, which
    // the given case does not read, changes nothing here.
    const std::string& symbol = zcs::spaceg;
    zcs::Space_Group_Type group;
    kp::set_spacegroup_of_symbol(symbol, group,
                                 has_tabulated_generators(symbol) ? std::optional<std::string_view>(symbol)
                                                                  : std::nullopt);
    if (zcs::err_symm) {
        stop_on_group_not_built(zcs::spaceg);
        return;
    }
    if (!star_of_k(group)) return;
    if (const std::string fault = little_group_block_fault(gk); !fault.empty()) set_err_symtrove(fault);
}

void complete_given_case(std::string_view ke1) {
    write_origin_of_given_irreps();
    if (trimmed(zcs::spaceg).empty()) {
        set_err_symtrove(" => The representations of the input need the space group of a SPGR line");
        return;
    }
    kp::write_read_irreps(listing(), symmetry_var::vk, ke1, zcs::spaceg, slin);
    stop_on_karep_error();
    if (err_symtrove) return;
    if (const std::string fault = block_law_fault(); !fault.empty()) {
        set_err_symtrove(fault);
        return;
    }
    // A table's representations are checked as irreps by their parts at k.
    split_table_arms();
    if (err_symtrove) return;
    if (const std::string fault = irrep_set_fault(); !fault.empty()) {
        set_err_symtrove(fault);
        return;
    }
    write_irreps();
    write_irreps_left_out();
    write_table_arms_note();
    build_group_of_k();
    if (err_symtrove) return;
    listing() << "\n => Full Irreps of the space group or those of the extended little group will be used\n"
              << "    The number of symmetry operators used for decomposition formula and projection operators is:"
              << zorb_string_utilities::integer_field(kp::ngk, 3) << '\n';
}

}  // namespace mod_symtrove
