#include "synthetic_refinement.hpp"

#include <cmath>
#include <cstdlib>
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

// A profile file: its header up to the column heading, one line per point,
// and then, in form 3, one line per reflection; in form -3 (a heading with
// "Bragg") the reflections stand on the first point lines instead.
struct ProfileLines {
    explicit ProfileLines(const fs::path& file) : lines(FileLines(file)) {
        const std::vector<std::string> counts = Words(lines[1]);
        phases = std::stoi(counts[0]);
        points = std::stoi(counts[1]);
        while (firstPoint < lines.size() && lines[firstPoint].find("Yobs") == std::string::npos) ++firstPoint;
        reflectionsOnPoints = lines.at(firstPoint).find("Bragg") != std::string::npos;
        ++firstPoint;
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
    // The lines after the points.
    std::string Reflections() const {
        std::string text;
        for (std::size_t i = firstPoint + static_cast<std::size_t>(points); i < lines.size(); ++i) text += lines[i] + "\n";
        return text;
    }

    std::vector<std::string> lines;
    int phases = 0;
    int points = 0;
    std::size_t firstPoint = 0;
    bool reflectionsOnPoints = false;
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

// The profile point of a line of form -3 and the reflection after it (from
// the tab before its position on), empty on a line without one.
std::pair<std::string, std::string> PointAndReflection(const std::string& line) {
    std::size_t tab = 0;
    for (int field = 0; field < 5 && tab != std::string::npos; ++field) tab = line.find('\t', tab + 1);
    if (tab == std::string::npos) return {line, ""};
    return {line.substr(0, tab), line.substr(tab)};
}

// Each data line as written, then repeats - 1 copies of what follows its
// first word (x) at x stepped evenly towards the next line's (after the last
// line, on at the step before it). Line n of the result ends with tails[n]
// while there are tails.
std::string RepeatedLines(const std::vector<std::string>& lines, int repeats, const std::vector<std::string>& tails = {}) {
    const auto x = [&](std::size_t i) { return std::stod(lines[i]); };
    std::string out;
    out.reserve(lines.size() * static_cast<std::size_t>(repeats) * 50);
    std::size_t written = 0;
    const auto write = [&](const std::string& line) {
        out += line;
        if (written < tails.size()) out += tails[written];
        out += "\n";
        ++written;
    };
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        const std::size_t start = line.find_first_not_of(" \t");
        const std::string rest = line.substr(line.find_first_of(" \t", start));
        const double step = (i + 1 < lines.size() ? x(i + 1) - x(i) : x(i) - x(i - 1)) / repeats;
        write(line);
        for (int r = 1; r < repeats; ++r) write(fmt::format("{:12.6f}", x(i) + r * step) + rest);
    }
    return out;
}

std::string RepeatedProfile(const ProfileLines& profile, int repeats) {
    std::vector<std::string> points, tails;
    for (int i = 0; i < profile.points; ++i) {
        auto [point, reflection] = profile.reflectionsOnPoints ? PointAndReflection(profile.Point(i))
                                                               : std::pair{profile.Point(i), std::string()};
        points.push_back(std::move(point));
        if (!reflection.empty()) tails.push_back(std::move(reflection));
    }
    return profile.Header(profile.points * repeats) + RepeatedLines(points, repeats, tails) + profile.Reflections();
}

// A phase-contribution file of the grid form ("Start Step End ! comment",
// then the intensities of the grid, ten to a line as Tarvik writes them) on a
// grid `repeats` times finer: each intensity followed by repeats - 1 copies,
// as each profile line is, the grid ending one fine step before the next
// coarse point would lie.
std::string RepeatedGrid(const std::vector<std::string>& lines, int repeats) {
    const std::vector<std::string> range = Words(lines.front());
    const double start = std::stod(range[0]), step = std::stod(range[1]) / repeats;
    // The fine step in full, so that the grid's count and the profile's agree.
    std::vector<std::string> values;
    for (std::size_t i = 1; i < lines.size(); ++i)
        for (std::string& value : Words(lines[i])) values.push_back(std::move(value));
    const std::size_t count = values.size() * static_cast<std::size_t>(repeats);
    std::string out = fmt::format("{:10.4f}{:16.12f}{:12.6f}", start, step, start + double(count - 1) * step) +
                      lines.front().substr(lines.front().find('!') - 3) + "\n";
    out.reserve(count * 8 + count / 10 + out.size());
    for (std::size_t j = 0; j < count; ++j)
        out += fmt::format("{:>8}", values[j / static_cast<std::size_t>(repeats)]) + (j % 10 == 9 ? "\n" : "");
    return count % 10 == 0 ? out : out + "\n";
}

// A phase-contribution file, of the list form (a title, then lines of x and
// intensity) or of the grid form (the first "!" at position 5 or later).
std::string RepeatedContribution(const fs::path& file, int repeats) {
    std::vector<std::string> lines = FileLines(file);
    if (lines.front().find('!') != std::string::npos && lines.front().find('!') >= 4) return RepeatedGrid(lines, repeats);
    const std::string title = lines.front();
    lines.erase(lines.begin());
    return title + "\n" + RepeatedLines(lines, repeats);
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
    return {folder, "single", sizes.profilePoints, 1, sizes.reflectionRows};
}

std::optional<fs::path> RealDataFolder() {
    const char* chosen = std::getenv("VELINOR_REAL_DATA");
    const fs::path folder = fs::path(chosen && *chosen ? chosen : REAL_DATA_DIR).lexically_normal();
    if (fs::is_directory(folder)) return folder;
    fmt::print("The real refinement folders {} are missing: the real-shaped folders are left out.\n", folder.string());
    return std::nullopt;
}

namespace {

constexpr int RealShapedPoints = 940'000;
constexpr std::uintmax_t RealShapedListingBytes = 20'000'000;

// The copy of a real refinement, grown to about RealShapedPoints profile
// points; its listing, when it has one, to RealShapedListingBytes.
EnlargedRefinement WriteEnlargedReal(const fs::path& realFolder, const std::string& baseName, const fs::path& folder) {
    fs::create_directories(folder);
    const ProfileLines profile(realFolder / (baseName + ".prf"));
    const EnlargedRefinement real{realFolder, baseName, profile.points, profile.phases};
    EnlargedRefinement refinement{folder, baseName, 0, profile.phases};
    // The real files are read-only; their copies are the user's.
    for (const char* copied : {".pcr", ".sum"}) {
        fs::copy_file(real.File(copied), refinement.File(copied));
        fs::permissions(refinement.File(copied), fs::perms::owner_write, fs::perm_options::add);
    }
    if (fs::exists(real.File(".out")))
        WriteText(refinement.File(".out"),
                  RepeatedReflectionRows(real.File(".out"), RealShapedListingBytes, refinement.reflectionRows));
    const int repeats = static_cast<int>(std::lround(double(RealShapedPoints) / profile.points));
    WriteText(refinement.File(".prf"), RepeatedProfile(profile, repeats));
    for (const std::string& contribution : real.ProfileFiles())
        if (contribution != ".prf")
            WriteText(refinement.File(contribution), RepeatedContribution(real.File(contribution), repeats));
    refinement.profilePoints = profile.points * repeats;
    return refinement;
}

struct RealShape {
    const char* folder;
    const char* baseName;
};
constexpr RealShape RealShapes[] = {
    {"y2o3-xray-new-layout", "Y2O3"},
    {"cecual-tof", "cecual"},
    {"two-phases-sub-list", "full"},
    {"uru2si2-magnetic", "1.0.2_URu0.96Rh0.04Si2"}};

}  // namespace

fs::path RealFolderOf(const fs::path& realData, std::string_view baseName) {
    for (const RealShape& shape : RealShapes)
        if (baseName == shape.baseName) return realData / shape.folder;
    throw std::invalid_argument(fmt::format("no real folder holds the refinement {}", baseName));
}

std::vector<EnlargedRefinement> WriteEnlargedRealFolders(const fs::path& realData, const fs::path& folder) {
    std::vector<EnlargedRefinement> refinements;
    for (const RealShape& shape : RealShapes)
        refinements.push_back(WriteEnlargedReal(realData / shape.folder, shape.baseName, folder / shape.folder));
    return refinements;
}

std::unique_ptr<RefinementFolder> RefinementFolder::Synthetic(std::string_view prefix, const SyntheticSizes& sizes) {
    auto folder = std::make_unique<RefinementFolder>(prefix);
    folder->refinements_ = {WriteEnlargedExample(folder->folder_.Path(), sizes)};
    return folder;
}

std::unique_ptr<RefinementFolder> RefinementFolder::RealShaped(std::string_view prefix) {
    const std::optional<fs::path> real = RealDataFolder();
    if (!real) return nullptr;
    auto folder = std::make_unique<RefinementFolder>(prefix);
    folder->refinements_ = WriteEnlargedRealFolders(*real, folder->folder_.Path());
    return folder;
}

fs::path EnlargedRefinement::File(std::string_view suffix) const {
    return folder / (baseName + std::string(suffix));
}

std::vector<std::string> EnlargedRefinement::ListingFiles() const {
    std::vector<std::string> found;
    for (const char* suffix : {".pcr", ".sum", ".out"})
        if (fs::exists(File(suffix))) found.emplace_back(suffix);
    return found;
}

std::vector<std::string> EnlargedRefinement::ProfileFiles() const {
    std::vector<std::string> found{".prf"};
    for (int phase = 1; phase <= phases; ++phase)
        if (const std::string sub = std::to_string(phase) + ".sub"; fs::exists(File(sub))) found.push_back(sub);
    return found;
}

std::vector<std::string> EnlargedRefinement::ReadFiles() const {
    std::vector<std::string> files = ListingFiles();
    for (std::string& file : ProfileFiles()) files.push_back(std::move(file));
    return files;
}

std::vector<fs::path> EnlargedRefinement::Files(const std::vector<std::string>& suffixes) const {
    std::vector<fs::path> files;
    for (const std::string& suffix : suffixes) files.push_back(File(suffix));
    return files;
}

std::uintmax_t EnlargedRefinement::Bytes(const std::vector<std::string>& suffixes) const {
    std::uintmax_t bytes = 0;
    for (const fs::path& file : Files(suffixes)) bytes += fs::file_size(file);
    return bytes;
}

}  // namespace bench
