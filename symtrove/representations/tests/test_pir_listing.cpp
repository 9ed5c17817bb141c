// Listing of a group's irreps in the PIR table. Expected text written by hand
// from the listing's layout: 107 asterisks between blanks, the heading with
// "Number:" and the group in 4 columns, record lines with the running number
// in 5 columns, the label in 8, the dimension in 2 and the k-vector's letter
// forms for the parameters a = 0.111, b = 0.413, g = 0.371.
#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>
#include <string>

#include "pir_fixture_suite.hpp"
#include "pir_test_records.hpp"
#include "pir_test_table.hpp"
#include "symtrove/representations/pir_listing.hpp"

namespace {

using namespace pir_data_module;
using pir_test_records::fixed_k;
using pir_test_records::identity_op;

const std::string stars = " " + std::string(107, '*') + " ";
const std::string warning =
    "\n => Warning ! to get the proper result for a vector inside the Brillouin Zone\n"
    "    The provided values for a,b,g components of the k-vector should not be simple fractions\n\n";

// The number must be passed already padded to its 4 columns, as in "  62".
std::string heading(const std::string& symbol, const std::string& number) {
    return "\n" + stars + "\n Labels of Full Physically Irreducible Representations and Kvectors for Space Group: " +
           symbol + "     Number:" + number + "\n" + stars + "\n\n";
}

// Returns everything one call writes, so an empty string means that not even a heading was
// printed.
std::string listing(std::string_view symbol) {
    std::ostringstream out;
    get_irreps_pir_database(symbol, out);
    return out.str();
}

TEST(PirListing, ShowsFreeParametersAsLetters) {
    Pir_Test_Table table;
    const struct {
        const char* label;
        pir_data_module::Packed_Values k;
    } rows[] = {
        {"LD1", packed_k({0, 0, 0, 1}, {1, 1, 0, 1})},                  // a,a,0
        {"B1", packed_k({1, 0, 0, 2}, {0, 1, 0, 1})},                   // 1/2,a,0
        {"C1", packed_k({0, 1, 0, 1}, {-1, -1, 0, 1})},                 // -a,1-a,0
        {"D1", packed_k({0, 0, 0, 1}, {2, 0, 0, 1})},                   // 2a,0,0
        {"E1", packed_k({0, 0, 0, 1}, {3, 0, 0, 1})},                   // 3a: no letter form
        {"GP1", packed_k({0, 0, 0, 1}, {}, {0, 1, -1, 1}, {0, 0, 1, 1})},  // 0,b,g-b
        {"F1", packed_k({1, 1, 0, 1}, {1, 0, 0, 1}, {0, -1, 0, 1}, {0, 0, -1, 1})},  // 1+a,1-b,-g
    };
    // Records 1 to 7 are filled in the order of the rows, so the running numbers in the listing
    // match the table numbers for this first group.
    int n = 1;
    for (const auto& row : rows) table.place(n++, row.label, {"P1", 2, {row.k}, {{identity_op, {1, 0, 0, 1}}}});
    // Coordinates without a letter form are printed as numbers with 4 decimals: 3a is 3 times
    // 0.111, or 0.3330, and g-b is 0.371 minus 0.413, or -0.0420. Group 1 has nine records, so the
    // two left unfilled appear with dimension 0 and a zero vector.
    EXPECT_EQ(listing("P 1"), heading("P1", "   1") +
                                  " Irrep#    1: LD1      Dimension:  2 k-vector:  [a,a,0]\n"
                                  " Irrep#    2: B1       Dimension:  2 k-vector:  [1/2,a,0]\n"
                                  " Irrep#    3: C1       Dimension:  2 k-vector:  [-a,1-a,0]\n"
                                  " Irrep#    4: D1       Dimension:  2 k-vector:  [2a,0,0]\n"
                                  " Irrep#    5: E1       Dimension:  2 k-vector:  [0.3330,0,0]\n"
                                  " Irrep#    6: GP1      Dimension:  2 k-vector:  [0,b,-0.0420]\n"
                                  " Irrep#    7: F1       Dimension:  2 k-vector:  [1+a,1-b,-g]\n"
                                  " Irrep#    8:          Dimension:  0 k-vector:  [0,0,0]\n"
                                  " Irrep#    9:          Dimension:  0 k-vector:  [0,0,0]\n" +
                                  warning);
}

TEST(PirListing, ANumberListsItsGroupUnderTheTablesSymbol) {
    Pir_Test_Table table;
    // Only the first and last records of group 62 are filled, which fixes both ends of the range
    // that the listing has to cover.
    table.place(spg_point(62).first, "GM1+", {"Pnma", 1, {fixed_k(0, 0, 0, 1)}, {{identity_op, {1}}}});
    table.place(spg_point(62).last, "Z4", {"Pnma", 1, {fixed_k(0, 0, 1, 2)}, {{identity_op, {1}}}});
    // The number, the spaced symbol and the compact symbol must all give the same heading, with
    // the table's symbol and the number 62.
    for (const char* symbol : {"62", "P n m a", "Pnma"}) {
        const std::string text = listing(symbol);
        ASSERT_EQ(text.substr(0, heading("Pnma", "  62").size()), heading("Pnma", "  62")) << symbol;
        EXPECT_NE(text.find(" Irrep#    1: GM1+     Dimension:  1 k-vector:  [0,0,0]\n"), std::string::npos);
        // The running number starts at 1 within the group, so the last record shows 58 and not its
        // place in the table. The warning directly after it proves that nothing more is listed.
        EXPECT_NE(text.find(" Irrep#   58: Z4       Dimension:  1 k-vector:  [0,0,1/2]\n" + warning),
                  std::string::npos);
    }
}

TEST(PirListing, ASymbolTheTableDoesNotHoldWritesNothing) {
    Pir_Test_Table table;
    // Neither heading nor warning may appear for these names, so the group has to be found before
    // anything is written.
    for (const char* symbol : {"", "XYZ", "231", "0", "P 21/n"}) EXPECT_EQ(listing(symbol), "") << symbol;
}

TEST(PirListing, ReadsTheTableFromTheEnvironmentOnce) {
    const Pir_Fixture_Suite suite;
    // Only the start of the listing is compared; that is enough to show that the table came from
    // the fixture folder.
    const std::string first_lines = heading("P-1", "   2") +
                                    " Irrep#    1: GM1+     Dimension:  1 k-vector:  [0,0,0]\n"
                                    " Irrep#    2: GM1-     Dimension:  1 k-vector:  [0,0,0]\n"
                                    " Irrep#    3: X1+      Dimension:  1 k-vector:  [1/2,0,0]\n";
    // The folder is tried with and without a final slash, since both spellings of TARVIK must lead
    // to the same table.
    for (const std::string& tarvik : {suite.folder().string(), suite.folder().string() + "/"}) {
        // Clearing the flag forces the table to be read again. Otherwise the second pass could be
        // answered from the records already in memory and would prove nothing about its path.
        data_read = false;
        // The last argument 1 replaces a value that is already set.
        setenv("TARVIK", tarvik.c_str(), 1);
        EXPECT_EQ(listing("P -1").substr(0, first_lines.size()), first_lines) << tarvik;
        EXPECT_TRUE(data_read);
    }
    // The flag is cleared once more so that the missing variable is noticed. The path then lacks
    // its folder, the read fails, and the message still names the file looked for.
    data_read = false;
    unsetenv("TARVIK");
    EXPECT_EQ(listing("P -1"), "");
    EXPECT_TRUE(err_pir);
    EXPECT_NE(err_pir_mess.find("/Databases/PIR_data.txt"), std::string::npos) << err_pir_mess;
    // A failed read must not count as done, so the flag stays false, the same state that led to a
    // read in the loop above.
    EXPECT_FALSE(data_read);
}

}  // namespace
