#pragma once
// The two windows that write a plotting script next to the data and put
// the command that runs it on the clipboard.
#include <QWidget>

namespace velinor {

class TfrmMain;
class TTools;

class TfrmMICPython : public QWidget {
    Q_OBJECT
public:
    TfrmMICPython(TfrmMain& main, TTools& tools);
    void LoadActualFile();

private:
    TfrmMain& FMain;
    TTools& FTools;
};

class TfrmSXYPython : public QWidget {
    Q_OBJECT
public:
    TfrmSXYPython(TfrmMain& main, TTools& tools);
    void LoadActualFile();

private:
    TfrmMain& FMain;
    TTools& FTools;
};

}  // namespace velinor
