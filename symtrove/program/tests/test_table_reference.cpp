// The cases of the reference set of the table route (data/symtrove-tables:
// representations of FULL_GROUP_IR and EXTENDED_LITTLE_GROUP blocks over
// stars of 1 to 6 arms, made with an independent irreps library and numpy,
// never from this program; README.md there), each a whole run of the
// program: the site's points, and for every representation of the block the
// counts in GAMMA and in the permutation representation, the exchange
// multiplet, the expected and the found number of basis functions, and the
// span of the functions at the input's k (the orthogonal projectors within
// 1e-3 in the Frobenius norm) are those of the reference, with no warning on
// the terminal.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <complex>
#include <filesystem>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "basis_checks.hpp"
#include "json_reader.hpp"
#include "run_folder.hpp"
#include "symtrove/program/program_driver.hpp"

namespace {

namespace fs = std::filesystem;
using basis_checks::Complex;
using basis_checks::Vector;
using Counts = std::map<int, int>;  // representation number: count

const fs::path reference_set = fs::path(TEST_DATA_DIR) / "symtrove-tables";

std::vector<std::string> case_names() {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(reference_set))
        if (entry.is_directory()) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// " 1 Irep_k( 1) + 2 mT2( 2)": count per representation number.
Counts counts_of(const std::string& text) {
    static const std::regex item(R"((\d+) \S*\(\s*(\d+)\))");
    Counts counts;
    for (std::sregex_iterator m(text.begin(), text.end(), item), end; m != end; ++m)
        counts[std::stoi((*m)[2])] = std::stoi((*m)[1]);
    return counts;
}

// What the listing says about one site.
struct Site_Listing {
    std::vector<std::array<double, 3>> points;
    Counts gamma, permutation;
    std::map<int, Counts> multiplets;
};

std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

std::string after(const std::string& line, const std::string& head) { return line.substr(head.size()); }

std::vector<Site_Listing> sites_of_listing(const std::string& stv) {
    static const std::regex point(R"(^ -> \S+\s*:\s*(\S+)\s+(\S+)\s+(\S+)\s+:)");
    static const std::regex multiplet(R"(^    Representation Irep_k\(\s*(\d+)\) x Axial:(.*))");
    std::vector<Site_Listing> sites;
    int analysed = -1;  // the site whose calculations are being read
    for (const std::string& line : lines_of(stv)) {
        std::smatch m;
        if (line.find("           for site:") != std::string::npos && analysed < 0) sites.emplace_back();
        else if (analysed < 0 && !sites.empty() && std::regex_search(line, m, point))
            sites.back().points.push_back({std::stod(m[1]), std::stod(m[2]), std::stod(m[3])});
        else if (line.starts_with("     CALCULATIONS FOR SITE :")) analysed = std::stoi(after(line, "     CALCULATIONS FOR SITE :")) - 1;
        else if (line.starts_with(" -> GAMMA(Magnetic):")) sites.at(analysed).gamma = counts_of(line);
        else if (line.starts_with(" -> GAMMA(Permutation):")) sites.at(analysed).permutation = counts_of(line);
        else if (std::regex_search(line, m, multiplet)) sites.at(analysed).multiplets[std::stoi(m[1])] = counts_of(m[2]);
    }
    return sites;
}

// What the control-block file says about one representation of one site.
struct Functions_Block {
    int expected = -1;  // not written
    int found = -1;
    std::vector<Vector> functions;
};

// (site, representation), both from 1.
using Blocks = std::map<std::pair<int, int>, Functions_Block>;

std::vector<double> numbers_after(const std::string& line, std::size_t skip) {
    std::istringstream in(line.substr(skip));
    std::vector<double> v;
    for (double x; in >> x;) v.push_back(x);
    return v;
}

// The BASR and BASI lines of one atom after another: each holds three
// components per function.
Blocks blocks_of(const std::string& tvk) {
    static const std::regex heading(R"(^    Representation number    :\s*(\d+) for Site:\s*(\d+))");
    Blocks blocks;
    Functions_Block* current = nullptr;
    std::vector<double> real_parts;
    for (const std::string& line : lines_of(tvk)) {
        std::smatch m;
        if (std::regex_search(line, m, heading)) {
            current = &blocks[{std::stoi(m[2]), std::stoi(m[1])}];
        } else if (!current) {
            continue;
        } else if (line.starts_with("    Expected number of basis functions (Dim*N_times/Nk_star):")) {
            current->expected = static_cast<int>(numbers_after(line, 62).at(0));
        } else if (line.starts_with("    Number of basis functions:")) {
            current->found = static_cast<int>(numbers_after(line, 30).at(0));
            current->functions.assign(static_cast<std::size_t>(current->found), {});
        } else if (line.starts_with("BASR")) {
            real_parts = numbers_after(line, 4);
        } else if (line.starts_with("BASI")) {
            const std::vector<double> imaginary = numbers_after(line, 4);
            for (std::size_t n = 0; n < current->functions.size(); ++n)
                for (std::size_t q = 0; q < 3; ++q)
                    current->functions[n].emplace_back(real_parts.at(3 * n + q), imaginary.at(3 * n + q));
        }
    }
    return blocks;
}

// The orthogonal projector on the span of the vectors, by the tests' own
// Gram-Schmidt.
std::vector<Complex> projector(const std::vector<Vector>& vectors, std::size_t length) {
    basis_checks::Span span;
    for (const Vector& v : vectors) span.add(v);
    std::vector<Complex> p(length * length);
    for (const Vector& e : span.basis())
        for (std::size_t i = 0; i < length; ++i)
            for (std::size_t j = 0; j < length; ++j) p[i * length + j] += e[i] * std::conj(e[j]);
    return p;
}

double projector_distance(const std::vector<Vector>& a, const std::vector<Vector>& b, std::size_t length) {
    const std::vector<Complex> pa = projector(a, length), pb = projector(b, length);
    double sum = 0;
    for (std::size_t i = 0; i < pa.size(); ++i) sum += std::norm(pa[i] - pb[i]);
    return std::sqrt(sum);
}

std::vector<Vector> reference_span(const json_reader::Value& span) {
    std::vector<Vector> vectors;
    for (const json_reader::Value& v : span.items) {
        Vector vector;
        for (const json_reader::Value& z : v.items) vector.emplace_back(z.items.at(0).number, z.items.at(1).number);
        vectors.push_back(vector);
    }
    return vectors;
}

class Table_Reference : public ::testing::TestWithParam<std::string> {};

TEST_P(Table_Reference, RunGivesTheReferenceResults) {
    const fs::path folder = reference_set / GetParam();
    const json_reader::Value expected = json_reader::parse(file_text(folder / "expected.json"));

    const Run_Folder run_folder;
    fs::copy_file(folder / "input.qvl", run_folder.path() / "case.qvl");
    std::istringstream in;
    std::ostringstream out;
    const std::vector<std::string> args{(run_folder.path() / "case").string()};
    ASSERT_EQ(mod_symtrove::symtrove_main(args, in, out), 0) << out.str();
    EXPECT_EQ(out.str().find("Warning"), std::string::npos) << out.str();
    const std::vector<Site_Listing> sites = sites_of_listing(file_text(run_folder.path() / "case.stv"));
    const Blocks blocks = blocks_of(file_text(run_folder.path() / "case.tvk"));
    const bool full = expected["form"].text == "FULL";

    ASSERT_EQ(sites.size(), expected["sites"].items.size());
    for (std::size_t s = 0; s < sites.size(); ++s) {
        const json_reader::Value& site = expected["sites"].items[s];
        const Site_Listing& listed = sites[s];
        SCOPED_TRACE("site " + std::to_string(s + 1));
        ASSERT_EQ(listed.points.size(), site["points"].items.size());
        for (std::size_t j = 0; j < listed.points.size(); ++j)
            for (std::size_t i = 0; i < 3; ++i)
                EXPECT_NEAR(listed.points[j][i], site["points"].items[j].items[i].number, 2e-3) << "point " << j + 1;
        const std::size_t components = 3 * listed.points.size();
        for (const json_reader::Value& rep : site["representations"].items) {
            const int nu = rep["number"].integer();
            SCOPED_TRACE("representation " + std::to_string(nu));
            const auto count = [nu](const Counts& c) { return c.contains(nu) ? c.at(nu) : 0; };
            EXPECT_EQ(count(listed.gamma), rep["gamma_count"].integer());
            EXPECT_EQ(count(listed.permutation), rep["perm_count"].integer());
            EXPECT_EQ(listed.multiplets.contains(nu), rep.has("multiplet"));
            if (rep.has("multiplet") && listed.multiplets.contains(nu)) {
                Counts want;
                const json_reader::Value& multiplet = rep["multiplet"];
                for (std::size_t i = 0; i < multiplet.keys.size(); ++i)
                    if (multiplet.items[i].integer() != 0) want[std::stoi(multiplet.keys[i])] = multiplet.items[i].integer();
                EXPECT_EQ(listed.multiplets.at(nu), want);
            }
            const int e = rep["E"].integer();
            if (rep["gamma_count"].integer() == 0) continue;
            const auto block = blocks.find({static_cast<int>(s + 1), nu});
            ASSERT_NE(block, blocks.end());
            EXPECT_EQ(block->second.found, e);
            EXPECT_EQ(block->second.expected, full ? e : -1);
            EXPECT_LT(projector_distance(block->second.functions, reference_span(rep["span_at_k"]), components), 1e-3);
        }
    }
}

std::string test_name(const ::testing::TestParamInfo<std::string>& info) {
    std::string name = info.param;
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    return name;
}

INSTANTIATE_TEST_SUITE_P(ReferenceSet, Table_Reference, ::testing::ValuesIn(case_names()), test_name);

}  // namespace
