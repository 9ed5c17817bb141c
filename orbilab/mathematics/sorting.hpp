// Index sorts of integer and real keys, and the in-place sort of texts.
//
// The index sorts are a quicksort with median-of-three pivots and straight
// insertion for short segments, over a stack of 25 pending segments. Keys
// never move; the placing of equal keys follows from the algorithm and
// decides, for instance, the order of Wyckoff positions and reflections.
#pragma once

#include <span>
#include <string>

namespace zorb_math_general {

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
