#include "synthetic_refinement.hpp"

#include <cmath>
#include <cstdio>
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

std::vector<std::string> FileLines(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw std::runtime_error(fmt::format("cannot read {}", file.string()));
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

// A profile of form 3 and one phase: the header, one line per point, then
// one line per reflection.
struct ProfileLines {
    explicit ProfileLines(const fs::path& file) : lines(FileLines(file)) {
        points = std::stoi(Words(lines[1])[1]);
        const int reflections = std::stoi(Words(lines[2])[0]);
        firstPoint = lines.size() - points - reflections;
    }
    // The header announcing `count` points.
    std::string Header(int count) const {
        const std::vector<std::string> counts = Words(lines[1]);
        std::string header = lines[0] + "\n";
        header += fmt::format("  {} {:8d}", counts[0], count) +
                  lines[1].substr(lines[1].find(counts[1]) + counts[1].size()) + "\n";
        for (std::size_t i = 2; i < firstPoint; ++i) header += lines[i] + "\n";
        return header;
    }
    const std::string& Point(int i) const { return lines[firstPoint + static_cast<std::size_t>(i)]; }
    std::string Reflections() const {
        std::string text;
        for (std::size_t i = firstPoint + static_cast<std::size_t>(points); i < lines.size(); ++i) text += lines[i] + "\n";
        return text;
    }

    std::vector<std::string> lines;
    int points = 0;
    std::size_t firstPoint = 0;
};

struct ProfilePoint {
    double x, yObs, yCalc, difference, background;
};

ProfilePoint Interpolated(const ProfilePoint& a, const ProfilePoint& b, double x) {
    const double t = (x - a.x) / (b.x - a.x);
    const auto at = [t](double u, double v) { return u + t * (v - u); };
    return {x, at(a.yObs, b.yObs), at(a.yCalc, b.yCalc), at(a.difference, b.difference),
            at(a.background, b.background)};
}

// The example's points resampled linearly over the same 2θ range; the
// reflections stay.
std::string EnlargedProfile(int points) {
    const ProfileLines profile(Examples / "single.prf");
    std::vector<ProfilePoint> original;
    for (int i = 0; i < profile.points; ++i) {
        const std::vector<std::string> w = Words(profile.Point(i));
        original.push_back({std::stod(w[0]), std::stod(w[1]), std::stod(w[2]), std::stod(w[3]), std::stod(w[4])});
    }
    std::string prf;
    prf.reserve(static_cast<std::size_t>(points) * 50 + 100'000);
    prf += profile.Header(points);
    const double first = original.front().x, step = (original.back().x - first) / (points - 1);
    std::size_t segment = 0;
    for (int i = 0; i < points; ++i) {
        const double x = i + 1 == points ? original.back().x : first + i * step;
        while (segment + 2 < original.size() && original[segment + 1].x < x) ++segment;
        const ProfilePoint p = Interpolated(original[segment], original[segment + 1], x);
        prf += fmt::format("{:12.5f}\t{:8.1f}\t{:8.1f}\t{:8.1f}\t{:8.1f}\n", p.x, p.yObs, p.yCalc, p.difference,
                           p.background);
    }
    return prf + profile.Reflections();
}

// Each point line as written, then repeats - 1 copies of its counts at 2θ
// stepped evenly towards the next line's (after the last line, on at the
// step before it).
std::string RepeatedProfile(const fs::path& file, int repeats) {
    const ProfileLines profile(file);
    const auto twoTheta = [&](int i) { return std::stod(profile.Point(i)); };
    std::string prf = profile.Header(profile.points * repeats);
    prf.reserve(prf.size() + profile.lines.size() * static_cast<std::size_t>(repeats) * 50);
    for (int i = 0; i < profile.points; ++i) {
        const std::string& line = profile.Point(i);
        const std::string counts = line.substr(line.find('\t'));
        const double x = twoTheta(i);
        const double step = (i + 1 < profile.points ? twoTheta(i + 1) - x : x - twoTheta(i - 1)) / repeats;
        prf += line + "\n";
        for (int r = 1; r < repeats; ++r) prf += fmt::format("{:12.6f}", x + r * step) + counts + "\n";
    }
    return prf + profile.Reflections();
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

bool IsListDashes(const std::string& line) { return line.find("-------------") != std::string::npos; }
bool IsListHeading(const std::string& line) { return line.find("No.  Code") != std::string::npos; }

// The example's listing with its reflection list grown to `rows` rows and its
// cycle lines replaced by Cycles().
std::string EnlargedOutput(const SyntheticSizes& sizes) {
    const std::vector<std::string> lines = FileLines(Examples / "single.out");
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
        if (inList && IsListDashes(line)) {
            AppendReflectionRows(after, rows + 1, sizes.reflectionRows);
            inList = false;
        }
        after += line + "\n";
        if (inList) ++rows;
        if (IsListHeading(line)) inList = true;
    }
    const std::uintmax_t rest = before.size() + after.size();
    return before + Cycles(sizes.outputBytes > rest ? sizes.outputBytes - rest : 0) + after;
}

// The listing with the rows of its one reflection list repeated after its
// last row, numbered on, on pages of 60 rows under the list's heading as
// Tarvik prints them, until it holds `bytes`. Counts the list's rows into `rows`.
std::string RepeatedReflectionRows(const fs::path& file, std::uintmax_t bytes, int& rows) {
    const std::vector<std::string> lines = FileLines(file);
    std::size_t heading = 0;
    while (heading < lines.size() && !IsListHeading(lines[heading])) ++heading;
    std::vector<std::string> ownRows;
    std::size_t afterRows = heading;
    for (std::size_t i = heading + 1; i < lines.size() && !IsListDashes(lines[i]); ++i)
        if (!lines[i].empty() && !IsListHeading(lines[i])) {
            ownRows.push_back(lines[i]);
            afterRows = i + 1;
        }
    if (ownRows.empty()) throw std::runtime_error(file.string() + " holds no reflection rows");
    std::string out, after;
    for (std::size_t i = 0; i < lines.size(); ++i) (i < afterRows ? out : after) += lines[i] + "\n";
    for (rows = static_cast<int>(ownRows.size()); out.size() + after.size() < bytes; ++rows) {
        if (rows % 60 == 0) out += "\n" + lines[heading] + "\n\n";
        out += fmt::format("{:7d}", rows + 1) + ownRows[static_cast<std::size_t>(rows) % ownRows.size()].substr(7) + "\n";
    }
    return out + after;
}

void WriteText(const fs::path& file, const std::string& text) {
    std::ofstream(file, std::ios::binary) << text;
}

}  // namespace

EnlargedRefinement WriteEnlargedExample(const fs::path& folder, const SyntheticSizes& sizes) {
    fs::create_directories(folder);
    for (const char* copied : {"single.pcr", "single.sum", "single1.mic"}) fs::copy_file(Examples / copied, folder / copied);
    WriteText(folder / "single.out", EnlargedOutput(sizes));
    WriteText(folder / "single.prf", EnlargedProfile(sizes.profilePoints));
    return {folder, "single", sizes.profilePoints, sizes.reflectionRows};
}

std::optional<fs::path> RealY2O3Folder() {
    const fs::path folder = (fs::path(REAL_DATA_DIR) / "y2o3-xray-new-layout").lexically_normal();
    if (fs::is_directory(folder)) return folder;
    fmt::print("The real refinement folder {} is missing: the real-shaped Y2O3 folder is left out.\n",
               folder.string());
    return std::nullopt;
}

EnlargedRefinement WriteEnlargedY2O3(const fs::path& realFolder, const fs::path& folder) {
    constexpr int profileRepeats = 128;
    constexpr std::uintmax_t outputBytes = 20'000'000;
    fs::create_directories(folder);
    // The real files are read-only; their copies are the user's.
    for (const char* copied : {"Y2O3.pcr", "Y2O3.sum"}) {
        fs::copy_file(realFolder / copied, folder / copied);
        fs::permissions(folder / copied, fs::perms::owner_write, fs::perm_options::add);
    }
    EnlargedRefinement refinement{folder, "Y2O3", 0, 0};
    WriteText(refinement.File(".out"),
              RepeatedReflectionRows(realFolder / "Y2O3.out", outputBytes, refinement.reflectionRows));
    WriteText(refinement.File(".prf"), RepeatedProfile(realFolder / "Y2O3.prf", profileRepeats));
    refinement.profilePoints = ProfileLines(realFolder / "Y2O3.prf").points * profileRepeats;
    return refinement;
}

std::unique_ptr<RefinementFolder> RefinementFolder::Synthetic(std::string_view prefix, const SyntheticSizes& sizes) {
    auto folder = std::make_unique<RefinementFolder>(prefix);
    folder->refinement_ = WriteEnlargedExample(folder->folder_.Path(), sizes);
    return folder;
}

std::unique_ptr<RefinementFolder> RefinementFolder::RealShaped(std::string_view prefix) {
    const std::optional<fs::path> real = RealY2O3Folder();
    if (!real) return nullptr;
    auto folder = std::make_unique<RefinementFolder>(prefix);
    folder->refinement_ = WriteEnlargedY2O3(*real, folder->folder_.Path());
    return folder;
}

fs::path EnlargedRefinement::File(std::string_view extension) const {
    return folder / (baseName + std::string(extension));
}

std::vector<fs::path> EnlargedRefinement::Files(std::initializer_list<const char*> extensions) const {
    std::vector<fs::path> files;
    for (const char* extension : extensions) files.push_back(File(extension));
    return files;
}

std::uintmax_t EnlargedRefinement::Bytes(std::initializer_list<const char*> extensions) const {
    std::uintmax_t bytes = 0;
    for (const fs::path& file : Files(extensions)) bytes += fs::file_size(file);
    return bytes;
}

}  // namespace bench
