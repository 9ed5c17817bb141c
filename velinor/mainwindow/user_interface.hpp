#pragma once
// The message boxes, the folder and save dialogs and the input box of the windows,
// behind one interface: the windows ask through it, and tests answer from a
// recording double instead of a modal dialog.
#include <QColor>
#include <QString>
#include <QStringList>

#include <deque>
#include <optional>
#include <string>
#include <vector>

class QWidget;

namespace velinor {

// What a save dialog shows at its opening.
struct TSaveRequest {
    QString Title;
    QString Filter;  // "Text file|*.txt|All files|*.*": caption and masks, pair by pair
    QString Folder;
    QString FileName;
};

// What an open dialog shows at its opening; the filter is written as for a save dialog.
struct TOpenRequest {
    QString Title;
    QString Filter;
    QString Folder;
    bool Multiple = false;  // several files may be chosen
};

// The answer to a question that may also be refused: Cancel, which Escape and
// the box's close button give, leaves everything as it was.
enum class TAnswer { Yes, No, Cancel };

// The file the user chose in a save dialog and the filter chosen, from 1.
struct TSaveChoice {
    QString FileName;  // with its folder
    int FilterIndex = 1;
};

struct TUserInterface {
    virtual ~TUserInterface() = default;
    // A box with one OK button.
    virtual void Information(const QString& text) = 0;
    // The same under its own title.
    virtual void TitledInformation(const QString& title, const QString& text) = 0;
    virtual void Warning(const QString& text) = 0;
    virtual void Error(const QString& text) = 0;
    // A warning box with Yes and No; true for Yes.
    virtual bool Question(const QString& text) = 0;
    // The same with No as the default button, for a Yes that loses data.
    virtual bool QuestionDefaultNo(const QString& text) = 0;
    // A question box with Yes and No under its own title; true for Yes.
    virtual bool TitledQuestion(const QString& title, const QString& text) = 0;
    // The same with Cancel as a third answer; Yes is the default button.
    virtual TAnswer TitledQuestionWithCancel(const QString& title, const QString& text) = 0;
    // An information box with OK and Cancel; true for OK.
    virtual bool OkCancel(const QString& text) = 0;
    // The same with Cancel as the default button, for an OK that loses data.
    virtual bool OkCancelDefaultCancel(const QString& text) = 0;
    // The folder chosen, without trailing "/"; empty when the user cancels.
    virtual QString OpenFolder(const QString& title, const QString& startFolder) = 0;
    // The text entered; empty optional when the user cancels.
    virtual std::optional<QString> InputText(const QString& caption, const QString& prompt,
                                             const QString& initialText) = 0;
    // The file chosen; empty optional when the user cancels. The dialog asks
    // nothing about an existing file: only the caller knows the file it writes
    // (MayReplaceExistingFile).
    virtual std::optional<TSaveChoice> SaveFile(const TSaveRequest& request) = 0;
    // The files chosen, with their folders, in the order chosen; empty when the user cancels.
    virtual QStringList OpenFiles(const TOpenRequest& request) = 0;
    // The colour chosen; empty optional when the user cancels.
    virtual std::optional<QColor> ChooseColour(const QColor& initial) = 0;
};

// Before a save into path, the name as it will be written (its extension added):
// when something is there, asks "File "<name>" already exists. Overwrite?" with No
// as default. Through a symbolic link the question names the file the link leads
// to, with its folder, also when that file does not exist yet. True when the name
// is free or the user answers Yes. What the write refuses anyway (a folder, a loop
// of links, a missing folder) gets no question, only the write's own reason.
bool MayReplaceExistingFile(TUserInterface& ui, const std::string& path);

// The standard dialogs of the toolkit, modal over parent.
class TQtUserInterface final : public TUserInterface {
public:
    explicit TQtUserInterface(QWidget* parent = nullptr) : parent_(parent) {}
    void SetParent(QWidget* parent) { parent_ = parent; }

    void Information(const QString& text) override;
    void TitledInformation(const QString& title, const QString& text) override;
    void Warning(const QString& text) override;
    void Error(const QString& text) override;
    bool Question(const QString& text) override;
    bool QuestionDefaultNo(const QString& text) override;
    bool TitledQuestion(const QString& title, const QString& text) override;
    TAnswer TitledQuestionWithCancel(const QString& title, const QString& text) override;
    bool OkCancel(const QString& text) override;
    bool OkCancelDefaultCancel(const QString& text) override;
    QString OpenFolder(const QString& title, const QString& startFolder) override;
    std::optional<QString> InputText(const QString& caption, const QString& prompt,
                                     const QString& initialText) override;
    std::optional<TSaveChoice> SaveFile(const TSaveRequest& request) override;
    QStringList OpenFiles(const TOpenRequest& request) override;
    std::optional<QColor> ChooseColour(const QColor& initial) override;

private:
    QWidget* parent_;
};

// Keeps every call and answers from queued replies: No, Cancel, a cancelled
// folder dialog, input box, save, open and colour dialog once the queues are empty.
// A question with Yes and No takes a queued Cancel as No.
// With ShowQuestionBoxes the questions show in the toolkit's boxes instead, whose
// buttons answer them, so that a test can press keys in the boxes a user sees.
class TRecordingUserInterface final : public TUserInterface {
public:
    enum class TKind {
        Information, Warning, Error, Question, OkCancel, OpenFolder, InputText, SaveFile, OpenFiles,
        ChooseColour
    };
    struct TCall {
        TKind Kind;
        QString Text;    // the message, the dialog title or the prompt
        // start folder, initial text, file name, the title of a titled question
        // or information, or "No" ("Cancel") for a question whose default
        // button is No (Cancel)
        QString Detail;
    };

    // A reply to a question: true for Yes, false for No, or an answer.
    struct TReply {
        TReply(bool yes) : Answer(yes ? TAnswer::Yes : TAnswer::No) {}
        TReply(TAnswer answer) : Answer(answer) {}
        TAnswer Answer;
    };

    bool ShowQuestionBoxes = false;

    std::vector<TCall> Calls;
    std::deque<TReply> QuestionAnswers;
    std::deque<QString> FolderAnswers;
    std::deque<std::optional<QString>> InputAnswers;
    std::deque<bool> OkCancelAnswers;
    std::deque<std::optional<TSaveChoice>> SaveAnswers;
    std::vector<TSaveRequest> SaveRequests;
    std::deque<QStringList> OpenAnswers;
    std::vector<TOpenRequest> OpenRequests;
    std::deque<std::optional<QColor>> ColourAnswers;

    void Information(const QString& text) override;
    void TitledInformation(const QString& title, const QString& text) override;
    void Warning(const QString& text) override;
    void Error(const QString& text) override;
    bool Question(const QString& text) override;
    bool QuestionDefaultNo(const QString& text) override;
    bool TitledQuestion(const QString& title, const QString& text) override;
    TAnswer TitledQuestionWithCancel(const QString& title, const QString& text) override;
    bool OkCancel(const QString& text) override;
    bool OkCancelDefaultCancel(const QString& text) override;
    QString OpenFolder(const QString& title, const QString& startFolder) override;
    std::optional<QString> InputText(const QString& caption, const QString& prompt,
                                     const QString& initialText) override;
    std::optional<TSaveChoice> SaveFile(const TSaveRequest& request) override;
    QStringList OpenFiles(const TOpenRequest& request) override;
    std::optional<QColor> ChooseColour(const QColor& initial) override;

    // The texts of the calls of one kind, in order.
    std::vector<QString> Texts(TKind kind) const;

private:
    // The answer of the box askInBox shows, or else the next queued reply.
    template <typename TStored, typename TAsk>
    auto Answer(std::deque<TStored>& replies, TAsk askInBox);
};

}  // namespace velinor
