#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "symtrove/representations/karep_tables.hpp"

namespace {

using karep_proc::Irrep_Entries;
using karep_proc::max_dimension;

// A value that tells its place: row, column, irrep and operator read back
// from it; the expected values are these placeholders, not computed ones.
float tag(int row, int col, int irrep, int op) {
    return static_cast<float>(row) + 100.0f * static_cast<float>(col) + 0.25f * static_cast<float>(irrep) +
           0.0625f * static_cast<float>(op) + 1.0f;
}

struct Entry {
    int row, col, irrep, op;
};

// Writes in an order that makes a matrix hold more rows and columns again
// and again, on matrices of several irreps and operators.
constexpr Entry written[] = {{0, 0, 0, 0},   {0, 1, 0, 0}, {5, 5, 0, 0},   {6, 0, 0, 0},
                              {0, 11, 0, 0},  {30, 2, 0, 0}, {47, 47, 0, 0}, {3, 2, 1, 0},
                              {0, 0, 47, 47}, {13, 29, 47, 47}, {2, 9, 5, 31}};

TEST(Irrep_Entries, EntriesKeepTheirValuesWhileTheirMatrixGrows) {
    Irrep_Entries entries;
    for (const Entry& e : written) entries(e.row, e.col, e.irrep, e.op) = tag(e.row, e.col, e.irrep, e.op);
    const Irrep_Entries& read = entries;
    for (const Entry& e : written) {
        SCOPED_TRACE(std::to_string(e.row) + "," + std::to_string(e.col) + " of irrep " + std::to_string(e.irrep) +
                     " on operator " + std::to_string(e.op));
        EXPECT_EQ(read(e.row, e.col, e.irrep, e.op), tag(e.row, e.col, e.irrep, e.op));
        EXPECT_EQ(entries(e.row, e.col, e.irrep, e.op), tag(e.row, e.col, e.irrep, e.op));
    }
}

TEST(Irrep_Entries, EntriesNeverWrittenReadAsZero) {
    Irrep_Entries entries;
    entries(1, 2, 3, 4) = 7.0f;
    const Irrep_Entries& read = entries;
    // Beside the entry written, beyond the rows and columns it reaches, and in matrices never written.
    constexpr Entry unwritten[] = {{2, 1, 3, 4}, {0, 0, 3, 4}, {40, 2, 3, 4}, {2, 47, 3, 4}, {1, 2, 4, 3},
                                   {1, 2, 3, 5}, {47, 47, 47, 47}};
    for (const Entry& e : unwritten) {
        SCOPED_TRACE(std::to_string(e.row) + "," + std::to_string(e.col) + " of irrep " + std::to_string(e.irrep) +
                     " on operator " + std::to_string(e.op));
        EXPECT_EQ(read(e.row, e.col, e.irrep, e.op), 0.0f);
        EXPECT_EQ(entries(e.row, e.col, e.irrep, e.op), 0.0f);
    }
    EXPECT_EQ(read(1, 2, 3, 4), 7.0f);
}

TEST(Irrep_Entries, AMatrixOfTheLargestDimensionFilledRowByRowReadsBack) {
    Irrep_Entries entries;
    for (int row = 0; row < max_dimension; ++row)
        for (int col = 0; col < max_dimension; ++col) entries(row, col, 2, 9) = tag(row, col, 2, 9);
    const Irrep_Entries& read = entries;
    for (int row = 0; row < max_dimension; ++row)
        for (int col = 0; col < max_dimension; ++col)
            ASSERT_EQ(read(row, col, 2, 9), tag(row, col, 2, 9)) << row << "," << col;
}

TEST(Irrep_Entries, ClearForgetsEveryEntry) {
    Irrep_Entries entries;
    for (const Entry& e : written) entries(e.row, e.col, e.irrep, e.op) = tag(e.row, e.col, e.irrep, e.op);
    entries.clear();
    const Irrep_Entries& read = entries;
    for (const Entry& e : written) EXPECT_EQ(read(e.row, e.col, e.irrep, e.op), 0.0f);
    // A negative zero written stays one: the table does not stand in a zero of its own.
    entries(0, 0, 0, 0) = -0.0f;
    EXPECT_TRUE(std::signbit(read(0, 0, 0, 0)));
}

}  // namespace
