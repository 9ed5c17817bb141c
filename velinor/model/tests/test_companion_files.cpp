#include "velinor/model/companion_files.hpp"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "record_dump.hpp"
#include "refinement_setups.hpp"
#include "velinor/mainwindow/tests/temporary_folder.hpp"
#include "velinor/model/profile_file.hpp"
#include "velinor/model/read_driver.hpp"
#include "velinor/model/resolution_files.hpp"

namespace velinor {
namespace {

namespace fs = std::filesystem;
using testing::TTemporaryFolder;
using testing::WriteText;
using TNames = std::vector<std::string>;

const fs::path Data = TEST_DATA_DIR;
// tests/data/letter-case: old-layout/single as Abc_G41.pcr beside abc_g41.sum,
// .out, .prf and abc_g411.mic; new-layout/twopat as TwoPat.pcr beside
// twopat.sum, TWOPAT.OUT, twopat_1.prf, TWOPAT_2.PRF, TWOPAT.IRF, the .sub
// files and twopat1_1.MIC. Same bytes as the originals.
const fs::path LetterCase = Data / "letter-case";

struct TLookupCase {
    const char* What;
    TNames Files;  // made in an empty folder; a trailing "/" makes a sub-folder
    const char* Base;
    TNames Wanted;
    const char* Found;  // empty: none taken
    TNames Candidates;
};

// The cases of the lookup rules: exact names first and in their order, then
// the one name equal but for letter case, never a file of another control file.
const TLookupCase LookupCases[] = {
    {"exact name wins", {"R.pcr", "R.sum", "r.sum"}, "R", {"R.sum"}, "R.sum", {}},
    {"base in another case", {"Abc_G41.pcr", "abc_g41.sum"}, "Abc_G41", {"Abc_G41.sum"}, "abc_g41.sum", {}},
    {"extension in capitals", {"abc.pcr", "abc.SUM"}, "abc", {"abc.sum"}, "abc.SUM", {}},
    {"two variants: none", {"Abc_G41.pcr", "abc_g41.sum", "ABC_G41.SUM"}, "Abc_G41", {"Abc_G41.sum"}, "",
     {"ABC_G41.SUM", "abc_g41.sum"}},
    {"exact later name before a variant", {"Abc.pcr", "abc.prf", "Abc_1.prf"}, "Abc", {"Abc.prf", "Abc_1.prf"},
     "Abc_1.prf", {}},
    {"variants in the order wanted", {"Abc.pcr", "abc.prf", "abc_1.prf"}, "Abc", {"Abc.prf", "Abc_1.prf"},
     "abc.prf", {}},
    {"ABC.sum is ABC's", {"abc.pcr", "ABC.pcr", "ABC.sum"}, "abc", {"abc.sum"}, "", {}},
    {"ABC's own", {"abc.pcr", "ABC.pcr", "ABC.sum"}, "ABC", {"ABC.sum"}, "ABC.sum", {}},
    {"abc.SUM spells abc", {"abc.pcr", "ABC.pcr", "abc.SUM"}, "abc", {"abc.sum"}, "abc.SUM", {}},
    {"abc.SUM is not ABC's", {"abc.pcr", "ABC.pcr", "abc.SUM"}, "ABC", {"ABC.sum"}, "", {}},
    {"Abc_2 may own abc_2.prf", {"Abc.pcr", "abc_2.pcr", "abc_2.prf"}, "Abc", {"Abc_2.prf"}, "", {}},
    {"a shorter control file owns nothing", {"ab.pcr", "Abc.pcr", "abc.sum"}, "Abc", {"Abc.sum"}, "abc.sum", {}},
    {"a folder is no file", {"Abc.pcr", "abc.sum/"}, "Abc", {"Abc.sum"}, "", {}},
    {"nothing there", {"Abc.pcr"}, "Abc", {"Abc.prf", "Abc_1.prf"}, "", {}},
};

TEST(CompanionFiles, LookupRules) {
    for (const TLookupCase& c : LookupCases) {
        SCOPED_TRACE(c.What);
        TTemporaryFolder folder;
        for (const std::string& name : c.Files) {
            if (name.ends_with('/'))
                fs::create_directory(folder.Path() / name.substr(0, name.size() - 1));
            else
                WriteText(folder.Path() / name, "x");
        }
        const TCompanionFile file = TFolderFiles(folder.Path()).Find(c.Base, c.Wanted);
        EXPECT_EQ(file.Found, *c.Found != '\0');
        // A missing file is reported under the name wanted first: the one a run writes.
        const std::string shown = *c.Found ? c.Found : c.Wanted.front();
        EXPECT_EQ(file.Path, folder.Path() / shown);
        EXPECT_EQ(file.Candidates, c.Candidates);
    }
}

TEST(CompanionFiles, CandidatesAreNamedAfterTheMissingFile) {
    const TCompanionFile none{"/data/Abc.sum", false, {}, {}};
    EXPECT_EQ(none.CandidatesText(), "");
    const TCompanionFile two{"/data/Abc.sum", false, {"ABC.SUM", "abc.sum"}, {}};
    EXPECT_EQ(two.CandidatesText(), " Several files match it but for letter case, none was taken: ABC.SUM, abc.sum.");
}

TEST(CompanionFiles, FolderKnowsItsControlFilesInAnyCase) {
    const TFolderFiles folder(LetterCase);
    TNames bases = folder.ControlBases();
    std::sort(bases.begin(), bases.end());
    EXPECT_EQ(bases, (TNames{"Abc_G41", "TwoPat"}));
    EXPECT_TRUE(folder.Holds("abc_g41.sum"));
    EXPECT_FALSE(folder.Holds("Abc_G41.sum"));
    EXPECT_TRUE(TFolderFiles(LetterCase / "missing").Names().empty());
}

// ---- the readers on the letter-case fixture --------------------------------

// The record read from the files in another letter case equals the one read
// from the original fixture: summary, output listing and resolution file.
TEST(CompanionFiles, ReadersTakeTheFilesInAnotherLetterCase) {
    const struct {
        const char* Folder;
        const char* Base;
        const char* CopyBase;
    } cases[] = {{"old-layout", "single", "Abc_G41"}, {"new-layout", "twopat", "TwoPat"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.CopyBase);
        TRefinement original, copy;
        TUserMessages originalMessages, copyMessages;
        ReadTVK(original, {Data / c.Folder, c.Base}, originalMessages, {});
        ReadTVK(copy, {LetterCase, c.CopyBase}, copyMessages, {});
        EXPECT_EQ(DumpMessages(copyMessages), DumpMessages(originalMessages));
        EXPECT_EQ(copy.StructureFile, std::string(c.CopyBase) + ".pcr");
        copy.StructureFile = original.StructureFile;  // the one difference: the control file's own name
        EXPECT_EQ(DumpRefinement(copy), DumpRefinement(original));
    }
    // Values printed in single.sum (Rwp of the pattern) and single.out (last cycle).
    TRefinement abc;
    TUserMessages messages;
    ReadTVK(abc, {LetterCase, "Abc_G41"}, messages, {});
    EXPECT_DOUBLE_EQ(abc.GetPattern(0).Rwp, 8.44);
    EXPECT_GT(abc.LastCycles, 0);
    // twopat.irf sets the second pattern's resolution: TWOPAT.IRF is read.
    TRefinement twoPat;
    ReadTVK(twoPat, {LetterCase, "TwoPat"}, messages, {});
    EXPECT_TRUE(ResolutionFileName(twoPat.GetPattern(1), {LetterCase, "TwoPat"}).Found);
}

// twopat_1.prf has 21 points and twopat1_1.sub one contribution; the second
// pattern's profile TWOPAT_2.PRF draws the contributions TWOPAT1_2.SUB and
// twopat2_2.Sub (MnO with its nuclear part).
TEST(CompanionFiles, ProfileAndContributionsInAnotherLetterCase) {
    TRefinement refinement;
    testing::SetUpTwoPatterns(refinement);
    TProfilePreferences preferences;
    preferences.PhaseColours = DefaultPhaseColours();
    const std::pair<int, std::size_t> patterns[] = {{0, 1}, {1, 3}};
    for (const auto& [pattern, contributions] : patterns) {
        SCOPED_TRACE(pattern);
        TProfileChart chart;
        TUserMessages messages;
        ASSERT_TRUE(ReadPRFTarvik(refinement, {LetterCase, "TwoPat"}, pattern, preferences, chart, messages))
            << messages.StatusText;
        EXPECT_EQ(chart.SubSeries.size(), contributions);
    }
    TRefinement single;
    testing::SetUpOnePattern(single, 1, 3);
    EXPECT_EQ(ProfileFileName(single, {LetterCase, "Abc_G41"}, 0).Path, LetterCase / "abc_g41.prf");
    EXPECT_EQ(PhaseFileName(single, {LetterCase, "Abc_G41"}, 0, 0, ".mic").Path, LetterCase / "abc_g411.mic");
    EXPECT_EQ(PhaseFileName(refinement, {LetterCase, "TwoPat"}, 0, 0, ".mic").Path, LetterCase / "twopat1_1.MIC");
}

// A folder of our own from the fixture: copies under the names given.
void CopyFixture(const fs::path& folder, const std::vector<std::pair<const char*, const char*>>& copies) {
    for (const auto& [from, to] : copies) fs::copy_file(LetterCase / from, folder / to);
}

TEST(CompanionFiles, TwoSummariesInAnotherCaseAreNamedAndNeitherIsRead) {
    TTemporaryFolder folder;
    CopyFixture(folder.Path(), {{"Abc_G41.pcr", "Abc_G41.pcr"}, {"abc_g41.sum", "abc_g41.sum"},
                                {"abc_g41.sum", "ABC_G41.SUM"}, {"abc_g41.out", "abc_g41.out"}});
    TRefinement r;
    TUserMessages messages;
    ReadTVK(r, {folder.Path(), "Abc_G41"}, messages, {});
    EXPECT_EQ(messages.PhasesReportLines.at(0),
              "File Abc_G41.sum doesn't exist! Several files match it but for letter case, none was taken: "
              "ABC_G41.SUM, abc_g41.sum.");
    EXPECT_EQ(r.GetPattern(0).Rwp, 0);  // no summary read
}

// On a case-sensitive disk abc.pcr and ABC.pcr are two refinements: ABC.sum
// is ABC's, and abc has no summary.
TEST(CompanionFiles, AFileOfAnotherControlFileIsNeverTaken) {
    TTemporaryFolder folder;
    CopyFixture(folder.Path(), {{"Abc_G41.pcr", "abc.pcr"}, {"Abc_G41.pcr", "ABC.pcr"}, {"abc_g41.sum", "ABC.sum"}});
    TRefinement lower, upper;
    TUserMessages lowerMessages, upperMessages;
    ReadTVK(lower, {folder.Path(), "abc"}, lowerMessages, {});
    ReadTVK(upper, {folder.Path(), "ABC"}, upperMessages, {});
    EXPECT_EQ(lowerMessages.PhasesReportLines.at(0), "File abc.sum doesn't exist!");
    EXPECT_EQ(lower.GetPattern(0).Rwp, 0);
    EXPECT_DOUBLE_EQ(upper.GetPattern(0).Rwp, 8.44);
}

// ---- files that are there but cannot be read ------------------------------

// How a companion file is put in its place: a folder, a symbolic link to
// itself, or a file without read permission.
enum class TUnreadable { Folder, LinkLoop, NoPermission };

// The reason as the system gives it (glibc's texts), or ours for a folder.
std::string ReasonOf(TUnreadable kind) {
    switch (kind) {
        case TUnreadable::Folder: return "it is a folder";
        case TUnreadable::LinkLoop: return "Too many levels of symbolic links";
        case TUnreadable::NoPermission: return "Permission denied";
    }
    return {};
}

void MakeUnreadable(const fs::path& path, TUnreadable kind) {
    fs::remove(path);
    if (kind == TUnreadable::Folder) fs::create_directory(path);
    if (kind == TUnreadable::LinkLoop) fs::create_symlink(path.filename(), path);
    if (kind == TUnreadable::NoPermission) {
        WriteText(path, "x");
        fs::permissions(path, fs::perms::none);
    }
}

std::string CannotBeRead(const fs::path& path, TUnreadable kind) {
    return "File \"" + path.string() + "\" cannot be read: " + ReasonOf(kind) + ".";
}

constexpr TUnreadable UnreadableKinds[] = {TUnreadable::Folder, TUnreadable::LinkLoop, TUnreadable::NoPermission};

// The summary and the listing that cannot be read are named, with why, in a
// warning and in the status text; what they give is not read.
TEST(CompanionFiles, SummaryAndListingThatCannotBeReadAreNamed) {
    for (const TUnreadable kind : UnreadableKinds) {
        if (kind == TUnreadable::NoPermission && ::geteuid() == 0) continue;  // the superuser reads it all the same
        for (const char* extension : {".sum", ".out"}) {
            SCOPED_TRACE(ReasonOf(kind) + extension);
            TTemporaryFolder folder;
            CopyFixture(folder.Path(), {{"Abc_G41.pcr", "abc.pcr"}, {"abc_g41.sum", "abc.sum"}, {"abc_g41.out", "abc.out"}});
            const fs::path unreadable = folder.Path() / (std::string("abc") + extension);
            MakeUnreadable(unreadable, kind);
            TRefinement r;
            TUserMessages messages;
            ReadTVK(r, {folder.Path(), "abc"}, messages, {});
            EXPECT_EQ(messages.Warnings, TNames{CannotBeRead(unreadable, kind)});
            EXPECT_EQ(messages.StatusText, CannotBeRead(unreadable, kind));  // what stays in view after the box
            EXPECT_EQ(std::string(extension) == ".sum" ? r.SummaryNotRead : r.OutputNotRead, true);
        }
    }
}

// The profile that cannot be read is named in the status text and the chart
// title as a missing one is; a contribution file is left out, with why.
TEST(CompanionFiles, ProfileAndContributionThatCannotBeReadAreNamed) {
    TRefinement refinement;
    testing::SetUpTwoPatterns(refinement);
    refinement.GetPattern(0).Ipr = 3;  // the first pattern draws its contributions
    TProfilePreferences preferences;
    preferences.PhaseColours = DefaultPhaseColours();
    for (const TUnreadable kind : UnreadableKinds) {
        if (kind == TUnreadable::NoPermission && ::geteuid() == 0) continue;
        SCOPED_TRACE(ReasonOf(kind));
        TTemporaryFolder folder;
        CopyFixture(folder.Path(), {{"TwoPat.pcr", "TwoPat.pcr"}, {"twopat_1.prf", "TwoPat_1.prf"},
                                    {"twopat1_1.sub", "TwoPat1_1.sub"}});
        const fs::path sub = folder.Path() / "TwoPat1_1.sub";
        MakeUnreadable(sub, kind);
        TProfileChart chart;
        TUserMessages messages;
        EXPECT_TRUE(ReadPRFTarvik(refinement, {folder.Path(), "TwoPat"}, 0, preferences, chart, messages));
        EXPECT_TRUE(chart.SubSeries.empty());
        EXPECT_FALSE(chart.sRawData.Points.empty());
        EXPECT_EQ(messages.StatusText, CannotBeRead(sub, kind));
        const fs::path prf = folder.Path() / "TwoPat_1.prf";
        MakeUnreadable(prf, kind);
        TUserMessages prfMessages;
        EXPECT_FALSE(ReadPRFTarvik(refinement, {folder.Path(), "TwoPat"}, 0, preferences, chart, prfMessages));
        EXPECT_EQ(prfMessages.StatusText, CannotBeRead(prf, kind));
        EXPECT_EQ(chart.Title, prfMessages.StatusText);
    }
}

// A resolution file that cannot be read is told in the control file's
// warning; the refinement is read without it.
TEST(CompanionFiles, ResolutionFileThatCannotBeReadIsNamed) {
    for (const TUnreadable kind : UnreadableKinds) {
        if (kind == TUnreadable::NoPermission && ::geteuid() == 0) continue;
        SCOPED_TRACE(ReasonOf(kind));
        TTemporaryFolder folder;
        fs::copy_file(Data / "tof/bank.pcr", folder.Path() / "bank.pcr");
        const fs::path irf = folder.Path() / "bank.irf";
        MakeUnreadable(irf, kind);
        TRefinement r;
        TUserMessages messages;
        ReadTVK(r, {folder.Path(), "bank"}, messages, {});
        EXPECT_EQ(messages.Warnings,
                  TNames{"The control file \"bank.pcr\" names a resolution file for pattern 1 that cannot be read (" +
                         CannotBeRead(irf, kind).substr(0, CannotBeRead(irf, kind).size() - 1) +
                         "): what the read missed is shown as \"not read\"."});
        EXPECT_EQ(r.PhasesCount(), 1);
    }
}

// A resolution file that the control file names but that is not there is told
// the same way; the refinement is read without it.
TEST(CompanionFiles, ResolutionFileThatIsAbsentIsNamed) {
    TTemporaryFolder folder;
    fs::copy_file(Data / "tof/bank.pcr", folder.Path() / "bank.pcr");
    TRefinement r;
    TUserMessages messages;
    ReadTVK(r, {folder.Path(), "bank"}, messages, {});
    // bank.pcr names "bank.irf" under "!Resolution file for Pattern#   1".
    EXPECT_EQ(messages.Warnings,
              TNames{"The control file \"bank.pcr\" names a resolution file for pattern 1 that cannot be read (File \"" +
                     (folder.Path() / "bank.irf").string() +
                     "\" doesn't exist): what the read missed is shown as \"not read\"."});
    EXPECT_EQ(r.PhasesCount(), 1);
}

}  // namespace
}  // namespace velinor
