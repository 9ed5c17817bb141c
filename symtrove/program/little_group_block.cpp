#include "symtrove/program/little_group_block.hpp"

#include <optional>
#include <string_view>
#include <vector>

#include <fmt/format.h>
#include <fmt/ranges.h>

#include "orbilab/mathematics/text_words.hpp"
#include "orbilab/symmetry/operator_algebra.hpp"
#include "symtrove/program/symmetry_var.hpp"
#include "symtrove/program/symtrove_state.hpp"
#include "symtrove/representations/karep_tables.hpp"

namespace mod_symtrove {

namespace {

namespace kp = karep_proc;
namespace zcs = zorb_crystallographic_symmetry;
using orbilab::Mat3;
using orbilab::Vec3;
using Group_k = zorb_propagation_vectors::Group_k_Type;
using zorb_string_utilities::trimmed;

std::size_t at(int g) { return static_cast<std::size_t>(g); }

std::string operator_text(int g) { return std::string(trimmed(symmetry_var::symm_symb[at(g)])); }

std::string block_operator(int g) {
    return fmt::format("operator {} of the LITTLE_GROUP block, {},", g + 1, operator_text(g));
}

std::string setting_of_spgr(const Group_k& little) {
    return fmt::format(" (SPGR gives the setting of Hall symbol {})", trimmed(little.sg.Hall_Symbol));
}

// The operator of the space group with this rotation (one of its centring
// copies: any serves, translations being compared up to centring).
std::optional<int> group_operator_of(const Mat3<int>& rotation, const zcs::Space_Group_Type& group) {
    const auto& ops = group.Operators;
    for (std::size_t i = 0; i < ops.size(); ++i)
        if (ops[i].Rotation == rotation) return static_cast<int>(i);
    return std::nullopt;
}

const zcs::Sym_Oper_Type& operator_of_little_group(int j, const Group_k& little) {
    return little.sg.Operators[at(little.iop[at(j)] - 1)];
}

bool in_little_group(const Mat3<int>& rotation, const Group_k& little) {
    for (int j = 0; j < little.ngk; ++j)
        if (operator_of_little_group(j, little).Rotation == rotation) return true;
    return false;
}

// t1 - t2 is a lattice vector: which is -1 for an integral one, else the
// centring vector it differs from by integers.
bool lattice_apart(const Vec3<float>& t1, const Vec3<float>& t2, const zcs::Space_Group_Type& group, int& which) {
    const Vec3<float> d{t1[0] - t2[0], t1[1] - t2[1], t1[2] - t2[2]};
    return zcs::is_lattice_vec(d, group.Centring_Vectors, group.Num_Centring, which);
}

// Why block operator g is no operator of G_k up to a lattice translation;
// empty when it is one.
std::string not_in_little_group(int g, const Group_k& little) {
    const std::optional<int> op = group_operator_of(kp::ir[at(g)], little.sg);
    int which = -1;
    if (!op || !lattice_apart(kp::t[at(g)], little.sg.Operators[at(*op)].Translation, little.sg, which))
        return fmt::format(" => The {} is no operator of the space group, even up to a lattice translation",
                           block_operator(g));
    if (!in_little_group(kp::ir[at(g)], little))
        return fmt::format(" => The {} does not leave k = ({:g}, {:g}, {:g}) in place up to a reciprocal lattice "
                           "vector: it is no operator of the little group of k",
                           block_operator(g), little.star[0][0], little.star[0][1], little.star[0][2]);
    return {};
}

// Why block operator g repeats an earlier one of its rotation (their
// translations differ by a lattice vector once both belong to the group);
// empty when it is the first of its rotation.
std::string repeated_rotation(int g, const zcs::Space_Group_Type& group) {
    for (int h = 0; h < g; ++h) {
        if (kp::ir[at(h)] != kp::ir[at(g)]) continue;
        int which = -1;
        lattice_apart(kp::t[at(g)], kp::t[at(h)], group, which);
        if (which < 0)
            return fmt::format(" => The {} is given twice, as operator {}, {}", block_operator(g), h + 1,
                               operator_text(h));
        return fmt::format(" => The {} is operator {}, {}, with a centring translation: list one operator per "
                           "rotation; centring translations are not listed",
                           block_operator(g), h + 1, operator_text(h));
    }
    return {};
}

// The operators of G_k whose rotations the block does not hold.
std::vector<std::string> missing_operators(const Group_k& little) {
    std::vector<std::string> missing;
    for (int j = 0; j < little.ngk; ++j) {
        bool held = false;
        for (int g = 0; g < kp::ngk && !held; ++g)
            held = kp::ir[at(g)] == operator_of_little_group(j, little).Rotation;
        if (!held) missing.push_back(little.sg.Operator_Texts[at(little.iop[at(j)] - 1)]);
    }
    return missing;
}

}  // namespace

std::string little_group_block_fault(const Group_k& little) {
    for (int g = 0; g < kp::ngk; ++g) {
        std::string fault = not_in_little_group(g, little);
        if (fault.empty()) fault = repeated_rotation(g, little.sg);
        if (!fault.empty()) return fault + setting_of_spgr(little);
    }
    const std::vector<std::string> missing = missing_operators(little);
    if (missing.empty()) return {};
    const bool one = missing.size() == 1;
    return fmt::format(" => The LITTLE_GROUP block gives {} of the {} operators of the little group of k: {} {} "
                       "missing, with the {} of {}{}",
                       kp::ngk, little.ngk, missing.size(), one ? "is" : "are", one ? "rotation" : "rotations",
                       fmt::join(missing, "; "), setting_of_spgr(little));
}

}  // namespace mod_symtrove
