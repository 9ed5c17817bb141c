#include "synthetic_refinement.hpp"

#include <cmath>
#include <fstream>
#include <numbers>
#include <random>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include <fmt/format.h>

namespace bench {
namespace {

namespace fs = std::filesystem;

const fs::path Examples = VELINOR_EXAMPLES;

std::vector<std::string> ExampleLines(const char* name) {
    std::ifstream in(Examples / name, std::ios::binary);
    if (!in) throw std::runtime_error(fmt::format("cannot read {}", (Examples / name).string()));
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

std::vector<std::string> Words(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> words;
    for (std::string word; in >> word;) words.push_back(word);
    return words;
}

struct ProfilePoint {
    double x, yObs, yCalc, difference, background;
};

ProfilePoint Interpolated(const ProfilePoint& a, const ProfilePoint& b, double x) {
    const double t = (x - a.x) / (b.x - a.x);
    const auto at = [t](double u, double v) { return u + t * (v - u); };
    return {x, at(a.yObs, b.yObs), at(a.yCalc, b.yCalc), at(a.difference, b.difference),
            at(a.background, b.background)};
}

// Form 3: the header, the points, then one line per reflection. The points
// are resampled linearly over the same 2θ range; the reflections stay.
std::string EnlargedProfile(int points) {
    const std::vector<std::string> lines = ExampleLines("single.prf");
    const std::vector<std::string> counts = Words(lines[1]);
    const int originalPoints = std::stoi(counts[1]);
    const int reflections = std::stoi(Words(lines[2])[0]);
    const std::size_t firstPoint = lines.size() - originalPoints - reflections;
    std::vector<ProfilePoint> original;
    for (std::size_t i = firstPoint; i < firstPoint + originalPoints; ++i) {
        const std::vector<std::string> w = Words(lines[i]);
        original.push_back({std::stod(w[0]), std::stod(w[1]), std::stod(w[2]), std::stod(w[3]), std::stod(w[4])});
    }
    std::string prf;
    prf.reserve(static_cast<std::size_t>(points) * 50 + 100'000);
    prf += lines[0] + "\n";
    prf += fmt::format("  {} {:8d}", counts[0], points) + lines[1].substr(lines[1].find(counts[1]) + counts[1].size()) + "\n";
    for (std::size_t i = 2; i < firstPoint; ++i) prf += lines[i] + "\n";
    const double first = original.front().x, step = (original.back().x - first) / (points - 1);
    std::size_t segment = 0;
    for (int i = 0; i < points; ++i) {
        const double x = i + 1 == points ? original.back().x : first + i * step;
        while (segment + 2 < original.size() && original[segment + 1].x < x) ++segment;
        const ProfilePoint p = Interpolated(original[segment], original[segment + 1], x);
        prf += fmt::format("{:12.5f}\t{:8.1f}\t{:8.1f}\t{:8.1f}\t{:8.1f}\n", p.x, p.yObs, p.yCalc, p.difference,
                           p.background);
    }
    for (std::size_t i = firstPoint + originalPoints; i < lines.size(); ++i) prf += lines[i] + "\n";
    return prf;
}

// Rows numbered on from the example's, in the example's columns, with
// indices that stay distinct and angles that rise through the pattern.
void AppendReflectionRows(std::string& out, int first, int last) {
    constexpr double a = 3.9941, c = 4.0338, lambda = 1.54056;
    std::mt19937 random(20261215);
    std::uniform_real_distribution<double> intensity(0.0, 5000.0);
    for (int row = first; row <= last; ++row) {
        const int h = row % 53, k = (row / 53) % 53, l = row / (53 * 53);
        const double twoTheta = 10.0 + 110.0 * row / last;
        const double d = lambda / (2 * std::sin(twoTheta / 2 * std::numbers::pi / 180));
        const double icalc = intensity(random), iobs = intensity(random);
        out += fmt::format("{:7d}{:4d}{:7d}{:4d}{:4d}{:6d}{:8.4f}{:12.3f}{:11.1f}{:11.1f}{:11.3f}{:15.4f}{:10.6f}{:14.6f}\n",
                           row, 1, h, k, l, 8, 0.08 + 1e-7 * row, twoTheta, icalc, iobs, std::sqrt(iobs),
                           icalc / (a * a * c), d, 1.0);
    }
}

// Thirty cycles, each listing the parameters it refined, as long as the
// listing's size asks.
std::string Cycles(std::uintmax_t bytes) {
    constexpr int cycles = 30;
    std::string out;
    for (int c = 1; c <= cycles; ++c) {
        out += fmt::format(" => CYCLE No.: {:4d}\n", c);
        const std::uintmax_t end = bytes * c / cycles;
        for (int p = 1; out.size() < end; ++p)
            out += fmt::format("  -> Parameter {:5d}  value: {:14.6f}  shift: {:12.6f}  sigma: {:12.6f}\n", p,
                               1.0 + p * 0.01, 1e-5 * p / c, 1e-3 * p);
    }
    return out;
}

// The example's listing with its reflection list grown to `rows` rows and its
// cycle lines replaced by Cycles().
std::string EnlargedOutput(const SyntheticSizes& sizes) {
    const std::vector<std::string> lines = ExampleLines("single.out");
    std::size_t firstCycle = lines.size(), lastCycle = 0;
    for (std::size_t i = 0; i < lines.size(); ++i)
        if (lines[i].find("CYCLE No.:") != std::string::npos) {
            firstCycle = std::min(firstCycle, i);
            lastCycle = i;
        }
    std::string before, after;
    for (std::size_t i = 0; i < firstCycle; ++i) before += lines[i] + "\n";
    bool inList = false;
    int rows = 0;
    for (std::size_t i = lastCycle + 1; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        if (inList && line.find("-------------") != std::string::npos) {
            AppendReflectionRows(after, rows + 1, sizes.reflectionRows);
            inList = false;
        }
        after += line + "\n";
        if (inList) ++rows;
        if (line.find("No.  Code") != std::string::npos) inList = true;
    }
    const std::uintmax_t rest = before.size() + after.size();
    return before + Cycles(sizes.outputBytes > rest ? sizes.outputBytes - rest : 0) + after;
}

void WriteText(const fs::path& file, const std::string& text) {
    std::ofstream(file, std::ios::binary) << text;
}

}  // namespace

void WriteEnlargedExample(const fs::path& folder, const SyntheticSizes& sizes) {
    fs::create_directories(folder);
    for (const char* copied : {"single.pcr", "single.sum", "single1.mic"}) fs::copy_file(Examples / copied, folder / copied);
    WriteText(folder / "single.out", EnlargedOutput(sizes));
    WriteText(folder / "single.prf", EnlargedProfile(sizes.profilePoints));
}

SyntheticRefinementFolder::SyntheticRefinementFolder(std::string_view prefix, const SyntheticSizes& sizes)
    : folder_(prefix) {
    WriteEnlargedExample(folder_.Path(), sizes);
}

std::uintmax_t SyntheticRefinementFolder::ReadBytes() const {
    std::uintmax_t bytes = 0;
    for (const char* extension : {".pcr", ".sum", ".out", ".prf"})
        bytes += fs::file_size(Path() / (std::string(BaseName) + extension));
    return bytes;
}

}  // namespace bench
