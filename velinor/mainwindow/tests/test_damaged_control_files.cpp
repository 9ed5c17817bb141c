// Damaged copies of the real folders opened in the main window offscreen
// (every box recorded, never shown): a line of the control file deleted or cut
// short, the file cut short, a control or companion file that cannot be read.
// The window stays up, the user gets one warning naming the first header line
// that is missing or the block that lacks a line or a word, or the last line of
// a file that ends inside a block, or the file that cannot be read and why, and
// the reports write "not read" for what is missing.
#include <gtest/gtest.h>

#include <QCoreApplication>

#include <array>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "main_window_fixture.hpp"
#include "temporary_folder.hpp"
#include "velinor/mainwindow/main_window.hpp"
#include "velinor/mainwindow/report_memo.hpp"
#include "velinor/model/tests/damaged_copies.hpp"
#include "velinor/model/tests/real_data.hpp"
#include "velinor/model/tests/record_dump.hpp"

namespace velinor {
namespace {

namespace fs = std::filesystem;
using testing::ReadText;
using testing::TTemporaryFolder;
using testing::WriteText;
using TKind = TRecordingUserInterface::TKind;

const fs::path Real = REAL_DATA_DIR;

struct TDamage {
    std::string Folder, Base;
    std::string Deleted;  // the line deleted, or empty
    int Kept = 0;         // the lines kept of a cut file, or 0
    std::string Problem;  // what the warning says of the file
    std::vector<std::pair<TPageIndex, std::string>> Shown;  // lines that the reports hold
    std::string CutTo = {};  // what is left of the deleted line when it is cut short instead, or empty
};

std::string Damaged(const std::string& text, const TDamage& damage) {
    std::string result;
    int kept = 0;
    bool deleted = false;
    for (const std::string& line : testing::LinesWithEnds(text)) {
        if (damage.Kept > 0 && kept == damage.Kept) break;
        if (!damage.Deleted.empty() && !deleted && testing::LineText(line) == damage.Deleted) {
            deleted = true;
            EXPECT_TRUE(damage.Deleted.starts_with(damage.CutTo)) << damage.CutTo;
            if (!damage.CutTo.empty()) result += testing::CutLine(line, damage.CutTo.size());
            continue;
        }
        result += line;
        ++kept;
    }
    EXPECT_TRUE(damage.Deleted.empty() || deleted) << damage.Deleted;
    return result;
}

std::string Warning(const TDamage& damage) {
    return "The control file \"" + damage.Base + ".pcr\" " + damage.Problem +
           ": what the read missed is shown as \"not read\".";
}

bool MemoHoldsLine(const TfrmMain& window, TPageIndex page, const std::string& line) {
    std::istringstream text(window.Memo(page)->text().toStdString());
    for (std::string l; std::getline(text, l);)
        if (l == line) return true;
    return false;
}

class DamagedControlFiles : public testing::TMainWindowFixture {
protected:
    // A copy of the real folder with its control file damaged, opened in the window.
    TfrmMain& OpenDamaged(const TDamage& damage, const TTemporaryFolder& folder) {
        fs::copy(Real / damage.Folder, folder.Path(), fs::copy_options::recursive);
        const fs::path pcr = folder.Path() / (damage.Base + ".pcr");
        WriteText(pcr, Damaged(ReadText(Real / damage.Folder / pcr.filename()), damage));
        testing::AgeByAnHour(pcr);
        UserInterface.Calls.clear();
        TfrmMain& window = Open({QString::fromStdString(pcr.string())});
        window.resize(1100, 760);
        window.show();
        QCoreApplication::processEvents();
        return window;
    }
};

// The warnings are typed from the files: the header line that the read looks
// for first in vain, or the last line kept of a file that ends inside a block.
// The report lines are those of the whole folders, with "not read" for what
// the missing blocks give.
TEST_F(DamagedControlFiles, OneWarningAndNotReadForWhatIsMissing) {
    SKIP_WITHOUT_REAL_DATA();
    const std::string dsmoExcluded = "! Excluded regions (LowT  HighT) for Pattern#  1";
    const std::vector<TDamage> cases = {
        // Nex 2 without the lines of its regions ended the program.
        {"dsmo-xray", "dsmo", dsmoExcluded, 0, "lacks the line \"" + dsmoExcluded + "\"",
         {{pgRef, "Excluded regions: not read"},
          {pgPhases, "Space group: P b n m (62); general multiplicity: 8"}}},
        {"dsmo-xray", "dsmo", "", 16, "ends early, at line 16",
         {{pgRef, "Excluded regions: not read"},
          {pgPhases, "Phase N. 1: not read (number of refl.: 124 <-Pat#1)"}}},
        // Cut in the background block: no phase block, no cell beside the summary's esds.
        {"cecual-tof", "cecual", "", 28, "lacks the line \"!Nat …\" of phase 1",
         {{pgPhases, "Phase N. 1: not read (number of refl.: not read <-Pat#1)"},
          {pgPhases, "not read <- Pat#1"},
          {pgRef, "Dtt1: 6167.24700; Dtt2: -2.28000; 2θ-bank position: 145.00°"}}},
        // Cut before the Zero line of a time-of-flight pattern: no X-ray wavelengths.
        {"cecual-tof", "cecual", "", 21, "lacks the line \"! Zero … Patt# 1\"",
         {{pgRef, "Dtt1: not read; Dtt2: not read; 2θ-bank position: not read"},
          {pgRef, "Zero shift: not read"}}},
        {"cecual-tof", "cecual", "!     a          b         c        alpha      beta       gamma      #Cell Info", 0,
         "lacks the line \"! a b c alpha beta gamma\" of phase 1",
         {{pgPhases, "a = not read, b = not read, c = not read, α = not read β = not read γ = not read <- Pat#1"},
          {pgPhases, "Unit volume: not read <-#1"}}},
        {"y2o3-xray-new-layout", "Y2O3", "!Contributions (0/1) of this phase to the  1 patterns", 0,
         "lacks the line \"!Contributions (0/1) of this phase …\" of phase 1",
         {{pgPhases, "not read <- Pat#1"}, {pgPhases, "Unit volume:not read <-#1"}}},
        {"two-phases-sub-list", "full", "", 76, "lacks the line \"!Nat …\" of phase 2",
         {{pgPhases, "Phase N. 2: not read (number of refl.: not read <-Pat#1)"}}},
        {"two-phases-sub-list", "full", "", 81, "lacks the line \"… <--Space group symbol\" of phase 2",
         {{pgPhases, "Phase N. 1: PbSO4 (number of refl.: not read <-Pat#1)"},
          {pgPhases, "Space group: not read; general multiplicity: not read"}}},
        // A line of values deleted: its codes line below is no value.
        {"dsmo-xray", "dsmo", "   5.402010   5.414940   7.628320  90.000000  90.000000  90.000000   ", 0,
         "has a damaged block below line 66 \"! a b c alpha beta gamma\" of phase 1",
         {{pgPhases, "a = not read, b = not read, c = not read, α = not read β = not read γ = not read <- Pat#1"}}},
        {"cvo-xray-prf-minus3", "CVOSc", "V2     V      -0.10419 -0.41985  0.25000  0.00000   0.50000   0   0   0    0  ", 0,
         "has a damaged block for atom 2 at line 37 of phase 1 (not read: atom 2)",
         {{pgPhases, "not read not read     not read     not read     not read    not read   not read not read not read  "},
          {pgPhases, "Ca1     0.3453(2)    0.2450(2)    0.25         0.0         0.5        4    4.00     1.00      "}}},
        // A line cut short of a word that the read takes: its block is not read.
        {"dsmo-xray", "dsmo", "O1     O       0.54300 -0.01290  0.25000  0.00000   0.50003   0   0   2    0  ", 0,
         "has a damaged block for atom 4 (O1) at line 51 of phase 1 (not read: atom 4 (O1))",
         {{pgPhases, "O1      not read     not read     not read     not read    not read   not read not read not read  "},
          {pgPhases, "Composition: not read Theoretical density: 6.775 g/cm3"},
          {pgPhases, "O2      0.2677       0.2774       0.0351       0.0         1.06274    8    8.50     1.06      "}},
         "O1     O       0.54300 -0.01290  0.25000  0.00000   0.5"},
        {"dsmo-xray", "dsmo", "      100.00      160.00", 0, "has a damaged block below line 16 \"" + dsmoExcluded + "\"",
         {{pgRef, "Excluded regions: not read"}}, "      100.00"},
        {"y2o3-xray-new-layout", "Y2O3", "COMM   O3 Y2", 0, "lacks the line \"COMM …\"",
         {{pgPhases, "Title: not read"}, {pgRef, "Title: not read"}}},
        {"y2o3-xray-new-layout", "Y2O3", "W_PAT   1.000", 0, "lacks the line \"W_PAT …\"",
         {{pgRef, "Relative contribution of the pattern: not read"}}},
    };
    for (const TDamage& damage : cases) {
        SCOPED_TRACE(damage.Base + " " + (damage.Deleted.empty() ? "cut at " + std::to_string(damage.Kept) : damage.Deleted));
        TTemporaryFolder folder;
        const TfrmMain& window = OpenDamaged(damage, folder);
        EXPECT_EQ(UserInterface.Texts(TKind::Warning), std::vector<QString>{QString::fromStdString(Warning(damage))});
        for (const auto& [page, line] : damage.Shown)
            EXPECT_TRUE(MemoHoldsLine(window, page, line)) << line << "\n" << window.Memo(page)->text().toStdString();
    }
}

// CVOSc with the block of V2 (lines 37-38) pasted twice, and with the X of
// Ca1 (line 39) removed. The warning names the first block beyond the count
// (line 49, O4's) and the label that stands twice; the copy of V2, which no
// row of the listing or summary gives uncertainties or a multiplicity, shows
// the values of its lines with their uncertainties "not read" and no
// composition; the damaged block's row keeps its label, Ca1, and shows no
// value.
TEST_F(DamagedControlFiles, ARowThatIsNotReadKeepsItsLabelAndShowsNoValue) {
    SKIP_WITHOUT_REAL_DATA();
    const std::string v2 = "V2     V      -0.10419 -0.41985  0.25000  0.00000   0.50000   0   0   0    0  \n"
                           "                181.00   191.00     0.00     0.00      0.00\n";
    const std::string ca1 = "Ca1    Ca      0.34533  0.24505  0.25000  0.00000   0.50000   0   0   0    0  \n";
    const std::string notReadValues =
        " not read     not read     not read     not read    not read   not read not read not read  ";
    const struct {
        const char* Edit;
        std::string From, To;
        std::string Problem;
        std::vector<std::string> Rows, NotShown;
    } cases[] = {
        {"V2's block pasted twice", v2, v2 + v2,
         "In the control file \"CVOSc.pcr\", phase 1 holds more atom blocks than its count (Nat = 7) from line 49 on; "
         "atom V2 stands twice, at lines 37 and 39",
         {"V2     -0.10419(not read) -0.41985(not read) 0.25(not read) 0.0(not read) 0.5(not read) not read not read "
          "not read  "},
         {"O4 "}},
        {"Ca1's X removed", ca1, "Ca1    Ca      0.24505  0.25000  0.00000   0.50000   0   0   0    0  \n",
         "The control file \"CVOSc.pcr\" has a damaged block for atom 3 (Ca1) at line 39 of phase 1 (not read: atom 3 "
         "(Ca1))",
         {"Ca1    " + notReadValues}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Edit);
        TTemporaryFolder folder;
        fs::copy(Real / "cvo-xray-prf-minus3", folder.Path(), fs::copy_options::recursive);
        const fs::path pcr = folder.Path() / "CVOSc.pcr";
        std::string text = ReadText(pcr);
        const std::size_t at = text.find(c.From);
        ASSERT_NE(at, std::string::npos);
        WriteText(pcr, text.replace(at, c.From.size(), c.To));
        testing::AgeByAnHour(pcr);  // a file left damaged, not one being written
        UserInterface.Calls.clear();
        TfrmMain& window = Open({QString::fromStdString(pcr.string())});
        window.resize(1100, 760);
        window.show();
        QCoreApplication::processEvents();
        EXPECT_EQ(UserInterface.Texts(TKind::Warning),
                  std::vector<QString>{QString::fromStdString(c.Problem + ": what the read missed is shown as \"not read\".")});
        const std::string phases = window.Memo(pgPhases)->text().toStdString();
        for (const std::string& row : c.Rows) EXPECT_TRUE(MemoHoldsLine(window, pgPhases, row)) << row << "\n" << phases;
        for (const std::string& label : c.NotShown) EXPECT_EQ(phases.find("\n" + label), std::string::npos) << label;
        EXPECT_EQ(phases.find("-99"), std::string::npos);
        window.Action("acPhases")->trigger();
        QCoreApplication::processEvents();
        EXPECT_TRUE(window.grab().toImage().save(QString("row_not_read_%1.png").arg(&c - cases)));
    }
}

// The atom header comment of CVOSc edited as a user edits it in the editor
// ("Biso" written "B", "Occ" "Occup", "In Fin" "InFin", a word inserted before
// "/Codes"), saved, and read again with F5: Tarvik reads no comment, and the
// pages are those of the whole file, with no warning.
TEST_F(DamagedControlFiles, AnEditedAtomHeaderCommentLeavesThePagesAsTheyWere) {
    SKIP_WITHOUT_REAL_DATA();
    TTemporaryFolder folder;
    fs::copy(Real / "cvo-xray-prf-minus3", folder.Path(), fs::copy_options::recursive);
    const fs::path pcr = folder.Path() / "CVOSc.pcr";
    TfrmMain& window = Open({QString::fromStdString(pcr.string())});
    window.resize(1100, 760);
    window.show();
    QCoreApplication::processEvents();
    const std::array<QString, 3> whole{window.Memo(pgPhases)->text(), window.Memo(pgProfile)->text(),
                                       window.Memo(pgRef)->text()};
    const std::string header = "!Atom   Typ       X        Y        Z     Biso       Occ     In Fin N_t Spc /Codes";
    std::string text = ReadText(pcr);
    ASSERT_NE(text.find(header), std::string::npos);
    WriteText(pcr, text.replace(text.find(header), header.size(),
                                "!Atom   Typ       X        Y        Z     B       Occup     InFin N_t Spc Xtra /Codes"));
    UserInterface.Calls.clear();
    window.Action("acReload")->trigger();
    QCoreApplication::processEvents();
    EXPECT_EQ(UserInterface.Texts(TKind::Warning), std::vector<QString>{});
    EXPECT_EQ(window.Memo(pgPhases)->text(), whole[0]);
    EXPECT_EQ(window.Memo(pgProfile)->text(), whole[1]);
    EXPECT_EQ(window.Memo(pgRef)->text(), whole[2]);
    window.Action("acPhases")->trigger();
    QCoreApplication::processEvents();
    EXPECT_TRUE(window.grab().toImage().save("atom_header_edited.png"));
}

// A real folder whose summary is a folder and whose listing a symbolic link to
// itself: one warning for each, saying why, and the reports as without them.
TEST_F(DamagedControlFiles, CompanionFilesThatCannotBeReadAreNamed) {
    SKIP_WITHOUT_REAL_DATA();
    TTemporaryFolder folder;
    fs::copy(Real / "dsmo-xray", folder.Path(), fs::copy_options::recursive);
    const fs::path sum = folder.Path() / "dsmo.sum", out = folder.Path() / "dsmo.out";
    fs::remove(sum);
    fs::create_directory(sum);
    fs::remove(out);
    fs::create_symlink("dsmo.out", out);
    UserInterface.Calls.clear();
    const TfrmMain& window = Open({QString::fromStdString((folder.Path() / "dsmo.pcr").string())});
    EXPECT_EQ(UserInterface.Texts(TKind::Warning),
              (std::vector<QString>{QString::fromStdString("File \"" + sum.string() + "\" cannot be read: it is a folder."),
                                    QString::fromStdString("File \"" + out.string() +
                                                           "\" cannot be read: Too many levels of symbolic links.")}));
    EXPECT_TRUE(MemoHoldsLine(window, pgRef, "Number of refined parameters: not read"));
    EXPECT_TRUE(MemoHoldsLine(window, pgRef, "Last run cycles: not read"));
}

// The first line of a page that begins with prefix; empty when none does.
std::string LineBeginningWith(const TfrmMain& window, TPageIndex page, const std::string& prefix) {
    std::istringstream text(window.Memo(page)->text().toStdString());
    for (std::string l; std::getline(text, l);)
        if (l.starts_with(prefix)) return l;
    return {};
}

// The summary or the listing of the folder shown replaced by a folder, then
// F5: the box names it, and the status line still does after "File
// reloaded!"; what the file gave reads "not read" (dsmo.sum line 33 gives the
// density 6.775 g/cm3, dsmo.out its cycles).
TEST_F(DamagedControlFiles, ACompanionFileThatFailsOnReloadIsToldToTheEnd) {
    SKIP_WITHOUT_REAL_DATA();
    const struct {
        const char* Extension;
        TPageIndex Page;
        const char *Prefix, *Before, *After;
    } cases[] = {
        {".sum", pgPhases, "Composition: ", " Theoretical density: 6.775 g/cm3", " Theoretical density: not read"},
        {".out", pgRef, "Last run ", "Last run was(were) performed 1 cycle(s).", "Last run cycles: not read"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Extension);
        TTemporaryFolder folder;
        fs::copy(Real / "dsmo-xray", folder.Path(), fs::copy_options::recursive);
        TfrmMain& window = Open({QString::fromStdString((folder.Path() / "dsmo.pcr").string())});
        EXPECT_TRUE(LineBeginningWith(window, c.Page, c.Prefix).ends_with(c.Before))
            << LineBeginningWith(window, c.Page, c.Prefix);
        const fs::path companion = folder.Path() / (std::string("dsmo") + c.Extension);
        fs::remove(companion);
        fs::create_directory(companion);
        UserInterface.Calls.clear();
        window.Action("acReload")->trigger();
        const std::string told = "File \"" + companion.string() + "\" cannot be read: it is a folder.";
        EXPECT_EQ(UserInterface.Texts(TKind::Warning), std::vector<QString>{QString::fromStdString(told)});
        EXPECT_EQ(window.StatusText(spHint).toStdString(), "File reloaded! " + told);
        EXPECT_TRUE(LineBeginningWith(window, c.Page, c.Prefix).ends_with(c.After))
            << LineBeginningWith(window, c.Page, c.Prefix);
    }
}

// A listed control file that has become a folder or a link that leads
// nowhere, read again with F5: the one warning names it and the system's
// reason, as for its companion files.
TEST_F(DamagedControlFiles, ControlFileThatCannotBeReadIsNamed) {
    SKIP_WITHOUT_REAL_DATA();
    const struct {
        const char* what;
        void (*make)(const fs::path&);
        const char* reason;
    } cases[] = {
        {"a folder", [](const fs::path& pcr) { fs::create_directory(pcr); }, "it is a folder"},
        {"a link to itself", [](const fs::path& pcr) { fs::create_symlink(pcr.filename(), pcr); },
         "Too many levels of symbolic links"},
        {"a link to a file that is gone", [](const fs::path& pcr) { fs::create_symlink("gone.pcr", pcr); },
         "No such file or directory"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TTemporaryFolder folder;
        fs::copy(Real / "dsmo-xray", folder.Path(), fs::copy_options::recursive);
        const fs::path pcr = folder.Path() / "dsmo.pcr";
        TfrmMain& window = Open({QString::fromStdString(pcr.string())});
        fs::remove(pcr);
        c.make(pcr);
        UserInterface.Calls.clear();
        window.Action("acReload")->trigger();
        EXPECT_EQ(UserInterface.Texts(TKind::Warning),
                  std::vector<QString>{QString::fromStdString("File \"" + pcr.string() + "\" cannot be read: " +
                                                              c.reason + ".")});
    }
}

// An old-layout control file as Tarvik 6.30 writes it, without the comment
// that names the data file: no warning about it, the data file not read.
TEST_F(DamagedControlFiles, OldLayoutWithoutTheDataFileCommentOpensWithoutItsWarning) {
    TTemporaryFolder folder;
    fs::copy(fs::path(MODEL_DATA_DIR) / "no-data-file-line", folder.Path(), fs::copy_options::recursive);
    UserInterface.Calls.clear();
    const TfrmMain& window = Open({QString::fromStdString((folder.Path() / "nodat.pcr").string())});
    for (const QString& warning : UserInterface.Texts(TKind::Warning))
        EXPECT_FALSE(warning.contains("nodat.pcr")) << warning.toStdString();
    EXPECT_TRUE(MemoHoldsLine(window, pgRef, "DAT file: not read "));
    EXPECT_TRUE(MemoHoldsLine(window, pgRef, "Title: BaTiO3 tetragonal, written without the data-file comment"));
}

// Every real folder with a control file that is not empty opens with no warning.
TEST_F(DamagedControlFiles, WholeRealFoldersGiveNoWarning) {
    SKIP_WITHOUT_REAL_DATA();
    const std::vector<fs::path> files = testing::RealControlFiles();
    for (const fs::path& file : files) {
        SCOPED_TRACE(file.string());
        UserInterface.Calls.clear();
        const TfrmMain& window = Open({QString::fromStdString(file.string())});
        EXPECT_GT(window.Refinement().PhasesCount(), 0);
        EXPECT_TRUE(UserInterface.Texts(TKind::Warning).empty());
    }
    EXPECT_GE(files.size(), 7u);
}

// Every single-line deletion of every real control file, opened in the window
// as a copy edited by a slip: the user is told (a warning, or the status bar's
// refusal), or every field of the record that differs from the whole folder's
// is "not read". The whole folders' values are those their files hold (the
// model's tests check them against the files' text).
TEST_F(DamagedControlFiles, EveryDeletedLineIsToldOrNotRead) {
    SKIP_WITHOUT_REAL_DATA();
    for (const fs::path& file : testing::RealControlFiles()) {
        TTemporaryFolder folder;
        fs::copy(file.parent_path(), folder.Path(), fs::copy_options::recursive);
        const fs::path pcr = folder.Path() / file.filename();
        const QStringList open{QString::fromStdString(pcr.string())};
        UserInterface.Calls.clear();
        const std::string whole = DumpRefinement(Open(open).Refinement());
        ASSERT_TRUE(UserInterface.Texts(TKind::Warning).empty()) << file;
        const std::vector<std::string> lines = testing::LinesWithEnds(ReadText(file));
        for (std::size_t deleted = 0; deleted < lines.size(); ++deleted) {
            WriteText(pcr, testing::WithoutLineAt(lines, deleted));
            testing::AgeByAnHour(pcr);
            UserInterface.Calls.clear();
            const TfrmMain& window = Open(open);
            if (!UserInterface.Texts(TKind::Warning).empty() || !window.StatusText(spHint).isEmpty()) continue;
            std::string fields;
            for (const std::string& field : ChangedFieldsNotMarked(whole, DumpRefinement(window.Refinement())))
                fields += "\n  " + field;
            EXPECT_TRUE(fields.empty()) << file.filename() << " without line " << deleted + 1 << ": "
                                        << lines[deleted] << fields;
        }
    }
}

// The phases and refinement pages of a control file cut in its background
// block, kept beside the test program for a look.
TEST_F(DamagedControlFiles, GrabsTheReportsOfACutFile) {
    SKIP_WITHOUT_REAL_DATA();
    TTemporaryFolder folder;
    TfrmMain& window = OpenDamaged({"cecual-tof", "cecual", "", 28, "", {}}, folder);
    GrabPages(window, {{"acPhases", "cut_control_file_phases.png"}, {"acRef", "cut_control_file_ref.png"}});
}

}  // namespace
}  // namespace velinor
