/*
 * Times two ways of reading numbers from text, getnum and a plain std::from_chars loop, on the
 * same generated lines. Both benchmarks fetch the shared input before their timing loop, so
 * building it is not timed. Each keeps its result vectors across lines and sums the first real of
 * every line, which makes the two times comparable.
 */
#include <benchmark/benchmark.h>

#include <charconv>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include <fmt/format.h>

#include "orbilab/mathematics/numbers.hpp"

namespace {

// One million keyword-like lines of eight numbers each: reals of a few
// decimals and small integers, as the input files' keyword lines hold them.
struct NumberLines {
    // The views in lines point into text, so text must not change once they are cut, and a copy's
    // views would still refer to the original.
    std::string text;
    std::vector<std::string_view> lines;
};

const NumberLines& number_lines() {
    static const NumberLines generated = [] {
        constexpr int line_count = 1'000'000, numbers_per_line = 8;
        std::mt19937 random(20240611);
        std::uniform_real_distribution<double> real(-1000.0, 1000.0);
        std::uniform_int_distribution<int> integer(-50, 500), decimals(0, 5);
        NumberLines n;
        std::vector<std::size_t> ends;
        for (int i = 0; i < line_count; ++i) {
            for (int k = 0; k < numbers_per_line; ++k) {
                // Positions 2 and 5 are integers, giving six reals and two integers a line, with a
                // real first.
                if (k % 3 == 2)
                    n.text += fmt::format(" {:5d}", integer(random));
                else
                    n.text += fmt::format("  {:.{}f}", real(random), decimals(random));
            }
            ends.push_back(n.text.size());
        }
        // The views are cut only now because appending to the text can reallocate it; until then
        // only end offsets are kept.
        std::size_t start = 0;
        for (std::size_t end : ends) {
            n.lines.push_back(std::string_view(n.text).substr(start, end - start));
            start = end;
        }
        return n;
    }();
    return generated;
}

void BM_getnum_lines(benchmark::State& state) {
    const NumberLines& input = number_lines();
    std::vector<float> reals;
    std::vector<int> ints;
    int count = 0;
    for (auto _ : state) {
        float sum = 0;
        for (std::string_view line : input.lines) {
            zorb_string_utilities::getnum(line, reals, ints, count);
            sum += reals[0];
        }
        benchmark::DoNotOptimize(sum);
    }
    // The 8 repeats numbers_per_line and must change with it; one iteration counts 8,000,000
    // items.
    state.SetItemsProcessed(state.iterations() * static_cast<long long>(input.lines.size()) * 8);
}

// The same lines cut at blanks and read by std::from_chars alone.
void BM_from_chars_lines(benchmark::State& state) {
    const NumberLines& input = number_lines();
    std::vector<float> reals;
    for (auto _ : state) {
        float sum = 0;
        for (std::string_view line : input.lines) {
            reals.clear();
            const char* p = line.data();
            const char* const end = p + line.size();
            while (p != end) {
                if (*p == ' ') {
                    ++p;
                    continue;
                }
                float value = 0;
                // On a character that starts no number, from_chars returns p unchanged, so the
                // loop ends only because lines hold nothing but blanks and numbers.
                p = std::from_chars(p, end, value).ptr;
                reals.push_back(value);
            }
            sum += reals[0];
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<long long>(input.lines.size()) * 8);
}

}  // namespace

BENCHMARK(BM_getnum_lines)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_from_chars_lines)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
