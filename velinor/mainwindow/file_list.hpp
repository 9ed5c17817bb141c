#pragma once
// The main window's list of the folder's control files, which the user drags
// into the order wanted.
#include <QListWidget>

namespace velinor {

class TFileList : public QListWidget {
    Q_OBJECT
public:
    using QListWidget::QListWidget;

signals:
    // A drag of items has ended, with a move or without. The drag runs an
    // event loop of its own that takes the mouse release: the list never sees it.
    void DragEnded();

protected:
    void startDrag(Qt::DropActions supportedActions) override;
};

}  // namespace velinor
