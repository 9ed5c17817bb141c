#include "velinor/mainwindow/user_interface.hpp"

#include <QApplication>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>

namespace velinor {

void TQtUserInterface::Information(const QString& text) {
    QMessageBox::information(parent_, QApplication::applicationName(), text);
}

void TQtUserInterface::Warning(const QString& text) {
    QMessageBox::warning(parent_, QApplication::applicationName(), text);
}

bool TQtUserInterface::Question(const QString& text) {
    return QMessageBox::warning(parent_, QApplication::applicationName(), text,
                                QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}

QString TQtUserInterface::OpenFolder(const QString& title, const QString& startFolder) {
    return QFileDialog::getExistingDirectory(parent_, title, startFolder);
}

std::optional<QString> TQtUserInterface::InputText(const QString& caption, const QString& prompt,
                                                   const QString& initialText) {
    bool accepted = false;
    QString text =
        QInputDialog::getText(parent_, caption, prompt, QLineEdit::Normal, initialText, &accepted);
    if (!accepted) return std::nullopt;
    return text;
}

namespace {

template <typename T>
T TakeFront(std::deque<T>& queue, const T& whenEmpty) {
    if (queue.empty()) return whenEmpty;
    const T front = queue.front();
    queue.pop_front();
    return front;
}

}  // namespace

void TRecordingUserInterface::Information(const QString& text) {
    Calls.push_back({TKind::Information, text, {}});
}

void TRecordingUserInterface::Warning(const QString& text) {
    Calls.push_back({TKind::Warning, text, {}});
}

bool TRecordingUserInterface::Question(const QString& text) {
    Calls.push_back({TKind::Question, text, {}});
    return TakeFront(QuestionAnswers, false);
}

QString TRecordingUserInterface::OpenFolder(const QString& title, const QString& startFolder) {
    Calls.push_back({TKind::OpenFolder, title, startFolder});
    return TakeFront(FolderAnswers, QString());
}

std::optional<QString> TRecordingUserInterface::InputText(const QString& /*caption*/,
                                                          const QString& prompt,
                                                          const QString& initialText) {
    Calls.push_back({TKind::InputText, prompt, initialText});
    return TakeFront(InputAnswers, std::optional<QString>());
}

std::vector<QString> TRecordingUserInterface::Texts(TKind kind) const {
    std::vector<QString> texts;
    for (const TCall& call : Calls)
        if (call.Kind == kind) texts.push_back(call.Text);
    return texts;
}

}  // namespace velinor
