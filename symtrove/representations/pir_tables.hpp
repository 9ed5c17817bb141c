#pragma once
// Module pir_data_module: the published table of physically irreducible
// representations of the 230 space groups ("PIR_data.txt", supplied by the
// user) held in memory for the run, and its built-in index tables.
//
// A record is named by its 1-based record number n (1..10294): the table is
// indexed by it, and each space group owns a fixed range of numbers
// (spg_point). Operators, k-vectors and matrices are kept packed, exactly as
// the file gives them.
//
// Every operation that can fail returns false (or an empty result), leaves
// its message in err_pir_mess and never ends the process.

#include <array>
#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "orbilab/mathematics/arrays.hpp"

namespace pir_data_module {

using orbilab::FixedMatrix;
using orbilab::Vec3;

inline constexpr int pir_records = 10294;
inline constexpr int max_pir_dimension = 48;
inline constexpr int max_pir_operators = 48;

// Sixteen signed bytes: a packed operator (a 4 x 4 matrix row by row) or a
// packed k-vector (four columns of four: constant part and the coefficient
// vectors of the free parameters a, b, g, each with its denominator last).
using Packed_Values = std::array<std::int8_t, 16>;
// Three numerators and their common denominator.
using Fraction_Vector = std::array<int, 4>;
// d * (R | t): element (3, 3) the positive common denominator d, the upper
// 3 x 3 block d * R, rows 0..2 of column 3 d * t, row 3 = (0, 0, 0, d).
using Scaled_Operator = FixedMatrix<int, 4, 4>;
// Values of the free parameters a, b, g of a k-vector.
using K_Parameters = std::array<double, 3>;

struct Pir_Operator {
    Packed_Values operatormatrix{};
    // Present in the file only when the record's first k-vector has a free
    // parameter; all zero otherwise.
    Fraction_Vector irtranslation{};
    // The d x d matrix, row by row as the file gives it, each value as its
    // 1-based index into constants.
    std::vector<std::int8_t> irmatrix;
    friend bool operator==(const Pir_Operator&, const Pir_Operator&) = default;
};

struct Pir_Record {
    int spacegroupnumber = 0;
    std::string spacegroupsymbol;  // at most 10 characters, trailing blanks dropped
    std::string irsymbol;          // at most 8 characters, trailing blanks dropped
    int irdimension = 0;
    int irtype = 0;
    int kcount = 0;    // arms of the star of k
    int pmkcount = 0;  // k-vectors stored: the arms of k and of -k
    int operatorcount = 0;
    bool kspecial = true;  // the first k-vector has no free parameter
    std::vector<Packed_Values> kvector;    // pmkcount entries
    std::vector<Pir_Operator> operators;   // operatorcount entries
    friend bool operator==(const Pir_Record&, const Pir_Record&) = default;
};

// The table read in this run: entry n - 1 is record n; a slot the file does
// not fill is a default record. Made on first use, so that a run that reads
// no table does not pay for its 10294 empty records.
std::vector<Pir_Record>& pir_table();
// Set by the callers of the reader once the table has been read.
extern bool data_read;

// The values a matrix element may take, as the single-precision values of
// the numbers held in doubles; index 1..25 (positive value of a pair first).
extern const std::array<double, 25> constants;
// The table's symbol of each space group in its standard setting
// ("P2_1/c"), group number - 1.
extern const std::array<std::string_view, 230> spg_group;

struct Record_Range {
    int first = 0;  // record numbers, inclusive
    int last = 0;
};
// The records of space group s (1..230); {0, -1} for any other s.
Record_Range spg_point(int s);

bool valid_record(int n);
// Record n; valid_record(n) must hold.
const Pir_Record& pir_record(int n);

// ---- Module error state ----
extern bool err_pir;
extern std::string err_pir_mess;
void init_err_pir();
void set_err_pir(std::string message);

// ---- Reading the table ----

// The table's directory from the environment: the value of TARVIK followed
// by "Databases", with one separator between them whether or not the value
// ends in "/". Unset or empty, it is "/Databases/" (the root), and a failed
// read names that path.
std::string pir_directory_from_environment();

// The directory text without its trailing blanks directly followed by the
// file name (no separator inserted); the bare name without a directory.
std::string pir_file_path(std::optional<std::string_view> directory, std::string_view file_name);

// Reads directory + "PIR_data.txt" (the current directory without one) into
// pir_table. Every count, record number and dimension is checked against
// the table's ranges, each record number against its group's range and
// against the records already read. Every group of values, the header
// included, may continue over as many lines as it needs.
// A missing, truncated or malformed file gives false with a message naming
// the file, the line and the record, and leaves pir_table reset.
bool pir_data_read(std::optional<std::string_view> directory = std::nullopt);
// The same from a stream positioned at the first heading line; file_name
// only names the source in messages.
bool pir_data_read(std::istream& in, std::string_view file_name);

// constants[index - 1] for index 1..25.
double pir_data_constant(int index);
// The first index 1..25 whose constant lies within 1e-4 of x; nullopt with
// "Error in pir_data_constant: value of x not found." when none does.
std::optional<int> pir_data_constant_index(double x);

// ---- k-vectors ----

enum class Zero_Denominator { counts_as_one, drops_column };
// The vector of a packed k-vector for parameter values (a, b, g): constant
// part plus each parameter times its coefficient vector. A zero denominator
// counts as 1 (look-up and listing) or drops its column (translations).
Vec3<double> evaluate_kvector(const Packed_Values& packed, const K_Parameters& parameters,
                              Zero_Denominator rule = Zero_Denominator::counts_as_one);
// None of the nine coefficients of the free parameters is non-zero.
bool has_no_free_parameter(const Packed_Values& packed);

}  // namespace pir_data_module
