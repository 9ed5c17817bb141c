// The titles of the windows as the window system shows them: each window's
// own, with nothing of the file read added to it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QGuiApplication>
#include <QMessageBox>
#include <QTimer>
#include <Qsci/qsciscintilla.h>

#include <filesystem>
#include <functional>

#include "main_window_fixture.hpp"
#include "temporary_folder.hpp"
#include "velinor/mainwindow/user_interface.hpp"
#include "velinor/tools/editor_window.hpp"
#include "velinor/tools/tools.hpp"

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

using WindowTitles = testing::TMainWindowFixture;

TEST_F(WindowTitles, AreTheWindowsOwnAfterAFileIsRead) {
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

}  // namespace
}  // namespace velinor
