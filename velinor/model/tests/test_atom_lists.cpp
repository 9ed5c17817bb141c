// Atom lists edited by hand, read with their summaries and listings: each
// atom shown holds what its own lines and its own listing row give, or "not
// read", and an edit that changes what a line or a phase holds is told.
#include <algorithm>
#include <cctype>
#include <exception>
#include <filesystem>
#include <iterator>
#include <map>
#include <optional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "asterisk_numbers.hpp"
#include "damaged_copies.hpp"
#include "refinement_setups.hpp"
#include "velinor/mainwindow/tests/temporary_folder.hpp"
#include "velinor/model/read_driver.hpp"
#include "velinor/model/refinement.hpp"
#include "velinor/model/tests/real_data.hpp"

using namespace velinor;

namespace velinor {

// An atom as a failure shows it: its name, kind and every value(uncertainty).
void PrintTo(const TAtom& atom, std::ostream* os) {
    *os << atom.Name << " (" << atom.aType << ", N_t " << atom.N_t << ", Mult " << atom.Mult << "):";
    for (const TErrorDouble& param : atom.Params) *os << " " << param.Value << "(" << param.Error << ")";
}

}  // namespace velinor

namespace {

using velinor::testing::LinesWithEnds;
using velinor::testing::LineText;
using velinor::testing::WithLineAt;
using velinor::testing::WithoutCodes;

const std::filesystem::path Data = TEST_DATA_DIR;
const std::filesystem::path Real = REAL_DATA_DIR;

struct TRead {
    std::unique_ptr<TRefinement> Refinement = std::make_unique<TRefinement>();
    TUserMessages Messages;
    std::string Error;
};

// A refinement folder copied once; each read rewrites its control file and
// reads it with the summary and listing beside it, as the main window does.
class TFolderCopy {
public:
    explicit TFolderCopy(const std::filesystem::path& controlFile)
        : base_(controlFile.stem().string()),
          text_(velinor::testing::ReadText(controlFile)),
          lines_(LinesWithEnds(text_)),
          listing_(std::filesystem::exists(controlFile.parent_path() / (base_ + ".out"))),
          summary_(std::filesystem::exists(controlFile.parent_path() / (base_ + ".sum"))) {
        velinor::testing::CopyFolderFiles(controlFile.parent_path(), folder_.Path());
        whole_ = Read(text_);
        EXPECT_EQ(whole_.Error, "") << base_;
        EXPECT_EQ(whole_.Messages.Warnings, std::vector<std::string>{}) << base_;
    }

    TRead Read(const std::string& text) const {
        velinor::testing::WriteText(folder_.Path() / (base_ + ".pcr"), text);
        TRead read;
        try {
            ReadTVK(*read.Refinement, {folder_.Path(), base_}, read.Messages, {});
        } catch (const std::exception& e) {
            read.Error = e.what();
        }
        return read;
    }

    const std::string& Base() const { return base_; }
    const std::vector<std::string>& Lines() const { return lines_; }
    const TRefinement& Whole() const { return *whole_.Refinement; }
    bool HasListing() const { return listing_; }
    bool HasSummary() const { return summary_; }

    // The warning that the read of an edited copy gives for problem, a clause of its own.
    std::string Warning(const std::string& problem) const {
        return fmt::format("In the control file \"{}.pcr\", {}: what the read missed is shown as \"not read\".", base_,
                           problem);
    }

private:
    std::string base_, text_;
    std::vector<std::string> lines_;
    bool listing_, summary_;
    velinor::testing::TTemporaryFolder folder_;
    TRead whole_;
};

// The shared real control files, and the fixture that holds what none of them
// has: charged types, numbers written together, a phase with magnetic atoms
// whose listing prints their moments, and a purely magnetic phase.
std::vector<std::filesystem::path> ControlFilesWithAtoms() {
    std::vector<std::filesystem::path> files = velinor::testing::RealControlFiles();
    files.push_back(Data / "atom-lists" / "magnetic.pcr");
    return files;
}

// An atom's block as the file's text shows it: its first line and how many.
struct TAtomBlock {
    std::size_t First, Lines;
};

bool BeginsWithLabel(const std::string& line) {
    const std::size_t first = line.find_first_not_of(' ');
    return first != std::string::npos && std::isalpha(static_cast<unsigned char>(line[first]));
}

// The atom blocks of each phase: below its "!Atom … Typ" header and the
// comment lines after it, up to the next comment line, each block from a line
// that begins with a label to the next such line.
std::vector<std::vector<TAtomBlock>> AtomBlocks(const std::vector<std::string>& lines) {
    std::vector<std::vector<TAtomBlock>> phases;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (!lines[i].starts_with("!Atom") || lines[i].find("Typ") == std::string::npos) continue;
        std::vector<TAtomBlock>& blocks = phases.emplace_back();
        std::size_t j = i + 1;
        while (j < lines.size() && lines[j].starts_with('!')) ++j;
        for (; j < lines.size() && !lines[j].starts_with('!'); ++j)
            if (BeginsWithLabel(lines[j]))
                blocks.push_back({j, 1});
            else if (!blocks.empty())
                ++blocks.back().Lines;
        i = j - 1;
    }
    return phases;
}

std::string Label(const std::string& line) {
    std::istringstream words(line);
    std::string label;
    words >> label;
    return label;
}

// The text of lines [first, first + count).
std::string LinesText(const std::vector<std::string>& lines, std::size_t first, std::size_t count) {
    std::string text;
    for (std::size_t i = first; i < first + count; ++i) text += lines[i];
    return text;
}

// The control file with the lines of each block in the order given (blocks
// by their index in the phase, repeated or left out as the edit makes them).
std::string WithBlocks(const std::vector<std::string>& lines, const std::vector<TAtomBlock>& blocks,
                       const std::vector<std::size_t>& order) {
    const std::size_t first = blocks.front().First;
    const std::size_t end = blocks.back().First + blocks.back().Lines;
    std::string text = LinesText(lines, 0, first);
    for (std::size_t b : order) text += LinesText(lines, blocks[b].First, blocks[b].Lines);
    return text + LinesText(lines, end, lines.size() - end);
}

// The line (from 1) at which the block at `position` of `order` begins in the
// text that WithBlocks makes.
std::size_t BlockLine(const std::vector<TAtomBlock>& blocks, const std::vector<std::size_t>& order,
                      std::size_t position) {
    std::size_t line = blocks.front().First + 1;
    for (std::size_t i = 0; i < position; ++i) line += blocks[order[i]].Lines;
    return line;
}

std::vector<std::string> SortedWords(const std::string& text) {
    std::istringstream in(text);
    std::vector<std::string> words{std::istream_iterator<std::string>(in), {}};
    std::sort(words.begin(), words.end());
    return words;
}

// An atom read as its block's copy after the block itself: its own values,
// and of what the summary and listing give by rows, nothing, since they
// print one row for the label, the first atom's.
TAtom CopyOf(TAtom atom, const TFolderCopy& folder) {
    // Neither file of a run that refines something gives the copy's place an uncertainty.
    if ((folder.HasListing() || folder.HasSummary()) && !folder.Whole().RefinesNothing())
        for (TAtomParam param : {apX, apY, apZ, apBiso, apOcc}) atom.Params[param].Error = MissingReal;
    if (folder.HasListing() && atom.Magnetic)
        for (TAtomParam param : {apR1, apR2, apR3, apI1, apI2, apI3, apMagPh}) atom.Params[param].Error = MissingReal;
    if (folder.HasSummary()) {
        atom.Mult = MissingInt;
        if (!atom.Isotropic)
            for (int b = apB11; b <= apB23; ++b) atom.Params[b].Error = MissingReal;
    }
    return atom;
}

// An atom not read: at most the label of its line, and no value, uncertainty
// or multiplicity, not even those of the summary's and the listing's rows
// of that label.
void ExpectAtomNotRead(const TAtom& atom, const std::string& name, const std::string& where) {
    EXPECT_EQ(atom.Name, name) << where;
    EXPECT_TRUE(AtomNotRead(atom)) << where;
    EXPECT_EQ(atom.Mult, MissingInt) << where;
    for (const TErrorDouble& param : atom.Params) {
        EXPECT_EQ(param.Value, MissingReal) << where;
        EXPECT_EQ(param.Error, MissingReal) << where;
    }
}

// The words of a line before its comment, as spans of its text.
std::vector<velinor::testing::TWordSpan> ValueWordSpans(const std::string& line) {
    const std::string text = LineText(line);
    const std::size_t comment = std::min({text.find('!'), text.find('#'), text.find("<-")});
    std::vector<velinor::testing::TWordSpan> words = velinor::testing::WordSpans(line);
    words.erase(std::remove_if(words.begin(), words.end(),
                               [comment](const velinor::testing::TWordSpan& w) { return w.Begin >= comment; }),
                words.end());
    return words;
}

// The read of a copy whose atom k of phase p has an edited block, with its
// atom line atomLine: the warning names the atom by the label of that line,
// where the line gives one, and so does its row; the atom is not read, every
// other atom is the whole file's or not read, and the phase's composition is
// not read.
void ExpectDamagedBlockTold(const TRead& read, const TPhase& wholePhase, int p, std::size_t k,
                            const std::string& atomLine, const std::string& where) {
    const std::string atom = fmt::format("atom {}", k + 1);
    const std::string named = BeginsWithLabel(atomLine) ? fmt::format("{} ({})", atom, Label(atomLine)) : atom;
    ASSERT_EQ(read.Messages.Warnings.size(), 1U) << where;
    EXPECT_NE(read.Messages.Warnings[0].find("has a damaged block for " + named + " "), std::string::npos)
        << where << "\n" << read.Messages.Warnings[0];
    const TPhase& phase = read.Refinement->GetPhase(p);
    ASSERT_EQ(phase.AtomCount(), wholePhase.AtomCount()) << where;
    ExpectAtomNotRead(phase.GetAtom(static_cast<int>(k)), BeginsWithLabel(atomLine) ? Label(atomLine) : "-", where);
    for (int a = 0; a < phase.AtomCount(); ++a)
        if (!AtomNotRead(phase.GetAtom(a))) {
            EXPECT_EQ(phase.GetAtom(a), wholePhase.GetAtom(a)) << where << ": atom " << a + 1;
        }
    EXPECT_EQ(phase.Composition, "not read") << where;
}

}  // namespace

// Every line of every atom block with a number inserted before each of its
// words and after its last, and with each of its numbers removed. An atom,
// moment or beta line that then holds a word more or fewer is told, and its
// atom is not read; every other atom is the whole file's, with all its values
// and uncertainties, or not read, and the phase's composition is not read. A
// codes line holds a code for each value of the line it codes, or more: with
// a number more, or one fewer where it holds more, the read is the whole
// file's but for what its codes decide (WithoutCodes); with one fewer than
// that it is told. One of a purely magnetic phase holds any count. The
// atom line of a purely magnetic phase and its third line hold at least the
// words read: a number more after them changes nothing. The whole files'
// atoms are those of ControlFile.RealFolders and AtomList.TheFixtureReadsAsWritten.
TEST(AtomList, ANumberInsertedIntoOrRemovedFromAnAtomBlockLineIsTold) {
    SKIP_WITHOUT_REAL_DATA();
    int reads = 0;
    for (const std::filesystem::path& file : ControlFilesWithAtoms()) {
        const TFolderCopy folder(file);
        const TRefinement& whole = folder.Whole();
        const std::vector<std::string>& lines = folder.Lines();
        const std::vector<std::vector<TAtomBlock>> phases = AtomBlocks(lines);
        ASSERT_EQ(static_cast<int>(phases.size()), whole.PhasesCount()) << file;
        for (int p = 0; p < whole.PhasesCount(); ++p) {
            const TPhase& wholePhase = whole.GetPhase(p);
            const std::vector<TAtomBlock>& blocks = phases[static_cast<std::size_t>(p)];
            ASSERT_EQ(static_cast<int>(blocks.size()), wholePhase.AtomCount()) << file;
            for (std::size_t k = 0; k < blocks.size(); ++k)
                for (std::size_t offset = 0; offset < blocks[k].Lines; ++offset) {
                    const std::size_t i = blocks[k].First + offset;
                    const std::string& line = lines[i];
                    const bool codes = offset % 2 == 1;
                    const bool atLeast = wholePhase.PureMagnetic;
                    // unchanged: the read is the whole file's; otherwise it is told.
                    const auto check = [&](const std::string& edited, bool unchanged, const std::string& what) {
                        ++reads;
                        const std::string where =
                            fmt::format("{} line {} {}: {}", file.filename().string(), i + 1, what, LineText(edited));
                        const TRead read = folder.Read(WithLineAt(lines, i, edited));
                        ASSERT_EQ(read.Error, "") << where;
                        if (unchanged) {
                            EXPECT_EQ(read.Messages.Warnings, std::vector<std::string>{}) << where;
                            EXPECT_EQ(WithoutCodes(read.Refinement->GetPhase(p).Atoms, codes),
                                      WithoutCodes(wholePhase.Atoms, codes))
                                << where;
                            // The uncertainty of a composition follows its occupancies'.
                            if (!codes) {
                                EXPECT_EQ(read.Refinement->GetPhase(p).Composition, wholePhase.Composition) << where;
                            }
                            return;
                        }
                        ExpectDamagedBlockTold(read, wholePhase, p, k, offset == 0 ? edited : lines[blocks[k].First],
                                               where);
                    };
                    const std::vector<velinor::testing::TWordSpan> words = ValueWordSpans(line);
                    // The codes of the place, of the moments above (seven), or of the betas (six).
                    const bool moments = offset == 3 && wholePhase.GetAtom(static_cast<int>(k)).Magnetic;
                    const std::size_t codesNeeded = atLeast ? 1 : offset == 1 ? 5 : moments ? 7 : 6;
                    const bool codeSpare = codes && words.size() > codesNeeded;
                    // A number inserted among those that a purely magnetic phase reads at fixed places moves them.
                    if (!atLeast || codes)
                        for (const velinor::testing::TWordSpan& word : words)
                            check(line.substr(0, word.Begin) + "0.33 " + line.substr(word.Begin), codes,
                                  "with 0.33 inserted");
                    const std::size_t end = words.back().End;
                    check(line.substr(0, end) + " 0.33" + line.substr(end), codes || atLeast, "with 0.33 appended");
                    for (const velinor::testing::TWordSpan& span : words) {
                        const std::string word = line.substr(span.Begin, span.End - span.Begin);
                        if (BeginsWithLabel(word)) continue;  // the label and the type
                        check(line.substr(0, span.Begin) + line.substr(span.End), codeSpare,
                              "with " + word + " removed");
                    }
                }
        }
    }
    EXPECT_GE(reads, 2000);
}

// Every atom block of every phase doubled (pasted twice), deleted, and
// swapped with each other block of its phase. A swap reads without a warning,
// each atom with its own values and its own rows' uncertainties. A doubled
// block is told with the line of the first block beyond the count and the
// label that stands twice, the atoms up to the count are those of the
// edited file with their own rows (the copy has none), and the composition
// is not read; a deleted one leaves the last atom not read, is told, and so
// is the composition. The other phases read as in the whole file.
TEST(AtomList, EveryAtomBlockDoubledDeletedOrSwappedReadsAsWritten) {
    SKIP_WITHOUT_REAL_DATA();
    int reads = 0;
    for (const std::filesystem::path& file : ControlFilesWithAtoms()) {
        const TFolderCopy folder(file);
        const TRefinement& whole = folder.Whole();
        const std::vector<std::vector<TAtomBlock>> phases = AtomBlocks(folder.Lines());
        ASSERT_EQ(static_cast<int>(phases.size()), whole.PhasesCount()) << file;
        for (int p = 0; p < whole.PhasesCount(); ++p) {
            const std::vector<TAtom>& atoms = whole.GetPhase(p).Atoms;
            const std::vector<TAtomBlock>& blocks = phases[static_cast<std::size_t>(p)];
            const std::size_t n = blocks.size();
            ASSERT_EQ(atoms.size(), n) << file;
            // The read of the blocks in `order`: the warning, the atoms, and whether the composition is read.
            const auto check = [&](const std::vector<std::size_t>& order, const std::string& warning,
                                   const std::vector<TAtom>& expected, const std::string& what) {
                ++reads;
                const std::string where = fmt::format("{} phase {} {}", file.filename().string(), p + 1, what);
                const TRead read = folder.Read(WithBlocks(folder.Lines(), blocks, order));
                ASSERT_EQ(read.Error, "") << where;
                EXPECT_EQ(read.Messages.Warnings,
                          warning.empty() ? std::vector<std::string>{} : std::vector<std::string>{folder.Warning(warning)})
                    << where;
                const TPhase& phase = read.Refinement->GetPhase(p);
                ASSERT_EQ(phase.AtomCount(), static_cast<int>(n)) << where;
                for (std::size_t a = 0; a < n; ++a) {
                    if (a < expected.size())
                        EXPECT_EQ(phase.Atoms[a], expected[a]) << where << ": atom " << a + 1;
                    else
                        ExpectAtomNotRead(phase.Atoms[a], "-", where);
                }
                const std::string& composition = whole.GetPhase(p).Composition;
                if (warning.empty())
                    EXPECT_EQ(SortedWords(phase.Composition), SortedWords(composition)) << where;
                else
                    EXPECT_EQ(phase.Composition, "not read") << where;
                for (int other = 0; other < whole.PhasesCount(); ++other) {
                    if (other == p) continue;
                    EXPECT_EQ(read.Refinement->GetPhase(other).Atoms, whole.GetPhase(other).Atoms) << where;
                    EXPECT_EQ(read.Refinement->GetPhase(other).Composition, whole.GetPhase(other).Composition) << where;
                }
            };
            std::vector<std::size_t> inOrder(n);
            for (std::size_t b = 0; b < n; ++b) inOrder[b] = b;
            for (std::size_t k = 0; k < n; ++k) {
                const std::string label = Label(folder.Lines()[blocks[k].First]);
                std::vector<std::size_t> doubled = inOrder, deleted = inOrder;
                doubled.insert(doubled.begin() + static_cast<std::ptrdiff_t>(k), k);
                deleted.erase(deleted.begin() + static_cast<std::ptrdiff_t>(k));
                std::vector<TAtom> withCopy = atoms, without = atoms;
                withCopy.insert(withCopy.begin() + static_cast<std::ptrdiff_t>(k) + 1, CopyOf(atoms[k], folder));
                withCopy.pop_back();
                without.erase(without.begin() + static_cast<std::ptrdiff_t>(k));
                // The first block beyond the count is the last one; the label stands on the block and its copy.
                check(doubled,
                      fmt::format("phase {} holds more atom blocks than its count (Nat = {}) from line {} on; atom {} "
                                  "stands twice, at lines {} and {}",
                                  p + 1, n, BlockLine(blocks, doubled, n), label, BlockLine(blocks, doubled, k),
                                  BlockLine(blocks, doubled, k + 1)),
                      withCopy, label + "'s block doubled");
                check(deleted, fmt::format("phase {} holds {} atom blocks, fewer than its count (Nat = {})", p + 1, n - 1, n),
                      without, label + "'s block deleted");
                for (std::size_t j = k + 1; j < n; ++j) {
                    std::vector<std::size_t> swapped = inOrder;
                    std::swap(swapped[k], swapped[j]);
                    std::vector<TAtom> exchanged = atoms;
                    std::swap(exchanged[k], exchanged[j]);
                    check(swapped, "", exchanged, label + "'s block swapped with " + atoms[j].Name + "'s");
                }
            }
        }
    }
    EXPECT_GE(reads, 200);
}

namespace {

struct TExpectedAtom {
    const char* Name;
    std::vector<std::pair<TAtomParam, TErrorDouble>> Params;
};

void ExpectAtoms(const TPhase& phase, const std::vector<TExpectedAtom>& atoms) {
    ASSERT_EQ(phase.AtomCount(), static_cast<int>(atoms.size()));
    for (int a = 0; a < phase.AtomCount(); ++a) {
        const TExpectedAtom& expected = atoms[static_cast<std::size_t>(a)];
        const TAtom& atom = phase.GetAtom(a);
        SCOPED_TRACE(fmt::format("atom {} {}", a + 1, expected.Name));
        EXPECT_EQ(atom.Name, expected.Name);
        for (const auto& [param, value] : expected.Params) {
            EXPECT_DOUBLE_EQ(atom.Params[param].Value, value.Value) << "parameter " << param;
            EXPECT_DOUBLE_EQ(atom.Params[param].Error, value.Error) << "parameter " << param;
        }
    }
}

}  // namespace

// The fixture's atoms, typed from atom-lists/magnetic.pcr and the rows of
// magnetic.out and magnetic.sum: O-2 is one type word, "0.50000-0.02300" two numbers, in the
// atom line and in the beta line; the listing's rows go to the atoms of their
// label in their own phase's tables. Compositions by hand, general
// multiplicity 8 and Z 1: Ba 8 × 0.125, Mn 8 × 2 × 0.0625, O 8 × (0.125 +
// 0.25); the magnetic phase's Mn 8 × (0.0625 + 0.0625 + 0.125). The betas'
// uncertainties are the summary's, printed times 1E4.
TEST(AtomList, TheFixtureReadsAsWritten) {
    const TFolderCopy folder(Data / "atom-lists" / "magnetic.pcr");
    const TRefinement& r = folder.Whole();
    ASSERT_EQ(r.PhasesCount(), 2);
    const TPhase& nuclear = r.GetPhase(0);
    ExpectAtoms(nuclear, {{"Ba1", {{apZ, {0, 0}}, {apBiso, {0.35, 0.021}}, {apOcc, {0.125, 0}}}},
                          {"Mn1", {{apZ, {0.518, 0.0009}}, {apR1, {2.1, 0.044}}, {apR2, {0, 0}}, {apMagPh, {0, 0.003}}}},
                          {"Mn2", {{apZ, {0.482, 0.0013}}, {apR1, {0, 0}}, {apR2, {-1.8, 0.051}}, {apMagPh, {0, 0.004}}}},
                          {"O1", {{apY, {0.5, 0}}, {apZ, {-0.023, 0.0011}}, {apBiso, {0.55, 0.04}}, {apOcc, {0.125, 0}},
                                  {apB22, {0.0041, 0.0003}}, {apB33, {-0.0012, 0.00045}}, {apB12, {0, 0}}}},
                          {"O2", {{apY, {0, 0}}, {apZ, {0.486, 0.0007}}, {apOcc, {0.25, 0}}}}});
    EXPECT_EQ(nuclear.GetAtom(3).N_t, 2);
    EXPECT_EQ(nuclear.GetAtom(4).Mult, 2);
    EXPECT_EQ(nuclear.GetAtom(1).mType, "MMN3");
    EXPECT_EQ(nuclear.GetAtom(2).MVec, 1);
    EXPECT_EQ(nuclear.Composition, "Ba1 Mn1 O3 ");
    const TPhase& magnetic = r.GetPhase(1);
    EXPECT_TRUE(magnetic.PureMagnetic);
    ExpectAtoms(magnetic, {{"Mn1", {{apZ, {0.518, 0.002}}, {apOcc, {0.0625, 0}}, {apR1, {4.1, 0.061}}, {apR2, {90, 0}},
                                    {apR3, {0, 0}}, {apMagPh, {12, 0.5}}}},
                           {"Mn2", {{apZ, {0.482, 0.003}}, {apR1, {3.9, 0.072}}, {apR3, {180, 0}}, {apMagPh, {-14, 0.6}}}},
                           {"Mn3", {{apZ, {0, 0.0005}}, {apOcc, {0.125, 0}}, {apR1, {1.2, 0.083}}, {apR2, {45, 0.4}},
                                    {apR3, {90, 1.3}}, {apMagPh, {0, 0.7}}}}});
    EXPECT_EQ(magnetic.GetAtom(0).mType, "MMN4");
    EXPECT_EQ(magnetic.GetAtom(2).Mult, 2);
    EXPECT_EQ(magnetic.Composition, "Mn2 ");
}

// The hand edits of CVOSc.pcr and of the uru2si2 control file that a user
// makes in the editor. Values and uncertainties typed from CVOSc.pcr (lines
// 35-48) and the last cycle's table of CVOSc.out, and from the uru2si2 file's
// lines 58-65; the swapped file's composition by hand, general multiplicity
// 8: V 8 × (0.5 + 0.5), Ca 8 × 0.5, O 8 × 4 × 0.5.
TEST(AtomList, HandEditsOfRealFilesReadAsWritten) {
    SKIP_WITHOUT_REAL_DATA();
    const TFolderCopy cvo(Real / "cvo-xray-prf-minus3" / "CVOSc.pcr");
    const std::vector<std::string>& lines = cvo.Lines();
    ASSERT_EQ(Label(lines[36]), "V2");
    ASSERT_EQ(Label(lines[38]), "Ca1");
    const std::string v2 = lines[36] + lines[37], ca1 = lines[38] + lines[39];
    const auto edited = [&](std::size_t from, std::size_t count, const std::string& with) {
        return LinesText(lines, 0, from) + with + LinesText(lines, from + count, lines.size() - from - count);
    };
    const TExpectedAtom v1{"V1", {{apX, {0.11162, 0.00012}}}};
    const TExpectedAtom v2Own{"V2", {{apX, {-0.10419, 0.00012}}, {apY, {-0.41985, 0.00017}}}};
    const TExpectedAtom v2Copy{"V2", {{apX, {-0.10419, MissingReal}}, {apY, {-0.41985, MissingReal}}}};
    const TExpectedAtom ca1Own{"Ca1", {{apX, {0.34533, 0.00016}}, {apY, {0.24505, 0.00024}}, {apOcc, {0.5, 0}}}};
    const auto notRead = [](const char* name) {
        return TExpectedAtom{name, {{apX, {MissingReal, MissingReal}}, {apOcc, {MissingReal, MissingReal}}}};
    };
    const TExpectedAtom o1{"O1", {{apX, {-0.16158, 0.00047}}}}, o2{"O2", {{apX, {-0.02430, 0.00047}}}},
        o3{"O3", {{apX, {0.21587, 0.00045}}}}, o4{"O4", {{apX, {-0.42558, 0.00044}}}};
    const std::string missed = ": what the read missed is shown as \"not read\".";
    const struct {
        const char* Edit;
        std::string Text;
        std::vector<std::string> Warnings;
        std::vector<TExpectedAtom> Atoms;
        const char* Composition;
    } cases[] = {
        {"line 39 without its X",
         edited(38, 1, "Ca1    Ca      0.24505  0.25000  0.00000   0.50000   0   0   0    0  \n"),
         {"The control file \"CVOSc.pcr\" has a damaged block for atom 3 (Ca1) at line 39 of phase 1 (not read: atom "
          "3 (Ca1))" + missed},
         {v1, v2Own, notRead("Ca1"), o1, o2, o3, o4}, "not read"},
        {"V2's block pasted twice", edited(36, 2, v2 + v2),
         {"In the control file \"CVOSc.pcr\", phase 1 holds more atom blocks than its count (Nat = 7) from line 49 "
          "on; atom V2 stands twice, at lines 37 and 39" + missed},
         {v1, v2Own, v2Copy, ca1Own, o1, o2, o3}, "not read"},
        {"V2's and Ca1's blocks swapped", edited(36, 4, ca1 + v2), {}, {v1, ca1Own, v2Own, o1, o2, o3, o4}, "V8 Ca4 O16 "},
        {"V2's block deleted", edited(36, 2, ""),
         {"In the control file \"CVOSc.pcr\", phase 1 holds 6 atom blocks, fewer than its count (Nat = 7)" + missed},
         {v1, ca1Own, o1, o2, o3, o4, notRead("-")}, "not read"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Edit);
        const TRead read = cvo.Read(c.Text);
        ASSERT_EQ(read.Error, "");
        EXPECT_EQ(read.Messages.Warnings, c.Warnings);
        ExpectAtoms(read.Refinement->GetPhase(0), c.Atoms);
        EXPECT_EQ(read.Refinement->GetPhase(0).Composition, c.Composition);
    }
    // A number more before the first moment: the moment line holds 8 words, not R1 = 0.33.
    const TFolderCopy uru(Real / "uru2si2-magnetic" / "1.0.2_URu0.96Rh0.04Si2.pcr");
    ASSERT_EQ(Label(uru.Lines()[57]), "U1_1");
    const TRead read = uru.Read(WithLineAt(uru.Lines(), 59, "     0.33 " + uru.Lines()[59].substr(5)));
    ASSERT_EQ(read.Messages.Warnings.size(), 1U);
    EXPECT_NE(read.Messages.Warnings[0].find("has a damaged block for atom 1 (U1_1) at line 58 of phase 1"),
              std::string::npos)
        << read.Messages.Warnings[0];
    const TPhase& phase = read.Refinement->GetPhase(0);
    ExpectAtoms(phase, {notRead("U1_1"),
                        {"U1_2", {{apR3, {0.6, 0}}, {apOcc, {0.25, 0}}}},
                        {"Rh1_1", {{apOcc, {0.01, 0}}}},
                        {"Rh1_2", {{apOcc, {0.02, 0}}}},
                        {"Ru1_1", {{apOcc, {0.24, 0}}}},
                        {"Ru1_2", {{apOcc, {0.48, 0}}}},
                        {"Si1_1", {{apOcc, {0.25, 0}}}},
                        {"Si1_2", {{apOcc, {0.5, 0}}}}});
    EXPECT_EQ(phase.Composition, "not read");
}

namespace {

// The text with `text` in the place of the text of line `at` (from 0), its line end kept.
std::string WithLineText(const std::vector<std::string>& lines, std::size_t at, const std::string& text) {
    return WithLineAt(lines, at, text + lines[at].substr(LineText(lines[at]).size()));
}

// The header comment edited as a user may edit it; nullopt where the header
// lacks what the edit changes.
struct THeaderEdit {
    const char* What;
    std::optional<std::string> (*Edit)(const std::string& header);
};

std::optional<std::string> ReplacedWord(const std::string& header, const std::string& from, const std::string& to) {
    const std::size_t at = header.find(from);
    if (at == std::string::npos) return std::nullopt;
    return header.substr(0, at) + to + header.substr(at + from.size());
}

// The header's trailing codes word ("/Codes", "/Line below:Codes"), from its blank on.
std::size_t CodesWord(const std::string& header) { return header.find(" /"); }

const THeaderEdit HeaderEdits[] = {
    {"a word inserted before its codes word",
     [](const std::string& h) -> std::optional<std::string> {
         const std::size_t codes = CodesWord(h);
         return codes == std::string::npos ? h + " Xtra" : h.substr(0, codes) + " Xtra" + h.substr(codes);
     }},
    {"In Fin written InFin", [](const std::string& h) { return ReplacedWord(h, " In Fin ", " InFin "); }},
    {"its codes word moved after Typ",
     [](const std::string& h) -> std::optional<std::string> {
         const std::size_t codes = CodesWord(h);
         if (codes == std::string::npos) return std::nullopt;
         return ReplacedWord(h.substr(0, codes), " Typ ", " Typ" + h.substr(codes) + " ");
     }},
    {"Biso written B", [](const std::string& h) { return ReplacedWord(h, " Biso ", " B "); }},
    {"Occ written Occup", [](const std::string& h) { return ReplacedWord(h, " Occ ", " Occup "); }},
    {"Vek deleted", [](const std::string& h) { return ReplacedWord(h, " Vek ", " "); }},
    {"N_t written Nt", [](const std::string& h) { return ReplacedWord(h, " N_t", " Nt"); }},
    {"X and Z swapped",
     [](const std::string& h) -> std::optional<std::string> {
         const auto x = ReplacedWord(h, " X ", " @ ");
         if (!x) return std::nullopt;
         const auto z = ReplacedWord(*x, " Z ", " X ");
         return z ? ReplacedWord(*z, " @ ", " Z ") : std::nullopt;
     }},
    {"every column name but Atom and Typ deleted",
     [](const std::string& h) -> std::optional<std::string> { return h.substr(0, h.find("Typ") + 3); }},
};

}  // namespace

// The atom header comment of every phase of dsmo (Jbt 0), of the uru2si2
// control file (Jbt 10) and of the fixture (Jbt 10 and a purely magnetic
// phase) edited in each way of HeaderEdits, and the comment lines between it
// and the first atom emptied: Tarvik reads no comment, and the read is the
// whole file's, with no warning. The whole files' atoms are those of
// ControlFile.RealFolders and AtomList.TheFixtureReadsAsWritten.
TEST(AtomList, AnEditedAtomHeaderCommentChangesNothing) {
    SKIP_WITHOUT_REAL_DATA();
    int reads = 0;
    for (const std::filesystem::path& file : {Real / "dsmo-xray" / "dsmo.pcr",
                                              Real / "uru2si2-magnetic" / "1.0.2_URu0.96Rh0.04Si2.pcr",
                                              Data / "atom-lists" / "magnetic.pcr"}) {
        const TFolderCopy folder(file);
        const std::vector<std::string>& lines = folder.Lines();
        const auto expectWhole = [&](const std::string& text, const std::string& where) {
            ++reads;
            const TRead read = folder.Read(text);
            ASSERT_EQ(read.Error, "") << where;
            EXPECT_EQ(read.Messages.Warnings, std::vector<std::string>{}) << where;
            for (int p = 0; p < folder.Whole().PhasesCount(); ++p) {
                EXPECT_EQ(read.Refinement->GetPhase(p).Atoms, folder.Whole().GetPhase(p).Atoms) << where;
                EXPECT_EQ(read.Refinement->GetPhase(p).Composition, folder.Whole().GetPhase(p).Composition) << where;
            }
        };
        for (std::size_t h = 0; h < lines.size(); ++h) {
            const std::string header = LineText(lines[h]);
            if (!header.starts_with("!Atom") || header.find("Typ") == std::string::npos) continue;
            for (const THeaderEdit& edit : HeaderEdits)
                if (const std::optional<std::string> edited = edit.Edit(header))
                    expectWhole(WithLineText(lines, h, *edited),
                                fmt::format("{} line {} with {}: {}", file.filename().string(), h + 1, edit.What, *edited));
            std::vector<std::string> emptied = lines;
            for (std::size_t i = h + 1; i < lines.size() && lines[i].starts_with('!'); ++i)
                emptied[i] = "!" + lines[i].substr(LineText(lines[i]).size());
            expectWhole(LinesText(emptied, 0, emptied.size()),
                        fmt::format("{} with the comments below line {} emptied", file.filename().string(), h + 1));
        }
    }
    EXPECT_GE(reads, 30);
}

// Numbers of atom, moment and beta lines written in every exponent form
// Tarvik reads ("5.0E-01", "5.0e-01", Fortran's "0.5D+00" and "0.5d0", a
// negative one glued after a number), and labels and types that hold a
// minus: each edited line reads as its text says, with no warning; the other
// atoms and the atom's other values are the whole file's. Expected values
// from the edited lines; a label that is no longer the summary's and the
// listing's takes none of their rows, so only values are compared.
TEST(AtomList, NumbersInEveryExponentFormAndLabelsWithAMinusReadAsWritten) {
    SKIP_WITHOUT_REAL_DATA();
    const std::filesystem::path dsmo = Real / "dsmo-xray" / "dsmo.pcr";
    const std::filesystem::path uru = Real / "uru2si2-magnetic" / "1.0.2_URu0.96Rh0.04Si2.pcr";
    const std::filesystem::path fixture = Data / "atom-lists" / "magnetic.pcr";
    const struct {
        std::filesystem::path File;
        std::size_t Line;  // from 1, as the editor shows it
        const char* Text;
        int Phase, Atom;
        const char* Name;
        std::vector<std::pair<TAtomParam, double>> Values;
    } cases[] = {
        {dsmo, 39, "Mn1    Mn      0.00000  5.0E-01  0.00000  0.00000   5.0e-01   0   0   2    0  ", 0, 0, "Mn1",
         {{apY, 0.5}, {apOcc, 0.5}}},
        {dsmo, 39, "Mn1    Mn      0.00000  0.5D+00  0.00000  0.0d0   0.5d0   0   0   2    0  ", 0, 0, "Mn1",
         {{apY, 0.5}, {apBiso, 0}, {apOcc, 0.5}}},
        {dsmo, 39, "Mn1    Mn      5E-1  0.50000  +0.00000  0.00000   0.05E+01   0   0   2    0  ", 0, 0, "Mn1",
         {{apX, 0.5}, {apZ, 0}, {apOcc, 0.5}}},
        {dsmo, 39, "Mn1    Mn      0.00000  0.50000-1.0E-02  0.00000   0.50000   0   0   2    0  ", 0, 0, "Mn1",
         {{apY, 0.5}, {apZ, -0.01}, {apBiso, 0}}},
        {dsmo, 41, "     -1.35E-03 -5.1e-4  2.44D-03 -3.57d-03-7.6E-04   5.5D-04", 0, 0, "Mn1",
         {{apB11, -0.00135}, {apB22, -0.00051}, {apB33, 0.00244}, {apB12, -0.00357}, {apB13, -0.00076},
          {apB23, 0.00055}}},
        {dsmo, 51, "O1-1   O2-     0.54300 -0.01290  0.25000  0.00000   0.50003   0   0   2    0  ", 0, 3, "O1-1",
         {{apX, 0.543}, {apY, -0.0129}, {apOcc, 0.50003}}},
        {dsmo, 51, "O1     O-2     0.54300-1.29D-02  0.25000  0.00000   0.50003   0   0   2    0  ", 0, 3, "O1",
         {{apX, 0.543}, {apY, -0.0129}, {apZ, 0.25}}},
        {uru, 58, "U1_1   MU3       1  0    0.0D0   0.00000   0.00000   0.00000   1.25E-01    1    0  #", 0, 0, "U1_1",
         {{apX, 0}, {apOcc, 0.125}}},
        {uru, 58, "U1-1   MU3+      1  0    0.00000   0.00000   0.00000   0.00000   0.12500    1    0  #", 0, 0, "U1-1",
         {{apOcc, 0.125}, {apR3, -0.6}}},
        {uru, 60, "     0.0D+00   0.00000  -6.0E-01   0.00000   0.00000   0.00000   0.00000 <-MagPar", 0, 0, "U1_1",
         {{apR1, 0}, {apR3, -0.6}}},
        {uru, 62, "U1_2   MU3       1  0    3.3333E-01-0.0E+00   0.00000   0.00000   0.25000    1    0  #", 0, 1, "U1_2",
         {{apX, 0.33333}, {apY, 0}, {apOcc, 0.25}}},
        {fixture, 82, "Mn1    MMN4   1  1   0.50000   0.50000   0.51800   0.30000   6.25E-02   4.1D+00  9.0E+01   0.0e0",
         1, 0, "Mn1", {{apOcc, 0.0625}, {apR1, 4.1}, {apR2, 90}, {apR3, 0}}},
    };
    std::map<std::filesystem::path, std::unique_ptr<TFolderCopy>> folders;
    for (const auto& c : cases) {
        SCOPED_TRACE(fmt::format("{} line {}: {}", c.File.filename().string(), c.Line, c.Text));
        std::unique_ptr<TFolderCopy>& folder = folders[c.File];
        if (!folder) folder = std::make_unique<TFolderCopy>(c.File);
        const TRead read = folder->Read(WithLineText(folder->Lines(), c.Line - 1, c.Text));
        ASSERT_EQ(read.Error, "");
        EXPECT_EQ(read.Messages.Warnings, std::vector<std::string>{});
        const TPhase& phase = read.Refinement->GetPhase(c.Phase);
        const TPhase& whole = folder->Whole().GetPhase(c.Phase);
        ASSERT_EQ(phase.AtomCount(), whole.AtomCount());
        for (int a = 0; a < phase.AtomCount(); ++a) {
            if (a == c.Atom) continue;
            EXPECT_EQ(phase.GetAtom(a), whole.GetAtom(a)) << "atom " << a + 1;
        }
        const TAtom& atom = phase.GetAtom(c.Atom);
        EXPECT_EQ(atom.Name, c.Name);
        EXPECT_EQ(atom.N_t, whole.GetAtom(c.Atom).N_t);
        for (int param = 0; param < AtomParamCount; ++param) {
            const auto expected = std::find_if(c.Values.begin(), c.Values.end(),
                                               [param](const auto& value) { return value.first == param; });
            const double value = expected == c.Values.end() ? double(whole.GetAtom(c.Atom).Params[param].Value) : expected->second;
            EXPECT_DOUBLE_EQ(atom.Params[param].Value, value) << "parameter " << param;
        }
    }
}

// Every word of every moment and beta line (and of the third line of a
// purely magnetic atom, whose words 1 to 7 are read) replaced by a word
// that is no number, as a slip or Tarvik's overflow leaves it: the value is
// not read, and so the block is told. The same for a value of an atom line.
TEST(AtomList, AWordThatIsNoNumberInAnAtomBlockIsTold) {
    SKIP_WITHOUT_REAL_DATA();
    const char* const noNumbers[] = {"abc", "*****", "1,5", "NaN"};
    int reads = 0;
    for (const std::filesystem::path& file : ControlFilesWithAtoms()) {
        const TFolderCopy folder(file);
        const std::vector<std::string>& lines = folder.Lines();
        const std::vector<std::vector<TAtomBlock>> phases = AtomBlocks(lines);
        ASSERT_EQ(static_cast<int>(phases.size()), folder.Whole().PhasesCount()) << file;
        for (int p = 0; p < folder.Whole().PhasesCount(); ++p) {
            const std::vector<TAtomBlock>& blocks = phases[static_cast<std::size_t>(p)];
            for (std::size_t k = 0; k < blocks.size(); ++k)
                for (std::size_t offset = 2; offset < blocks[k].Lines; offset += 2) {
                    const std::size_t i = blocks[k].First + offset;
                    for (const velinor::testing::TWordSpan& word : ValueWordSpans(lines[i]))
                        for (const char* noNumber : noNumbers) {
                            ++reads;
                            const std::string edited =
                                lines[i].substr(0, word.Begin) + noNumber + lines[i].substr(word.End);
                            const std::string where = fmt::format("{} line {}: {}", file.filename().string(), i + 1,
                                                                  LineText(edited));
                            const TRead read = folder.Read(WithLineAt(lines, i, edited));
                            ASSERT_EQ(read.Error, "") << where;
                            ExpectDamagedBlockTold(read, folder.Whole().GetPhase(p), p, k, lines[blocks[k].First],
                                                   where);
                        }
                }
        }
    }
    EXPECT_GE(reads, 400);
    // Atom lines of dsmo and uru2si2 with their X and their occupancy overflowed.
    const struct {
        std::filesystem::path File;
        std::size_t Line;
        const char* Text;
    } atomLines[] = {
        {Real / "dsmo-xray" / "dsmo.pcr", 39, "Mn1    Mn      *******  0.50000  0.00000  0.00000   0.50000   0   0   2    0  "},
        {Real / "uru2si2-magnetic" / "1.0.2_URu0.96Rh0.04Si2.pcr", 58,
         "U1_1   MU3       1  0    0.00000   0.00000   0.00000   0.00000   *******    1    0  #"},
    };
    for (const auto& c : atomLines) {
        const TFolderCopy folder(c.File);
        const TRead read = folder.Read(WithLineText(folder.Lines(), c.Line - 1, c.Text));
        ASSERT_EQ(read.Error, "") << c.Text;
        ExpectDamagedBlockTold(read, folder.Whole().GetPhase(0), 0, 0, c.Text, c.Text);
    }
}

// Every phase of every real control file and of the fixture with its Nat
// made 0 above its atom blocks: Tarvik reads no atom of the phase, and the
// blocks that then stand below its header are told; the other phases read
// as in the whole file.
TEST(AtomList, NatZeroAboveAtomBlocksIsTold) {
    SKIP_WITHOUT_REAL_DATA();
    int reads = 0;
    for (const std::filesystem::path& file : ControlFilesWithAtoms()) {
        const TFolderCopy folder(file);
        const std::vector<std::string>& lines = folder.Lines();
        const std::vector<std::vector<TAtomBlock>> blocks = AtomBlocks(lines);
        std::vector<std::size_t> natLines;
        for (std::size_t i = 0; i + 1 < lines.size(); ++i)
            if (lines[i].starts_with("!Nat ")) natLines.push_back(i + 1);
        ASSERT_EQ(static_cast<int>(natLines.size()), folder.Whole().PhasesCount()) << file;
        for (int p = 0; p < folder.Whole().PhasesCount(); ++p) {
            if (folder.Whole().GetPhase(p).AtomCount() == 0) continue;
            ++reads;
            const std::string& natLine = lines[natLines[static_cast<std::size_t>(p)]];
            const std::size_t first = natLine.find_first_not_of(' ');
            const std::string edited =
                natLine.substr(0, first) + "0" + natLine.substr(natLine.find(' ', first));
            const std::string where = fmt::format("{} phase {}: {}", file.filename().string(), p + 1, LineText(edited));
            const TRead read = folder.Read(WithLineAt(lines, natLines[static_cast<std::size_t>(p)], edited));
            ASSERT_EQ(read.Error, "") << where;
            EXPECT_EQ(read.Messages.Warnings,
                      std::vector<std::string>{folder.Warning(
                          fmt::format("phase {} holds more atom blocks than its count (Nat = 0) from line {} on", p + 1,
                                      blocks[static_cast<std::size_t>(p)].front().First + 1))})
                << where;
            EXPECT_EQ(read.Refinement->GetPhase(p).AtomCount(), 0) << where;
            EXPECT_EQ(read.Refinement->GetPhase(p).Composition, "not read") << where;
            for (int other = 0; other < folder.Whole().PhasesCount(); ++other)
                if (other != p) {
                    EXPECT_EQ(read.Refinement->GetPhase(other).Atoms, folder.Whole().GetPhase(other).Atoms) << where;
                }
        }
    }
    EXPECT_GE(reads, 9);
}
