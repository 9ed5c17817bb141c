/*
 * Finds the irreps tabulated for a space group and a propagation vector and prints their matrices
 * as a text block. pir_database runs the whole path: load the table once, resolve the symbol to a
 * group number, compute the star of k, pick the matching records, fill one Block_Irrep per record,
 * and only then write. The number found by pir_group_number selects the record range, while the
 * group it builds feeds the star calculation. The steps share the PIR table and one error message,
 * which pir_database clears at its start.
 */
#include "symtrove/representations/pir_lookup.hpp"

#include <cmath>
#include <sstream>

#include <fmt/format.h>

#include "orbilab/mathematics/text_words.hpp"
#include "orbilab/mathematics/tolerances.hpp"
#include "orbilab/symmetry/operator_text.hpp"
#include "orbilab/symmetry/space_group_builder.hpp"
#include "symtrove/representations/pir_decoding.hpp"

namespace pir_data_module {

namespace zcs = zorb_crystallographic_symmetry;
namespace zmg = zorb_math_general;
namespace zsu = zorb_string_utilities;

namespace {

constexpr std::size_t pir_symbol_length = 10;
// Single-precision values held in doubles; no simple fraction equals them, so
// a k-vector line evaluated at them is told apart from its special points.
constexpr K_Parameters default_parameters{0.2387133091688156, 0.41297098994255066, 0.3311209976673126};
constexpr std::string_view comment_text = "! Put the number of operators, irreps and dimensions of each irrep   ";

bool is_screw_digit(char c) { return c >= '1' && c <= '6'; }

// "21/c" becomes "2_1/c": only the first pair of digits 1..6 of a part.
void mark_screw_axis(std::string& part) {
    for (std::size_t p = 0; p + 1 < part.size(); ++p) {
        if (is_screw_digit(part[p]) && is_screw_digit(part[p + 1])) {
            part.insert(p + 1, "_");
            return;
        }
    }
}

// The position in spg_group gives the number: "P2_1/c" stands at index 13 and yields 14. The
// comparison is exact, including case and underscores.
std::optional<int> table_group_of(std::string_view pir_symbol) {
    for (std::size_t s = 0; s < spg_group.size(); ++s)
        if (spg_group[s] == pir_symbol) return static_cast<int>(s) + 1;
    return std::nullopt;
}

bool build_standard_group(int number, Space_Group_Type& group) {
    zcs::set_spacegroup(std::to_string(number), group);
    if (!zcs::err_symm) return true;
    set_err_pir(fmt::format("Space group {} cannot be built: {}", number, zsu::trimmed(zcs::err_symm_mess)));
    return false;
}

std::string_view without_trailing_blanks(std::string_view text) {
    return text.substr(0, static_cast<std::size_t>(zsu::len_trim(text)));
}

void write_comment_line(std::ostream& unit, std::string_view symbol) {
    unit << comment_text << without_trailing_blanks(symbol) << '\n';
}

// Entries follow row by row in fixed fields without separators, 3 characters wide for an integral
// matrix and 10 with five decimals otherwise. A single 0.5 therefore turns every written 1 into
// 1.00000.
std::string matrix_line(int number, const Block_Irrep& irrep, const orbilab::Matrix<float>& full) {
    std::string line = zsu::pack_string(fmt::format("IRREPR#{}({}):", number, irrep.label)) + "  ";
    // The layout follows the whole matrix, also when only its leading block is written.
    const bool integral = zmg::zbelongm(full);
    const int e = irrep.written_dimension;
    for (int i = 0; i < e; ++i)
        for (int j = 0; j < e; ++j)
            line += integral ? fmt::format("{:3d}", zmg::nint(full(i, j))) : fmt::format("{:10.5f}", full(i, j));
    return line;
}

orbilab::Matrix<float> to_single(const orbilab::Matrix<double>& m) {
    orbilab::Matrix<float> out(m.rows(), m.cols());
    for (int i = 0; i < m.rows(); ++i)
        for (int j = 0; j < m.cols(); ++j) out(i, j) = static_cast<float>(m(i, j));
    return out;
}

}  // namespace

std::string convert_spg_symbol_tvk_to_pir(std::string_view symbol) {
    std::string compact;
    std::istringstream parts{std::string(symbol)};
    // "P 63/m m c" splits into P, 63/m, m and c and becomes "P6_3/mmc". The blanks matter: "P 21
    // 21 21" gives "P2_12_12_1", but "P212121" is one part and gives "P2_12121", which is no table
    // entry.
    for (std::string part; std::getline(parts, part, ' ');) {
        mark_screw_axis(part);
        compact += part;
    }
    return std::string(zsu::cut_to(compact, pir_symbol_length));
}

std::optional<int> pir_group_number(std::string_view symbol, Space_Group_Type& group) {
    const std::string shown(zsu::trimmed(symbol));
    // Worked out before the build, because it is both the fallback for a symbol the builder
    // refuses and the cross-check for one it accepts. A plain number finds nothing here: "14"
    // converts to "1_4".
    const std::optional<int> by_symbol = table_group_of(convert_spg_symbol_tvk_to_pir(symbol));
    zcs::set_spacegroup(symbol, group);
    const bool built = !zcs::err_symm && group.Number >= 1 && group.Number <= static_cast<int>(spg_group.size());
    if (!built) {
        if (!by_symbol) {
            set_err_pir(fmt::format("The PIR table holds no space group \"{}\"", shown));
            return std::nullopt;
        }
        if (!build_standard_group(*by_symbol, group)) return std::nullopt;
        return by_symbol;
    }
    if (by_symbol && *by_symbol != group.Number) {
        set_err_pir(fmt::format("The symbol \"{}\" reads as group {} of the PIR table but builds group {}", shown,
                                *by_symbol, group.Number));
        return std::nullopt;
    }
    // The group is built a second time from its number alone, which gives the standard setting to
    // compare with. Without this check another setting would be looked up against k-vectors and
    // operators that belong to the standard one.
    Space_Group_Type standard;
    if (!build_standard_group(group.Number, standard)) return std::nullopt;
    if (!zcs::spgr_equal(group, standard)) {
        set_err_pir(fmt::format("\"{}\" is not the standard setting of group {}, the only one the PIR table holds",
                                shown, group.Number));
        return std::nullopt;
    }
    return group.Number;
}

K_Parameters pir_free_parameters(const orbilab::Vec3<float>& k) {
    K_Parameters parameters = default_parameters;
    // For k = (0.5, 0.3, 0) the result is about (0.2387, 0.3, 0.3311): 1/0.5 is the integer 2, so
    // the default stays, 1/0.3 is no integer, so 0.3 is taken, and zero fails the size test. That
    // test comes first and so also prevents a division by zero.
    for (std::size_t i = 0; i < k.size(); ++i)
        if (std::fabs(k[i]) > 0.002f && !zmg::zbelongn(1.0f / k[i])) parameters[i] = k[i];
    return parameters;
}

Vec3<double> first_kvector_at(const Pir_Record& record, const K_Parameters& parameters) {
    return evaluate_kvector(record.kvector.empty() ? Packed_Values{} : record.kvector.front(), parameters);
}

bool pir_record_matches(const Pir_Record& record, const K_Parameters& parameters, const orbilab::Vec3<float>& k,
                        int nstar) {
    if (record.kcount != nstar || record.kvector.empty()) return false;
    const Vec3<double> kv = first_kvector_at(record, parameters);
    double difference = 0.0;
    // The components are compared as they stand, without reduction by a reciprocal lattice vector.
    // For k = (0, 0.5, 0) the second parameter is about 0.413, so a line (0, b, 0) is off by 0.087
    // and fails, while the point (0, 1/2, 0) matches. For k = (0, 0.3, 0) the line matches and the
    // point is off by 0.2.
    for (std::size_t i = 0; i < k.size(); ++i) difference += std::fabs(kv[i] - k[i]);
    return difference <= 0.001;
}

std::vector<int> pir_matching_records(int s, const orbilab::Vec3<float>& k, const Group_k_Type& gk) {
    const Record_Range range = spg_point(s);
    const K_Parameters parameters = pir_free_parameters(k);
    std::vector<int> matched;
    for (int n = range.first; n <= range.last; ++n)
        if (pir_record_matches(pir_record(n), parameters, k, gk.nstar)) matched.push_back(n);
    return matched;
}

int extended_divisor(const Group_k_Type& gk) {
    // A star of 6 arms gives 6 when k_eq_minus_k is set and 3 otherwise. One arm without it gives
    // 1 / 2 = 0, which is raised to 1 so that new_representation_block can divide by it.
    const int divisor = gk.k_eq_minus_k ? gk.nstar : gk.nstar / 2;
    return divisor < 2 ? 1 : divisor;
}

std::string pir_operator_text(const Scaled_Operator& op) {
    const int d = op(3, 3);
    orbilab::Mat3<int> rotation{};
    orbilab::Vec3<float> translation{};
    for (int i = 0; i < 3; ++i) {
        // Integer division: the rotation entries must be multiples of op(3, 3), as in 4 / 4 = 1.
        // The translation is a real fraction, so 2 over 4 becomes 0.5.
        for (int j = 0; j < 3; ++j) rotation(i, j) = op(i, j) / d;
        translation[static_cast<std::size_t>(i)] = static_cast<float>(op(i, 3)) * (1.0f / static_cast<float>(d));
    }
    return std::string(without_trailing_blanks(zcs::get_symsymbi(rotation, translation)));
}

void write_block_header(std::ostream& unit, std::string_view symbol, const Representation_Block& block) {
    write_comment_line(unit, symbol);
    unit << (block.extended ? "EXTENDED_LITTLE_GROUP " : "FULL_GROUP_IR ")
         << fmt::format("{:4d}{:4d}", block.operator_count, block.irreps.size());
    for (const Block_Irrep& irrep : block.irreps) unit << fmt::format("{:3d}", irrep.written_dimension);
    unit << '\n';
}

void write_block_operators(std::ostream& unit, const Representation_Block& block) {
    for (std::size_t j = 0; j < block.operator_texts.size(); ++j) {
        unit << "SG_SYMM: " << block.operator_texts[j] << '\n';
        // Irreps are numbered from 1 by their place in the block, not by table record. Each must
        // already hold one matrix per operator text.
        for (std::size_t c = 0; c < block.irreps.size(); ++c)
            unit << matrix_line(static_cast<int>(c) + 1, block.irreps[c], block.irreps[c].matrices[j]) << '\n';
    }
}

Representation_Block new_representation_block(int s, const std::vector<int>& matched, const Group_k_Type& gk,
                                              bool extended) {
    Representation_Block block;
    block.extended = extended;
    block.operator_count = pir_record(spg_point(s).first).operatorcount;
    const int divisor = extended ? extended_divisor(gk) : 1;
    for (const int n : matched) {
        const Pir_Record& record = pir_record(n);
        block.irreps.push_back({n, record.irsymbol, record.irdimension, record.irdimension / divisor, {}});
    }
    return block;
}

bool fill_block_irrep(Representation_Block& block, Block_Irrep& irrep, const K_Parameters& parameters,
                      const Operator_Visitor& visit) {
    const Pir_Record& record = pir_record(irrep.record);
    if (record.operatorcount != block.operator_count) {
        set_err_pir(fmt::format("Record {} of the PIR table holds {} operators, the first record of its group {}",
                                irrep.record, record.operatorcount, block.operator_count));
        return false;
    }
    // For a matched record each free parameter sits in its own component of k.
    const Vec3<double> kv = first_kvector_at(record, parameters);
    // Handing over the evaluated vector instead of parameters replaces the unused defaults by the
    // record's fixed components. With the line (0, b, 0) and b = 0.3 the matrices are built for
    // (0, 0.3, 0).
    const K_Parameters kvectorparameter{kv[0], kv[1], kv[2]};
    std::vector<std::string> texts;
    irrep.matrices.clear();
    for (int j = 1; j <= block.operator_count; ++j) {
        const auto op = pir_data_unpack_operatormatrix(irrep.record, j);
        orbilab::Matrix<double> matrix(irrep.dimension, irrep.dimension);
        if (!op || !pir_data_get_irmatrix(irrep.record, kvectorparameter, *op, matrix)) return false;
        texts.push_back(pir_operator_text(*op));
        irrep.matrices.push_back(to_single(matrix));
        if (visit) visit(j, *op, matrix);
    }
    // The first irrep filled sets the operator list and later ones must reproduce it text for
    // text, because write_block_operators prints each operator once for all irreps.
    if (!block.operator_texts.empty() && texts != block.operator_texts) {
        set_err_pir(fmt::format("Record {} of the PIR table lists other operators than the group's earlier records",
                                irrep.record));
        return false;
    }
    block.operator_texts = std::move(texts);
    return true;
}

bool pir_database(std::ostream& unit, std::string_view directory, std::string_view symbol,
                  const orbilab::Vec3<float>& k, bool extended) {
    init_err_pir();
    if (!data_read) {
        if (!pir_data_read(directory)) return false;
        // Set only after a successful read, so a failed one is tried again by the next call. Once
        // it is set, the directory argument has no effect.
        data_read = true;
    }
    if (zsu::trimmed(symbol).empty()) {
        set_err_pir("No space group given for the PIR table");
        return false;
    }
    Space_Group_Type group;
    const std::optional<int> s = pir_group_number(symbol, group);
    if (!s) return false;
    Group_k_Type gk;
    zorb_propagation_vectors::k_star(k, group, gk);
    if (zcs::err_symm) {
        set_err_pir(std::string(zsu::trimmed(zcs::err_symm_mess)));
        return false;
    }
    const std::vector<int> matched = pir_matching_records(*s, k, gk);
    if (matched.empty()) {
        set_err_pir(fmt::format("No record of space group {} in the PIR table has the representative k = ({}, {}, {})",
                                *s, k[0], k[1], k[2]));
        return false;
    }
    Representation_Block block = new_representation_block(*s, matched, gk, extended);
    const K_Parameters parameters = pir_free_parameters(k);
    // All irreps are filled before the block is written, so a failure on a later one cannot leave
    // a header with too few matrices behind it.
    for (Block_Irrep& irrep : block.irreps) {
        if (!fill_block_irrep(block, irrep, parameters)) {
            // What the input file held once the header line was blanked out.
            write_comment_line(unit, symbol);
            unit << std::string(100, ' ') << '\n';
            return false;
        }
    }
    write_block_header(unit, symbol, block);
    write_block_operators(unit, block);
    return true;
}

}  // namespace pir_data_module
