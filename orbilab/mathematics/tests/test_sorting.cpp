// Index sorts and the text sort; the expected permutations are the documented
// edge cases (worked by hand through the algorithm), shifted to 0-based
// positions, and larger inputs are checked against std::sort.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>
#include <pthread.h>
#include <random>
#include <span>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "orbilab/mathematics/sorting.hpp"
#include "orbilab/mathematics/tolerances.hpp"

using namespace zorb_math_general;

namespace {

std::vector<int> sorted_positions(const std::vector<int>& keys) {
    std::vector<int> index(keys.size(), -1);
    sort_i(keys, static_cast<int>(keys.size()), index);
    return index;
}

// The positions of the keys, carried by items that sort_by_key sorts.
template <class Key>
std::vector<int> positions_sorted_by_key(const std::vector<Key>& keys) {
    struct Item {
        Key key;
        int position;
    };
    std::vector<Item> items;
    for (std::size_t p = 0; p < keys.size(); ++p) items.push_back({keys[p], static_cast<int>(p)});
    EXPECT_TRUE(sort_by_key(std::span(items), [](const Item& item) { return item.key; }));
    std::vector<int> positions;
    for (const Item& item : items) positions.push_back(item.position);
    return positions;
}

TEST(Sorting, DocumentedTieOrders) {
    struct Case {
        std::vector<int> keys, index;
    };
    const Case cases[] = {
        {{2, 1, 2, 1}, {1, 3, 0, 2}},
        {{3, 1, 4, 1, 5, 9, 2, 6, 5}, {3, 1, 6, 0, 2, 4, 8, 7, 5}},
        {{8, 7, 6, 5, 4, 3, 2, 1}, {7, 6, 5, 4, 3, 2, 1, 0}},
        {std::vector<int>(7, 4), {0, 1, 2, 3, 4, 5, 6}},
        {std::vector<int>(8, 4), {5, 3, 6, 0, 4, 1, 2, 7}},
        {{42}, {0}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(sorted_positions(c.keys), c.index) << c.keys.size() << " keys";
        std::vector<float> real_keys(c.keys.begin(), c.keys.end());
        std::vector<int> index(c.keys.size());
        sort_r(real_keys, static_cast<int>(real_keys.size()), index);
        EXPECT_EQ(index, c.index) << c.keys.size() << " real keys";
        EXPECT_EQ(positions_sorted_by_key(c.keys), c.index) << c.keys.size() << " items";
    }
}

// Items sorted by their keys take the places that the index sorts give their
// positions, ties and NaN keys included.
TEST(Sorting, ItemsSortedByKeyTakeThePlacesOfTheIndexSort) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    std::mt19937 random(13);
    for (int range : {2, 50, 100000}) {
        std::uniform_int_distribution<int> pick(0, range);
        std::vector<float> keys(30000);
        for (float& k : keys) {
            const int u = pick(random);
            k = u == 0 ? nan : static_cast<float>(u % 997);
        }
        std::vector<int> index(keys.size());
        sort_r(keys, static_cast<int>(keys.size()), index);
        EXPECT_EQ(positions_sorted_by_key(keys), index) << range;
    }
}

TEST(Sorting, OnlyTheLeadingKeysAreOrdered) {
    const int keys[] = {5, 4, 3, 2, 1};
    std::vector<int> index = {-7, -7, -7, -7, -7};
    sort_i(keys, 3, index);
    EXPECT_EQ(index, (std::vector<int>{2, 1, 0, -7, -7}));

    set_err_mathgen("left from before");
    sort_i(keys, 0, index);
    EXPECT_EQ(index, (std::vector<int>{2, 1, 0, -7, -7}));
    EXPECT_FALSE(err_mathgen);
    EXPECT_TRUE(err_mathgen_mess.empty());
    sort_i(keys, -4, index);
    EXPECT_EQ(index[0], 2);

    // A count beyond the arrays is cut to them.
    std::vector<int> short_index(2, -7);
    sort_i(keys, 5, short_index);
    EXPECT_EQ(short_index, (std::vector<int>{1, 0}));
}

TEST(Sorting, LargeInputsGiveAnOrderingPermutation) {
    std::mt19937 random(7);
    for (int range : {3, 1000, std::numeric_limits<int>::max()}) {
        std::uniform_int_distribution<int> pick(-range, range);
        std::vector<int> keys(20000);
        for (int& k : keys) k = pick(random);
        const std::vector<int> index = sorted_positions(keys);
        EXPECT_FALSE(err_mathgen);
        std::vector<int> seen(index);
        std::sort(seen.begin(), seen.end());
        std::vector<int> all(keys.size());
        std::iota(all.begin(), all.end(), 0);
        EXPECT_EQ(seen, all) << range;
        EXPECT_TRUE(std::is_sorted(index.begin(), index.end(), [&](int a, int b) { return keys[a] < keys[b]; }))
            << range;
    }
}

TEST(Sorting, NanKeysStayInsideTheArray) {
    std::mt19937 random(11);
    std::uniform_real_distribution<float> pick(-1.0f, 1.0f);
    std::vector<float> keys(5000);
    for (float& k : keys) k = pick(random) < -0.5f ? std::numeric_limits<float>::quiet_NaN() : pick(random);
    std::vector<int> index(keys.size());
    sort_r(keys, static_cast<int>(keys.size()), index);
    std::sort(index.begin(), index.end());
    std::vector<int> all(keys.size());
    std::iota(all.begin(), all.end(), 0);
    EXPECT_EQ(index, all);
}

// NaN keys go last, every other key (infinities included) in ascending
// order before them, and no flag is raised: one NaN used to leave the
// numbers of its segments unsorted.
TEST(Sorting, NanKeysGoLastAndTheOthersInOrder) {
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    std::mt19937 random(12);
    std::uniform_real_distribution<float> pick(-1.0f, 1.0f);
    std::vector<std::vector<float>> inputs = {
        {3.0f, nan, 1.0f, 2.0f},
        {nan, 5.0f, -inf, 4.0f, 3.0f, inf, 2.0f, 1.0f, nan, 0.0f, -1.0f},
        {nan, nan, nan, nan, nan, nan, nan, nan, nan},
        std::vector<float>(1000),
    };
    for (float& k : inputs.back()) {
        const float u = pick(random);
        k = u < -0.9f ? nan : u < -0.85f ? inf : u < -0.8f ? -inf : pick(random);
    }
    for (const std::vector<float>& keys : inputs) {
        std::vector<int> index(keys.size());
        sort_r(keys, static_cast<int>(keys.size()), index);
        EXPECT_FALSE(err_mathgen);
        const auto first_nan = std::find_if(index.begin(), index.end(), [&](int p) { return std::isnan(keys[p]); });
        EXPECT_TRUE(std::all_of(first_nan, index.end(), [&](int p) { return std::isnan(keys[p]); })) << keys.size();
        EXPECT_TRUE(std::is_sorted(index.begin(), first_nan, [&](int a, int b) { return keys[a] < keys[b]; }))
            << keys.size();
        const auto numbers = std::count_if(keys.begin(), keys.end(), [](float k) { return !std::isnan(k); });
        EXPECT_EQ(first_nan - index.begin(), numbers) << keys.size();
        std::vector<int> seen = index, all(keys.size());
        std::sort(seen.begin(), seen.end());
        std::iota(all.begin(), all.end(), 0);
        EXPECT_EQ(seen, all) << keys.size();
    }
}

// The index sort as classically written, one key at a time in both scans:
// median of three in lo+1, lo, hi, straight insertion below 7 keys, the
// longer part put off. NaN keys count as equal and after every number. The
// ties of the library's sort must fall as they fall here.
std::vector<int> classic_index_sort(const std::vector<float>& keys) {
    const auto after = [&](int p, int q) {
        const float a = keys[static_cast<std::size_t>(p)], b = keys[static_cast<std::size_t>(q)];
        if (std::isnan(a) || std::isnan(b)) return !std::isnan(b);
        return a > b;
    };
    const int n = static_cast<int>(keys.size());
    std::vector<int> index(keys.size() + 1);  // 1-based, index[0] unused
    std::iota(index.begin(), index.end(), -1);
    std::vector<std::pair<int, int>> pending;
    int lo = 1, hi = n;
    for (;;) {
        if (hi - lo < 7) {
            for (int q = lo + 1; q <= hi; ++q) {
                const int t = index[q];
                int p = q - 1;
                for (; p >= lo && after(index[p], t); --p) index[p + 1] = index[p];
                index[p + 1] = t;
            }
            if (pending.empty()) break;
            std::tie(lo, hi) = pending.back();
            pending.pop_back();
            continue;
        }
        std::swap(index[(lo + hi) / 2], index[lo + 1]);
        if (after(index[lo + 1], index[hi])) std::swap(index[lo + 1], index[hi]);
        if (after(index[lo], index[hi])) std::swap(index[lo], index[hi]);
        if (after(index[lo + 1], index[lo])) std::swap(index[lo + 1], index[lo]);
        const int t = index[lo];
        int i = lo + 1, j = hi;
        for (;;) {
            do ++i;
            while (after(t, index[i]));
            do --j;
            while (after(index[j], t));
            if (j < i) break;
            std::swap(index[i], index[j]);
        }
        index[lo] = index[j];
        index[j] = t;
        if (hi - i + 1 >= j - lo) {
            pending.emplace_back(i, hi);
            hi = j - 1;
        } else {
            pending.emplace_back(lo, j - 1);
            lo = i;
        }
    }
    return {index.begin() + 1, index.end()};
}

// Large inputs, where the library's scans look at blocks of keys at a time:
// few distinct keys (most of them ties), many, runs already in order, and
// NaN keys among them. (Keys in descending order take this algorithm a time
// that grows with the square of their number.)
TEST(Sorting, TiesOfLargeInputsFallAsTheClassicScansPlaceThem) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    std::mt19937 random(17);
    std::vector<std::pair<std::string, std::vector<float>>> inputs;
    for (int distinct : {2, 40, 5000, 10000000}) {
        std::uniform_int_distribution<int> pick(0, distinct - 1);
        std::vector<float> keys(200000);
        for (float& k : keys) k = static_cast<float>(pick(random));
        inputs.emplace_back(std::to_string(distinct) + " distinct keys", keys);
    }
    std::vector<float> ascending(100000), with_nans(100000);
    for (std::size_t i = 0; i < ascending.size(); ++i) {
        ascending[i] = static_cast<float>(i / 3);
        with_nans[i] = i % 7 == 0 ? nan : static_cast<float>(random() % 300);
    }
    inputs.emplace_back("ascending runs", ascending);
    inputs.emplace_back("NaN keys", with_nans);
    for (const auto& [what, keys] : inputs) {
        std::vector<int> index(keys.size());
        sort_r(keys, static_cast<int>(keys.size()), index);
        const std::vector<int> expected = classic_index_sort(keys);
        EXPECT_EQ(index, expected) << what;
        if (std::none_of(keys.begin(), keys.end(), [](float k) { return std::isnan(k); })) {
            const std::vector<int> integer_keys(keys.begin(), keys.end());
            EXPECT_EQ(sorted_positions(integer_keys), expected) << what << ", integer keys";
        }
    }
}

// Reference order: blank-padded texts compared as unsigned bytes.
bool padded_less(const std::string& a, const std::string& b) {
    std::string pa = a, pb = b;
    pa.resize(std::max(a.size(), b.size()), ' ');
    pb.resize(pa.size(), ' ');
    return std::lexicographical_compare(pa.begin(), pa.end(), pb.begin(), pb.end(), [](char x, char y) {
        return static_cast<unsigned char>(x) < static_cast<unsigned char>(y);
    });
}

TEST(Sorting, TextsSortAscendingByBytes) {
    std::vector<std::string> texts = {"alpha", "Zeta ", "abc ", "ab  ", "\xe9t\xe9", "a1", "m", "m"};
    sort_strings(texts);
    EXPECT_EQ(texts, (std::vector<std::string>{"Zeta ", "a1", "ab  ", "abc ", "alpha", "m", "m", "\xe9t\xe9"}));

    std::vector<std::string> none, one = {"q"};
    sort_strings(none);
    sort_strings(one);
    EXPECT_TRUE(none.empty());
    EXPECT_EQ(one, std::vector<std::string>{"q"});

    // Padding with blanks, not length, decides: a control character sorts before it.
    std::vector<std::string> padded = {"ab", "ab\x01"};
    sort_strings(padded);
    EXPECT_EQ(padded, (std::vector<std::string>{"ab\x01", "ab"}));
}

// Sorts on a thread whose stack holds a few hundred nested calls at most.
void sort_on_small_stack(std::vector<std::string>& texts) {
    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    pthread_attr_setstacksize(&attributes, 128 * 1024);
    pthread_t thread;
    auto run = [](void* arg) -> void* {
        sort_strings(*static_cast<std::vector<std::string>*>(arg));
        return nullptr;
    };
    ASSERT_EQ(pthread_create(&thread, &attributes, run, &texts), 0);
    pthread_join(thread, nullptr);
    pthread_attr_destroy(&attributes);
}

TEST(Sorting, TextSortOfLongSortedAndRandomInputs) {
    // Sorted input splits after the first text every time: one nested call
    // per text would overflow the small stack.
    std::vector<std::string> sorted(10000);
    for (std::size_t i = 0; i < sorted.size(); ++i) sorted[i] = std::to_string(1000000 + i);
    std::vector<std::string> texts = sorted;
    sort_on_small_stack(texts);
    EXPECT_EQ(texts, sorted);

    std::mt19937 random(3);
    std::uniform_int_distribution<int> letter('a', 'e'), length(0, 4);
    std::vector<std::string> words(3000);
    for (std::string& w : words)
        for (int k = length(random); k > 0; --k) w += static_cast<char>(letter(random));
    std::vector<std::string> expected = words;
    std::stable_sort(expected.begin(), expected.end(), padded_less);
    sort_strings(words);
    EXPECT_EQ(words, expected);
}

}  // namespace
