#pragma once
// Look-up of a space group and a propagation vector k in the PIR table, and
// the representation block that Symtrove's input reader reads back as irreps
// given in the input.

#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "orbilab/mathematics/arrays.hpp"
#include "orbilab/symmetry/propagation_vectors.hpp"
#include "orbilab/symmetry/space_group_record.hpp"
#include "symtrove/representations/pir_tables.hpp"

namespace pir_data_module {

using zorb_crystallographic_symmetry::Space_Group_Type;
using zorb_propagation_vectors::Group_k_Type;

// The compact form under which the table knows a group: the blank-separated
// parts joined, the first pair of digits 1..6 of each part marked as a screw
// axis ("P 21/c" and "P21/c" give "P2_1/c"). At most 10 characters.
std::string convert_spg_symbol_tvk_to_pir(std::string_view symbol);

// Builds group, in the standard setting the table uses, from symbol (a
// number, a Hermann-Mauguin or Hall symbol, or a compact symbol such as
// "P63/mmc") and returns its number 1..230. A symbol the builder knows is
// found by the number of the group built, and its converted form must not
// name another of the table's groups; one it does not know is found by its
// converted form. nullopt with err_pir_mess when the symbol names no group,
// names another setting, or the two ways disagree.
std::optional<int> pir_group_number(std::string_view symbol, Space_Group_Type& group);

// The values of the free parameters a, b, g for matching k: a component
// above 0.002 in size whose reciprocal is no integer, else a default that
// no simple fraction equals.
K_Parameters pir_free_parameters(const orbilab::Vec3<float>& k);

// The record's first k-vector (the representative of its star) at
// parameters; (0, 0, 0) for a slot the table does not fill.
Vec3<double> first_kvector_at(const Pir_Record& record, const K_Parameters& parameters);

// The record's star has nstar arms and its first k-vector, at parameters,
// lies within 0.001 (sum of the component differences) of k itself.
bool pir_record_matches(const Pir_Record& record, const K_Parameters& parameters,
                        const orbilab::Vec3<float>& k, int nstar);

// The records of group s (1..230) that match k with the star of gk, in record order.
std::vector<int> pir_matching_records(int s, const orbilab::Vec3<float>& k, const Group_k_Type& gk);

// The divisor of the dimensions of the extended little group of gk.
int extended_divisor(const Group_k_Type& gk);

// The coordinate-triplet text of a scaled operator (op(3, 3) positive, as
// the unpacking guarantees).
std::string pir_operator_text(const Scaled_Operator& op);

// One matched irrep of a representation block and its matrices, operator by
// operator, as the complete d x d matrices (d undivided).
struct Block_Irrep {
    int record = 0;
    std::string label;
    int dimension = 0;          // as the table gives it
    int written_dimension = 0;  // divided for the extended little group
    std::vector<orbilab::Matrix<float>> matrices;
};

struct Representation_Block {
    bool extended = false;
    int operator_count = 0;  // that of the group's first record
    std::vector<std::string> operator_texts;
    std::vector<Block_Irrep> irreps;
};

// The block of the matched records of group s for the little group gk, its
// irreps without matrices yet.
Representation_Block new_representation_block(int s, const std::vector<int>& matched, const Group_k_Type& gk,
                                              bool extended);

// Receives each operator j (1-based) of an irrep with its complete matrix.
using Operator_Visitor =
    std::function<void(int j, const Scaled_Operator& op, const orbilab::Matrix<double>& complete)>;
// Fills the irrep's matrices and the block's operator texts from its record,
// for the record's first k-vector at parameters. False with err_pir_mess when
// a matrix cannot be built, or when the record's operators are not those of
// the group's first record or of the irreps filled before.
bool fill_block_irrep(Representation_Block& block, Block_Irrep& irrep, const K_Parameters& parameters,
                      const Operator_Visitor& visit = {});

// The comment line naming symbol and the header line of counts and dimensions.
void write_block_header(std::ostream& unit, std::string_view symbol, const Representation_Block& block);
// For each operator its SG_SYMM line and one IRREPR# line per irrep.
void write_block_operators(std::ostream& unit, const Representation_Block& block);

// Writes to unit the representation block of the table's irreps of the group
// named by symbol whose star representative is k (FULL_GROUP_IR, or with
// extended EXTENDED_LITTLE_GROUP with the dimensions divided as the extended
// little group needs). Reads the table from directory (ending in "/") when
// data_read is false. True exactly when the whole block was written; when
// a matrix cannot be built, the comment line and a line of 100 blanks are
// written; otherwise nothing. Every failure leaves its message in err_pir_mess.
bool pir_database(std::ostream& unit, std::string_view directory, std::string_view symbol,
                  const orbilab::Vec3<float>& k, bool extended = false);

}  // namespace pir_data_module
