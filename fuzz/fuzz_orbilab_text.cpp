// Feeds arbitrary bytes, line by line, to the text readers of Orbilab that
// take their input from the user's files: numbers, words, fractions,
// symbolic expressions and the free-format decoder. Any crash, sanitizer
// report or runaway allocation is a fault.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "orbilab/mathematics/expressions.hpp"
#include "orbilab/mathematics/fractions.hpp"
#include "orbilab/mathematics/free_format.hpp"
#include "orbilab/mathematics/numbers.hpp"
#include "orbilab/mathematics/text_words.hpp"

using namespace zorb_string_utilities;

namespace {

void read_line(std::string_view line) {
    std::vector<float> reals, uncertainties;
    std::vector<int> integers;
    int n = 0;
    getnum(line, reals, integers, n);
    getnum_std(line, reals, uncertainties, n);

    std::array<std::string, 8> words;
    getword(line, words, n);
    get_separator_pos(line, ' ');
    read_fract(line);
    get_num_string(line, "xyz");
    get_mat_from_symb(line, "abc");
    orbilab::Mat3<float> matrix;
    orbilab::Vec3<float> origin;
    get_transf(line, matrix, origin);

    // The first word is taken as the descriptor of the rest of the line.
    std::string rest(line), format;
    const std::string descriptor = cutst(rest);
    findfmt(0, rest, descriptor, format, 60);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    for (std::size_t start = 0; start <= text.size();) {
        const std::size_t end = std::min(text.find('\n', start), text.size());
        read_line(text.substr(start, end - start));
        start = end + 1;
    }
    return 0;
}
