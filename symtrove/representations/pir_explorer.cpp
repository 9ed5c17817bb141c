/*
 * Runs the question-and-answer session on the table. explore_pir_database reads the table and
 * opens the output file once, then repeats explore_once until it returns false. A pass turns the
 * typed group and k into matching records, makes a representation block from them, and has
 * fill_block_irrep compute the matrices while a callback prints them. The file is written in
 * stages, with the symbol line and header before the matrices and the operators after them, so a
 * pass that fails midway leaves its first part there.
 */
#include "symtrove/representations/pir_explorer.hpp"

#include <charconv>
#include <fstream>
#include <sstream>
#include <optional>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "orbilab/mathematics/text_words.hpp"
#include "symtrove/representations/pir_decoding.hpp"
#include "symtrove/representations/pir_lookup.hpp"
#include "symtrove/representations/pir_tables.hpp"

namespace pir_data_module {

namespace {

namespace zsu = zorb_string_utilities;

constexpr std::string_view group_question = " => Enter the space Group (HM-symbol or number): ";
constexpr std::string_view k_question = " => Enter the propagation vector: ";
constexpr std::string_view kind_question = " => Extended Little Group (ELG) or Full Irreps (FI): ";

// A blank line comes back as an empty string; nullopt means that no line could be read. The flush
// makes the question visible before the read waits.
std::optional<std::string> answer(std::istream& in, std::ostream& out, std::string_view question) {
    out << question << std::flush;
    std::string line;
    if (!std::getline(in, line)) return std::nullopt;
    return line;
}

// from_chars does not accept a leading plus, so it is removed first. The token must be used up
// entirely: "0.5" is read, but "1/2" stops at the slash and is refused.
std::optional<float> read_real(std::string_view token) {
    float value = 0.0f;
    if (!token.empty() && token.front() == '+') token.remove_prefix(1);
    const auto [end, ec] = std::from_chars(token.data(), token.data() + token.size(), value);
    if (ec != std::errc{} || end != token.data() + token.size()) return std::nullopt;
    return value;
}

enum class K_Reading { complete, unreadable, more_needed };

// Adds the reals of one line to k; what follows the third is ignored.
K_Reading read_k_line(std::string line, std::vector<float>& k) {
    // The line is a copy, so ask_k can still quote what was typed. Commas and tabs become blanks,
    // which makes "0.5,0,0" three words.
    for (char& c : line)
        if (c == ',' || c == '\t') c = ' ';
    std::istringstream words(line);
    // The size is tested before the next word is taken, so "0 0 0 abc" is complete and abc is
    // never parsed.
    for (std::string word; k.size() < 3 && words >> word;) {
        const std::optional<float> value = read_real(word);
        if (!value) return K_Reading::unreadable;
        k.push_back(*value);
    }
    return k.size() == 3 ? K_Reading::complete : K_Reading::more_needed;
}

// Three reals over as many lines as they take; an unreadable value asks again.
std::optional<Vec3<float>> ask_k(std::istream& in, std::ostream& out) {
    out << k_question << std::flush;
    // k lives across lines: "0.5" followed by "0 0" gives (0.5, 0, 0). A blank line adds nothing,
    // and reading goes on without a new question.
    std::vector<float> k;
    for (std::string line; std::getline(in, line);) {
        switch (read_k_line(line, k)) {
            case K_Reading::complete: return Vec3<float>{k[0], k[1], k[2]};
            case K_Reading::more_needed: break;
            case K_Reading::unreadable:
                out << " => The propagation vector is three real numbers: \"" << line << "\" is not\n";
                // Values read before the bad word, even on earlier lines, are dropped, so the new
                // answer starts at the first component.
                k.clear();
                out << k_question << std::flush;
                break;
        }
    }
    return std::nullopt;
}

std::string real_columns(const std::vector<double>& values, std::string_view layout) {
    std::string text;
    // The layout arrives at run time, so fmt::runtime is needed to bypass the compile-time format
    // check. No separator is added; the field width has to keep the columns apart.
    for (const double v : values) text += fmt::format(fmt::runtime(layout), v);
    return text;
}

std::string kvector_text(const Vec3<double>& k) { return real_columns({k[0], k[1], k[2]}, "{:8.4f}"); }

void print_record_lines(std::ostream& out, int s) {
    const Record_Range range = spg_point(s);
    const K_Parameters defaults = pir_free_parameters({0.0f, 0.0f, 0.0f});  // no component serves
    // n is the table-wide record number, while the printed one starts at 1 within the group: for a
    // range of 101 to 103 the lines show 1, 2 and 3.
    for (int n = range.first; n <= range.last; ++n) {
        const Pir_Record& record = pir_record(n);
        out << fmt::format(" Irrep#{:5d}: {:<8} Dimension: {:2d} k-vector: ", n - range.first + 1, record.irsymbol,
                           record.irdimension)
            << kvector_text(first_kvector_at(record, defaults)) << '\n';
    }
}

void print_star(std::ostream& out, const Pir_Record& record, const K_Parameters& parameters) {
    out << " => Star of +/-K : \n";
    for (std::size_t j = 0; j < record.kvector.size(); ++j)
        out << fmt::format("    k{:2d}: ", j + 1) << kvector_text(evaluate_kvector(record.kvector[j], parameters))
            << '\n';
}

// The stored matrix column by column, the complete one (as kept) row by row.
void print_operator(std::ostream& out, int irnumber, int j, const Scaled_Operator& op,
                    const orbilab::Matrix<double>& complete) {
    out << fmt::format("{:3d}  ", j) << pir_operator_text(op) << '\n';
    // If the stored matrix cannot be unpacked, its label is still printed with no numbers after
    // it.
    const auto stored = pir_data_unpack_irmatrix_pointoperator(irnumber, j);
    std::vector<double> by_columns;
    std::vector<double> by_rows;
    for (int a = 0; a < complete.rows(); ++a) {
        for (int b = 0; b < complete.cols(); ++b) {
            // The swapped indices give the column order. For rows (1, 2) and (3, 4) the stored
            // matrix prints as 1 3 2 4, the complete one as 1 2 3 4.
            if (stored) by_columns.push_back((*stored)(b, a));
            by_rows.push_back(static_cast<float>(complete(a, b)));
        }
    }
    out << "        P(R)-matrix:" << real_columns(by_columns, "{:10.5f}") << '\n';
    out << "  D(g={R|v})-matrix:" << real_columns(by_rows, "{:10.5f}") << '\n';
}

// One question-and-answer pass; false when the dialogue ends.
bool explore_once(std::istream& in, std::ostream& out, std::ostream& smb) {
    const std::optional<std::string> line = answer(in, out, group_question);
    if (!line) return false;
    // The shortened text serves both the group lookup and the block header.
    const std::string typed(zsu::cut_to(*line, 20));
    if (zsu::trimmed(typed).empty()) return false;
    Space_Group_Type group;
    const std::optional<int> s = pir_group_number(typed, group);
    if (!s) return false;
    // Group numbers start at 1, the symbols at index 0.
    const std::string symbol_line = "  SPACE GROUP SYMBOL: " + std::string(spg_group[static_cast<std::size_t>(*s - 1)]);
    out << symbol_line << '\n';
    smb << symbol_line << '\n';
    print_record_lines(out, *s);

    const std::optional<Vec3<float>> k = ask_k(in, out);
    if (!k) return false;
    const std::optional<std::string> kind = answer(in, out, kind_question);
    if (!kind) return false;
    // Only the first three characters count, in all capitals or all small letters. Any other
    // answer, a blank one included, selects the full irreps.
    const bool extended = kind->substr(0, 3) == "ELG" || kind->substr(0, 3) == "elg";

    Group_k_Type gk;
    zorb_propagation_vectors::k_star(*k, group, gk);
    // k_star reports failure through this flag and not by a result, so it must be tested before gk
    // is used.
    if (zorb_crystallographic_symmetry::err_symm) {
        out << " => Error :" << zsu::trimmed(zorb_crystallographic_symmetry::err_symm_mess) << '\n';
        return false;
    }
    const std::vector<int> matched = pir_matching_records(*s, *k, gk);
    if (matched.empty()) return false;
    Representation_Block block = new_representation_block(*s, matched, gk, extended);
    write_block_header(smb, typed, block);

    const K_Parameters parameters = pir_free_parameters(*k);
    for (Block_Irrep& irrep : block.irreps) {
        // Comparing addresses picks out the first irrep, so the star is printed once, from that
        // irrep's record.
        if (&irrep == &block.irreps.front()) print_star(out, pir_record(irrep.record), parameters);
        out << fmt::format(" =>  Irrep({:<8})", irrep.label) << '\n';
        // The callback holds irrep by reference and is made anew for each turn of the loop, so the
        // record it prints belongs to the irrep being filled.
        const auto print = [&](int j, const Scaled_Operator& op, const orbilab::Matrix<double>& complete) {
            print_operator(out, irrep.record, j, op, complete);
        };
        if (!fill_block_irrep(block, irrep, parameters, print)) {
            out << " => Error :" << zsu::trimmed(err_pir_mess) << '\n';
            return false;
        }
    }
    write_block_operators(smb, block);
    return true;
}

}  // namespace

void explore_pir_database(std::istream& in, std::ostream& out, const std::filesystem::path& smb_file) {
    init_err_pir();
    // The table is read before the file is opened, because opening truncates it: a failed read
    // leaves an earlier file as it was.
    if (!pir_data_read(pir_directory_from_environment())) {
        out << " => Error :" << zsu::trimmed(err_pir_mess) << '\n';
        return;
    }
    std::ofstream smb(smb_file, std::ios::trunc);
    if (!smb) {
        out << " => Error : the file " << smb_file.string() << " cannot be written\n";
        return;
    }
    // The stream stays open over all passes, so the blocks of one session follow each other in the
    // file.
    while (explore_once(in, out, smb)) {
    }
}

}  // namespace pir_data_module
