#pragma once
// The about window.
#include <QDialog>

namespace velinor {

class TfrmMain;
class TTools;

class TfrmAbout : public QDialog {
    Q_OBJECT
public:
    TfrmAbout(TfrmMain& main, TTools& tools);

private:
    TfrmMain& FMain;
    TTools& FTools;
};

}  // namespace velinor
