/*
 * Builds the modal About dialog and handles its two links. The constructor creates the widgets as
 * children of the dialog, places them in a grid and connects the signals of the link labels to the
 * click handlers. One handler passes the built-in license text to the tools object and closes the
 * dialog; the other opens the web address from the preferences or reports that none is set.
 * ShowAbout runs the dialog until it closes.
 */
#include "velinor/tools/about_window.hpp"

#include <QDesktopServices>
#include <QFont>
#include <QGridLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QUrl>

#include "velinor/mainwindow/main_window.hpp"
#include "velinor/mainwindow/program_version.hpp"
#include "velinor/mainwindow/qt_text.hpp"
#include "velinor/tools/resource_texts.hpp"
#include "velinor/tools/tools.hpp"

namespace velinor {

namespace {

constexpr const char* Description =
    "Program for collecting information from the structural refinements using the Tarvik Suite software package. \n"
    "The Velinor developers";
constexpr const char* NoWebPage = "The address of the program's web page is not set.";

// An underlined text that reacts to a click like a link.
QLabel* CreateLinkLabel(const QString& text, QWidget* parent) {
    // The label needs an anchor to emit linkActivated; "#" is only a placeholder, as the connected
    // handler decides what happens. Escaping keeps "&" or "<" in the text from being read as
    // markup.
    auto* label = new QLabel(QString("<a href=\"#\">%1</a>").arg(text.toHtmlEscaped()), parent);
    label->setTextFormat(Qt::RichText);
    label->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    label->setCursor(Qt::PointingHandCursor);
    return label;
}

QStringList LinesOf(const QByteArray& bytes) {
    QString text = QString::fromUtf8(bytes);
    // Without this, "a\nb\n" would split into "a", "b" and an empty third line. Only one final
    // newline goes, so blank lines before it are kept.
    if (text.endsWith('\n')) text.chop(1);
    return text.split('\n');
}

}  // namespace

TfrmAbout::TfrmAbout(TfrmMain& main, TTools& tools) : QDialog(&main), FMain(main), FTools(tools) {
    setWindowTitle("About");
    setMinimumSize(425, 145);
    imgIcon = new QLabel(this);
    imgIcon->setPixmap(FMain.windowIcon().pixmap(64, 64));
    lblName = new QLabel("Velinor", this);
    QFont nameFont = lblName->font();
    nameFont.setBold(true);
    nameFont.setUnderline(true);
    lblName->setFont(nameFont);
    lblVersion = new QLabel(ToQt("Version: " + FileVersionInfoStr() + " (Linux x86_64)"), this);
    memInfo = new QPlainTextEdit(Description, this);
    memInfo->setReadOnly(true);
    memInfo->setFrameShape(QFrame::NoFrame);
    memInfo->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    memInfo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Together with the missing frame this lets the description look like part of the dialog
    // rather than an input field.
    memInfo->viewport()->setAutoFillBackground(false);
    lblWebLink = CreateLinkLabel("Link to the info web page", this);
    const std::string& webPage = FMain.Settings().Preferences.ProgramWebPage;
    lblWebLink->setToolTip(webPage.empty() ? NoWebPage : ToQt(webPage));
    lblLicense = CreateLinkLabel("LICENSE", this);
    btnOK = new QPushButton("OK", this);
    btnOK->setDefault(true);

    auto* layout = new QGridLayout(this);
    layout->addWidget(imgIcon, 0, 0, 2, 1, Qt::AlignTop);
    layout->addWidget(lblName, 0, 1);
    layout->addWidget(lblVersion, 1, 1);
    layout->addWidget(memInfo, 2, 0, 1, 3);
    layout->addWidget(lblWebLink, 3, 0, 1, 2);
    layout->addWidget(lblLicense, 3, 2, Qt::AlignRight);
    layout->addWidget(btnOK, 4, 2);
    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(lblLicense, &QLabel::linkActivated, this, &TfrmAbout::lblLicenseClick);
    connect(lblWebLink, &QLabel::linkActivated, this, &TfrmAbout::lblWebLinkClick);

    resize(470, 220);
    // The resize has to come first, because rect().center() depends on the final size when the
    // dialog is centered over the main window.
    move(FMain.geometry().center() - rect().center());
    btnOK->setFocus();
}

void TfrmAbout::lblLicenseClick() {
    FTools.ShowTextInEditor("\"Velinor\" LICENSE", LinesOf(BuiltInText(TBuiltInText::License)));
    // exec blocks input to the other windows while the dialog is open, so it closes once the text
    // has been handed over.
    close();
}

void TfrmAbout::lblWebLinkClick() {
    // The preference is read again at the click, while the tooltip keeps the text it got on
    // construction.
    const std::string& webPage = FMain.Settings().Preferences.ProgramWebPage;
    if (webPage.empty())
        FMain.UserInterface().Information(NoWebPage);
    else
        QDesktopServices::openUrl(QUrl(ToQt(webPage)));
}

void TTools::ShowAbout() {
    // The dialog lives on the stack, and exec returns only after it has closed, so its handlers
    // run while it still exists. It is destroyed before its parent, the main window.
    TfrmAbout about(FMain, *this);
    about.exec();
}

}  // namespace velinor
