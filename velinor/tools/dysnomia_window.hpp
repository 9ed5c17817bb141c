#pragma once
// The maximum-entropy run in the background and its progress window.
#include <QWidget>

namespace velinor {

class TfrmMain;
class TTools;

class TfrmDysnomia : public QWidget {
    Q_OBJECT
public:
    TfrmDysnomia(TfrmMain& main, TTools& tools);

private:
    TfrmMain& FMain;
    TTools& FTools;
};

}  // namespace velinor
