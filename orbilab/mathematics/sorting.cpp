#include "orbilab/mathematics/sorting.hpp"

#include <algorithm>
#include <vector>

#include "orbilab/mathematics/searching_fitting.hpp"
#include "orbilab/mathematics/tolerances.hpp"

namespace zorb_math_general {

namespace {

// A key with its 0-based position: the sort moves the two together, so that
// it reads each key where it works instead of through the index.
template <class T>
struct Keyed {
    T key;
    int index;
};

template <class T>
void index_sort(std::span<const T> key, int n, std::span<int> index) {
    init_err_mathgen();
    n = std::min({n, static_cast<int>(key.size()), static_cast<int>(index.size())});
    if (n <= 0) return;
    std::vector<Keyed<T>> items(static_cast<std::size_t>(n));
    for (std::size_t k = 0; k < items.size(); ++k) items[k] = {key[k], static_cast<int>(k)};
    const bool sorted = sort_by_key(std::span(items), [](const Keyed<T>& item) { return item.key; });
    // Where the stack ran out the positions stay as far as they were taken.
    for (std::size_t k = 0; k < items.size(); ++k) index[k] = items[k].index;
    if (!sorted) set_err_mathgen(" NSTACK too small in SORT");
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
