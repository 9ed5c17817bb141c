// Numbers written into fixed-width fields, as Orbilab's text writers lay them
// out: right-justified, and a field full of asterisks when the number does
// not fit. The edits are those of Fortran's F, E and I descriptors.
#pragma once

#include <cstdint>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

namespace zorb_string_utilities {

// Fixed notation with the given decimals ("1.50", "-0.250", "5." with none);
// the leading zero of a value below 1 is dropped when only that makes it fit,
// and a value that rounds to zero has no sign ("0.000", never "-0.000").
std::string fixed_field(double value, int width, int decimals);
// The field appended to text: long listings are written without a string per field.
void append_fixed_field(std::string& text, double value, int width, int decimals);
// The values one after the other, each in a field of its own.
template <typename Values>
std::string fixed_fields(const Values& values, int width, int decimals) {
    std::string text;
    text.reserve(std::size(values) * static_cast<std::size_t>(width > 0 ? width : 0));
    for (const auto value : values) append_fixed_field(text, static_cast<double>(value), width, decimals);
    return text;
}
// Fixed fields of values that come back over and over (characters, lattice
// translations): the field of each of the first values met is kept, told
// apart by its bits (so -0 from 0), and appended again without a conversion.
class Repeated_Fields {
public:
    Repeated_Fields(int width, int decimals) : width_(width), decimals_(decimals) {}
    void append(std::string& text, float value);

private:
    static constexpr std::size_t kept_values = 64;
    int width_;
    int decimals_;
    std::vector<std::pair<std::uint32_t, std::string>> made_;
};
// Exponent notation 0.ddd...E+xx with the given digits after the point.
std::string exponent_field(double value, int width, int digits);
std::string integer_field(long long value, int width);
void append_integer_field(std::string& text, long long value, int width);

}  // namespace zorb_string_utilities
