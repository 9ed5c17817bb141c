// A real folder whose listing printed a number too wide for its field as
// asterisks, opened in the main window offscreen: what is computed from that
// number never shows the readers' mark as a number.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QImage>
#include <QRegularExpression>

#include <filesystem>
#include <string>

#include "main_window_fixture.hpp"
#include "temporary_folder.hpp"
#include "velinor/mainwindow/main_window.hpp"
#include "velinor/mainwindow/report_memo.hpp"
#include "velinor/model/tests/asterisk_numbers.hpp"
#include "velinor/model/tests/real_data.hpp"

namespace velinor {
namespace {

namespace fs = std::filesystem;

class UnreadableNumbers : public testing::TMainWindowFixture {};

// pbso4 with the occupancy uncertainty of O3 in asterisks. By hand from the
// files: general multiplicity 8 (listing), Z 1, occupancies 0.5 (Pb, S, O1, O2)
// and 1 (O3), O3 on a site of multiplicity 8 (summary): O3's Compos. 8 x 1 and
// Frac. 8 / 8, both without uncertainty, and O 8 x (0.5 + 0.5 + 1) = 16 in
// the composition, written as the exact Pb4 and S4 beside it. Where the
// listing gives none, the summary's "1.000(  0)" gives the occupancy, which
// the control file keeps fixed (code 0.00): 1.0, without uncertainty.
TEST_F(UnreadableNumbers, PhasesReportOfAnOccupancyUncertaintyOfAsterisks) {
    SKIP_WITHOUT_REAL_DATA();
    testing::TTemporaryFolder folder;
    testing::CopyFolderFiles(fs::path(REAL_DATA_DIR) / "pbso4-neutron-crlf-nul", folder.Path());
    ASSERT_GT(testing::PutAsterisksForOccupancyUncertainty(folder.Path() / "pbso4.out", "O3"), 0);
    TfrmMain& window = Open({QString::fromStdString((folder.Path() / "pbso4.pcr").string())});
    window.resize(1100, 760);
    window.show();
    const QString phases = window.Memo(pgPhases)->text();
    EXPECT_TRUE(phases.contains("Composition: Pb4 S4 O16 ")) << phases.toStdString();
    EXPECT_TRUE(phases.contains(QRegularExpression("\nO3 .* 1.0        8    8.00     1.00      (\n|$)")))
        << phases.toStdString();
    EXPECT_FALSE(phases.contains("-99")) << phases.toStdString();
    window.Action("acPhases")->trigger();
    QCoreApplication::processEvents();
    EXPECT_TRUE(window.grab().toImage().save("unreadable_occupancy_uncertainty.png"));
}

}  // namespace
}  // namespace velinor
