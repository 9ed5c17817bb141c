#pragma once
// While a dialog watch lives, the questions of a recording user interface
// show in the toolkit's message boxes, and each dialog is handed to it as it
// shows. TReturnInDialogs answers every dialog with the Return key, as a user
// in a hurry answers it, in the widget that has the focus. Kept for each: its
// text (a message box's) or title, its default button and the button that
// Return pressed.
#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QMessageBox>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTest>

#include <ostream>
#include <vector>

#include "velinor/mainwindow/user_interface.hpp"

namespace velinor::testing {

inline const char* ButtonName(QMessageBox::StandardButton button) {
    switch (button) {
    case QMessageBox::Yes: return "Yes";
    case QMessageBox::No: return "No";
    case QMessageBox::Ok: return "OK";
    case QMessageBox::Cancel: return "Cancel";
    case QMessageBox::NoButton: return "none";
    default: return "another button";
    }
}

class TDialogWatch : public QObject {
public:
    explicit TDialogWatch(TRecordingUserInterface& questions) : questions_(questions) {
        questions_.ShowQuestionBoxes = true;
        qApp->installEventFilter(this);
    }
    ~TDialogWatch() override {
        qApp->removeEventFilter(this);
        questions_.ShowQuestionBoxes = false;
    }
    TDialogWatch(const TDialogWatch&) = delete;
    TDialogWatch& operator=(const TDialogWatch&) = delete;

protected:
    // Called as the dialog shows, before it runs its modal loop.
    virtual void Showing(QDialog& dialog) = 0;

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (auto* dialog = qobject_cast<QDialog*>(watched); dialog && event->type() == QEvent::Show) Showing(*dialog);
        return QObject::eventFilter(watched, event);
    }

private:
    TRecordingUserInterface& questions_;
};

class TReturnInDialogs final : public TDialogWatch {
public:
    struct TShown {
        QString Text;
        QMessageBox::StandardButton Default = QMessageBox::NoButton;  // none: no message box, or none named
        QMessageBox::StandardButton Pressed = QMessageBox::NoButton;  // none: no message box, or none pressed
        friend bool operator==(const TShown&, const TShown&) = default;
        friend void PrintTo(const TShown& shown, std::ostream* out) {
            *out << '"' << shown.Text.toStdString() << "\" default " << ButtonName(shown.Default) << ", Return "
                 << ButtonName(shown.Pressed);
        }
    };
    std::vector<TShown> Shown;

    using TDialogWatch::TDialogWatch;

protected:
    // Pressed once the dialog runs its modal loop.
    void Showing(QDialog& dialog) override {
        QMetaObject::invokeMethod(
            this, [this, dialog = QPointer<QDialog>(&dialog)] { PressReturn(dialog); }, Qt::QueuedConnection);
    }

private:
    void PressReturn(QDialog* dialog) {
        if (!dialog || !dialog->isVisible()) return;
        auto* box = qobject_cast<QMessageBox*>(dialog);
        TShown shown{box ? box->text() : dialog->windowTitle()};
        if (box) shown.Default = box->standardButton(box->defaultButton());
        QTest::keyClick(dialog->focusWidget() ? dialog->focusWidget() : dialog, Qt::Key_Return);
        if (box && !box->isVisible()) shown.Pressed = box->standardButton(box->clickedButton());
        Shown.push_back(shown);
        if (dialog->isVisible()) dialog->reject();  // Return left it open; the test goes on without a hang
    }
};

}  // namespace velinor::testing
