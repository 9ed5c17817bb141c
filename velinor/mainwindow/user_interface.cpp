/*
 * Puts messages, questions and file, text and colour dialogs before the user through Qt, and
 * offers a second implementation of the same interface that answers from queues. The Qt class
 * turns each dialog's result into a plain value, with an empty one for a cancelled dialog. The
 * recording class first appends the call to Calls, then takes the oldest reply from the queue for
 * that kind of dialog, so replies must be queued in the order in which the calls come.
 * MayReplaceExistingFile works with either, since it puts its question through the interface it is
 * given.
 */
#include "velinor/mainwindow/user_interface.hpp"

#include <QApplication>
#include <QColorDialog>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>

#include <filesystem>
#include <system_error>
#include <type_traits>

#include <fmt/format.h>

#include "velinor/mainwindow/file_replacement.hpp"
#include "velinor/model/file_utilities.hpp"

namespace velinor {

namespace {

// The folder as the system finds it, so that the user sees where the file is.
std::string ShownPath(const std::filesystem::path& path) {
    // The error code keeps a path that cannot be resolved from throwing in the middle of a
    // question; the path is then shown as it was given. Weakly canonical also accepts a name whose
    // last parts do not exist, which the question about a link that leads nowhere needs.
    std::error_code error;
    const std::filesystem::path shown = std::filesystem::weakly_canonical(path, error);
    return (error ? path : shown).string();
}

// The question before a save into path; none when nothing there may be lost.
std::optional<std::string> ReplacementQuestion(const std::string& path) {
    namespace fs = std::filesystem;
    // The checks below look at the file the write would reach, which may differ from the name
    // typed. An empty result counts as type none and so ends without a question.
    const fs::path written = FileWrittenAt(path);
    std::error_code error;
    const fs::file_type type = written.empty() ? fs::file_type::none : fs::status(written, error).type();
    // A loop of links, a folder, a name that cannot be looked at: the write refuses it and says why.
    if (type == fs::file_type::none || type == fs::file_type::directory) return std::nullopt;
    // The name comes from the path as given, so that the user recognises it; a question about a
    // link adds the resolved target beside it.
    const std::string name = JustFileName(path);
    const bool throughLink = written != fs::path(path);
    if (type != fs::file_type::not_found)
        return throughLink ? fmt::format("File \"{}\", which \"{}\" links to, already exists. Overwrite?",
                                         ShownPath(written), name)
                           : fmt::format("File \"{}\" already exists. Overwrite?", name);
    // A link that leads nowhere is no free name, unless the write cannot make its file at all.
    if (!throughLink || !fs::is_directory(written.parent_path(), error)) return std::nullopt;
    // Reached only for a missing target behind a link whose parent folder exists: saving would
    // make a file in a place that the typed name does not show.
    return fmt::format("File \"{}\", which \"{}\" links to, does not exist yet. Create it?", ShownPath(written),
                       name);
}

}  // namespace

// True means that nothing stands against going on, not that the write will succeed: a folder at
// that name also gives true without a question. When there is a question, No is the default
// button, so a hasty Return keeps the existing file.
bool MayReplaceExistingFile(TUserInterface& ui, const std::string& path) {
    const std::optional<std::string> question = ReplacementQuestion(path);
    return !question || ui.QuestionDefaultNo(QString::fromStdString(*question));
}

void TQtUserInterface::Information(const QString& text) {
    QMessageBox::information(parent_, QApplication::applicationName(), text);
}

void TQtUserInterface::TitledInformation(const QString& title, const QString& text) {
    QMessageBox::information(parent_, title, text);
}

void TQtUserInterface::Warning(const QString& text) {
    QMessageBox::warning(parent_, QApplication::applicationName(), text);
}

void TQtUserInterface::Error(const QString& text) {
    QMessageBox::critical(parent_, QApplication::applicationName(), text);
}

// Without a Cancel button Qt takes Escape as No, so closing the box gives false.
bool TQtUserInterface::TitledQuestion(const QString& title, const QString& text) {
    return QMessageBox::question(parent_, title, text, QMessageBox::Yes | QMessageBox::No) ==
           QMessageBox::Yes;
}

TAnswer TQtUserInterface::TitledQuestionWithCancel(const QString& title, const QString& text) {
    // With a Cancel button the box gives Cancel for Escape and for its close button.
    switch (QMessageBox::question(parent_, title, text, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel,
                                  QMessageBox::Yes)) {
    case QMessageBox::Yes: return TAnswer::Yes;
    case QMessageBox::No: return TAnswer::No;
    default: return TAnswer::Cancel;
    }
}

// Unlike QuestionDefaultNo, this names no default button and leaves the choice to Qt, so use the
// other one where a stray Return must not agree.
bool TQtUserInterface::Question(const QString& text) {
    return QMessageBox::warning(parent_, QApplication::applicationName(), text,
                                QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}

bool TQtUserInterface::QuestionDefaultNo(const QString& text) {
    return QMessageBox::warning(parent_, QApplication::applicationName(), text, QMessageBox::Yes | QMessageBox::No,
                                QMessageBox::No) == QMessageBox::Yes;
}

bool TQtUserInterface::OkCancel(const QString& text) {
    return QMessageBox::information(parent_, QApplication::applicationName(), text,
                                    QMessageBox::Ok | QMessageBox::Cancel) == QMessageBox::Ok;
}

bool TQtUserInterface::OkCancelDefaultCancel(const QString& text) {
    return QMessageBox::information(parent_, QApplication::applicationName(), text,
                                    QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Cancel) == QMessageBox::Ok;
}

// A cancelled dialog gives a null string, so callers have to test for an empty result.
QString TQtUserInterface::OpenFolder(const QString& title, const QString& startFolder) {
    return QFileDialog::getExistingDirectory(parent_, title, startFolder);
}

std::optional<QString> TQtUserInterface::InputText(const QString& caption, const QString& prompt,
                                                   const QString& initialText) {
    // The flag is what tells Cancel from an accepted empty text: both come back from Qt as an
    // empty string, but only Cancel becomes nullopt here.
    bool accepted = false;
    QString text =
        QInputDialog::getText(parent_, caption, prompt, QLineEdit::Normal, initialText, &accepted);
    if (!accepted) return std::nullopt;
    return text;
}

namespace {

// "Caption|masks|Caption|masks" becomes the dialog's "Caption (masks);;...".
QStringList DialogFilters(const QString& filter) {
    // Captions and masks alternate, so "Data|*.dat;*.xy|All files|*.*" splits into four parts and
    // gives "Data (*.dat *.xy)" and "All files (*.*)". Qt separates masks by spaces, hence the
    // replacements. A last caption without masks is dropped by the loop's bound.
    const QStringList parts = filter.split('|');
    QStringList filters;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2)
        filters << parts[i] + " (" + QString(parts[i + 1]).replace(',', ' ').replace(';', ' ') + ")";
    return filters;
}

}  // namespace

std::optional<TSaveChoice> TQtUserInterface::SaveFile(const TSaveRequest& request) {
    const QStringList filters = DialogFilters(request.Filter);
    QFileDialog dialog(parent_, request.Title, request.Folder);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // It would ask about the name as typed; the caller asks about the file it writes.
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    dialog.setNameFilters(filters);
    dialog.selectFile(request.FileName);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
    // The filter's number in the result counts from 1: the second filter is found at index 1 and
    // returned as 2. A filter text that is not in the list gives -1 and falls back to 1. The
    // lookup needs the very strings handed to the dialog, which is why they are kept in filters.
    const int index = static_cast<int>(filters.indexOf(dialog.selectedNameFilter()));
    return TSaveChoice{dialog.selectedFiles().first(), index < 0 ? 1 : index + 1};
}

QStringList TQtUserInterface::OpenFiles(const TOpenRequest& request) {
    QFileDialog dialog(parent_, request.Title, request.Folder);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    // The result is a list in both modes; without Multiple the dialog lets the user pick a single
    // file.
    dialog.setFileMode(request.Multiple ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
    dialog.setViewMode(QFileDialog::Detail);
    dialog.setNameFilters(DialogFilters(request.Filter));
    if (dialog.exec() != QDialog::Accepted) return {};
    return dialog.selectedFiles();
}

std::optional<QColor> TQtUserInterface::ChooseColour(const QColor& initial) {
    // Qt reports a cancelled colour dialog as an invalid colour, which becomes nullopt here so
    // that it cannot be taken for a choice.
    const QColor colour = QColorDialog::getColor(initial, parent_);
    if (!colour.isValid()) return std::nullopt;
    return colour;
}

namespace {

// Takes replies first in, first out. An empty queue is no error: the caller's whenEmpty is
// returned, which for the dialogs below looks like a cancelled one.
template <typename T>
T TakeFront(std::deque<T>& queue, const T& whenEmpty) {
    if (queue.empty()) return whenEmpty;
    // Copied before the pop, which destroys the element that front() refers to.
    const T front = queue.front();
    queue.pop_front();
    return front;
}

}  // namespace

void TRecordingUserInterface::Information(const QString& text) {
    Calls.push_back({TKind::Information, text, {}});
}

void TRecordingUserInterface::TitledInformation(const QString& title, const QString& text) {
    Calls.push_back({TKind::Information, text, title});
}

void TRecordingUserInterface::Warning(const QString& text) {
    Calls.push_back({TKind::Warning, text, {}});
}

void TRecordingUserInterface::Error(const QString& text) {
    Calls.push_back({TKind::Error, text, {}});
}

namespace {

bool IsYes(bool reply) { return reply; }
// Cancel counts as not Yes where the caller can only take a bool.
bool IsYes(const TRecordingUserInterface::TReply& reply) { return reply.Answer == TAnswer::Yes; }

}  // namespace

// Shared by the question methods, which pass their queue and a callable that puts the same
// question to a real box. The return type is deduced, so this definition has to stay above its
// callers.
template <typename TStored, typename TAsk>
auto TRecordingUserInterface::Answer(std::deque<TStored>& replies, TAsk askInBox) {
    // With real boxes switched on, the queued replies stay untouched. The question goes to a
    // separate Qt object, so it is not recorded a second time.
    if (ShowQuestionBoxes) {
        TQtUserInterface boxes;
        return askInBox(boxes);
    }
    const TStored reply = TakeFront(replies, TStored(false));
    // The callable's result type picks the form of the reply: a TAnswer is passed on whole, so
    // Cancel survives, and anything else is reduced to a bool. The branch not chosen is discarded
    // at compile time, so a queue whose elements have no Answer member also works with the bool
    // questions.
    if constexpr (std::is_same_v<std::invoke_result_t<TAsk, TUserInterface&>, TAnswer>)
        return reply.Answer;
    else
        return IsYes(reply);
}

bool TRecordingUserInterface::TitledQuestion(const QString& title, const QString& text) {
    // Recorded before the answer is sought, so the call is already in Calls while a real box is
    // open.
    Calls.push_back({TKind::Question, text, title});
    return Answer(QuestionAnswers, [&](TUserInterface& boxes) { return boxes.TitledQuestion(title, text); });
}

TAnswer TRecordingUserInterface::TitledQuestionWithCancel(const QString& title, const QString& text) {
    Calls.push_back({TKind::Question, text, title});
    return Answer(QuestionAnswers,
                  [&](TUserInterface& boxes) { return boxes.TitledQuestionWithCancel(title, text); });
}

bool TRecordingUserInterface::Question(const QString& text) {
    Calls.push_back({TKind::Question, text, {}});
    return Answer(QuestionAnswers, [&](TUserInterface& boxes) { return boxes.Question(text); });
}

bool TRecordingUserInterface::QuestionDefaultNo(const QString& text) {
    // The third field holds the default button here, so that a test can tell this question from a
    // plain one, which leaves it empty.
    Calls.push_back({TKind::Question, text, "No"});
    return Answer(QuestionAnswers, [&](TUserInterface& boxes) { return boxes.QuestionDefaultNo(text); });
}

bool TRecordingUserInterface::OkCancel(const QString& text) {
    Calls.push_back({TKind::OkCancel, text, {}});
    return Answer(OkCancelAnswers, [&](TUserInterface& boxes) { return boxes.OkCancel(text); });
}

bool TRecordingUserInterface::OkCancelDefaultCancel(const QString& text) {
    Calls.push_back({TKind::OkCancel, text, "Cancel"});
    return Answer(OkCancelAnswers, [&](TUserInterface& boxes) { return boxes.OkCancelDefaultCancel(text); });
}

QString TRecordingUserInterface::OpenFolder(const QString& title, const QString& startFolder) {
    Calls.push_back({TKind::OpenFolder, title, startFolder});
    // Folder, text, file and colour requests are answered from their queues even when
    // ShowQuestionBoxes is set.
    return TakeFront(FolderAnswers, QString());
}

std::optional<QString> TRecordingUserInterface::InputText(const QString& /*caption*/,
                                                          const QString& prompt,
                                                          const QString& initialText) {
    Calls.push_back({TKind::InputText, prompt, initialText});
    // The initial text is recorded but not used as a reply: with no queued answer the input counts
    // as cancelled.
    return TakeFront(InputAnswers, std::optional<QString>());
}

std::optional<TSaveChoice> TRecordingUserInterface::SaveFile(const TSaveRequest& request) {
    Calls.push_back({TKind::SaveFile, request.Title, request.FileName});
    // Calls keeps just the title and the file name; the whole request is stored as well, so that
    // its folder and filter can be checked.
    SaveRequests.push_back(request);
    return TakeFront(SaveAnswers, std::optional<TSaveChoice>());
}

QStringList TRecordingUserInterface::OpenFiles(const TOpenRequest& request) {
    Calls.push_back({TKind::OpenFiles, request.Title, request.Folder});
    OpenRequests.push_back(request);
    return TakeFront(OpenAnswers, QStringList());
}

std::optional<QColor> TRecordingUserInterface::ChooseColour(const QColor& initial) {
    // The colour is recorded as its "#rrggbb" name, for example "#ff0000" for pure red, so its
    // alpha value is not kept.
    Calls.push_back({TKind::ChooseColour, initial.name(), {}});
    return TakeFront(ColourAnswers, std::optional<QColor>());
}

// Gives the texts in the order of the calls. Titled and untitled messages share a kind and come
// out together; for file and folder dialogs the text is the title.
std::vector<QString> TRecordingUserInterface::Texts(TKind kind) const {
    std::vector<QString> texts;
    for (const TCall& call : Calls)
        if (call.Kind == kind) texts.push_back(call.Text);
    return texts;
}

}  // namespace velinor
