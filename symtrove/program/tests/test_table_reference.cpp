// The cases of the reference set of the table route (data/symtrove-tables:
// representations of FULL_GROUP_IR and EXTENDED_LITTLE_GROUP blocks over
// stars of 1 to 6 arms, made with an independent irreps library and numpy,
// never from this program; README.md there), each a whole run of the
// program: the site's points, and for every representation of the block the
// counts in GAMMA and in the permutation representation, the exchange
// multiplet, the expected and the found number of basis functions, and the
// span of the functions at the input's k (the orthogonal projectors within
// 1e-3 in the Frobenius norm) are those of the reference, with no warning on
// the terminal; where other readings of a block give other irreps at k, its
// part at k is its first arm block's, said in a note. The same blocks with their arms in other orders and at -k, and
// run with the k of another star.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <complex>
#include <filesystem>
#include <map>
#include <numbers>
#include <numeric>
#include <stdexcept>
#include <optional>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "basis_checks.hpp"
#include "induced_tables.hpp"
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

// The listing and the control-block file of a run in the folder hold the
// reference's results.
void expect_reference_results(const fs::path& run_folder, const json_reader::Value& expected) {
    const std::vector<Site_Listing> sites = sites_of_listing(file_text(run_folder / "case.stv"));
    const Blocks blocks = blocks_of(file_text(run_folder / "case.tvk"));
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

Program_Run run_in(const fs::path& folder, const std::string& input) { return run_program(folder, "case", input); }

// The cases whose blocks have other readings than k's part in the first arm
// block, with other irreps at k: a symmorphic group's products carry no
// lattice translation, so the rows of another arm that the operators at k
// keep as well go as k, and there they hold another irrep of the little
// group. Read by the tables' convention, k's part in the first arm block, as
// the reference's induction writes it (s_1 the identity), with a note. By
// hand:
const std::set<std::string> cases_read_by_convention = {
    // The threefold carries X onto Y and B1 of 222 onto B2 or B3.
    "c06_P23_X",
    // -k is outside the star; the real forms of w and of w^2 induced are one
    // block but for the signs of their imaginary halves.
    "c07_P23_Lambda_PIR",
    // The twofold that carries k onto -k turns the fourfold of G_k into its
    // inverse, and its irrep i into -i.
    "c12_P432_k0_0_0.3",
};

// The note of a run that took the part at k of representation 2 from the
// first arm block while other readings give other irreps there.
void expect_read_by_convention(const Program_Run& r, const std::string& listing) {
    const std::string note = " => The part at k of IRrep( 2) (T2) of the input was taken from its first arm block";
    EXPECT_NE(r.out.find(note), std::string::npos) << r.out;
    EXPECT_NE(listing.find(note), std::string::npos);
}

// A run refused because the block does not tell the part at k of the
// representation named.
void expect_untold(const Program_Run& r) {
    EXPECT_EQ(r.status, 1) << r.out;
    EXPECT_NE(r.out.find(" => The part at k of IRrep( 2) (T2) of the input cannot be told"), std::string::npos)
        << r.out;
    EXPECT_EQ(r.out.find("Normal End"), std::string::npos);
}

class Table_Reference : public ::testing::TestWithParam<std::string> {};

TEST_P(Table_Reference, RunGivesTheReferenceResults) {
    const fs::path folder = reference_set / GetParam();
    const json_reader::Value expected = json_reader::parse(file_text(folder / "expected.json"));
    const Run_Folder run_folder;
    const Program_Run r = run_in(run_folder.path(), file_text(folder / "input.qvl"));
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(r.out.find("Warning"), std::string::npos) << r.out;
    if (cases_read_by_convention.contains(GetParam()))
        expect_read_by_convention(r, file_text(run_folder.path() / "case.stv"));
    else
        EXPECT_EQ(r.out.find("first arm block"), std::string::npos) << r.out;
    expect_reference_results(run_folder.path(), expected);
}

// The representation block of an input: its lines, where its header stands,
// and the dimensions of the header (negative: a phase line follows each
// matrix line).
struct Block {
    std::vector<std::string> lines;
    std::size_t header = 0;
    int operators = 0;
    std::vector<int> dimensions;
    // The line of the matrix of representation nu for operator g.
    std::size_t matrix_line(int g, int nu) const {
        std::size_t line = header + 1 + static_cast<std::size_t>(g) * lines_per_operator() + 1;
        for (int r = 0; r < nu; ++r) line += dimensions[static_cast<std::size_t>(r)] < 0 ? 2 : 1;
        return line;
    }
    std::size_t lines_per_operator() const {
        std::size_t n = 1;
        for (const int d : dimensions) n += d < 0 ? 2 : 1;
        return n;
    }
};

Block block_of(const std::string& input) {
    Block b;
    b.lines = lines_of(input);
    while (!b.lines.at(b.header).starts_with("FULL_GROUP_IR") && !b.lines.at(b.header).starts_with("EXTENDED_LITTLE_GROUP"))
        ++b.header;
    std::istringstream counts(b.lines[b.header].substr(b.lines[b.header].find(' ')));
    int representations = 0;
    counts >> b.operators >> representations;
    b.dimensions.resize(static_cast<std::size_t>(representations));
    for (int& d : b.dimensions) counts >> d;
    return b;
}

// The numbers of a matrix or phase line, from the column after the colon of
// its matrix line.
std::vector<std::string> words_from(const std::string& line, std::size_t column) {
    std::istringstream in(line.substr(column));
    std::vector<std::string> words;
    for (std::string w; in >> w;) words.push_back(w);
    return words;
}

// Row r of a matrix with its arms in the new order is row rows[r] of the
// block's: the reference writes the rows arm by arm in the order of the
// coset representatives, in a real form (A -B; B A) in both halves.
std::vector<int> moved_rows(int dimension, int arms, bool real_form, const std::vector<int>& order) {
    const int half = real_form ? dimension / 2 : dimension;
    const int size = half / arms;
    std::vector<int> rows;
    for (int r = 0; r < dimension; ++r)
        rows.push_back(r / half * half + order[static_cast<std::size_t>(r % half / size)] * size + r % size);
    return rows;
}

bool is_real_form(const json_reader::Value& rep) { return rep["kind"].text.starts_with("PIR"); }

std::vector<std::vector<int>> rows_of_representations(const json_reader::Value& expected, const std::vector<int>& order) {
    std::vector<std::vector<int>> rows;
    for (const json_reader::Value& rep : expected["sites"].items.at(0)["representations"].items)
        rows.push_back(moved_rows(rep["dim"].integer(), static_cast<int>(order.size()), is_real_form(rep), order));
    return rows;
}

// A number of the block's text with the other sign.
std::string negated(const std::string& word) { return word.starts_with('-') ? word.substr(1) : "-" + word; }

// The block with the arms of every representation in a new order (row r of
// the new matrices is row rows[nu][r] of the block's), and at -k when
// `exchanged`: each representation conjugated, its phases negated and, in a
// real form (A -B; B A), the signs of B turned.
std::string with_arms_in_order(const Block& block, const std::vector<std::vector<int>>& rows,
                               const std::vector<bool>& real_forms, bool exchanged) {
    std::vector<std::string> lines = block.lines;
    for (int g = 0; g < block.operators; ++g)
        for (std::size_t nu = 0; nu < block.dimensions.size(); ++nu) {
            const std::size_t at = block.matrix_line(g, static_cast<int>(nu));
            const std::size_t column = lines[at].find(':') + 1;
            const std::vector<int>& moved = rows[nu];
            const std::size_t n = moved.size();
            for (std::size_t line = at; line <= at + (block.dimensions[nu] < 0 ? 1 : 0); ++line) {
                const std::vector<std::string> words = words_from(block.lines[line], column);
                const bool phases = line > at;
                std::string text = block.lines[line].substr(0, column);
                for (std::size_t r = 0; r < n; ++r)
                    for (std::size_t c = 0; c < n; ++c) {
                        std::string word = words.at(static_cast<std::size_t>(moved[r]) * n + moved[c]);
                        const bool b_part = real_forms[nu] && (moved[r] < static_cast<int>(n / 2)) !=
                                                                  (moved[c] < static_cast<int>(n / 2));
                        if (exchanged && (phases || b_part)) word = negated(word);
                        text += " " + word;
                    }
                lines[line] = text;
            }
        }
    return joined_lines(lines);
}

using induced_tables::Operator;
using induced_tables::Vec3;

// The arms of the reference's block, in the order of its rows.
struct Block_Arms {
    std::vector<Operator> operators;
    Vec3<double> k{};
    std::vector<Vec3<double>> arms;
};

Block_Arms block_arms(const json_reader::Value& expected) {
    Block_Arms b;
    for (const json_reader::Value& op : expected["operators"].items) b.operators.push_back(induced_tables::operator_of(op.text));
    for (std::size_t c = 0; c < 3; ++c) b.k[c] = expected["k"].items[c].number;
    for (const Operator& s : induced_tables::coset_representatives(b.operators, b.k))
        b.arms.push_back(induced_tables::arm(b.k, s));
    return b;
}

// Every order of up to four arms; of six, the turns of the arms, their
// reversal, the exchanges of the first two and of the last two, and of k's
// with -k's (`minus_k`, where the star holds it).
std::vector<std::vector<int>> arm_orders(int arms, std::optional<int> minus_k) {
    std::vector<int> order(static_cast<std::size_t>(arms));
    std::iota(order.begin(), order.end(), 0);
    const std::vector<int> identity = order;
    std::vector<std::vector<int>> orders{identity};
    if (arms <= 4) {
        while (std::next_permutation(order.begin(), order.end())) orders.push_back(order);
        return orders;
    }
    for (int turn = 1; turn < arms; ++turn) {
        std::rotate_copy(identity.begin(), identity.begin() + turn, identity.end(), order.begin());
        orders.push_back(order);
    }
    orders.emplace_back(identity.rbegin(), identity.rend());
    const auto exchange = [&](int a, int b) {
        std::vector<int> o = identity;
        std::swap(o[static_cast<std::size_t>(a)], o[static_cast<std::size_t>(b)]);
        if (std::find(orders.begin(), orders.end(), o) == orders.end()) orders.push_back(o);
    };
    exchange(0, 1);
    exchange(arms - 2, arms - 1);
    if (minus_k) exchange(0, *minus_k);
    return orders;
}

std::string order_text(const std::vector<int>& order, bool exchanged) {
    std::string text = exchanged ? "at -k, arms in the order" : "arms in the order";
    for (const int a : order) text += " " + std::to_string(a + 1);
    return text;
}

// The arm of -k among the block's arms.
std::optional<int> arm_of_minus_k(const Block_Arms& arms) {
    for (std::size_t a = 0; a < arms.arms.size(); ++a)
        if (induced_tables::same_k(arms.arms[a], {-arms.k[0], -arms.k[1], -arms.k[2]})) return static_cast<int>(a);
    return std::nullopt;
}

// The element (r, c) of the matrix of representation nu for operator g, as
// the block's text gives it: factor times exp(2 pi i phase).
Complex block_element(const Block& b, int g, int nu, int r, int c) {
    const std::size_t at = b.matrix_line(g, nu);
    const std::size_t column = b.lines[at].find(':') + 1;
    const int d = std::abs(b.dimensions[static_cast<std::size_t>(nu)]);
    const std::size_t i = static_cast<std::size_t>(r * d + c);
    const double factor = std::stod(words_from(b.lines[at], column).at(i));
    const double phase = b.dimensions[static_cast<std::size_t>(nu)] < 0
                             ? std::stod(words_from(b.lines[at + 1], column).at(i))
                             : 0.0;
    return factor * std::polar(1.0, 2 * std::numbers::pi * phase);
}

// The characters, for the operators at k, of representation nu on the part
// of its first arm block that a table gives k: the block's first rows, or in
// a real form (A -B; B A) the combinations e_r - i e_(n/2+r) of them, on
// which a translation acts as exp(2 pi i k.L).
std::vector<Complex> first_block_characters(const Block& b, int nu, const std::vector<int>& at_k, int arms,
                                            bool real_form) {
    const int n = std::abs(b.dimensions[static_cast<std::size_t>(nu)]);
    const int half = real_form ? n / 2 : n;
    const Complex i(0, 1);
    std::vector<Complex> characters;
    for (const int g : at_k) {
        Complex chi = 0;
        for (int r = 0; r < half / arms; ++r) {
            const auto e = [&](int row, int column) { return block_element(b, g, nu, row, column); };
            const int s = half + r;
            chi += real_form ? 0.5 * (e(r, r) + e(s, s) - i * e(r, s) + i * e(s, r)) : e(r, r);
        }
        characters.push_back(chi);
    }
    return characters;
}

json_reader::Value& member(json_reader::Value& v, std::string_view name) {
    for (std::size_t i = 0; i < v.keys.size(); ++i)
        if (v.keys[i] == name) return v.items[i];
    throw std::runtime_error("no member " + std::string(name));
}

// The reference's results for a block whose representation nu holds at k,
// in its first arm block, what the reference's representation as[nu] holds
// there: the results of as[nu], the multiplets renumbered alike.
json_reader::Value read_as(const json_reader::Value& expected, const std::vector<int>& as) {
    json_reader::Value e = expected;
    for (json_reader::Value& site : member(e, "sites").items) {
        std::vector<json_reader::Value>& reps = member(site, "representations").items;
        const std::vector<json_reader::Value> reference = reps;
        for (std::size_t nu = 0; nu < reps.size(); ++nu) {
            reps[nu] = reference.at(static_cast<std::size_t>(as[nu]));
            member(reps[nu], "number").number = static_cast<double>(nu + 1);
            if (!reps[nu].has("multiplet")) continue;
            const json_reader::Value counts = member(reps[nu], "multiplet");
            json_reader::Value renumbered = counts;
            renumbered.keys.clear();
            renumbered.items.clear();
            for (std::size_t sigma = 0; sigma < as.size(); ++sigma) {
                const std::string key = std::to_string(as[sigma] + 1);
                if (!counts.has(key)) continue;
                renumbered.keys.push_back(std::to_string(sigma + 1));
                renumbered.items.push_back(counts[key]);
            }
            member(reps[nu], "multiplet") = renumbered;
        }
    }
    return e;
}

// For each representation of the changed block, the reference's
// representation that holds at k in its first arm block what it holds in
// its own first arm block.
std::vector<int> first_blocks_matched(const Block& reference, const Block& changed, const Block_Arms& arms,
                                      const std::vector<bool>& real_forms) {
    std::vector<int> at_k;
    for (std::size_t g = 0; g < arms.operators.size(); ++g)
        if (induced_tables::same_k(induced_tables::arm(arms.k, arms.operators[g]), arms.k))
            at_k.push_back(static_cast<int>(g));
    const int count = static_cast<int>(arms.arms.size());
    std::vector<int> as;
    for (std::size_t nu = 0; nu < changed.dimensions.size(); ++nu) {
        const std::vector<Complex> chi =
            first_block_characters(changed, static_cast<int>(nu), at_k, count, real_forms[nu]);
        int match = -1;
        for (std::size_t sigma = 0; sigma < reference.dimensions.size() && match < 0; ++sigma) {
            if (reference.dimensions[sigma] != changed.dimensions[nu]) continue;
            const std::vector<Complex> psi =
                first_block_characters(reference, static_cast<int>(sigma), at_k, count, real_forms[sigma]);
            bool same = true;
            for (std::size_t h = 0; h < chi.size(); ++h) same = same && std::abs(chi[h] - psi[h]) < 1e-3;
            if (same) match = static_cast<int>(sigma);
        }
        as.push_back(match);
    }
    return as;
}

// The blocks of the reference with the arms of every representation in
// another order (the same order for all of them), each also at -k: a block
// that tells the part at k gives the reference's results in every order, at
// k and at -k. One whose other readings give other irreps at k is read by
// its first arm block, with a note, where the operators do not tell that
// block's arm from k: it gives the results of the reference's representation
// that holds the same irrep at k, found by the characters of the first
// blocks; otherwise it is refused. The
// conjugate of a complex irrep of the table is another representation, its
// partner: those tables are run at k alone, as are the real ones, which are
// their own conjugates.
TEST_P(Table_Reference, ArmsInAnotherOrderGiveTheReferenceResultsOrAreRefused) {
    const fs::path folder = reference_set / GetParam();
    const json_reader::Value expected = json_reader::parse(file_text(folder / "expected.json"));
    const Block block = block_of(file_text(folder / "input.qvl"));
    const Block_Arms arms = block_arms(expected);
    ASSERT_EQ(static_cast<int>(arms.arms.size()), expected["arms_reached_by_table_operators"].integer());
    std::vector<bool> real_forms;
    bool complex_irreps = false, changed_at_minus_k = false;
    for (const json_reader::Value& rep : expected["sites"].items.at(0)["representations"].items) {
        real_forms.push_back(is_real_form(rep));
        complex_irreps = complex_irreps || rep["kind"].text.starts_with("complex");
        changed_at_minus_k = changed_at_minus_k || real_forms.back() || rep["kind"].text.ends_with("(complex matrices)");
    }
    for (const std::vector<int>& order : arm_orders(static_cast<int>(arms.arms.size()), arm_of_minus_k(arms)))
        for (const bool exchanged : {false, true}) {
            if (exchanged && (complex_irreps || !changed_at_minus_k)) continue;
            SCOPED_TRACE(order_text(order, exchanged));
            const Run_Folder run_folder;
            const std::string changed =
                with_arms_in_order(block, rows_of_representations(expected, order), real_forms, exchanged);
            const Program_Run r = run_in(run_folder.path(), changed);
            if (!cases_read_by_convention.contains(GetParam())) {
                ASSERT_EQ(r.status, 0) << r.out;
                EXPECT_EQ(r.out.find("Warning"), std::string::npos) << r.out;
                expect_reference_results(run_folder.path(), expected);
                continue;
            }
            // The first arm block goes as k unless the operators tell its arm from k's.
            const Vec3<double> first = arms.arms.at(static_cast<std::size_t>(order.front()));
            const Vec3<double> q = exchanged ? Vec3<double>{-first[0], -first[1], -first[2]} : first;
            if (induced_tables::tells_from_k(arms.operators, arms.k, q)) {
                expect_untold(r);
                continue;
            }
            ASSERT_EQ(r.status, 0) << r.out;
            EXPECT_EQ(r.out.find("Warning"), std::string::npos) << r.out;
            expect_read_by_convention(r, file_text(run_folder.path() / "case.stv"));
            const std::vector<int> as = first_blocks_matched(block, block_of(changed), arms, real_forms);
            ASSERT_EQ(std::count(as.begin(), as.end(), -1), 0);
            expect_reference_results(run_folder.path(), read_as(expected, as));
        }
}

// Tables of symmorphic groups run with the k of a star that has another
// number of arms: refused, naming a representation that does not fit.
TEST(Table_Reference_Other_Star, RunIsRefused) {
    struct Case {
        std::string table, kvec;
    };
    const Case cases[] = {
        // P4/m, 4 arms of (0.3,0,0); (0,0,0.3) has 2.
        {"c03_P4m_k0.3_0_0", "KVEC 0.000000 0.000000 0.300000"},
        // P23, 3 arms of X; (0.3,0,0) has 6.
        {"c06_P23_X", "KVEC 0.300000 0.000000 0.000000"},
        // P6, 3 arms of M; K has 2.
        {"c08_P6_M", "KVEC 0.333333 0.333333 0.000000"},
        // P622, 6 arms of (0.3,0,0); Gamma has 1.
        {"c09_P622_k0.3_0_0", "KVEC 0 0 0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.table + " with " + c.kvec);
        std::vector<std::string> lines = lines_of(file_text(reference_set / c.table / "input.qvl"));
        for (std::string& line : lines)
            if (line.starts_with("KVEC")) line = c.kvec;
        const Run_Folder run_folder;
        const Program_Run r = run_in(run_folder.path(), joined_lines(lines));
        EXPECT_EQ(r.status, 1) << r.out;
        EXPECT_NE(r.out.find("of the input does not fit"), std::string::npos) << r.out;
        EXPECT_EQ(r.out.find("Normal End"), std::string::npos);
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
