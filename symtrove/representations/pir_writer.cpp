/*
 * Turns the table in memory back into the text form that the reader takes, in two passes. The
 * first checks the sizes, flags and matrix indices of each record slot; only when all agree does
 * the second write the headings and the records in number order. A record becomes a header line,
 * its packed k-vectors and, operator by operator, the packed operator, a translation if k has free
 * parameters, and the matrix.
 */
#include "symtrove/representations/pir_writer.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <ostream>
#include <string>

#include "symtrove/representations/pir_tables.hpp"

namespace pir_data_module {

namespace {

constexpr std::string_view heading_lines[] = {
    "ISO-IR: Physically Irreducible Representations of the 230 Crystallographic Space Groups",
    "2011 Version",
    "Physically irreducible space-group reps., 2022",
};
constexpr std::size_t matrix_line_width = 80;
constexpr std::size_t kvalues_per_line = 24;

// A value right-aligned in width columns, widened so that a blank always
// separates it from the value before it.
void append_value(std::string& line, long long value, int width) {
    // At width 4, 24 becomes two blanks and two digits, while -128 fills the width and comes out
    // with an added blank, five characters long.
    const std::string digits = std::to_string(value);
    line += digits.size() < static_cast<std::size_t>(width) ? fmt::format("{:>{}}", digits, width) : " " + digits;
}

template <class Values>
std::string value_line(const Values& values, int width) {
    std::string line;
    for (const auto v : values) append_value(line, v, width);
    return line;
}

// Quoted with " unless the text holds one, so that the reader gets it back whole.
std::string quoted(const std::string& text, std::size_t width) {
    const char quote = text.find('"') == std::string::npos ? '"' : '\'';
    return fmt::format("{0}{1:<{2}}{0}", quote, text, width);
}

std::string header_line(int n, const Pir_Record& r) {
    std::string line = fmt::format("{:5d}", n);
    append_value(line, r.spacegroupnumber, 4);
    line += " " + quoted(r.spacegroupsymbol, 10) + " " + quoted(r.irsymbol, 8);
    for (const int count : {r.irdimension, r.irtype, r.kcount, r.pmkcount, r.operatorcount})
        append_value(line, count, 3);
    return line;
}

std::string matrix_entry(double x) {
    if (std::abs(x) < 1e-4) return " 0";
    if (std::abs(x - 1.0) < 1e-4) return " 1";
    if (std::abs(x + 1.0) < 1e-4) return " -1";
    // Five decimals move a value by at most 0.000005, well inside the 1e-4 within which
    // pir_data_constant_index matches a constant.
    return " " + fmt::format("{:.5f}", x);
}

// Whole entries, at most 80 characters a line; each line starts with the
// blank of its first entry.
void write_matrix_lines(std::ostream& out, const std::string& text) {
    std::size_t start = 0;
    while (text.size() - start > matrix_line_width) {
        // With 41 two-character entries (82 characters) the last blank at or before position 80 is
        // at 80, so 40 entries go out and the 41st starts the next line.
        std::size_t end = text.rfind(' ', start + matrix_line_width);
        // Without a blank to break at, cutting at full width still moves start on, so the loop
        // ends.
        if (end == std::string::npos || end <= start) end = start + matrix_line_width;
        out << text.substr(start, end - start) << '\n';
        start = end;
    }
    out << text.substr(start) << '\n';
}

std::optional<std::string> inconsistency(const Pir_Record& r) {
    // Negative counts are taken as 0, since a direct conversion to size_t would make them huge. A
    // default record passes with its empty lists and is written too.
    const auto d = static_cast<std::size_t>(std::max(r.irdimension, 0));
    if (r.kvector.size() != static_cast<std::size_t>(std::max(r.pmkcount, 0))) return "k-vectors";
    if (r.operators.size() != static_cast<std::size_t>(std::max(r.operatorcount, 0))) return "operators";
    // The reader finds the translation lines from the first k-vector alone.
    if (r.kspecial != (r.kvector.empty() || has_no_free_parameter(r.kvector.front()))) return "kspecial";
    for (const Pir_Operator& op : r.operators) {
        if (op.irmatrix.size() != d * d) return "matrix size";
        // write_record passes these indices to pir_data_constant, which is defined for 1..25 only.
        for (const std::int8_t index : op.irmatrix)
            if (index < 1 || index > static_cast<int>(constants.size())) return "matrix value";
    }
    return std::nullopt;
}

void write_record(std::ostream& out, int n, const Pir_Record& r) {
    out << header_line(n, r) << '\n';
    std::string kline;
    std::size_t on_line = 0;
    for (const Packed_Values& k : r.kvector)
        for (const std::int8_t v : k) {
            // A full line goes out only when another value follows: 48 values give two lines and
            // no empty third, and 32 values split 24 and 8, inside the second k-vector.
            if (on_line == kvalues_per_line) {
                out << kline << '\n';
                kline.clear();
                on_line = 0;
            }
            append_value(kline, v, 3);
            ++on_line;
        }
    out << kline << '\n';
    for (const Pir_Operator& op : r.operators) {
        out << value_line(op.operatormatrix, 4) << '\n';
        if (!r.kspecial) out << value_line(op.irtranslation, 3) << '\n';
        if (op.irmatrix.empty()) continue;
        std::string text;
        for (const std::int8_t index : op.irmatrix) text += matrix_entry(pir_data_constant(index));
        write_matrix_lines(out, text);
    }
}

}  // namespace

bool pir_data_write(std::ostream& out, std::string_view file_name) {
    init_err_pir();
    for (int n = 1; n <= pir_records; ++n)
        if (const auto what = inconsistency(pir_record(n))) {
            set_err_pir(fmt::format("Error in pir_data_write: record {} is inconsistent ({}); nothing written to {}", n,
                                    *what, file_name));
            return false;
        }
    for (const std::string_view line : heading_lines) out << line << '\n';
    for (int n = 1; n <= pir_records && out; ++n) write_record(out, n, pir_record(n));
    // Buffered text is pushed out here so that a late write failure shows in the test below.
    out.flush();
    if (!out) {
        set_err_pir(fmt::format("Error in pir_data_write: writing {} failed", file_name));
        return false;
    }
    return true;
}

bool pir_data_write(std::optional<std::string_view> directory) {
    const std::string path = pir_file_path(directory, "PIR_data2.txt");
    std::ofstream out(path, std::ios::trunc);
    if (!out) {
        set_err_pir(fmt::format("Error in pir_data_write: cannot open {}", path));
        return false;
    }
    if (!pir_data_write(out, path)) return false;
    out.close();
    // Closing can itself fail, and only the stream state tells.
    if (!out) {
        set_err_pir(fmt::format("Error in pir_data_write: closing {} failed", path));
        return false;
    }
    return true;
}

}  // namespace pir_data_module
