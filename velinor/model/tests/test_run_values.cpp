#include "velinor/model/run_values.hpp"

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "velinor/model/number_texts.hpp"
#include "velinor/model/read_driver.hpp"
#include "velinor/model/refinement.hpp"
#include "velinor/model/tests/edited_copies.hpp"
#include "velinor/model/tests/real_data.hpp"

namespace velinor {
namespace {

using velinor::testing::TFileEdit;

struct TFolderRead {
    velinor::testing::TTemporaryFolder Folder;
    TRefinement Refinement;
    TUserMessages Messages;
};

// The real folder, edited, read as the main window reads it.
void ReadEdited(TFolderRead& read, const std::string& folder, const std::string& base,
                const std::vector<TFileEdit>& edits) {
    ASSERT_TRUE(velinor::testing::CopyEdited(folder, read.Folder.Path(), edits)) << folder;
    ReadTVK(read.Refinement, {read.Folder.Path(), base}, read.Messages, {});
    ASSERT_GT(read.Refinement.PhasesCount(), 0) << folder;
}

const TAtom& AtomNamed(const TPhase& phase, const std::string& name) {
    for (const TAtom& atom : phase.Atoms)
        if (atom.Name == name) return atom;
    throw std::runtime_error("no atom " + name);
}

double ErrorOf(const TPhase& phase, const std::string& atom, TAtomParam param) {
    return AtomNamed(phase, atom).Params[param].Error;
}

std::string NoteOn(const std::string& controlFile, const std::string& runFile, const std::string& time) {
    return "The control file \"" + controlFile + "\" holds other values than the run that wrote \"" + runFile +
           "\" (" + time + "): a value that differs from that run's is shown without its uncertainty; the "
           "R-factors, volumes, densities and fractions are that run's.";
}

// An esd that a run prints as 0 is below half a unit of its last digit where
// the control file refines the parameter, and none where it keeps it fixed;
// one that is not read (a clipped field) stays so. By hand.
TEST(RunValues, AnUncertaintyPrintedAsZero) {
    const struct {
        TReadReal Esd;
        bool Refined;
        double Expected;
    } cases[] = {
        {{0, 5}, true, 0.000005}, {{0, 3}, true, 0.0005},  {{0, 5}, false, 0},
        {{0.00009, 5}, true, 0.00009}, {{0.00009, 5}, false, 0.00009}, {MissingReal, true, MissingReal},
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(PrintedUncertainty(c.Esd, c.Refined), c.Expected) << c.Esd.Value << " " << c.Refined;
}

// CVOSc.pcr with its cell length b (9.208657) and V1's x (0.11162) changed
// after the run, by 0.01 each: both lose the run's uncertainty, V1 its
// multiplicity, and the note names both files and the summary's first date
// line ("Date: 14/03/2026  Time: 02:31:29.495"). Every other value keeps its
// run's uncertainty: CVOSc.sum "10.67541 0.00013" and "3.00858 0.00004", the
// listing's V1 sy 0.00018 and V2 sx 0.00012.
TEST(RunValues, AValueChangedAfterItsRunLosesTheRunsUncertainty) {
    SKIP_WITHOUT_REAL_DATA();
    TFolderRead read;
    ReadEdited(read, "cvo-xray-prf-minus3", "CVOSc",
               {{"CVOSc.pcr", "  10.675412   9.208657", "  10.675412   9.218657"},
                {"CVOSc.pcr", "V1     V       0.11162", "V1     V       0.12162"}});
    const TPhase& phase = read.Refinement.GetPhase(0);
    EXPECT_EQ(phase.CellB.GetError(0), MissingReal);
    EXPECT_DOUBLE_EQ(phase.CellA.GetError(0), 0.00013);
    EXPECT_DOUBLE_EQ(phase.CellC.GetError(0), 0.00004);
    EXPECT_EQ(ErrorOf(phase, "V1", apX), MissingReal);
    EXPECT_DOUBLE_EQ(ErrorOf(phase, "V1", apY), 0.00018);
    EXPECT_DOUBLE_EQ(ErrorOf(phase, "V2", apX), 0.00012);
    EXPECT_EQ(AtomNamed(phase, "V1").Mult, MissingInt);
    EXPECT_EQ(AtomNamed(phase, "V2").Mult, 4);
    const std::string note = NoteOn("CVOSc.pcr", "CVOSc.sum", "14/03/2026 02:31:29");
    EXPECT_EQ(read.Refinement.RunDifferenceNote, note);
    EXPECT_NE(read.Messages.StatusText.find(note), std::string::npos) << read.Messages.StatusText;
    EXPECT_TRUE(read.Messages.Warnings.empty());
}

// CVOSc.pcr with O1 relabelled O2: the first O2, at O1's place (-0.16158
// -0.20900), is given the rows of O2 (-0.02430 0.38152 in CVOSc.sum and .out),
// which print another place: its x and y have no uncertainty and it takes no
// multiplicity; z, B and occupancy agree (0.25000, 0.000, 0.500) and keep the
// row's 0. The second O2 has no row of its own in either file: none of its
// uncertainties is read, nor its multiplicity.
TEST(RunValues, AnAtomRelabelledToAnotherAtomsLabelTakesNoRowOfAnotherPlace) {
    SKIP_WITHOUT_REAL_DATA();
    TFolderRead read;
    ReadEdited(read, "cvo-xray-prf-minus3", "CVOSc",
               {{"CVOSc.pcr", "O1     O      -0.16158", "O2     O      -0.16158"}});
    const TPhase& phase = read.Refinement.GetPhase(0);
    const TAtom& relabelled = phase.GetAtom(3);
    const TAtom& o2 = phase.GetAtom(4);
    ASSERT_EQ(relabelled.Name, "O2");
    ASSERT_EQ(o2.Name, "O2");
    for (TAtomParam param : {apX, apY}) EXPECT_EQ(relabelled.Params[param].Error, MissingReal) << param;
    for (TAtomParam param : {apZ, apBiso, apOcc}) EXPECT_EQ(relabelled.Params[param].Error, 0) << param;
    EXPECT_EQ(relabelled.Mult, MissingInt);
    for (TAtomParam param : {apX, apY, apZ, apBiso, apOcc}) EXPECT_EQ(o2.Params[param].Error, MissingReal) << param;
    EXPECT_EQ(o2.Mult, MissingInt);
    EXPECT_DOUBLE_EQ(ErrorOf(phase, "O3", apX), 0.00045);
    EXPECT_EQ(read.Refinement.RunDifferenceNote, NoteOn("CVOSc.pcr", "CVOSc.sum", "14/03/2026 02:31:29"));
}

// cecual has no listing: the summary's atom rows give the uncertainties, in
// units of the value's last digit (Cu1 "0.63224(   8)", "0.925(  8)", Ce1
// "0.465( 13)"). Edited: Ce1's X code 11.00, so its "0.00000(   0)" is half a
// unit of its last digit; Cu1's B field "****" and Cu2's z field "999" are
// clipped; Al3's row deleted, so the run gives Al3 nothing. Y, the Gam-1 of
// cecual.pcr (0.604), takes "0.60382   0.11307" of "T.O.F. FWHM gam-2,1,0".
TEST(RunValues, TheSummaryGivesTheUncertaintiesThatNoListingGives) {
    SKIP_WITHOUT_REAL_DATA();
    TFolderRead read;
    ReadEdited(
        read, "cecual-tof", "cecual",
        {{"cecual.pcr", "                  0.00     0.00     0.00   171.00      0.00",
          "                 11.00     0.00     0.00   171.00      0.00"},
         {"cecual.sum", " Cu1     0.00000(   0)  0.00000(   0)  0.63224(   8)  0.655( 11)",
          " Cu1     0.00000(   0)  0.00000(   0)  0.63224(   8)  0.655(****)"},
         {"cecual.sum", "0.40437(  10)  0.762( 22)  0.044(  6)", "0.40437(999)  0.762( 22)  0.044(  6)"},
         {"cecual.sum", " Al3     0.00000(   0)  0.50000(   0)  0.24981(   8)  0.558( 13)  1.972(  9)    4\n", ""}});
    const TPhase& phase = read.Refinement.GetPhase(0);
    EXPECT_DOUBLE_EQ(ErrorOf(phase, "Ce1", apX), 0.000005);
    EXPECT_EQ(ErrorOf(phase, "Ce1", apY), 0);
    EXPECT_DOUBLE_EQ(ErrorOf(phase, "Ce1", apBiso), 0.013);
    EXPECT_EQ(ErrorOf(phase, "Ce1", apOcc), 0);
    EXPECT_DOUBLE_EQ(ErrorOf(phase, "Cu1", apZ), 0.00008);
    EXPECT_EQ(ErrorOf(phase, "Cu1", apBiso), MissingReal);
    EXPECT_DOUBLE_EQ(ErrorOf(phase, "Cu1", apOcc), 0.008);
    EXPECT_EQ(ErrorOf(phase, "Cu2", apZ), MissingReal);
    EXPECT_DOUBLE_EQ(ErrorOf(phase, "Cu2", apBiso), 0.022);
    for (TAtomParam param : {apX, apY, apZ, apBiso, apOcc})
        EXPECT_EQ(ErrorOf(phase, "Al3", param), MissingReal) << param;
    EXPECT_EQ(AtomNamed(phase, "Al3").Mult, MissingInt);
    EXPECT_EQ(AtomNamed(phase, "Cu2").Mult, 2);
    EXPECT_DOUBLE_EQ(phase.Y.GetError(0), 0.11307);
    EXPECT_EQ(read.Refinement.RunDifferenceNote, "");
}

// cecual without its summary, and so without any file of the run: a value
// that cecual.pcr refines (Cu1's z, B and occupancy: codes 141.00 181.00
// 221.00) has its uncertainty not read, one that it keeps fixed (Cu1's x and
// y, code 0.00) none.
TEST(RunValues, NeitherFileGivesARefinedValueAnUncertainty) {
    SKIP_WITHOUT_REAL_DATA();
    TFolderRead read;
    ReadEdited(read, "cecual-tof", "cecual", {{"cecual.sum", "", "", true}});
    const TPhase& phase = read.Refinement.GetPhase(0);
    for (TAtomParam param : {apZ, apBiso, apOcc}) EXPECT_EQ(ErrorOf(phase, "Cu1", param), MissingReal) << param;
    for (TAtomParam param : {apX, apY}) EXPECT_EQ(ErrorOf(phase, "Cu1", param), 0) << param;
}

// The codes lines of the profile values and of the cell decide as those of
// the atoms do: cecual.pcr refines its scale (code 11.00), Sig-1 and Sig-0
// (71.00 61.00), Gam-1 (81.00) and a, b, c (21.00 21.00 121.00), and keeps
// fixed Sig-2, Gam-2 and the angles (0.00). Without its summary no file
// gives those it refines an uncertainty: they are not read, the fixed ones
// exact. Any code but 0 frees its value: Cu1's X code and alpha's code edited
// to 1.00 and 5.00, below 10, make them refined too. With the summary, an esd
// that it prints as 0 on a refined value is half a unit of its last digit
// ("4.25678   0.00000" for a), and none on a fixed one ("90.00000   0.00000").
TEST(RunValues, TheCodesOfTheCellAndProfileValuesTellWhatTheRunRefines) {
    SKIP_WITHOUT_REAL_DATA();
    const TFileEdit lowCodes[] = {
        {"cecual.pcr", "                  0.00     0.00   141.00   181.00    221.00",
         "                  1.00     0.00   141.00   181.00    221.00"},
        {"cecual.pcr", "   21.00000   21.00000  121.00000    0.00000", "   21.00000   21.00000  121.00000    5.00000"}};
    {
        TFolderRead read;
        ReadEdited(read, "cecual-tof", "cecual", {{"cecual.sum", "", "", true}, lowCodes[0], lowCodes[1]});
        const TPhase& phase = read.Refinement.GetPhase(0);
        for (const TErrorArray* refined :
             {&phase.Scale, &phase.V, &phase.W, &phase.Y, &phase.CellA, &phase.CellB, &phase.CellC, &phase.CellAlpha})
            EXPECT_EQ(refined->GetError(0), MissingReal);
        for (const TErrorArray* fixed : {&phase.U, &phase.X, &phase.Gam0, &phase.CellBeta, &phase.CellGamma})
            EXPECT_EQ(fixed->GetError(0), 0);
        EXPECT_EQ(ErrorOf(phase, "Cu1", apX), MissingReal);
        EXPECT_EQ(ErrorOf(phase, "Cu1", apY), 0);
    }
    TFolderRead read;
    ReadEdited(read, "cecual-tof", "cecual",
               {{"cecual.sum", "                              4.25678   0.00006\n                              4.25678",
                 "                              4.25678   0.00000\n                              4.25678"}});
    const TPhase& phase = read.Refinement.GetPhase(0);
    EXPECT_DOUBLE_EQ(phase.CellA.GetError(0), 0.000005);
    EXPECT_DOUBLE_EQ(phase.CellB.GetError(0), 0.00006);
    EXPECT_EQ(phase.CellAlpha.GetError(0), 0);
    EXPECT_EQ(read.Refinement.RunDifferenceNote, "");
}

// CVOSc without its summary: the listing's final list of refined parameters
// ("Parameter number N : name value ( +/- esd )" after the last cycle) is
// compared by name. Each of its values agrees with CVOSc.pcr, so there is no
// note, even with the "Symbolic Name:" line of Cell_C, the starting value,
// edited far away: it is never compared. CVOSc.pcr's a edited to 10.685412
// after the run, or Scale to 0.4095685E-02, or the zero to -0.00742, differs
// from "Cell_A_ph1_pat1 10.675412", "Scale_ph1_pat1 0.40856847E-02" and
// "Zero_pat1 -0.64183860E-02": that value is not read, and the note names the
// listing. The final list gives no uncertainty: without the summary the
// refined cell lengths have none (codes 91.00 101.00 111.00), and V1's x
// keeps the sx 0.00012 of its row.
TEST(RunValues, TheListingsFinalValuesAreComparedByName) {
    SKIP_WITHOUT_REAL_DATA();
    const TFileEdit withoutSummary{"CVOSc.sum", "", "", true};
    const std::string note = NoteOn("CVOSc.pcr", "CVOSc.out", "14/03/2026 02:31:29");
    const struct {
        const char* Name;
        TFileEdit Edit;
        std::function<double(const TRefinement&)> Error;
    } cases[] = {
        {"the starting value of c",
         {"CVOSc.out", "Cell_C_ph1_pat1     3.0085771    \n", "Cell_C_ph1_pat1     4.0085771    \n"},
         [](const TRefinement& r) { return r.GetPhase(0).CellC.GetError(0); }},
        {"a", {"CVOSc.pcr", "  10.675412   9.208657", "  10.685412   9.208657"},
         [](const TRefinement& r) { return r.GetPhase(0).CellA.GetError(0); }},
        {"the scale", {"CVOSc.pcr", " 0.4085685E-02   0.85072", " 0.4095685E-02   0.85072"},
         [](const TRefinement& r) { return r.GetPhase(0).Scale.GetError(0); }},
        {"the zero", {"CVOSc.pcr", " -0.00642", " -0.00742"},
         [](const TRefinement& r) { return r.GetPattern(0).Zero_e; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TFolderRead read;
        ReadEdited(read, "cvo-xray-prf-minus3", "CVOSc", {withoutSummary, c.Edit});
        const bool starting = c.Edit.File == "CVOSc.out";
        EXPECT_EQ(read.Refinement.RunDifferenceNote, starting ? "" : note);
        if (!starting) {
            EXPECT_EQ(c.Error(read.Refinement), MissingReal);
        }
        const TPhase& phase = read.Refinement.GetPhase(0);
        for (const TErrorArray* length : {&phase.CellA, &phase.CellB, &phase.CellC})
            EXPECT_EQ(length->GetError(0), MissingReal);
        EXPECT_DOUBLE_EQ(ErrorOf(phase, "V1", apX), 0.00012);
    }
}

// uru2si2 is a calculation (Job 3) whose summary prints no atom or cell
// rows: it compares nothing, so agrees, and its values, U1_1's refined Rz
// (code 21.00) among them, have no uncertainty.
TEST(RunValues, ARunThatRefinesNothingGivesNoUncertainty) {
    SKIP_WITHOUT_REAL_DATA();
    TFolderRead read;
    ReadEdited(read, "uru2si2-magnetic", "1.0.2_URu0.96Rh0.04Si2", {});
    EXPECT_TRUE(read.Refinement.RefinesNothing());
    EXPECT_EQ(read.Refinement.RunDifferenceNote, "");
    for (const TAtom& atom : read.Refinement.GetPhase(0).Atoms)
        for (const TErrorDouble& param : atom.Params) EXPECT_EQ(param.Error, 0) << atom.Name;
    // CVOSc.pcr made a calculation (Job 2): the esds that its files print,
    // "0.11162(  12)" and "10.67541   0.00013" among them, are no run's.
    TFolderRead calculation;
    ReadEdited(calculation, "cvo-xray-prf-minus3", "CVOSc",
               {{"CVOSc.pcr", "\n   0   5   1   0   0   0   0", "\n   2   5   1   0   0   0   0"}});
    ASSERT_TRUE(calculation.Refinement.RefinesNothing());
    const TPhase& phase = calculation.Refinement.GetPhase(0);
    EXPECT_EQ(ErrorOf(phase, "V1", apX), 0);
    EXPECT_EQ(phase.CellA.GetError(0), 0);
}

// The two shared folders whose control files hold other values than their
// runs, compared by hand with their files. pbso4.pcr: Pb 0.19749 0.15719
// and S 0.07541 0.69339 against 0.18749 0.16719 and 0.06541 0.68339 in
// pbso4.sum and .out, cell c 6.998399 against 6.95840, W 0.409174 against
// 0.41917 and the scale 1.2808 against 1.480805635. full.pcr: 29 atom values
// (phase 1: Pb, S, O1, O2 x z B and O3 x y z B; phase 2: Ca1 x, Na1, F1, F2
// and F3 x y z) and phase 1's scale 1.4869 against 0.725316823; every
// multiplicity but Al1's is then not read. Phase 2's scale 0.034815 agrees
// with its own block's 0.034814999, whose header follows the line "selected
// for phase no. 2" of the run's conditions.
TEST(RunValues, SharedFoldersChangedAfterTheirRuns) {
    SKIP_WITHOUT_REAL_DATA();
    TFolderRead pbso4;
    ReadEdited(pbso4, "pbso4-neutron-crlf-nul", "pbso4", {});
    const TPhase& lead = pbso4.Refinement.GetPhase(0);
    for (const TAtom& atom : lead.Atoms)
        for (TAtomParam param : {apX, apY, apZ, apBiso, apOcc}) {
            const bool differs = (atom.Name == "Pb" || atom.Name == "S") && (param == apX || param == apZ);
            EXPECT_EQ(IsNotRead(atom.Params[param].Error), differs) << atom.Name << " " << param;
        }
    EXPECT_DOUBLE_EQ(ErrorOf(lead, "O1", apX), 0.0002);
    for (const TErrorArray* field : {&lead.CellC, &lead.W, &lead.Scale}) EXPECT_EQ(field->GetError(0), MissingReal);
    EXPECT_DOUBLE_EQ(lead.CellA.GetError(0), 0.00015);
    EXPECT_DOUBLE_EQ(lead.Y.GetError(0), 0.00216);
    for (const char* name : {"Pb", "S"}) EXPECT_EQ(AtomNamed(lead, name).Mult, MissingInt) << name;
    EXPECT_EQ(AtomNamed(lead, "O3").Mult, 8);
    EXPECT_EQ(pbso4.Refinement.RunDifferenceNote, NoteOn("pbso4.pcr", "pbso4.sum", "11/05/2014 23:29:14"));

    TFolderRead full;
    ReadEdited(full, "two-phases-sub-list", "full", {});
    int differing = 0;
    for (const TPhase& phase : full.Refinement.Phases)
        for (const TAtom& atom : phase.Atoms) {
            for (TAtomParam param : {apX, apY, apZ, apBiso, apOcc}) differing += IsNotRead(atom.Params[param].Error);
            EXPECT_EQ(IsNotRead(atom.Mult), atom.Name != "Al1") << atom.Name;
        }
    EXPECT_EQ(differing, 29);
    EXPECT_EQ(full.Refinement.GetPhase(0).Scale.GetError(0), MissingReal);
    EXPECT_EQ(full.Refinement.GetPhase(1).Scale.GetError(0), 0);
    EXPECT_EQ(full.Refinement.RunDifferenceNote, NoteOn("full.pcr", "full.sum", "11/09/2020 16:00:12"));
}

// dsmo.out with the position rows of its cycles deleted under their kept
// header, and Mn1's SB11 in the betas table that follows made 0.000300: that
// table begins with the same labels, but its rows are no positions, so they
// neither give an uncertainty (word 4, sx's place, would give 0.0003) nor
// tell of another value. dsmo.sum gives Mn1 its "0.00000(   0)", fixed: none.
TEST(RunValues, APositionTableWithoutRowsTakesNoRowOfTheNextTable) {
    SKIP_WITHOUT_REAL_DATA();
    const std::filesystem::path listing = std::filesystem::path(REAL_DATA_DIR) / "dsmo-xray" / "dsmo.out";
    const std::string text = velinor::testing::ReadText(listing);
    const std::size_t first = text.find(" Mn1      0.00000 0.00000 0.00000");
    const std::size_t end = text.find("\n\n", first);
    ASSERT_NE(end, std::string::npos);
    TFolderRead read;
    ReadEdited(read, "dsmo-xray", "dsmo",
               {{"dsmo.out", text.substr(first, end + 1 - first), ""},
                {"dsmo.out", " Mn1    -0.001350  0.000000  0.000000", " Mn1    -0.001350  0.000000  0.000300"}});
    EXPECT_EQ(read.Refinement.RunDifferenceNote, "");
    EXPECT_EQ(ErrorOf(read.Refinement.GetPhase(0), "Mn1", apX), 0);
}

}  // namespace
}  // namespace velinor
