#pragma once
// The about window: name, version and description of the program, its
// licence in the editor and its web page.
#include <QDialog>

class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace velinor {

class TfrmMain;
class TTools;

class TfrmAbout : public QDialog {
    Q_OBJECT
public:
    TfrmAbout(TfrmMain& main, TTools& tools);

    void lblLicenseClick();
    void lblWebLinkClick();

    QLabel* imgIcon = nullptr;
    QLabel* lblName = nullptr;
    QLabel* lblVersion = nullptr;
    QPlainTextEdit* memInfo = nullptr;
    QLabel* lblWebLink = nullptr;
    QLabel* lblLicense = nullptr;
    QPushButton* btnOK = nullptr;

private:
    TfrmMain& FMain;
    TTools& FTools;
};

}  // namespace velinor
