// Index sorts of integer and real keys, and the in-place sort of texts.
//
// The index sorts are a quicksort with median-of-three pivots and straight
// insertion for short segments, over a stack of 25 pending segments. The
// keys given never move; the placing of equal keys follows from the
// algorithm and decides, for instance, the order of Wyckoff positions and
// reflections.
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <span>
#include <string>
#include <type_traits>
#include <utility>

namespace zorb_math_general {

namespace detail {

inline constexpr int sort_stack_capacity = 50;  // entries: 25 segments of (lower, upper)
inline constexpr int sort_short_segment = 7;    // hi - lo below this: straight insertion

// a > b, with a NaN after every number and equal to another NaN: the keys
// are then totally ordered, and NaN keys end up last.
template <class T>
bool sort_after(T a, T b) {
    if constexpr (std::is_floating_point_v<T>)
        if (std::isnan(a) || std::isnan(b)) return !std::isnan(b);
    return a > b;
}

// Positions lo, hi are 1-based as in the classical formulation.
template <class Item, class Key_Of>
class Quick_Sort {
public:
    Quick_Sort(std::span<Item> items, Key_Of key_of) : items_(items), key_of_(key_of) {}

    // False when the segment stack runs out.
    bool run() {
        std::array<int, sort_stack_capacity> stack{};
        int top = 0;
        int lo = 1, hi = static_cast<int>(items_.size());
        for (;;) {
            if (hi - lo < sort_short_segment) {
                insertion_sort(lo, hi);
                if (top == 0) return true;
                hi = stack[static_cast<std::size_t>(--top)];
                lo = stack[static_cast<std::size_t>(--top)];
                continue;
            }
            const auto [i, j] = partition_segment(lo, hi);
            if (top == sort_stack_capacity) return false;
            // The longer part waits on the stack; the shorter one goes first.
            const bool upper_longer = hi - i + 1 >= j - lo;
            stack[static_cast<std::size_t>(top++)] = upper_longer ? i : lo;
            stack[static_cast<std::size_t>(top++)] = upper_longer ? hi : j - 1;
            if (upper_longer)
                hi = j - 1;
            else
                lo = i;
        }
    }

private:
    Item& at(int p) { return items_[static_cast<std::size_t>(p - 1)]; }
    auto key_at(int p) { return key_of_(at(p)); }

    void order(int p, int q) {
        if (sort_after(key_at(p), key_at(q))) std::swap(at(p), at(q));
    }

    void insertion_sort(int lo, int hi) {
        for (int q = lo + 1; q <= hi; ++q) {
            const Item t = at(q);
            const auto v = key_of_(t);
            int p = q - 1;
            for (; p >= lo && sort_after(key_at(p), v); --p) at(p + 1) = at(p);
            at(p + 1) = t;
        }
    }

    // Median of three in lo+1, lo, hi, pivot at lo; both scans stop on keys
    // equal to the pivot, and the two outer keys keep them in the segment.
    // Returns (i, j): the pivot ends at j, the upper part starts at i.
    std::pair<int, int> partition_segment(int lo, int hi) {
        std::swap(at((lo + hi) / 2), at(lo + 1));
        order(lo + 1, hi);
        order(lo, hi);
        order(lo + 1, lo);
        const Item t = at(lo);
        const auto v = key_of_(t);
        auto [i, j] = swap_by_blocks(lo + 1, hi, v);
        for (;;) {
            do ++i;
            while (sort_after(v, key_at(i)));
            do --j;
            while (sort_after(key_at(j), v));
            if (j < i) break;
            std::swap(at(i), at(j));
        }
        at(lo) = at(j);
        at(j) = t;
        return {i, j};
    }

    // The swaps of the two scans from i and j while a block of positions is
    // left between them on each side: the places where each scan would stop
    // are found for a whole block first, without a branch per key, and
    // paired in the scans' order. The two blocks never overlap, so each pair
    // is one the scans would swap, and the keys after the swaps are the same.
    // Returns the last pair swapped (or i, j), for the scans to go on from.
    template <class Key>
    std::pair<int, int> swap_by_blocks(int i, int j, Key v) {
        constexpr int block = 64;
        std::array<int, block> left{}, right{};  // the stops of a block, in scan order
        int left_count = 0, right_count = 0, left_first = 0, right_first = 0;
        int left_next = i + 1, right_next = j - 1;  // the positions neither scan has looked at
        for (;;) {
            if (left_count == 0 && right_next - left_next + 1 >= block) {
                left_first = 0;
                for (int k = 0; k < block; ++k) {
                    left[static_cast<std::size_t>(left_count)] = left_next + k;
                    left_count += !sort_after(v, key_at(left_next + k));
                }
                left_next += block;
            }
            if (right_count == 0 && right_next - left_next + 1 >= block) {
                right_first = 0;
                for (int k = 0; k < block; ++k) {
                    right[static_cast<std::size_t>(right_count)] = right_next - k;
                    right_count += !sort_after(key_at(right_next - k), v);
                }
                right_next -= block;
            }
            if (left_count == 0 || right_count == 0) return {i, j};
            const int pairs = std::min(left_count, right_count);
            for (int k = 0; k < pairs; ++k)
                std::swap(at(left[static_cast<std::size_t>(left_first + k)]),
                          at(right[static_cast<std::size_t>(right_first + k)]));
            i = left[static_cast<std::size_t>(left_first + pairs - 1)];
            j = right[static_cast<std::size_t>(right_first + pairs - 1)];
            left_first += pairs;
            right_first += pairs;
            left_count -= pairs;
            right_count -= pairs;
        }
    }

    std::span<Item> items_;
    Key_Of key_of_;
};

}  // namespace detail

// Puts the items in ascending order of key_of(item) (an integer or a real;
// NaN last) by the algorithm of the index sorts below: items of equal keys
// take the places that sort_r and sort_i give their positions. False when
// the segment stack runs out (beyond 2^27 items), the items then as far as
// they were taken.
template <class Item, class Key_Of>
bool sort_by_key(std::span<Item> items, Key_Of key_of) {
    return items.empty() || detail::Quick_Sort<Item, Key_Of>(items, key_of).run();
}

// index(0 .. n-1) receives the 0-based positions that put key(0 .. n-1) in
// ascending order; entries from n on keep their contents, and n <= 0 leaves
// index untouched. n is cut to the sizes of key and index. Clears
// err_mathgen on entry; sets it when the segment stack runs out. NaN keys of
// sort_r count as equal to each other and greater than every number, so they
// go last.
void sort_i(std::span<const int> key, int n, std::span<int> index);
void sort_r(std::span<const float> key, int n, std::span<int> index);

// Ascending order of the texts (bytes compared unsigned, the shorter text
// padded with blanks); not stable.
void sort_strings(std::span<std::string> texts);

}  // namespace zorb_math_general
