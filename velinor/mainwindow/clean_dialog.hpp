#pragma once
// The clean-up dialog: the groups of supplementary files to take, the
// files of the chosen control files that exist, and their deletion.
#include <QDialog>

namespace velinor {

class TfrmClean : public QDialog {
    Q_OBJECT
public:
    explicit TfrmClean(QWidget* parent = nullptr);
};

}  // namespace velinor
