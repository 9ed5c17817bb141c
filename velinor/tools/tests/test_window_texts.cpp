// What every window shows the user: the titles as the window system shows
// them, each window's own, with nothing of the file read added to it; labels
// that show their whole text.
#include <gtest/gtest.h>

#include <QApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <Qsci/qsciscintilla.h>

#include <filesystem>
#include <functional>

#include "main_window_fixture.hpp"
#include "temporary_folder.hpp"
#include "velinor/mainwindow/user_interface.hpp"
#include "velinor/tools/editor_window.hpp"
#include "velinor/tools/tools.hpp"
#include "velinor/tools/update_window.hpp"

namespace velinor {
namespace {

namespace fs = std::filesystem;

// Once a display name is set, Qt writes " — " and it after the title of every
// window it shows; until then the display name is the application's name and
// follows it.
bool TitlesGetNothingAdded() {
    const QString name = QCoreApplication::applicationName();
    QCoreApplication::setApplicationName("probe");
    const bool nothing = QGuiApplication::applicationDisplayName() == "probe";
    QCoreApplication::setApplicationName(name);
    return nothing;
}

// The title of the message box shown while `show` runs; the box is closed.
QString MessageBoxTitle(const std::function<void()>& show) {
    QString title;
    QTimer::singleShot(0, [&title] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            title = box->windowTitle();
            box->accept();
        }
    });
    show();
    return title;
}

using WindowTexts = testing::TMainWindowFixture;

TEST_F(WindowTexts, TitlesAreTheWindowsOwnAfterAFileIsRead) {
    testing::TTemporaryFolder folder;
    fs::copy(EXAMPLES_DIR, folder.Path(), fs::copy_options::recursive);
    TfrmMain& window = Open({QString::fromStdString((folder.Path() / "single.pcr").string())});
    EXPECT_EQ(window.windowTitle(), "single.pcr - Velinor");

    TTools tools(window);
    tools.OpenFileInEditor((folder.Path() / "single.pcr").string());
    TfrmEditor& editor = tools.Editor();
    editor.ActiveTab()->Memo->insertAt("! ", 0, 0);
    EXPECT_EQ(editor.windowTitle(), "single.pcr* - Editor");

    TQtUserInterface boxes(&window);
    EXPECT_EQ(MessageBoxTitle([&] { boxes.Information("Read."); }), "Velinor");
    EXPECT_TRUE(TitlesGetNothingAdded());
}

// The whole text has room in the label: on the lines it wraps to, or on its one line.
bool ShowsWhole(const QLabel& label) {
    if (label.wordWrap()) return label.heightForWidth(label.contentsRect().width()) <= label.contentsRect().height();
    return label.fontMetrics().horizontalAdvance(label.text()) <= label.contentsRect().width();
}

// An update address that is not https:// : the window says why it checks
// nothing, in the whole sentence, at its smallest width. A picture is kept
// beside the test program for a look.
TEST_F(WindowTexts, UpdateWindowShowsItsMessageWhole) {
    TfrmMain& window = Open();
    window.MutableSettings().Preferences.UpdateAddress = "http://127.0.0.1/insecure";
    TTools tools(window);
    tools.ShowUpdateWindow();
    TfrmUpdate& update = *tools.frmUpdate;
    update.resize(update.minimumSize());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&update));
    QTest::mouseClick(update.btnAction, Qt::LeftButton);
    QCoreApplication::processEvents();
    ASSERT_TRUE(update.lblInfo->text().startsWith("Updates are not configured"));
    EXPECT_TRUE(update.lblInfo->text().endsWith("must begin with \"https://\"."));
    EXPECT_EQ(update.width(), update.minimumWidth());
    EXPECT_TRUE(ShowsWhole(*update.lblInfo));
    EXPECT_TRUE(update.grab().save("update_window_not_configured.png"));
}

}  // namespace
}  // namespace velinor
