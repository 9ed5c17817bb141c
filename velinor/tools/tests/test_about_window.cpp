/*
 * Checks the about window both as the modal dialog that ShowAbout runs and as a window built
 * directly, whose link signals the test emits itself. The fixture's Open supplies the main window,
 * and messages for the user are read back from the fixture's UserInterface. A recorder registered
 * as the https handler collects the web address, so that no browser is started.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QDesktopServices>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <Qsci/qsciscintilla.h>

#include "main_window_fixture.hpp"
#include "velinor/tools/about_window.hpp"
#include "velinor/tools/editor_window.hpp"
#include "velinor/tools/tools.hpp"

namespace velinor {
namespace {

using TKind = TRecordingUserInterface::TKind;

// Keeps the addresses the desktop was asked to open.
class TUrlRecorder : public QObject {
    Q_OBJECT
public:
    QList<QUrl> Urls;
public slots:
    // QDesktopServices calls its handler by method name, so this must stay a slot called Open that
    // takes a QUrl. The moc file included at the end of the source holds the meta-object for that
    // call.
    void Open(const QUrl& url) { Urls << url; }
};

class AboutWindow : public testing::TMainWindowFixture {};

TEST_F(AboutWindow, ShowsNameVersionAndDescriptionModally) {
    TTools tools(Open());
    bool inspected = false;
    // ShowAbout blocks until the dialog closes, so the checks are queued first and run from the
    // dialog's own event loop. The click on btnOK at their end is what lets ShowAbout return.
    QTimer::singleShot(0, [&] {
        auto* about = qobject_cast<TfrmAbout*>(QApplication::activeModalWidget());
        ASSERT_NE(about, nullptr);
        EXPECT_EQ(about->windowTitle(), "About");
        EXPECT_EQ(about->lblName->text(), "Velinor");
        EXPECT_TRUE(about->lblName->font().bold() && about->lblName->font().underline());
        // The version numbers 0, 9, 4 and 1 of the program.
        EXPECT_EQ(about->lblVersion->text(), "Version: 0.9.4 build 1 (Linux x86_64)");
        EXPECT_EQ(about->memInfo->toPlainText(),
                  "Program for collecting information from the structural refinements using the Tarvik Suite "
                  "software package. \nThe Velinor developers");
        EXPECT_TRUE(about->memInfo->isReadOnly());
        EXPECT_FALSE(about->imgIcon->pixmap().isNull());  // the program's icon
        EXPECT_TRUE(about->btnOK->hasFocus() || QApplication::focusWidget() == nullptr);
        about->grab().save("/tmp/H-about.png");
        inspected = true;
        QTest::mouseClick(about->btnOK, Qt::LeftButton);
    });
    tools.ShowAbout();
    // A failed ASSERT leaves just the lambda, before the flag is set; this line tells whether the
    // checks ran to their end.
    EXPECT_TRUE(inspected);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST_F(AboutWindow, LicenceOpensInTheEditorAndTheWindowCloses) {
    TTools tools(Open());
    TfrmAbout about(tools.Main(), tools);
    about.show();
    emit about.lblLicense->linkActivated("#");
    EXPECT_FALSE(about.isVisible());
    ASSERT_TRUE(tools.frmEditor);
    TfileTabSheet* tab = tools.frmEditor->ActiveTab();
    ASSERT_NE(tab, nullptr);
    EXPECT_EQ(tab->Caption(), "\"Velinor\" LICENSE");
    EXPECT_TRUE(tab->FileName.empty());
    const QString text = tab->Memo->text();
    EXPECT_TRUE(text.startsWith("                    GNU GENERAL PUBLIC LICENSE\n")) << text.left(80).toStdString();
    EXPECT_TRUE(text.contains("Version 3, 29 June 2007"));
    EXPECT_TRUE(text.trimmed().endsWith("<https://www.gnu.org/licenses/why-not-lgpl.html>."));
}

TEST_F(AboutWindow, WebLinkOpensTheProgramsPageOrSaysItIsNotSet) {
    TfrmMain& main = Open();
    TTools tools(main);
    {
        TfrmAbout about(main, tools);
        EXPECT_EQ(about.lblWebLink->toolTip(), "The address of the program's web page is not set.");
        about.lblWebLinkClick();
        EXPECT_EQ(UserInterface.Texts(TKind::Information),
                  std::vector<QString>{"The address of the program's web page is not set."});
    }
    main.MutableSettings().Preferences.ProgramWebPage = "https://example.org/velinor";
    TUrlRecorder recorder;
    // The registration is global to the process and refers to the local recorder, so it has to be
    // removed before the recorder is destroyed.
    QDesktopServices::setUrlHandler("https", &recorder, "Open");
    {
        TfrmAbout about(main, tools);
        EXPECT_EQ(about.lblWebLink->toolTip(), "https://example.org/velinor");
        emit about.lblWebLink->linkActivated("#");
    }
    QDesktopServices::unsetUrlHandler("https");
    EXPECT_EQ(recorder.Urls, QList<QUrl>{QUrl("https://example.org/velinor")});
    // The count is still the one message from the first block: with an address set, the link opens
    // the page and adds no message.
    EXPECT_EQ(UserInterface.Texts(TKind::Information).size(), 1u);
}

}  // namespace
}  // namespace velinor

#include "test_about_window.moc"
