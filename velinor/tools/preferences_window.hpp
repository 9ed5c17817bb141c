#pragma once
// The preferences window.
#include <QWidget>

namespace velinor {

class TfrmMain;
class TTools;

class TfrmPreferences : public QWidget {
    Q_OBJECT
public:
    TfrmPreferences(TfrmMain& main, TTools& tools);
    void SelectPage(int page);

private:
    TfrmMain& FMain;
    TTools& FTools;
};

}  // namespace velinor
