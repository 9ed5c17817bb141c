/*
 * Adds a signal to the list, sent once a drag returns.
 */
#include "velinor/mainwindow/file_list.hpp"

namespace velinor {

void TFileList::startDrag(Qt::DropActions supportedActions) {
    QListWidget::startDrag(supportedActions);
    emit DragEnded();
}

}  // namespace velinor
