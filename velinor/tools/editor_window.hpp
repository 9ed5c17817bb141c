#pragma once
// The program's own tabbed text editor: control files with their highlighter,
// folds, keyword hints, completion templates and commands; scripts, the hint
// file, the template file and any other text; texts other windows hand over.
#include <QDialog>
#include <QMainWindow>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <cstddef>
#include <map>
#include <memory>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "velinor/mainwindow/user_interface.hpp"
#include "velinor/tools/pcr_syntax.hpp"
#include "velinor/tools/resource_texts.hpp"
#include "velinor/tools/text_encoding.hpp"

class QAction;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QEvent;
class QHelpEvent;
class QKeyEvent;
class QMenu;
class QMouseEvent;
class QTabWidget;
class QToolBar;
class QToolButton;
class QsciScintilla;

namespace velinor {

class TfrmEditor;
class TfrmMain;
class TTools;
class TKeywordHints;
class TCompletion;

// A tab's answer to its save question, and for a Yes on a text without a
// file the name chosen for it.
struct TSaveAnswer {
    TAnswer Answer = TAnswer::No;
    std::string Path;
    bool ReplaceAgreed = false;  // a file of that name was there, and the user let it be replaced
};

// One tab: a file or a handed-over text in its editor component.
class TfileTabSheet : public QWidget {
    Q_OBJECT
public:
    // Builds the tab and its editor and adds it to the window's page control.
    explicit TfileTabSheet(TfrmEditor& editor);
    // Asks nothing: whoever closes the tab has asked ConfirmSave first.
    ~TfileTabSheet() override;

    TfrmEditor& Editor() const { return FEditor; }
    QsciScintilla* Memo = nullptr;
    std::string FileName;  // full path; empty for a new tab and a handed-over text
    bool HasBOM = false;
    TEncodingKind Encoding = TEncodingKind::UTF8;
    std::string AnsiCodePage;
    QString HoverWord;  // the word under the pointer as last seen

    QString Caption() const;
    void SetCaption(const QString& caption);
    bool IsModified() const { return Caption().contains('*'); }
    // A control file is a tab whose editor has the control-file highlighter.
    bool IsControlFile() const;
    bool IsHintFile() const;  // the user copy of the hint file

    // An empty path makes a new tab "New<n>". A file that cannot be read
    // leaves the tab as it was and gives false after showing why.
    bool OpenFileInEditor(const std::string& path);
    void ShowTextInEditor(const QString& caption, const QStringList& lines);
    void UpdateStatusLine();
    // The question on unsaved changes, asked before the tab goes; it saves
    // nothing. A Yes for a text without a file asks for its name at once,
    // and a save dialog cancelled there counts as Cancel. A tab without
    // changes answers No unasked.
    TSaveAnswer ConfirmSave();
    // Carries out a Yes: the tab's own file, or the name chosen, which the
    // tab then bears; a file that has appeared under that name since it was
    // chosen is asked about first. False keeps the tab with its changes.
    [[nodiscard]] bool SaveAsAnswered(const TSaveAnswer& answer);
    // The text in the tab's encoding to path through a temporary file; a
    // failure is shown and leaves the file as it was.
    [[nodiscard]] bool WriteEncoded(const std::string& path);
    // The tab's own file; one changed on disk by someone else is replaced only
    // when the user says so. False keeps the file and the tab as they were.
    bool SaveFile();
    bool SaveFileAs(const std::string& path);
    // Keeps the caret, the first line, the selection and the folds.
    void Reload();

    // Selects the next occurrence from the caret; false when there is none.
    bool Find(const QString& text, bool forward, bool matchCase, bool wholeWord);
    void FoldAll();
    void ExpandAll();
    // Folds or unfolds the background and excluded-region sections.
    void ToggleBackgroundFolds();

    // The editor's events: change, key down, mouse move and the hint request.
    void OnChangeMemo();
    bool OnKeyDownMemo(QKeyEvent* event);  // true: consumed (editor_commands.cpp)
    void OnMouseMoveMemo(QMouseEvent* event);  // editor_hints.cpp
    bool OnShowHintMemo(QHelpEvent* event);  // editor_hints.cpp

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void SetupMemo();
    void ReplaceText(const QString& text);
    void ChooseHighlighter();
    int UnnamedTabCount() const;
    std::vector<int> FoldedLines() const;
    void FoldLines(const std::vector<int>& lines);

    // What one look at the tab's file found: no file, a file that cannot be
    // read (nothing to compare: writing it tells what happens), or its bytes.
    struct TDiskLook {
        enum { Missing, Unreadable, Read } Kind = Missing;
        std::size_t Digest = 0;  // of the bytes read
        bool operator==(const TDiskLook&) const = default;
    };
    TDiskLook LookAtDisk() const;
    // Whether the look found other bytes than the tab last read or wrote.
    bool ChangedSinceRead(const TDiskLook& look) const;
    // The question, No the default; asked again within one save, it says so.
    bool MayReplaceChangedFile(bool askedBefore);
    // WriteEncoded that puts the file in place only when mayReplace, asked
    // once the new content is on disk, says yes.
    bool WriteEncoded(const std::string& path, const std::function<bool()>& mayReplace);

    TfrmEditor& FEditor;
    bool FReplacingText = false;  // a text put in is no edit
    // The digest of the file's bytes as the tab last read or wrote them;
    // nothing for a text without a file.
    std::optional<std::size_t> FOnDisk;
};

// The window's own find dialog: text, match case, whole word, direction.
class TFindDialog : public QDialog {
public:
    explicit TFindDialog(QWidget* parent);
    QLineEdit* FindText = nullptr;
    QCheckBox* MatchCase = nullptr;
    QCheckBox* WholeWord = nullptr;
    QRadioButton* Down = nullptr;
    QPushButton* FindButton = nullptr;
};

// The filter of the open and save dialogs.
extern const char* const EditorFileFilter;

class TfrmEditor : public QMainWindow {
    Q_OBJECT
public:
    // FormCreate: the window opens with no tab; the first comes from the caller.
    TfrmEditor(TfrmMain& main, TTools& tools);
    ~TfrmEditor() override;

    TfrmMain& Main() const { return FMain; }
    TTools& Tools() const { return FTools; }
    QTabWidget* Page() const { return FPage; }
    int TabCount() const;
    TfileTabSheet* Tab(int index) const;
    TfileTabSheet* ActiveTab() const;
    QAction* Action(std::string_view name) const;
    QString StatusText(int panel) const;

    // A new, empty tab on the page control; the caller fills it.
    TfileTabSheet* NewTab();
    // A new tab with the file; a file that cannot be read leaves no tab.
    TfileTabSheet* OpenInNewTab(const std::string& path);
    bool SelectFileTab(const std::string& path, bool reload);
    // Frees the tab once its save question lets it go; false keeps it.
    bool CloseTab(TfileTabSheet& tab);
    // The save question of every changed tab, from the last tab to the
    // first, and only then the saves answered Yes, in the same order; no tab
    // closes. False at a Cancel, with nothing saved, or at a save that
    // failed, whose tab is then shown; a tab not saved keeps its changes.
    bool AskAndSaveTabs();
    // The quit has asked: the next close drops the changes of the tabs
    // answered No without asking again.
    void SkipCloseQuestion() { FCloseAnswered = true; }
    void UpdateEditorState();
    void ApplyIconSize();
    void ShowInFront();

    // What every control-file highlighter shows: special characters, the
    // keywords of the hint file, the section keys.
    TPCRSyntax& PCRSyntax() { return FPCRSyntax; }
    // Restyles every control-file tab after the keywords changed.
    void RefreshHighlighting();

    // Keyword hints (editor_hints.cpp).
    void LoadTVKHints();
    TKeywordHints& Hints() const { return *FHints; }
    // Completion templates (editor_completion.cpp).
    void LoadAutoComplete();
    TCompletion& Completion() const { return *FCompletion; }
    bool CompletionPending = false;
    // Called by a save once the new content is on disk, just before the last
    // look at the file it replaces: a test writes the file there, as another
    // program may.
    std::function<void()> SaveWrittenBeforeLastLook;

    // Control-file commands and the phase menu (editor_commands.cpp).
    bool GetAutState();
    void acAutoExecute();
    void acDummyExecute();
    void acChiRemoveExecute();
    void BuildPhaseMenu(bool isControlFile);
    void PhaseItemClick(QAction* item);
    void tbQZClick();
    QMenu* PhasesMenu() const { return popPhases; }

    QString LastSearchText;
    TFindDialog* dlgFind() const { return FFind; }
    void dlgFindFind();
    void SetStatusText(int panel, const QString& text);
    // The save dialog and, for an existing file, the overwrite question.
    std::optional<std::string> ChooseSavePath(const std::string& folder);
    // Puts the built-in text as the user copy when missing and opens the copy.
    void EditBuiltInText(TBuiltInText text, const QString& warning);

    // The handlers of the actions without a home in another file.
    void acEditorNewExecute();
    void acEditorOpenExecute();
    void acEditorCloseExecute();
    void acEditorSaveExecute();
    void acEditorSaveAsExecute();
    void acEditorReloadExecute();
    void acToggleExecute();
    void acCopyExecute();
    void acCutExecute();
    void acPasteExecute();
    void acUndoExecute();
    void acRedoExecute();
    void acEditorSearchExecute();
    void acEditorFindNextExecute();
    void acEditorFindPreviousExecute();
    void acFoldAllExecute();
    void acExpandAllExecute();
    void acFoldBackgroundExecute();
    void acShowHintExecute();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void CreateActions();
    void CreateMenusAndBars();
    void CreateStatusBar();
    bool FormCloseQuery();  // false: a tab was kept, the window stays
    void FormClose();
    bool HasChangedTab() const;
    void FreeAllTabs();
    void PageChange();
    void FindAgain(bool forward);
    void EnableForControlFile(bool isControlFile);

    TfrmMain& FMain;
    TTools& FTools;
    TPCRSyntax FPCRSyntax;
    std::unique_ptr<TKeywordHints> FHints;
    std::unique_ptr<TCompletion> FCompletion;
    std::map<std::string, QAction*, std::less<>> FActions;
    QTabWidget* FPage = nullptr;
    QToolBar* Bar = nullptr;
    QToolBar* tbTVK = nullptr;
    QMenu* popPhases = nullptr;
    QToolButton* tbPhases = nullptr;
    QToolButton* tbQZ = nullptr;
    std::vector<QLabel*> FStatusPanels;
    TFindDialog* FFind = nullptr;
    bool FCloseAnswered = false;
};

}  // namespace velinor
