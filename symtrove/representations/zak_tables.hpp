#pragma once
// The working tables of Zak's method: two sets of at most 12 representations
// of dimension at most 6 on at most 48 elements, in polar form (modulus and
// phase in 24ths of a turn: the value is modulus * exp(2 pi i phase / 24)).
// Each step of the method reads the representations of the smaller group of
// the chain from one set and writes those of the next group into the other.
// All indices are 0-based; set is 0 or 1.

#include <array>
#include <cstddef>

#include "symtrove/representations/karep_tables.hpp"

namespace karep_proc {

struct Polar {
    float modulus = 0.0f;
    float phase = 0.0f;  // 24ths of a turn
};

class Zak_Tables {
public:
    static constexpr int sets = 2;
    float& rep1(int row, int col, int rep, int element, int set) { return rep1_[entry(row, col, rep, element, set)]; }
    float& rep2(int row, int col, int rep, int element, int set) { return rep2_[entry(row, col, rep, element, set)]; }
    float& ch1(int rep, int element, int set) { return ch1_[character(rep, element, set)]; }
    float& ch2(int rep, int element, int set) { return ch2_[character(rep, element, set)]; }
    int& drep(int rep, int set) { return drep_[static_cast<std::size_t>(set * zak_max_irreps + rep)]; }
    float rep1(int row, int col, int rep, int element, int set) const { return rep1_[entry(row, col, rep, element, set)]; }
    float rep2(int row, int col, int rep, int element, int set) const { return rep2_[entry(row, col, rep, element, set)]; }
    float ch1(int rep, int element, int set) const { return ch1_[character(rep, element, set)]; }
    float ch2(int rep, int element, int set) const { return ch2_[character(rep, element, set)]; }
    int drep(int rep, int set) const { return drep_[static_cast<std::size_t>(set * zak_max_irreps + rep)]; }

private:
    static constexpr std::size_t n_entries =
        std::size_t{zak_max_dimension} * zak_max_dimension * zak_max_irreps * max_group_elements * sets;
    static constexpr std::size_t n_characters = std::size_t{zak_max_irreps} * max_group_elements * sets;
    static std::size_t entry(int row, int col, int rep, int element, int set) {
        return static_cast<std::size_t>(
            (((set * max_group_elements + element) * zak_max_irreps + rep) * zak_max_dimension + col) *
                zak_max_dimension +
            row);
    }
    static std::size_t character(int rep, int element, int set) {
        return static_cast<std::size_t>((set * max_group_elements + element) * zak_max_irreps + rep);
    }
    std::array<float, n_entries> rep1_{};
    std::array<float, n_entries> rep2_{};
    std::array<float, n_characters> ch1_{};
    std::array<float, n_characters> ch2_{};
    std::array<int, std::size_t{zak_max_irreps} * sets> drep_{};
};

}  // namespace karep_proc
