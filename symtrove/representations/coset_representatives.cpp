#include "symtrove/representations/coset_representatives.hpp"

#include <algorithm>
#include <string>

#include <fmt/format.h>

#include "orbilab/mathematics/number_fields.hpp"
#include "orbilab/mathematics/text_words.hpp"
#include "orbilab/symmetry/operator_text.hpp"
#include "orbilab/symmetry/space_group_builder.hpp"
#include "orbilab/symmetry/space_group_report.hpp"
#include "orbilab/symmetry/symmetry_elements.hpp"
#include "symtrove/representations/seitz_utilities.hpp"

namespace karep_proc {

namespace {

namespace sym = zorb_crystallographic_symmetry;
using zorb_string_utilities::cut_to;
using zorb_string_utilities::integer_field;
using zorb_string_utilities::trimmed;
using zorb_string_utilities::without_leading_blanks;

void set_group_not_determined(std::string_view group) {
    set_err_karep(fmt::format(" => Generators of the Space group: {} not determined!\n"
                              " => Please provide the generators in a XX.in file",
                              trimmed(group)));
}

// The ";"-separated triplets of a generator list, each left-adjusted and
// whole: a cut would drop the translation of a triplet written in decimals.
std::vector<std::string> split_generator_list(std::string_view group) {
    std::vector<std::string> texts;
    std::string_view rest = trimmed(group);
    for (;;) {
        const std::size_t sep = rest.find(';');
        texts.emplace_back(without_leading_blanks(rest.substr(0, sep)));
        if (sep == std::string_view::npos) return texts;
        rest.remove_prefix(sep + 1);
    }
}

// Builds spg; false (err_karep set) when the group could not be built.
bool build_space_group(std::string_view group, bool gen_list, std::optional<std::string_view> spg_symbol) {
    if (gen_list) {
        const std::vector<std::string> texts = split_generator_list(group);
        if (static_cast<int>(texts.size()) > max_generator_texts) {
            set_err_karep(fmt::format(" => More than {} generators in the list: {}", max_generator_texts,
                                      trimmed(group)));
            return false;
        }
        sym::set_spacegroup(group, spg, &texts, static_cast<int>(texts.size()), "gen");
    } else {
        set_spacegroup_of_symbol(group, spg, spg_symbol);
    }
    const bool built = !sym::err_symm && spg.Reduced_Ops >= 1 && spg.Num_Generators >= 0 &&
                       spg.Operators.size() == spg.Operator_Texts.size() &&
                       static_cast<int>(spg.Operators.size()) >
                           (spg.Centric_Code == sym::acentric ? spg.Reduced_Ops - 1 : spg.Reduced_Ops);
    if (!built) set_group_not_determined(gen_list || !spg_symbol ? group : *spg_symbol);
    return built;
}

// The generators are reduced operators 1.. after the identity; the builder
// counts one for P1 and P-1, whose reduced set is the identity alone.
int generators_of_spg() { return std::min(spg.Num_Generators, spg.Reduced_Ops - 1); }

Seitz_Matrix seitz_of_operator(const sym::Sym_Oper_Type& op) { return seitz_of(op.Rotation, op.Translation); }

Seitz_Matrix inversion_with(const Vec3<float>& translation) {
    return seitz_of(Mat3<int>{{-1, 0, 0, 0, -1, 0, 0, 0, -1}}, translation);
}

void write_generator_lines(std::ostream& lun, int ngen) {
    lun << "\n => Number of generators of space group: " << integer_field(ngen, 3) << "\n\n";
    for (int i = 1; i <= generators_of_spg(); ++i)
        lun << fmt::format(" GEN({}): {:<50}\n", i, spg.Operator_Texts[static_cast<std::size_t>(i)]);
    if (spg.Centric_Code != sym::acentric)
        lun << fmt::format(" GEN({}): {:<50}\n", ngen, spg.Operator_Texts[static_cast<std::size_t>(spg.Reduced_Ops)]);
}

bool has_rotation_of(const Operator_List& list, const Seitz_Matrix& s) {
    return std::any_of(list.begin(), list.end(), [&](const Seitz_Matrix& e) { return same_rotation(e, s); });
}

// Appends s unless its rotation is held: the first operator met for a
// rotation stands for it. False (err_karep set) when the list would pass the table.
bool append_new_rotation(Operator_List& group, const Seitz_Matrix& s) {
    if (has_rotation_of(group, s)) return true;
    if (static_cast<int>(group.size()) == max_group_elements) {
        set_err_karep(fmt::format(" => The group passes {} elements", max_group_elements));
        return false;
    }
    group.push_back(s);
    return true;
}

// Every product g s of a generator and an element has its rotation in the
// list. The rotations, all products of the generators, are then every such
// product and closed under any product, so the search below adds nothing.
bool closed_under_generators(const Operator_List& sup, const Operator_List& genera) {
    for (const Seitz_Matrix& g : genera)
        for (const Seitz_Matrix& s : sup)
            if (!has_rotation_of(sup, matmult(g, s))) return false;
    return true;
}

// Appends every product of two elements whose rotation is missing, until the
// list is closed; false (err_karep set) when it would pass the table.
bool complete_to_group(Operator_List& sup, const Operator_List& genera) {
    if (closed_under_generators(sup, genera)) return true;
    for (std::size_t before = 0; before != sup.size();) {
        before = sup.size();
        for (std::size_t a = 0; a < sup.size(); ++a)
            for (std::size_t b = 0; b < sup.size(); ++b)
                if (!append_new_rotation(sup, matmult(sup[a], sup[b]))) return false;
    }
    return true;
}

// Appends the cosets g H, g^2 H, ... of the elements held, as gener lists
// them, up to the first power of g whose rotation is held; where the cosets
// overlap (g does not normalise H), the operator met before stands.
bool append_cosets(const Seitz_Matrix& g, Operator_List& group) {
    const std::size_t h = group.size();
    for (Seitz_Matrix power = g; !has_rotation_of(group, power); power = matmult(g, power))
        for (std::size_t e = 0; e < h; ++e)
            if (!append_new_rotation(group, matmult(power, group[e]))) return false;
    return true;
}

// The group that the generators make, one operator per rotation: their
// cosets in the order given, then the products that the cosets miss. The
// generators it takes are those whose rotation the ones before do not make,
// so that none is redundant; the others are closed too, where they stand, so
// that a list that needs no completion keeps its order.
bool close_generators(const Operator_List& typed, Operator_List& genera, Coset_Representatives& cosets) {
    cosets.SUP = {Seitz_Matrix::identity()};
    Operator_List made_so_far = cosets.SUP;
    for (const Seitz_Matrix& g : typed) {
        if (!has_rotation_of(made_so_far, g)) {
            genera.push_back(g);
            cosets.IGP.push_back(static_cast<int>(cosets.SUP.size()));
            if (!append_cosets(g, made_so_far) || !complete_to_group(made_so_far, genera)) return false;
        }
        if (!append_cosets(g, cosets.SUP)) return false;
    }
    cosets.ngen = static_cast<int>(genera.size());
    return complete_to_group(cosets.SUP, genera);
}

void write_coset_list(std::ostream& lun, std::string_view group, const Operator_List& sup) {
    lun << fmt::format("\n  TRANSLATIONAL COSET REPRESENTATIVES OF SPACE GROUP: {}\n\n", group);
    lun << "  Num          Symmetry-Element                  Eqv. Positions \n";
    lun << " -------------------------------------------------------------- \n";
    for (std::size_t i = 0; i < sup.size(); ++i) {
        const std::string symbol =
            i < spg.Operator_Texts.size() ? sym::symmetry_symbol_xyz(spg.Operator_Texts[i]) : std::string{};
        const std::string symcod = sym::get_symsymbi(rotation_of(sup[i]), translation_of(sup[i]));
        lun << fmt::format(" ({})   {:<40}{}\n", integer_field(static_cast<long long>(i) + 1, 3), cut_to(symbol, 40),
                           trimmed(symcod));
    }
    lun << '\n';
}

struct Closed_Generators {
    Operator_List genera;
    Coset_Representatives cosets;
};

// Builds spg, lists it with its generators and closes them; nothing
// (err_karep set) when the group cannot be built or closed.
std::optional<Closed_Generators> closed_generators(std::ostream& lun, std::string_view group, bool gen_list,
                                                   std::optional<std::string_view> spg_symbol) {
    init_err_karep();
    if (!build_space_group(group, gen_list, spg_symbol)) return std::nullopt;
    sym::write_spacegroup(spg, lun, /*full=*/true);

    Operator_List typed;
    for (int i = 1; i <= generators_of_spg(); ++i)
        typed.push_back(seitz_of_operator(spg.Operators[static_cast<std::size_t>(i)]));
    if (spg.Centric_Code == sym::centre_at_origin)
        typed.push_back(inversion_with({0.0f, 0.0f, 0.0f}));
    else if (spg.Centric_Code == sym::centre_off_origin)
        typed.push_back(inversion_with(spg.Operators[static_cast<std::size_t>(spg.Reduced_Ops)].Translation));
    Closed_Generators closed;
    if (!close_generators(typed, closed.genera, closed.cosets)) {
        set_err_karep(fmt::format(" => The coset representatives of {} pass {} elements", trimmed(group),
                                  max_group_elements));
        return std::nullopt;
    }
    // Each generator taken at least doubles the group: 48 rotations take at
    // most 5, however many were given.
    static_assert((1 << (zak_max_generators + 1)) > max_group_elements);
    // The listing names the generators of the record, as they were given.
    write_generator_lines(lun, static_cast<int>(typed.size()));
    return closed;
}

}  // namespace

void set_spacegroup_of_symbol(std::string_view group, Space_Group_Type& built, std::optional<std::string_view> spg_symbol) {
    if (spg_symbol)
        sym::set_spacegroup(*spg_symbol, built, nullptr, std::nullopt, "ITC");
    else
        sym::set_spacegroup(group, built, nullptr, std::nullopt, std::nullopt, /*force_hall=*/true);
}

Operator_List get_generatorsk(std::ostream& lun, std::string_view group, bool gen_list,
                              std::optional<std::string_view> spg_symbol) {
    std::optional<Closed_Generators> closed = closed_generators(lun, group, gen_list, spg_symbol);
    return closed ? closed->genera : Operator_List{};
}

void gener(const Seitz_Matrix& g, Operator_List& group) {
    init_err_karep();
    const std::size_t h = group.size();
    Seitz_Matrix power = g;
    while (!has_rotation_of(group, power)) {
        if (group.size() + h > static_cast<std::size_t>(max_group_elements)) {
            set_err_karep(fmt::format(" => The group passes {} elements", max_group_elements));
            return;
        }
        const std::size_t first = group.size();
        group.push_back(power);
        for (std::size_t e = 1; e < h; ++e) group.push_back(matmult(group[first], group[e]));
        power = matmult(g, group[first]);
    }
}

Coset_Representatives space_group(std::ostream& lun, std::string_view group, int newk, bool gen_list,
                                  std::optional<std::string_view> spg_symbol) {
    std::optional<Closed_Generators> closed = closed_generators(lun, group, gen_list, spg_symbol);
    if (!closed) return {};
    if (newk != 1) write_coset_list(lun, group, closed->cosets.SUP);
    return closed->cosets;
}

}  // namespace karep_proc
