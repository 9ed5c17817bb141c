/*
 * Loads the PIR table from its text file, keeps it in memory and answers basic questions about it:
 * which records a space group owns, which number a constant index means, and where a packed
 * k-vector lies. Text flows from Value_Reader, which splits lines into values, through
 * Table_Reader, which assembles and checks records, to the shared vector behind pir_table().
 * Matrix entries are stored as one-byte indices into constants rather than as numbers. A failed
 * load leaves a table of empty records and a message in err_pir_mess.
 */
#include "symtrove/representations/pir_tables.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <istream>
#include <utility>

#include "orbilab/mathematics/module_state.hpp"
#include "orbilab/mathematics/text_words.hpp"

namespace pir_data_module {

// The module state that pir_tables.hpp declares, in place before other files' start-up code runs.
constinit bool data_read = false;
constinit bool err_pir = false;
// Constructing a string can need code at start-up, so it gets an early priority instead of
// constinit. Otherwise another file's initializer could call set_err_pir on a string not yet
// constructed.
[[gnu::init_priority(orbilab::module_state_priority)]] std::string err_pir_mess;

namespace {

// Rounds to single precision and back, so sqrt(3)/2 = 0.8660254038 is held as about 0.8660253882,
// while 0.5 and 0.25 stay exact.
double single(double x) { return static_cast<double>(static_cast<float>(x)); }

std::array<double, 25> make_constants() {
    const double r2 = std::sqrt(2.0);
    const double r3 = std::sqrt(3.0);
    const double r6 = std::sqrt(6.0);
    const double pi = 3.14159265358979323846;
    const std::array<double, 12> positive{1.0,
                                          0.5,
                                          0.25,
                                          r3 / 2.0,
                                          r2 / 2.0,
                                          r3 / 4.0,
                                          (r3 + 1.0) / 4.0,
                                          (r3 - 1.0) / 4.0,
                                          std::cos(pi / 12.0),
                                          std::sin(pi / 12.0),
                                          r6 / 4.0,
                                          r2 / 4.0};
    std::array<double, 25> c{};
    // Slot 0 stays 0.0 and each positive value is followed by its negative. For i = 1 the value
    // 0.5 goes to c[3] and -0.5 to c[4], which are indices 4 and 5 in the 1-based count of the
    // stored matrices. read_matrix relies on index 1 being zero.
    for (std::size_t i = 0; i < positive.size(); ++i) {
        c[1 + 2 * i] = single(positive[i]);
        c[2 + 2 * i] = -single(positive[i]);
    }
    return c;
}

// Records of each space group, in group-number order, ten groups a row.
constexpr std::array<int, 230> records_per_group{
      9,  17,  27,  23,  16,  25,  21,  15,  13,  45,
     32,  27,  31,  26,  20,  63,  47,  41,  39,  30,
     39,  33,  34,  31,  75,  65,  63,  55,  51,  49,
     49,  49,  47,  49,  45,  39,  39,  45,  43,  35,
     33,  39,  26,  34,  32,  32, 125,  71,  89,  71,
     90,  59,  68,  68,  75,  59,  67,  59,  69,  54,
     53,  58,  54,  51,  75,  57,  68,  50,  65,  38,
     57,  47,  42,  50,  38,  35,  38,  35,  25,  24,
     34,  25,  60,  52,  45,  45,  38,  29,  56,  41,
     44,  36,  56,  41,  44,  36,  37,  35,  63,  48,
     55,  48,  54,  45,  58,  45,  41,  40,  30,  29,
     55,  50,  42,  39,  58,  50,  43,  43,  37,  34,
     41,  29, 105,  76,  72,  62,  75,  58,  70,  55,
     90,  81,  62,  72,  62,  63,  60,  63,  67,  61,
     46,  41,  28,  28,  28,  13,  30,  18,  34,  34,
     34,  34,  34,  34,  19,  36,  36,  34,  34,  18,
     16,  48,  40,  47,  38,  30,  22,  36,  34,  34,
     36,  36,  34,  45,  55,  42,  50,  41,  41,  50,
     50,  41,  54,  47,  48,  47,  60,  46,  60,  46,
     90,  66,  66,  66,  31,  23,  24,  23,  23,  56,
     38,  39,  27,  35,  31,  30,  41,  41,  32,  30,
     34,  29,  29,  33,  40,  32,  37,  35,  29,  26,
     72,  46,  56,  57,  54,  47,  42,  36,  58,  36};

// A running sum of the counts, formed at compile time: group 1 starts at record 1, group 2 at 1 +
// 9 = 10, group 3 at 10 + 17 = 27. The extra last entry is one past the final record, so each
// group's end follows from the next start.
constexpr std::array<int, 231> first_records = [] {
    std::array<int, 231> first{};
    first[0] = 1;
    for (std::size_t s = 0; s < records_per_group.size(); ++s) first[s + 1] = first[s] + records_per_group[s];
    return first;
}();
// Changed counts that no longer add up to pir_records stop the build. Only the sum is tested, not
// the single counts.
static_assert(first_records[230] == pir_records + 1, "the groups' ranges cover the table");

// The two closest constants, 0.25 and sin(pi/12) = 0.2588, lie 0.0088 apart, so within this
// tolerance a number fits one constant at most.
constexpr double constant_tolerance = 1e-4;
// Values are parsed as long long and held against these bounds before they are narrowed to int, so
// an oversized number is reported instead of wrapping.
constexpr long long int_low = -2147483647 - 1;
constexpr long long int_high = 2147483647;

// ---- Free-format values ----

struct Value {
    enum class Kind { value, slash, unclosed_quote, end_of_file } kind = Kind::end_of_file;
    std::string text;
};

// Values separated by blanks or commas; a quoted text may hold them. A group
// of values begins on a new line, and a slash outside quotes ends it early.
class Value_Reader {
public:
    Value_Reader(std::istream& in, std::string_view file_name) : in_(in), file_name_(file_name) {}

    bool next_line() {
        if (!std::getline(in_, line_)) return false;
        ++line_number_;
        position_ = 0;
        return true;
    }
    // Only marks the group; next() then fetches a new line, and whatever was left on the old one
    // is dropped.
    void start_group() { group_started_ = false; }
    // The next value of the current group; a group's first value is looked
    // for from the line after the previous group.
    Value next() {
        if (!group_started_) {
            group_started_ = true;
            if (!next_line()) return {};
        }
        for (;;) {
            skip_separators();
            if (position_ < line_.size()) return token();
            if (!next_line()) return {};
        }
    }
    // A group of no values still takes its line.
    bool take_empty_group() {
        group_started_ = true;
        return next_line();
    }
    int line_number() const { return line_number_; }
    std::string where() const { return fmt::format("{}, line {}", file_name_, line_number_); }
    std::string_view file_name() const { return file_name_; }

private:
    // Counting the carriage return as a separator lets files with CRLF line ends read alike.
    // Several commas in a row make one gap, not empty values between them.
    static bool is_separator(char c) { return c == ' ' || c == ',' || c == '\t' || c == '\r'; }
    void skip_separators() {
        while (position_ < line_.size() && is_separator(line_[position_])) ++position_;
    }
    Value token() {
        const char first = line_[position_];
        if (first == '/') {
            // Moves to the line's end, so anything after the slash on this line is ignored.
            position_ = line_.size();
            return {Value::Kind::slash, {}};
        }
        if (first == '\'' || first == '"') {
            // The closing quote must be the same character on the same line. A doubled quote is no
            // escape; its first half ends the text.
            const std::size_t close = line_.find(first, position_ + 1);
            if (close == std::string::npos) return {Value::Kind::unclosed_quote, {}};
            Value v{Value::Kind::value, line_.substr(position_ + 1, close - position_ - 1)};
            position_ = close + 1;
            return v;
        }
        // A slash also ends a bare value and stays in place for the next call: "1/2" reads as the
        // value 1 and then a slash that ends the group.
        const std::size_t start = position_;
        while (position_ < line_.size() && !is_separator(line_[position_]) && line_[position_] != '/') ++position_;
        return {Value::Kind::value, line_.substr(start, position_ - start)};
    }

    std::istream& in_;
    std::string file_name_;
    std::string line_;
    std::size_t position_ = 0;
    int line_number_ = 0;
    bool group_started_ = true;
};

std::optional<long long> integer_of(std::string_view text) {
    // from_chars takes no leading plus sign, so it is removed. The text must be used up whole:
    // "+12" gives 12, while "12a", "1.0" and a number too large for long long give nullopt.
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    long long v = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (ec != std::errc{} || end != text.data() + text.size() || text.empty()) return std::nullopt;
    return v;
}

std::optional<double> real_of(std::string_view text) {
    std::string s(text.starts_with('+') ? text.substr(1) : text);
    // from_chars knows no D exponent, so "1.5D-1" is rewritten as "1.5e-1" and gives 0.15.
    for (char& c : s)
        if (c == 'd' || c == 'D') c = 'e';
    double v = 0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc{} || end != s.data() + s.size() || s.empty()) return std::nullopt;
    return v;
}

// ---- The records ----

// A slot that the table's writer leaves unfilled: no group and no counts.
bool is_unfilled(const Pir_Record& r) {
    return r.spacegroupnumber == 0 && r.irdimension == 0 && r.kcount == 0 && r.pmkcount == 0 && r.operatorcount == 0;
}

// What makes the header of record n unusable, when anything does: the
// look-up takes a group's records from its range alone and matches the
// number of arms, and a record's operators need their matrices and k-vectors.
std::optional<std::string> header_fault(int n, const Pir_Record& r) {
    if (is_unfilled(r)) return std::nullopt;
    // For a group outside 1..230 spg_point returns the empty range 0..-1, which the next test
    // recognises. Within the range test, record 10 cannot belong to group 1, which owns 1..9.
    const Record_Range range = spg_point(r.spacegroupnumber);
    if (range.first > range.last) return fmt::format("space group {} is not one of 1..230", r.spacegroupnumber);
    if (n < range.first || n > range.last)
        return fmt::format("the record lies outside the records {}..{} of space group {}", range.first, range.last,
                           r.spacegroupnumber);
    if (r.kcount < 1) return fmt::format("kcount {} is not positive", r.kcount);
    if (r.operatorcount > 0 && r.irdimension == 0) return "a record with operators has dimension 0";
    if (r.operatorcount > 0 && r.pmkcount == 0) return "a record with operators has pmkcount 0";
    return std::nullopt;
}

// Reads the records one by one and stops at the first fault. texts_ is scratch space that each
// group of values overwrites, so a group must be converted before the next one is read.
class Table_Reader {
public:
    Table_Reader(std::istream& in, std::string_view file_name) : values_(in, file_name) {}

    // False, with the message in failure(), when the table is malformed.
    bool read(std::vector<Pir_Record>& table) {
        for (int i = 0; i < 3; ++i)
            if (!values_.next_line())
                return fail(fmt::format("{}: fewer than three heading lines", values_.file_name()));
        for (;;) {
            values_.start_group();
            const Value first = values_.next();
            // The file may end only where a record would begin. Records that have not occurred by
            // then keep their default contents.
            if (first.kind == Value::Kind::end_of_file) return true;
            if (!read_record(first, table)) return false;
        }
    }
    const std::string& failure() const { return failure_; }

private:
    bool fail(std::string message) {
        failure_ = std::move(message);
        return false;
    }
    // Quotes record_number_, so read_record_number uses plain fail until the number is known.
    bool fail_here(std::string_view what) {
        return fail(fmt::format("{}: record {}: {}", values_.where(), record_number_, what));
    }

    // The group's values; fewer when a slash ends it. A missing end of a
    // group is a truncated table.
    bool read_group(int count, std::vector<std::string>& texts, std::string_view what) {
        texts.clear();
        if (count == 0) {
            if (!values_.take_empty_group()) return fail_here(fmt::format("end of file before the {}", what));
            return true;
        }
        while (static_cast<int>(texts.size()) < count) {
            const Value v = values_.next();
            // A slash leaves texts shorter than count and still counts as success. read_header
            // then insists on all its values, while the other groups keep what their arrays
            // already hold for the rest.
            if (v.kind == Value::Kind::slash) return true;
            if (v.kind == Value::Kind::end_of_file) return fail_here(fmt::format("end of file inside the {}", what));
            if (v.kind == Value::Kind::unclosed_quote) return fail_here(fmt::format("unclosed quote in the {}", what));
            texts.push_back(v.text);
        }
        return true;
    }

    bool integer_in(const std::string& text, long long low, long long high, std::string_view what, long long& out) {
        const auto v = integer_of(text);
        if (!v) return fail_here(fmt::format("'{}' is not an integer in the {}", text, what));
        if (*v < low || *v > high) return fail_here(fmt::format("{} in the {} is outside {}..{}", *v, what, low, high));
        out = *v;
        return true;
    }
    // The group's values into the first entries of an array.
    template <class Array>
    bool integers_of(Array& out, long long low, long long high, std::string_view what) {
        // Runs over the values read, at most the count given to read_group, so out must have that
        // many entries. The cast loses nothing as long as low and high fit the element type.
        for (std::size_t i = 0; i < texts_.size(); ++i) {
            long long v = 0;
            if (!integer_in(texts_[i], low, high, what, v)) return false;
            out[i] = static_cast<typename Array::value_type>(v);
        }
        return true;
    }

    bool read_bytes(Packed_Values& packed, std::string_view what) {
        values_.start_group();
        return read_group(16, texts_, what) && integers_of(packed, -128, 127, what);
    }

    // The record number, once in the table.
    bool read_record_number(const Value& first) {
        if (first.kind == Value::Kind::unclosed_quote)
            return fail(fmt::format("{}: unclosed quote in the record number", values_.where()));
        const std::string text = first.kind == Value::Kind::slash ? "/" : first.text;
        const auto n = integer_of(text);
        if (!n) return fail(fmt::format("{}: record number '{}' is not an integer", values_.where(), text));
        if (*n < 1 || *n > pir_records)
            return fail(fmt::format("{}: record number {} is outside 1..{}", values_.where(), *n, pir_records));
        record_number_ = static_cast<int>(*n);
        // Zero means not yet seen, as line numbers start at 1. Records may come in any order, but
        // a number occurring twice is refused and the message names the earlier line.
        int& line = header_lines_[static_cast<std::size_t>(*n - 1)];
        if (line > 0) return fail_here(fmt::format("the record number was already read at line {}", line));
        line = values_.line_number();
        return true;
    }

    // The nine values, over as many lines as they take.
    bool read_header(const Value& first, Pir_Record& header) {
        // The record number has already opened the group, so the other eight values follow without
        // a new start_group, and slot 0 below is the second value of the header.
        if (!read_record_number(first) || !read_group(8, texts_, "header")) return false;
        if (texts_.size() < 8) return fail_here("the header holds fewer than nine values");
        struct Count {
            std::size_t slot;
            long long low, high;
            int Pir_Record::*field;
            const char* name;
        };
        // The limits on the dimension, pmkcount and the operator count also bound the sizes later
        // taken by resize and d * d, so none of them can be negative.
        static constexpr std::array<Count, 6> counts{{
            {0, int_low, int_high, &Pir_Record::spacegroupnumber, "space-group number"},
            {3, 0, max_pir_dimension, &Pir_Record::irdimension, "dimension"},
            {4, int_low, int_high, &Pir_Record::irtype, "irrep type"},
            {5, int_low, int_high, &Pir_Record::kcount, "kcount"},
            {6, 0, 48, &Pir_Record::pmkcount, "pmkcount"},
            {7, 0, max_pir_operators, &Pir_Record::operatorcount, "operator count"},
        }};
        for (const Count& c : counts) {
            long long v = 0;
            if (!integer_in(texts_[c.slot], c.low, c.high, c.name, v)) return false;
            header.*c.field = static_cast<int>(v);
        }
        header.spacegroupsymbol = zorb_string_utilities::cut_to(texts_[1], 10);
        header.irsymbol = zorb_string_utilities::cut_to(texts_[2], 8);
        if (const auto fault = header_fault(record_number_, header)) return fail_here(*fault);
        return true;
    }

    bool read_translation(Fraction_Vector& translation) {
        values_.start_group();
        return read_group(4, texts_, "translation") && integers_of(translation, int_low, int_high, "translation");
    }

    bool read_matrix(int d, std::vector<std::int8_t>& matrix) {
        values_.start_group();
        if (!read_group(d * d, texts_, "matrix")) return false;
        // Every entry starts at index 1, the constant 0.0, so a matrix cut short by a slash is
        // completed with zeros.
        matrix.assign(static_cast<std::size_t>(d * d), 1);
        for (std::size_t i = 0; i < texts_.size(); ++i) {
            const auto x = real_of(texts_[i]);
            if (!x) return fail_here(fmt::format("'{}' is not a number in the matrix", texts_[i]));
            // A number that is no known constant stops the load. pir_data_constant_index has by
            // then put its text in err_pir_mess, and the message below adds the place to it.
            const auto index = pir_data_constant_index(*x);
            if (!index)
                return fail(
                    fmt::format("{} ({} in {}, record {})", err_pir_mess, texts_[i], values_.where(), record_number_));
            matrix[i] = static_cast<std::int8_t>(*index);
        }
        return true;
    }

    bool read_record(const Value& first, std::vector<Pir_Record>& table) {
        Pir_Record r;
        if (!read_header(first, r)) return false;
        r.kvector.resize(static_cast<std::size_t>(r.pmkcount));
        values_.start_group();
        if (!read_group(16 * r.pmkcount, texts_, "k-vectors")) return false;
        for (std::size_t i = 0; i < texts_.size(); ++i) {
            long long v = 0;
            if (!integer_in(texts_[i], -128, 127, "k-vectors", v)) return false;
            // Sixteen values make one k-vector: the value at i = 20 goes to vector 1, slot 4.
            r.kvector[i / 16][i % 16] = static_cast<std::int8_t>(v);
        }
        // Must be settled before the operators are read, because it decides whether each one
        // carries a translation group. A wrong answer would shift the reading and take
        // translations for matrices or the reverse. The first k-vector alone decides.
        r.kspecial = r.kvector.empty() || has_no_free_parameter(r.kvector.front());
        r.operators.resize(static_cast<std::size_t>(r.operatorcount));
        for (Pir_Operator& op : r.operators) {
            if (!read_bytes(op.operatormatrix, "operator")) return false;
            // Slot 15 holds the operator's denominator, so a zero or negative one is refused here,
            // before anything divides by it.
            if (const int scale = op.operatormatrix[15]; scale <= 0)
                return fail_here(fmt::format("the denominator {} of operator {} is not positive", scale,
                                             &op - r.operators.data() + 1));
            if (!r.kspecial && !read_translation(op.irtranslation)) return false;
            if (!read_matrix(r.irdimension, op.irmatrix)) return false;
        }
        // Stored by its number, not by its place in the file, and only once all its groups have
        // been read.
        table[static_cast<std::size_t>(record_number_ - 1)] = std::move(r);
        return true;
    }

    Value_Reader values_;
    std::vector<std::string> texts_;
    std::string failure_;
    int record_number_ = 0;
    // Per record number, the line of its header once read.
    std::vector<int> header_lines_ = std::vector<int>(pir_records, 0);
};

}  // namespace

const std::array<double, 25> constants = make_constants();

// The position is the group number less one, and table_group_of derives numbers from it, so the
// order must not change. The spelling has to match what convert_spg_symbol_tvk_to_pir produces,
// with underscores and no blanks.
const std::array<std::string_view, 230> spg_group{
    "P1",         "P-1",      "P2",       "P2_1",     "C2",       "Pm",         "Pc",       "Cm",       "Cc",
    "P2/m",       "P2_1/m",   "C2/m",     "P2/c",     "P2_1/c",   "C2/c",       "P222",     "P222_1",   "P2_12_12",
    "P2_12_12_1", "C222_1",   "C222",     "F222",     "I222",     "I2_12_12_1", "Pmm2",     "Pmc2_1",   "Pcc2",
    "Pma2",       "Pca2_1",   "Pnc2",     "Pmn2_1",   "Pba2",     "Pna2_1",     "Pnn2",     "Cmm2",     "Cmc2_1",
    "Ccc2",       "Amm2",     "Abm2",     "Ama2",     "Aba2",     "Fmm2",       "Fdd2",     "Imm2",     "Iba2",
    "Ima2",       "Pmmm",     "Pnnn",     "Pccm",     "Pban",     "Pmma",       "Pnna",     "Pmna",     "Pcca",
    "Pbam",       "Pccn",     "Pbcm",     "Pnnm",     "Pmmn",     "Pbcn",       "Pbca",     "Pnma",     "Cmcm",
    "Cmca",       "Cmmm",     "Cccm",     "Cmma",     "Ccca",     "Fmmm",       "Fddd",     "Immm",     "Ibam",
    "Ibca",       "Imma",     "P4",       "P4_1",     "P4_2",     "P4_3",       "I4",       "I4_1",     "P-4",
    "I-4",        "P4/m",     "P4_2/m",   "P4/n",     "P4_2/n",   "I4/m",       "I4_1/a",   "P422",     "P42_12",
    "P4_122",     "P4_12_12", "P4_222",   "P4_22_12", "P4_322",   "P4_32_12",   "I422",     "I4_122",   "P4mm",
    "P4bm",       "P4_2cm",   "P4_2nm",   "P4cc",     "P4nc",     "P4_2mc",     "P4_2bc",   "I4mm",     "I4cm",
    "I4_1md",     "I4_1cd",   "P-42m",    "P-42c",    "P-42_1m",  "P-42_1c",    "P-4m2",    "P-4c2",    "P-4b2",
    "P-4n2",      "I-4m2",    "I-4c2",    "I-42m",    "I-42d",    "P4/mmm",     "P4/mcc",   "P4/nbm",   "P4/nnc",
    "P4/mbm",     "P4/mnc",   "P4/nmm",   "P4/ncc",   "P4_2/mmc", "P4_2/mcm",   "P4_2/nbc", "P4_2/nnm", "P4_2/mbc",
    "P4_2/mnm",   "P4_2/nmc", "P4_2/ncm", "I4/mmm",   "I4/mcm",   "I4_1/amd",   "I4_1/acd", "P3",       "P3_1",
    "P3_2",       "R3",       "P-3",      "R-3",      "P312",     "P321",       "P3_112",   "P3_121",   "P3_212",
    "P3_221",     "R32",      "P3m1",     "P31m",     "P3c1",     "P31c",       "R3m",      "R3c",      "P-31m",
    "P-31c",      "P-3m1",    "P-3c1",    "R-3m",     "R-3c",     "P6",         "P6_1",     "P6_5",     "P6_2",
    "P6_4",       "P6_3",     "P-6",      "P6/m",     "P6_3/m",   "P622",       "P6_122",   "P6_522",   "P6_222",
    "P6_422",     "P6_322",   "P6mm",     "P6cc",     "P6_3cm",   "P6_3mc",     "P-6m2",    "P-6c2",    "P-62m",
    "P-62c",      "P6/mmm",   "P6/mcc",   "P6_3/mcm", "P6_3/mmc", "P23",        "F23",      "I23",      "P2_13",
    "I2_13",      "Pm-3",     "Pn-3",     "Fm-3",     "Fd-3",     "Im-3",       "Pa-3",     "Ia-3",     "P432",
    "P4_232",     "F432",     "F4_132",   "I432",     "P4_332",   "P4_132",     "I4_132",   "P-43m",    "F-43m",
    "I-43m",      "P-43n",    "F-43c",    "I-43d",    "Pm-3m",    "Pn-3n",      "Pm-3n",    "Pn-3m",    "Fm-3m",
    "Fm-3c",      "Fd-3m",    "Fd-3c",    "Im-3m",    "Ia-3d"};

Record_Range spg_point(int s) {
    // An empty range, so a loop from first to last does nothing. A valid group takes its end from
    // the next start: group 2 gives 10..26.
    if (s < 1 || s > 230) return {0, -1};
    const auto i = static_cast<std::size_t>(s - 1);
    return {first_records[i], first_records[i + 1] - 1};
}

std::vector<Pir_Record>& pir_table() {
    // Created on first use with one default record per number, then shared by the loader and the
    // look-ups. References from pir_record point into it and must not be kept across a new load.
    static std::vector<Pir_Record> table(pir_records);
    return table;
}

bool valid_record(int n) { return n >= 1 && n <= pir_records; }

// n counts from 1 and is not checked here; valid_record is the test for it.
const Pir_Record& pir_record(int n) { return pir_table()[static_cast<std::size_t>(n - 1)]; }

void init_err_pir() {
    err_pir = false;
    err_pir_mess.clear();
}

void set_err_pir(std::string message) {
    err_pir = true;
    err_pir_mess = std::move(message);
}

std::string pir_directory_from_environment() {
    const char* value = std::getenv("TARVIK");
    // An unset and an empty TARVIK are treated alike. "/data" and "/data/" both give
    // "/data/Databases/".
    const std::string root = value ? value : "";
    if (root.empty()) return "/Databases/";
    return root + (root.back() == '/' ? "" : "/") + "Databases/";
}

std::string pir_file_path(std::optional<std::string_view> directory, std::string_view file_name) {
    // No slash is inserted, so the directory has to end in one. Without a directory the bare file
    // name is used, relative to the working directory.
    return std::string(directory ? zorb_string_utilities::trimmed(*directory) : "") + std::string(file_name);
}

bool pir_data_read(std::istream& in, std::string_view file_name) {
    init_err_pir();
    // The file is read into a separate table, so the shared one is replaced in one step, by the
    // complete result or by empty records.
    std::vector<Pir_Record> table(pir_records);
    Table_Reader reader(in, file_name);
    const bool ok = reader.read(table);
    pir_table() = ok ? std::move(table) : std::vector<Pir_Record>(pir_records);
    if (!ok) set_err_pir(reader.failure());
    return ok;
}

bool pir_data_read(std::optional<std::string_view> directory) {
    const std::string path = pir_file_path(directory, "PIR_data.txt");
    std::ifstream in(path);
    if (!in) {
        // Clears the table here as well, so records of an earlier load do not outlive a failed
        // one.
        pir_table().assign(pir_records, Pir_Record{});
        set_err_pir(fmt::format("Error in pir_data_read: cannot open the PIR table {}", path));
        return false;
    }
    return pir_data_read(in, path);
}

double pir_data_constant(int index) {
    if (index < 1 || index > static_cast<int>(constants.size())) {
        set_err_pir(fmt::format("Error in pir_data_constant: index {} outside 1..25", index));
        // 0.0 is also the value of index 1, so only err_pir tells a failure apart.
        return 0.0;
    }
    return constants[static_cast<std::size_t>(index - 1)];
}

std::optional<int> pir_data_constant_index(double x) {
    for (std::size_t i = 0; i < constants.size(); ++i)
        if (std::abs(x - constants[i]) < constant_tolerance) return static_cast<int>(i) + 1;
    set_err_pir("Error in pir_data_constant: value of x not found.");
    return std::nullopt;
}

// The sixteen values are four columns of three numerators and a denominator: first the fixed part,
// then one column per parameter. With (1, 0, 0) over 2 in the first column, (0, 1, 0) over 1 in
// the third, zeros elsewhere and a second parameter of 0.3, k is (0.5, 0.3, 0).
Vec3<double> evaluate_kvector(const Packed_Values& packed, const K_Parameters& parameters, Zero_Denominator rule) {
    Vec3<double> k{};
    for (std::size_t column = 0; column < 4; ++column) {
        const int denominator = packed[4 * column + 3];
        if (denominator == 0 && rule == Zero_Denominator::drops_column) continue;
        // A zero denominator that was not dropped counts as 1.
        const double factor = (column == 0 ? 1.0 : parameters[column - 1]) / (denominator == 0 ? 1 : denominator);
        for (std::size_t r = 0; r < 3; ++r) k[r] += factor * packed[4 * column + r];
    }
    return k;
}

// Looks only at the numerators of the three parameter columns; their denominators play no part.
bool has_no_free_parameter(const Packed_Values& packed) {
    for (std::size_t column = 1; column < 4; ++column)
        for (std::size_t r = 0; r < 3; ++r)
            if (packed[4 * column + r] != 0) return false;
    return true;
}

}  // namespace pir_data_module
