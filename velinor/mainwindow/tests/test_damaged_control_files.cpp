// Damaged copies of the real folders opened in the main window offscreen
// (every box recorded, never shown): a header line of the control file
// deleted, the file cut short, a companion file that cannot be read. The
// window stays up, the user gets one warning naming the first header line that
// is missing, or the last line of a file that ends inside a block, or the file
// that cannot be read and why, and the reports write "not read" for what is
// missing.
#include <gtest/gtest.h>

#include <QCoreApplication>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "main_window_fixture.hpp"
#include "temporary_folder.hpp"
#include "velinor/mainwindow/main_window.hpp"
#include "velinor/mainwindow/report_memo.hpp"
#include "velinor/model/tests/real_data.hpp"

namespace velinor {
namespace {

namespace fs = std::filesystem;
using testing::ReadText;
using testing::TTemporaryFolder;
using testing::WriteText;
using TKind = TRecordingUserInterface::TKind;

const fs::path Real = REAL_DATA_DIR;

// The lines of a text with their line ends, so that CR LF files stay as they are.
std::vector<std::string> LinesOf(const std::string& text) {
    std::vector<std::string> lines;
    for (std::size_t start = 0; start < text.size();) {
        const std::size_t end = std::min(text.find('\n', start), text.size() - 1) + 1;
        lines.push_back(text.substr(start, end - start));
        start = end;
    }
    return lines;
}

bool StartsWithLine(const std::string& line, const std::string& wanted) {
    return line.substr(0, line.find_first_of("\r\n")) == wanted;
}

struct TDamage {
    std::string Folder, Base;
    std::string Deleted;  // the line deleted, or empty
    int Kept = 0;         // the lines kept of a cut file, or 0
    std::string Problem;  // what the warning says of the file
    std::vector<std::pair<TPageIndex, std::string>> Shown;  // lines that the reports hold
};

std::string Damaged(const std::string& text, const TDamage& damage) {
    std::string result;
    int kept = 0;
    bool deleted = false;
    for (const std::string& line : LinesOf(text)) {
        if (damage.Kept > 0 && kept == damage.Kept) break;
        if (!damage.Deleted.empty() && !deleted && StartsWithLine(line, damage.Deleted)) {
            deleted = true;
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

// Every real folder with a control file that is not empty opens with no warning.
TEST_F(DamagedControlFiles, WholeRealFoldersGiveNoWarning) {
    SKIP_WITHOUT_REAL_DATA();
    int opened = 0;
    for (const auto& folder : fs::directory_iterator(Real)) {
        if (!folder.is_directory()) continue;
        for (const auto& file : fs::directory_iterator(folder.path())) {
            if (file.path().extension() != ".pcr" || fs::file_size(file.path()) == 0) continue;
            SCOPED_TRACE(file.path().string());
            UserInterface.Calls.clear();
            const TfrmMain& window = Open({QString::fromStdString(file.path().string())});
            EXPECT_GT(window.Refinement().PhasesCount(), 0);
            EXPECT_TRUE(UserInterface.Texts(TKind::Warning).empty());
            ++opened;
        }
    }
    EXPECT_GE(opened, 7);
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
