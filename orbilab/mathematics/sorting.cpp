#include "orbilab/mathematics/sorting.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <type_traits>
#include <utility>

#include "orbilab/mathematics/searching_fitting.hpp"
#include "orbilab/mathematics/tolerances.hpp"

namespace zorb_math_general {

namespace {

constexpr int stack_capacity = 50;  // entries: 25 segments of (lower, upper)
constexpr int short_segment = 7;    // hi - lo below this: straight insertion

// a > b, with a NaN after every number and equal to another NaN: the keys
// are then totally ordered, and NaN keys end up last.
template <class T>
bool after(T a, T b) {
    if constexpr (std::is_floating_point_v<T>)
        if (std::isnan(a) || std::isnan(b)) return !std::isnan(b);
    return a > b;
}

// Positions lo, hi are 1-based as in the classical formulation; the index
// array holds 0-based key positions.
template <class T>
class IndexSort {
public:
    IndexSort(std::span<const T> key, std::span<int> index) : key_(key), index_(index) {}

    // False when the segment stack runs out.
    bool run(int n) {
        for (int p = 1; p <= n; ++p) at(p) = p - 1;
        std::array<int, stack_capacity> stack{};
        int top = 0;
        int lo = 1, hi = n;
        for (;;) {
            if (hi - lo < short_segment) {
                insertion_sort(lo, hi);
                if (top == 0) return true;
                hi = stack[static_cast<std::size_t>(--top)];
                lo = stack[static_cast<std::size_t>(--top)];
                continue;
            }
            const auto [i, j] = partition_segment(lo, hi);
            if (top == stack_capacity) return false;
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
    int& at(int p) { return index_[static_cast<std::size_t>(p - 1)]; }
    T key_at(int p) { return key_[static_cast<std::size_t>(at(p))]; }

    void order(int p, int q) {
        if (after(key_at(p), key_at(q))) std::swap(at(p), at(q));
    }

    void insertion_sort(int lo, int hi) {
        for (int q = lo + 1; q <= hi; ++q) {
            const int t = at(q);
            const T v = key_[static_cast<std::size_t>(t)];
            int p = q - 1;
            for (; p >= lo && after(key_at(p), v); --p) at(p + 1) = at(p);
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
        const int t = at(lo);
        const T v = key_at(lo);
        int i = lo + 1, j = hi;
        for (;;) {
            do ++i;
            while (after(v, key_at(i)));
            do --j;
            while (after(key_at(j), v));
            if (j < i) break;
            std::swap(at(i), at(j));
        }
        at(lo) = at(j);
        at(j) = t;
        return {i, j};
    }

    std::span<const T> key_;
    std::span<int> index_;
};

template <class T>
void index_sort(std::span<const T> key, int n, std::span<int> index) {
    init_err_mathgen();
    n = std::min({n, static_cast<int>(key.size()), static_cast<int>(index.size())});
    if (n <= 0) return;
    if (!IndexSort<T>(key, index).run(n)) set_err_mathgen(" NSTACK too small in SORT");
}

}  // namespace

void sort_i(std::span<const int> key, int n, std::span<int> index) { index_sort(key, n, index); }
void sort_r(std::span<const float> key, int n, std::span<int> index) { index_sort(key, n, index); }

void sort_strings(std::span<std::string> texts) {
    // The shorter part is sorted by a nested call, the longer one by the loop,
    // which keeps the nesting to the logarithm of the length.
    while (texts.size() >= 2) {
        const std::size_t split = static_cast<std::size_t>(zorb_math_general::partition(texts));
        std::span<std::string> lower = texts.first(split), upper = texts.subspan(split);
        if (lower.size() < upper.size()) {
            sort_strings(lower);
            texts = upper;
        } else {
            sort_strings(upper);
            texts = lower;
        }
    }
}

}  // namespace zorb_math_general
