#pragma once
// The working tables of Zak's method: two sets of at most 12 representations
// of dimension at most 6 on at most 48 elements, in polar form (modulus and
// phase in 24ths of a turn: the value is modulus * exp(2 pi i phase / 24)).
// Each step of the method reads the representations of the smaller group of
// the chain from one set and writes those of the next group into the other.
// All indices are 0-based; set is 0 or 1.

#include <algorithm>
#include <array>
#include <cstddef>

#include "symtrove/representations/karep_tables.hpp"

namespace karep_proc {

struct Polar {
    float modulus = 0.0f;
    float phase = 0.0f;  // 24ths of a turn
};

// G_k as little_group lists it for Zak's method: the elements ordered along a
// chain of generators. IGB[0] = 0 and IGB[i] (i = 1..NGEN) is the element of
// generator g_i, which is also the order of the group H_(i-1) before it;
// H_i is H_(i-1) followed by its cosets g_i^m H_(i-1), m = 1..p_i - 1.
struct Little_Group_Chain {
    Operator_List SUB;               // NORD elements, SUB[0] the identity
    std::array<int, zak_max_generators + 1> IGB{};
    int NGEN = 0;                    // generators of the chain (at least 1)
    int NORD = 0;                    // elements of G_k
    int ONGB = 0;                    // generators found (0: G_k is the identity alone)
    int iinv = -1;                   // element of the inversion or of the improper generator, -1 none
};

// What zak hands back: the set (0 or 1) holding the irreps of the group
// reached, the number of irreps in each set, and the elements reached.
struct Zak_Result {
    int Z1 = 0;
    std::array<int, 2> NREP{};
    int NCUR = 0;
};

class Zak_Tables {
public:
    static constexpr int sets = 2;
    float& rep1(int row, int col, int rep, int element, int set) {
        return entries_[entry(row, col, rep, element, set)].modulus;
    }
    float& rep2(int row, int col, int rep, int element, int set) {
        return entries_[entry(row, col, rep, element, set)].phase;
    }
    float& ch1(int rep, int element, int set) { return characters_[character(rep, element, set)].modulus; }
    float& ch2(int rep, int element, int set) { return characters_[character(rep, element, set)].phase; }
    int& drep(int rep, int set) { return drep_[static_cast<std::size_t>(set * zak_max_irreps + rep)]; }
    float rep1(int row, int col, int rep, int element, int set) const {
        return entries_[entry(row, col, rep, element, set)].modulus;
    }
    float rep2(int row, int col, int rep, int element, int set) const {
        return entries_[entry(row, col, rep, element, set)].phase;
    }
    float ch1(int rep, int element, int set) const { return characters_[character(rep, element, set)].modulus; }
    float ch2(int rep, int element, int set) const { return characters_[character(rep, element, set)].phase; }
    int drep(int rep, int set) const { return drep_[static_cast<std::size_t>(set * zak_max_irreps + rep)]; }

    // Zeroes all that a run of Zak's method on a little group of `elements`
    // elements writes or reads: the entries and characters of its first
    // elements in both sets, and the dimensions. A table kept from run to run
    // then behaves as a new one, without the whole of it cleared each time.
    void clear(int elements) {
        const auto n = static_cast<std::size_t>(std::clamp(elements, 1, max_group_elements));
        for (std::size_t first = 0; first < n_entries; first += max_group_elements)
            std::fill_n(entries_.begin() + static_cast<std::ptrdiff_t>(first), n, Polar{});
        for (int set = 0; set < sets; ++set) {
            const auto first_character = static_cast<std::ptrdiff_t>(character(0, 0, set));
            std::fill_n(characters_.begin() + first_character, n * zak_max_irreps, Polar{});
        }
        drep_.fill(0);
    }

private:
    static constexpr std::size_t n_entries =
        std::size_t{zak_max_dimension} * zak_max_dimension * zak_max_irreps * max_group_elements * sets;
    static constexpr std::size_t n_characters = std::size_t{zak_max_irreps} * max_group_elements * sets;
    // The element runs fastest: the few rows and columns of small irreps then
    // take few pages of the table.
    static std::size_t entry(int row, int col, int rep, int element, int set) {
        return static_cast<std::size_t>(
            (((set * zak_max_dimension + col) * zak_max_dimension + row) * zak_max_irreps + rep) *
                max_group_elements +
            element);
    }
    static std::size_t character(int rep, int element, int set) {
        return static_cast<std::size_t>((set * max_group_elements + element) * zak_max_irreps + rep);
    }
    // Modulus and phase side by side: the first entries of a small irrep, and
    // its characters, each take one page.
    std::array<Polar, n_entries> entries_{};
    std::array<Polar, n_characters> characters_{};
    std::array<int, std::size_t{zak_max_irreps} * sets> drep_{};
};

}  // namespace karep_proc
