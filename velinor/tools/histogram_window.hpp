#pragma once
// The histogram of a maximum-entropy result.
#include <QWidget>

namespace velinor {

class TfrmMain;

class TfrmHistogram : public QWidget {
    Q_OBJECT
public:
    explicit TfrmHistogram(TfrmMain& main);

private:
    TfrmMain& FMain;
};

}  // namespace velinor
