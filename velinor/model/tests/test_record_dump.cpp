/*
 * Pins the text that a record and its messages are dumped to, one "path = value" line for a field
 * or list entry. Each test fills its object in memory, dumps it and compares text. The cleared
 * record and the messages are compared whole, so an added, missing or reordered line fails there;
 * the filled record is searched for chosen lines only.
 */
#include "record_dump.hpp"

#include <gtest/gtest.h>

using namespace velinor;

namespace {

// The added newlines make only whole lines match: "Count = 1" is not found in "Count = 12". The
// one before the dump lets its first line match too.
bool HasLine(const std::string& dump, const std::string& line) {
    return ("\n" + dump).find("\n" + line + "\n") != std::string::npos;
}

}  // namespace

// Expected lines written by hand from the record's field list.
TEST(RecordDump, ClearedRecord) {
    const TRefinement r;
    EXPECT_EQ(DumpRefinement(r),
              "StructureFile = \"\"\nTitle = \"\"\nParamsCount = 0\nCry = 0\nMat = 0\n"
              "LastCycles = 0\nGlobalChi2 = 0\nOld = true\nConvergenceReached = false\n"
              "SummaryIncomplete = false\nOutputIncomplete = false\n"
              "Correlations.Count = 0\nNegativeFWHM.Count = 0\nIncompleteNotes.Count = 0\n"
              "Patterns.Count = 0\nPhases.Count = 0\n");
}

TEST(RecordDump, FilledRecordLines) {
    TRefinement r;
    // The quotes must come out escaped by backslashes.
    r.Title = "Si \"std\"";
    r.SetPatternsCount(1);
    r.SetPhasesCount(2);
    r.GetPattern(0).Lambda1 = 1.54056;
    r.GetPattern(0).AddExcluded(0, 10.5);
    r.AddCorrelation("Scale", "Biso", -62.5);
    // Only phase 1 is filled; phase 0 keeps the defaults that the last two expected lines check.
    TPhase& phase = r.GetPhase(1);
    phase.SetAtomCount(3);
    phase.GetAtom(2).Params[apOcc] = {0.5, 0.0012};
    phase.GetHKL(0).Add(TBraggReflection{1, 1, 1, 8, 0, 1, 0, 28.442, 1000.5, 998, 12, 3.1356, 0, 0, 0, 0});
    phase.CellA.SetItem(0, 5.43102, 0.00003);
    // Sets the last of six; its uncertainty stays 0, hence "0.25(0)".
    phase.Scales[0][5] = 0.25;
    const std::string dump = DumpRefinement(r);
    for (const char* line : {
             "Title = \"Si \\\"std\\\"\"",
             "Patterns[0].Lambda1 = 1.54056",
             "Patterns[0].Excluded[0] = 0 10.5",
             "Correlations[0] = \"Scale\" \"Biso\" -62.5",
             "Phases[1].Atoms.Count = 3",
             "Phases[1].Atoms[2].Params[apOcc] = 0.5(0.0012)",
             "Phases[1].Atoms[2].Isotropic = true",
             "Phases[1].HKL[0].Count = 1",
             "Phases[1].HKL[0][0] = 1 1 1 8 0 1 0 28.442 1000.5 998 12 3.1356 0 0 0 0",
             "Phases[1].CellA[0] = 5.43102(3e-05)",
             "Phases[1].Scales[0] = 0(0) 0(0) 0(0) 0(0) 0(0) 0.25(0)",
             "Phases[0].PrefOrientation[0].H.Count = 0",
             "Phases[0].SPG = \"P1\""})
        EXPECT_TRUE(HasLine(dump, line)) << line;
}

TEST(RecordDump, Messages) {
    TUserMessages m;
    m.Warnings.push_back("Not a control file");
    m.StatusText = "read";
    EXPECT_EQ(DumpMessages(m), "Warnings.Count = 1\nWarnings[0] = \"Not a control file\"\n"
                               "StatusText = \"read\"\nPhasesReportLines.Count = 0\n");
}
