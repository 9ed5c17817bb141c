#pragma once
// The message boxes, the folder dialog and the input box of the windows,
// behind one interface: the windows ask through it, and tests answer from a
// recording double instead of a modal dialog.
#include <QString>

#include <deque>
#include <optional>
#include <vector>

class QWidget;

namespace velinor {

struct TUserInterface {
    virtual ~TUserInterface() = default;
    // A box with one OK button.
    virtual void Information(const QString& text) = 0;
    virtual void Warning(const QString& text) = 0;
    // A warning box with Yes and No; true for Yes.
    virtual bool Question(const QString& text) = 0;
    // The folder chosen, without trailing "/"; empty when the user cancels.
    virtual QString OpenFolder(const QString& title, const QString& startFolder) = 0;
    // The text entered; empty optional when the user cancels.
    virtual std::optional<QString> InputText(const QString& caption, const QString& prompt,
                                             const QString& initialText) = 0;
};

// The standard dialogs of the toolkit, modal over parent.
class TQtUserInterface final : public TUserInterface {
public:
    explicit TQtUserInterface(QWidget* parent = nullptr) : parent_(parent) {}
    void SetParent(QWidget* parent) { parent_ = parent; }

    void Information(const QString& text) override;
    void Warning(const QString& text) override;
    bool Question(const QString& text) override;
    QString OpenFolder(const QString& title, const QString& startFolder) override;
    std::optional<QString> InputText(const QString& caption, const QString& prompt,
                                     const QString& initialText) override;

private:
    QWidget* parent_;
};

// Keeps every call and answers from queued replies: No, a cancelled folder
// dialog and a cancelled input box once the queues are empty.
class TRecordingUserInterface final : public TUserInterface {
public:
    enum class TKind { Information, Warning, Question, OpenFolder, InputText };
    struct TCall {
        TKind Kind;
        QString Text;    // the message, the dialog title or the prompt
        QString Detail;  // start folder or initial text; empty for boxes
    };

    std::vector<TCall> Calls;
    std::deque<bool> QuestionAnswers;
    std::deque<QString> FolderAnswers;
    std::deque<std::optional<QString>> InputAnswers;

    void Information(const QString& text) override;
    void Warning(const QString& text) override;
    bool Question(const QString& text) override;
    QString OpenFolder(const QString& title, const QString& startFolder) override;
    std::optional<QString> InputText(const QString& caption, const QString& prompt,
                                     const QString& initialText) override;

    // The texts of the calls of one kind, in order.
    std::vector<QString> Texts(TKind kind) const;
};

}  // namespace velinor
