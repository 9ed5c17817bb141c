// Tables of the reference set (data/symtrove-tables: made with an independent
// irreps library and numpy, never from this program) spoilt as a hand edit
// may spoil them, in FULL_GROUP_IR and EXTENDED_LITTLE_GROUP blocks: a
// representation given twice, two irreps of the little group given as one (a
// direct sum), one in a basis that is not orthonormal (a similarity
// transform), and one left out. The first three are refused with a message
// that names the representation; the set with one left out runs, says so in
// the listing and on the screen, and counts the others as the reference does.
#include <gtest/gtest.h>

#include <complex>
#include <filesystem>
#include <functional>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "induced_tables.hpp"
#include "json_reader.hpp"
#include "run_folder.hpp"

namespace {

namespace fs = std::filesystem;
using induced_tables::Complex;
using induced_tables::Matrix;
using induced_tables::Operator;
using induced_tables::Table_Representation;
using Representations = std::vector<Table_Representation>;

const fs::path reference_set = fs::path(TEST_DATA_DIR) / "symtrove-tables";

const std::string full = "FULL_GROUP_IR";
const std::string extended = "EXTENDED_LITTLE_GROUP";

std::size_t at(int i) { return static_cast<std::size_t>(i); }

// The input of a reference case: the lines above its block, and the block.
struct Reference_Table {
    std::vector<std::string> lines_above;
    std::vector<Operator> operators;
    Representations representations;
};

std::vector<double> numbers_after_colon(const std::string& line) {
    std::istringstream in(line.substr(line.find(':') + 1));
    std::vector<double> numbers;
    for (double x; in >> x;) numbers.push_back(x);
    return numbers;
}

// The block read as the program reads it: element = factor exp(2 pi i
// phase), a phase line after each matrix line of a negative dimension.
Reference_Table reference_table(const std::string& name) {
    std::istringstream in(file_text(reference_set / name / "input.qvl"));
    Reference_Table table;
    std::string line;
    while (std::getline(in, line) && !line.starts_with(full) && !line.starts_with(extended))
        table.lines_above.push_back(line);
    std::istringstream counts(line.substr(line.find(' ')));
    int operators = 0, representations = 0;
    counts >> operators >> representations;
    std::vector<int> dimensions(at(representations));
    for (int& d : dimensions) counts >> d;
    table.representations.resize(at(representations));
    for (int g = 0; g < operators; ++g) {
        std::getline(in, line);
        table.operators.push_back(induced_tables::operator_of(line.substr(line.find(':') + 1)));
        for (int nu = 0; nu < representations; ++nu) {
            Table_Representation& rep = table.representations[at(nu)];
            std::getline(in, line);
            rep.label = line.substr(line.find('(') + 1, line.find(')') - line.find('(') - 1);
            const std::vector<double> factors = numbers_after_colon(line);
            std::vector<double> phases(factors.size(), 0.0);
            if (dimensions[at(nu)] < 0 && std::getline(in, line)) phases = numbers_after_colon(line);
            const int n = std::abs(dimensions[at(nu)]);
            Matrix m(n, n);
            for (int r = 0; r < n; ++r)
                for (int s = 0; s < n; ++s)
                    m(r, s) = std::polar(factors.at(at(r * n + s)), 2 * std::numbers::pi * phases.at(at(r * n + s)));
            rep.matrices.push_back(m);
        }
    }
    return table;
}

// The spoilt block below the reference's lines above it.
std::string input_of(const Reference_Table& table, const std::string& header, const Representations& representations) {
    std::vector<std::string> lines = table.lines_above;
    for (const std::string& line : induced_tables::block_lines(header, table.operators, representations))
        lines.push_back(line);
    return joined_lines(lines);
}

using Spoil = std::function<Representations(Representations)>;

Spoil twice(int nu) {
    return [nu](Representations reps) {
        reps.push_back(reps.at(at(nu)));
        return reps;
    };
}

Spoil left_out(int nu) {
    return [nu](Representations reps) {
        reps.erase(reps.begin() + nu);
        return reps;
    };
}

// D = A + iB of a real form (A -B; B A).
std::vector<Matrix> complex_form(const std::vector<Matrix>& real_form) {
    std::vector<Matrix> d;
    for (const Matrix& m : real_form) {
        const int n = m.rows() / 2;
        Matrix c(n, n);
        for (int r = 0; r < n; ++r)
            for (int s = 0; s < n; ++s) c(r, s) = m(r, s) + Complex(0, 1) * m(n + r, s);
        d.push_back(c);
    }
    return d;
}

using Form = std::function<std::vector<Matrix>(const std::vector<Matrix>&)>;

std::vector<Matrix> as_given(const std::vector<Matrix>& d) { return d; }

// Representations a and b, in the given form, as one: the rows of each arm
// together, those of k first. Both have one row on each arm, so row 2i + j
// is row i of a for j = 0, of b for j = 1.
Spoil direct_sum(int a, int b, Form form) {
    return [a, b, form](Representations reps) {
        const std::vector<Matrix> da = form(reps.at(at(a)).matrices), db = form(reps.at(at(b)).matrices);
        Table_Representation sum{reps.at(at(a)).label + "+" + reps.at(at(b)).label, {}};
        for (std::size_t g = 0; g < da.size(); ++g) {
            const int n = da[g].rows();
            Matrix m(2 * n, 2 * n);
            for (int r = 0; r < n; ++r)
                for (int s = 0; s < n; ++s) {
                    m(2 * r, 2 * s) = da[g](r, s);
                    m(2 * r + 1, 2 * s + 1) = db[g](r, s);
                }
            sum.matrices.push_back(m);
        }
        reps.erase(reps.begin() + b);
        reps.at(at(a)) = sum;
        return reps;
    };
}

// S D S^-1 with S = diag(2, 1, ..., 1).
Spoil stretched(int nu) {
    return [nu](Representations reps) {
        for (Matrix& m : reps.at(at(nu)).matrices)
            for (int i = 1; i < m.rows(); ++i) {
                m(0, i) *= 2.0;
                m(i, 0) /= 2.0;
            }
        return reps;
    };
}

struct Spoilt_Table {
    std::string reference;
    std::string header;  // of the block written
    Spoil spoil;
    std::string message;  // on the terminal
};

// Every operator of P6/m carries K to K or -K, so the FULL_GROUP_IR block of
// c13 is its EXTENDED_LITTLE_GROUP block too.
const Spoilt_Table refused_tables[] = {
    {"c01_P222_k0.3_0_0", full, twice(1),
     " => IRrep( 3) (T2) of the input is IRrep( 2) (T2) again: their characters are the same\n"},
    {"e03_P42mnm_k0.3_0_0_EXT", extended, twice(0),
     " => IRrep( 5) (T1) of the input is IRrep( 1) (T1) again: their characters are the same\n"},
    // The real form of a complex pair, given twice.
    {"c11_P-3_K_PIR", full, twice(1),
     " => IRrep( 3) (T2) of the input is IRrep( 2) (T2) again: their characters are the same\n"},
    // T3 and T4 of P6/m at K hold a pair each; one irrep of each pair, side
    // by side at k, has the norm 1 + 1, but no real form.
    {"c13_P6m_K_PIR", full, direct_sum(2, 3, complex_form),
     " => IRrep( 3) (T3+T4) of the input is reducible: the norm of its characters over the little co-group is "
     "2.000, where an irrep has 1 (2 the real form of a complex pair)\n"},
    {"c13_P6m_K_PIR", extended, direct_sum(2, 3, complex_form),
     " => IRrep( 3) (T3+T4) of the input is reducible: the norm of its characters over the little co-group is "
     "2.000, where an irrep has 1 (2 the real form of a complex pair)\n"},
    // Two real irreps side by side at k: the norm 1 + 1 of two irreps that are
    // their own partners, which the reading of the arms refuses already.
    {"c01_P222_k0.3_0_0", full, direct_sum(0, 1, as_given), " => IRrep( 1) (T1+T2) of the input "},
    {"e01_P4m_k0.3_0_0_EXT", extended, direct_sum(0, 1, as_given), " => IRrep( 1) (T1+T2) of the input "},
    // Operator 2 carries k to the other arm: (0 1; 1 0) becomes (0 2; 1/2 0),
    // and D D^+ = diag(4, 1/4).
    {"c01_P222_k0.3_0_0", full, stretched(0),
     " => IRrep( 1) (T1) of the input is not unitary: D D^+ differs from the unit matrix by 3.00000 for its "
     "operator 2 (-x,-y,z)\n"},
    // The same in a non-symmorphic group, where the law of the products,
    // which takes D^+ for the inverse, would fail as well.
    {"e03_P42mnm_k0.3_0_0_EXT", extended, stretched(0),
     " => IRrep( 1) (T1) of the input is not unitary: D D^+ differs from the unit matrix by 3.00000 for its "
     "operator 2 (-x,-y,-z)\n"},
};

// Each block, as the test's own writer writes it from the reference, runs to
// its end with no word of irreps left out; spoilt, it is refused.
TEST(Spoilt_Tables, AreRefusedNamingTheRepresentation) {
    for (const Spoilt_Table& c : refused_tables) {
        SCOPED_TRACE(c.reference + " as " + c.header);
        const Reference_Table table = reference_table(c.reference);
        const Run_Folder folder;
        const Program_Run whole = run_program(folder.path(), "case", input_of(table, c.header, table.representations));
        EXPECT_EQ(whole.status, 0) << whole.out;
        EXPECT_NE(whole.out.find("Normal End"), std::string::npos) << whole.out;
        EXPECT_EQ(whole.out.find("do not hold all the irreps"), std::string::npos) << whole.out;
        const Program_Run r = run_program(folder.path(), "case", input_of(table, c.header, c.spoil(table.representations)));
        EXPECT_EQ(r.status, 1) << r.out;
        EXPECT_NE(r.out.find(c.message), std::string::npos) << r.out;
        EXPECT_EQ(r.out.find("Normal End"), std::string::npos) << r.out;
    }
}

// The GAMMA line of the listing for the counts of the representations.
std::string gamma_line(const std::vector<int>& counts, const Representations& reps) {
    std::string items;
    for (std::size_t nu = 0; nu < counts.size(); ++nu)
        if (counts[nu] > 0) items += fmt::format(" +{:2d} m{}({:2d})", counts[nu], reps[nu].label, nu + 1);
    if (!items.empty()) items[1] = ' ';
    return " -> GAMMA(Magnetic):" + items + "\n";
}

// A set with its last representation left out: the squares of the
// dimensions of the small irreps its representations hold at k (the
// reference's content) fall short of the order of the little co-group, the
// sum of the squares of all of them. At each site the others keep the
// reference's counts, and cover their counts times the dimensions they hold
// at k, of the site's three dimensions per point.
TEST(Spoilt_Tables, ALeftOutRepresentationIsToldAndTheOthersAreCounted) {
    const std::pair<std::string, std::string> cases[] = {
        {"c01_P222_k0.3_0_0", full},
        {"e01_P4m_k0.3_0_0_EXT", extended},
        // The real form of a complex pair holds two irreps at k.
        {"c13_P6m_K_PIR", full},
    };
    for (const auto& [name, header] : cases) {
        SCOPED_TRACE(name);
        const json_reader::Value expected = json_reader::parse(file_text(reference_set / name / "expected.json"));
        const Reference_Table table = reference_table(name);
        const int kept = static_cast<int>(table.representations.size()) - 1;
        const Representations reps = left_out(kept)(table.representations);
        const Run_Folder folder;
        const Program_Run r = run_program(folder.path(), "case", input_of(table, header, reps));
        ASSERT_EQ(r.status, 0) << r.out;
        EXPECT_NE(r.out.find("Normal End"), std::string::npos) << r.out;

        const json_reader::Value& dims = expected["small_irrep_dims"];
        const auto content = [&dims](const json_reader::Value& rep, int power) {
            int sum = 0;
            for (std::size_t mu = 0; mu < dims.items.size(); ++mu) {
                const int d = dims.items[mu].integer();
                sum += rep["arm_k_content_small_irreps"].items[mu].integer() * (power == 2 ? d * d : d);
            }
            return sum;
        };
        int order = 0, held = 0;
        for (const json_reader::Value& d : dims.items) order += d.integer() * d.integer();
        const json_reader::Value& first_site = expected["sites"].items.at(0);
        for (int nu = 0; nu < kept; ++nu) held += content(first_site["representations"].items[at(nu)], 2);
        const std::string note = fmt::format(
            " => The representations of the input do not hold all the irreps of the little group: the squares of "
            "the dimensions of their parts at k add up to {}, the little co-group has {} operators\n",
            held, order);
        const std::string stv = file_text(folder / "case.stv");
        EXPECT_NE(stv.find("\n" + note), std::string::npos) << stv;
        EXPECT_NE(r.out.find(note), std::string::npos) << r.out;

        for (const json_reader::Value& site : expected["sites"].items) {
            std::vector<int> counts;
            int covered = 0;
            for (int nu = 0; nu < kept; ++nu) {
                const json_reader::Value& rep = site["representations"].items[at(nu)];
                counts.push_back(rep["gamma_count"].integer());
                covered += counts.back() * content(rep, 1);
            }
            const std::string site_lines =
                gamma_line(counts, reps) +
                fmt::format(" => The parts at k of the representations of the input cover {} of the {} dimensions "
                            "of the site\n",
                            covered, 3 * site["points"].items.size());
            EXPECT_NE(stv.find(site_lines), std::string::npos) << site_lines << stv;
        }
    }
}

}  // namespace
