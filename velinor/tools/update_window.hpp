#pragma once
// The update window and the check for a newer version.
#include <QWidget>

namespace velinor {

class TfrmMain;
class TTools;

class TfrmUpdate : public QWidget {
    Q_OBJECT
public:
    TfrmUpdate(TfrmMain& main, TTools& tools);

private:
    TfrmMain& FMain;
    TTools& FTools;
};

}  // namespace velinor
