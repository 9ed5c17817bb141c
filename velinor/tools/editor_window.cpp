#include "velinor/tools/editor_window.hpp"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QStyle>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <Qsci/qscilexerpython.h>
#include <Qsci/qsciscintilla.h>

#include <fmt/format.h>

#include <array>
#include <filesystem>
#include <functional>
#include <iterator>
#include <system_error>
#include <utility>

#include "velinor/mainwindow/file_replacement.hpp"
#include "velinor/mainwindow/form_placement.hpp"
#include "velinor/mainwindow/icon_sizes.hpp"
#include "velinor/mainwindow/main_window.hpp"
#include "velinor/mainwindow/qt_text.hpp"
#include "velinor/mainwindow/settings_file.hpp"
#include "velinor/model/debug_log.hpp"
#include "velinor/model/file_utilities.hpp"
#include "velinor/model/text_file.hpp"
#include "velinor/tools/editor_completion.hpp"
#include "velinor/tools/editor_hints.hpp"
#include "velinor/tools/hint_highlighter.hpp"
#include "velinor/tools/pcr_highlighter.hpp"
#include "velinor/tools/tools.hpp"

namespace velinor {

const char* const EditorFileFilter =
    "All files|*.*|DAT file|*.dat;*.sxy|PCR file|*.pcr|OUT file|*.out|SUM file|*.sum|NEW file|*.new|"
    "Microstructure file|*.mic|Distances file|*.dis;*.bvs|Scenara file|*.scn|Fourier map file|*.inp|"
    "Profile file|*.prf|Instrument resolution file|*.irf|QVL file|*.qvl|Restrain file|*.tpcr|"
    "Symmetry file|*.sym|CIF file|*.cif";

namespace {

using S = QsciScintillaBase;

std::string HintFilePath(const TfrmMain& main) { return main.State().ConfigDir + "tvk-hints.txt"; }

struct TPythonColour {
    int Style;
    const char* Colour;
};

constexpr std::array<TPythonColour, 13> PythonColours{{
    {QsciLexerPython::Comment, "#008080"},
    {QsciLexerPython::CommentBlock, "#008080"},
    {QsciLexerPython::Keyword, "#009500"},
    {QsciLexerPython::Identifier, "#0080ff"},
    {QsciLexerPython::Number, "#ff8000"},
    {QsciLexerPython::SingleQuotedString, "#808080"},
    {QsciLexerPython::DoubleQuotedString, "#808080"},
    {QsciLexerPython::TripleSingleQuotedString, "#808080"},
    {QsciLexerPython::TripleDoubleQuotedString, "#808080"},
    {QsciLexerPython::SingleQuotedFString, "#808080"},
    {QsciLexerPython::DoubleQuotedFString, "#808080"},
    {QsciLexerPython::UnclosedString, "#808080"},
    {QsciLexerPython::Operator, "#a448ff"},
}};

QsciLexer* NewPythonHighlighter(QObject* parent) {
    auto* lexer = new QsciLexerPython(parent);
    lexer->setFont(EditorFont());
    for (const auto& [style, colour] : PythonColours) lexer->setColor(QColor(colour), style);
    return lexer;
}

bool HasExtension(const std::string& path, const char* extension) {
    return ToQt(JustFileName(path)).endsWith(extension, Qt::CaseInsensitive);
}

std::size_t Digest(std::string_view bytes) { return std::hash<std::string_view>{}(bytes); }

// Alt or Meta with a character is a command that no shortcut took, never
// text for the file. AltGr is neither (X11 reports it as the group switch or
// as nothing, Wayland as nothing), so its characters are still typed.
bool IsCommandCharacter(const QKeyEvent& key) {
    return (key.modifiers() & (Qt::AltModifier | Qt::MetaModifier)) && !key.text().isEmpty() &&
           QChar::isPrint(key.text().toUcs4().front());
}

bool IsFoldHeader(int level) { return (level & S::SC_FOLDLEVELHEADERFLAG) != 0; }
int FoldDepth(int level) { return level & S::SC_FOLDLEVELNUMBERMASK; }

}  // namespace

// ---------------------------------------------------------------- the tab

TfileTabSheet::TfileTabSheet(TfrmEditor& editor) : AnsiCodePage(SystemCodePage()), FEditor(editor) {
    if (IsUTF8CodePage(AnsiCodePage)) AnsiCodePage = "UTF-8";
    Memo = new QsciScintilla(this);
    Memo->setObjectName("Memo");
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(Memo);
    SetupMemo();
    editor.Page()->addTab(this, QString());
}

void TfileTabSheet::SetupMemo() {
    Memo->setUtf8(true);
    Memo->setEolMode(QsciScintilla::EolUnix);
    Memo->setFont(EditorFont());
    Memo->setPaper(palette().color(QPalette::Base));
    Memo->setColor(palette().color(QPalette::Text));
    Memo->setAutoIndent(false);
    Memo->setEdgeMode(QsciScintilla::EdgeNone);
    Memo->SendScintilla(S::SCI_SETSCROLLWIDTHTRACKING, 1);
    Memo->SendScintilla(S::SCI_SETSCROLLWIDTH, 1);
    connect(Memo, &QsciScintilla::textChanged, this, &TfileTabSheet::OnChangeMemo);
    Memo->installEventFilter(this);
    Memo->viewport()->installEventFilter(this);
}

TfileTabSheet::~TfileTabSheet() {
    DebugLog("START -> TfileTabSheet.Destroy");
    QsciLexer* lexer = Memo->lexer();
    Memo->setLexer(nullptr);
    delete lexer;
    Memo->clear();
    DebugLog("END -> TfileTabSheet.Destroy");
}

QString TfileTabSheet::Caption() const {
    const int index = FEditor.Page()->indexOf(this);
    return index < 0 ? QString() : FEditor.Page()->tabText(index);
}

void TfileTabSheet::SetCaption(const QString& caption) {
    FEditor.Page()->setTabText(FEditor.Page()->indexOf(this), caption);
}

bool TfileTabSheet::IsControlFile() const { return dynamic_cast<TPCRHighlighter*>(Memo->lexer()) != nullptr; }

bool TfileTabSheet::IsHintFile() const { return FileName == HintFilePath(FEditor.Main()); }

int TfileTabSheet::UnnamedTabCount() const {
    int count = 0;
    for (int i = 0; i < FEditor.TabCount(); ++i)
        if (FEditor.Tab(i)->FileName.empty()) ++count;
    return count;
}

void TfileTabSheet::ReplaceText(const QString& text) {
    FReplacingText = true;
    Memo->setText(text);
    FReplacingText = false;
    Memo->SendScintilla(S::SCI_EMPTYUNDOBUFFER);
    Memo->setModified(false);
}

void TfileTabSheet::ChooseHighlighter() {
    QsciLexer* lexer = nullptr;
    if (HasExtension(FileName, ".pcr"))
        lexer = new TPCRHighlighter(FEditor.PCRSyntax(), Memo);
    else if (HasExtension(FileName, ".py"))
        lexer = NewPythonHighlighter(Memo);
    else if (IsHintFile())
        lexer = new THintHighlighter(Memo);
    QsciLexer* previous = Memo->lexer();
    Memo->setLexer(lexer);
    delete previous;
    if (!lexer) Memo->setFont(EditorFont());
    Memo->setFolding(lexer ? QsciScintilla::BoxedTreeFoldStyle : QsciScintilla::NoFoldStyle);
}

bool TfileTabSheet::OpenFileInEditor(const std::string& path) {
    if (path.empty()) {
        FileName.clear();
        FOnDisk.reset();
        Encoding = TEncodingKind::UTF8;
        HasBOM = false;
        SetCaption(QString("New%1").arg(UnnamedTabCount()));
    } else {
        std::string bytes;
        if (const std::string why = ReadFileBytes(path, bytes); !why.empty()) {
            FEditor.Main().UserInterface().Error(ToQt(why));
            return false;
        }
        const TDecodedText decoded = DecodeText(bytes, SystemCodePage());
        if (!decoded.Damage.empty()) {
            FEditor.Main().UserInterface().Error(ToQt(fmt::format("Cannot open \"{}\": {}.", path, decoded.Damage)));
            return false;
        }
        FOnDisk = Digest(bytes);
        ReplaceText(QString::fromStdString(decoded.Text));
        FileName = path;
        HasBOM = decoded.HasBOM;
        Encoding = decoded.Encoding;
        if (Encoding == TEncodingKind::ANSI) AnsiCodePage = decoded.AnsiCodePage;
        SetCaption(ToQt(JustFileName(path)));
        ChooseHighlighter();
    }
    Memo->setCursorPosition(0, 0);
    FEditor.Page()->setCurrentWidget(this);
    FEditor.UpdateEditorState();
    FEditor.ShowInFront();
    Memo->setFocus();
    UpdateStatusLine();
    return true;
}

void TfileTabSheet::ShowTextInEditor(const QString& caption, const QStringList& lines) {
    ReplaceText(lines.join('\n'));
    Memo->setCursorPosition(0, 0);
    SetCaption(caption);
    FEditor.Page()->setCurrentWidget(this);
    FEditor.UpdateEditorState();
    UpdateStatusLine();
}

void TfileTabSheet::UpdateStatusLine() {
    int line = 0;
    int column = 0;
    Memo->getCursorPosition(&line, &column);
    std::string text = fmt::format("Ln: {}/{} Col: {}", line + 1, Memo->lines(), column + 1);
    if (Memo->hasSelectedText()) text += fmt::format(" Sel: {}", Memo->selectedText().toUtf8().size());
    FEditor.SetStatusText(0, ToQt(text));
}

void TfileTabSheet::OnChangeMemo() {
    if (FReplacingText) return;
    if (!Caption().contains('*')) SetCaption(Caption() + '*');
    FEditor.UpdateEditorState();
    UpdateStatusLine();
    if (FEditor.CompletionPending) FEditor.Completion().ExpandPending(*this);
    FEditor.CompletionPending = false;
}

bool TfileTabSheet::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::KeyPress: {
        auto* key = static_cast<QKeyEvent*>(event);
        return FEditor.Completion().HandleKey(*this, key) || OnKeyDownMemo(key) || IsCommandCharacter(*key);
    }
    case QEvent::MouseMove:
        OnMouseMoveMemo(static_cast<QMouseEvent*>(event));
        break;
    case QEvent::ToolTip:
        return OnShowHintMemo(static_cast<QHelpEvent*>(event));
    case QEvent::KeyRelease:
    case QEvent::MouseButtonRelease:
        UpdateStatusLine();
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

bool TfileTabSheet::WriteEncoded(const std::string& path) {
    return WriteEncoded(path, [] { return true; });
}

bool TfileTabSheet::WriteEncoded(const std::string& path, const std::function<bool()>& mayReplace) {
    TUserInterface& ui = FEditor.Main().UserInterface();
    std::string failure;
    const auto bytes = EncodeText(Memo->text().toStdString(), Encoding, HasBOM, AnsiCodePage, failure);
    if (!bytes) {
        ui.Error(ToQt(fmt::format("Cannot write file \"{}\". {}", path, failure)));
        return false;
    }
    TFileReplacement file(path);
    if (!file.Write(*bytes) || !file.Commit(mayReplace)) {
        if (file.Failed()) ui.Error(ToQt(fmt::format("Cannot write file \"{}\". {}", path, file.Failure())));
        return false;
    }
    FOnDisk = Digest(*bytes);
    const std::string& configDir = FEditor.Main().State().ConfigDir;
    if (path == UserCopyPath(configDir, TBuiltInText::TVKHints)) FEditor.LoadTVKHints();
    if (path == UserCopyPath(configDir, TBuiltInText::AutoComplete)) FEditor.LoadAutoComplete();
    return true;
}

// The content decides, never the file's size or times: a copy put back with
// its time kept (cp -p, a restore), or a rewrite of the same size within one
// tick of the file system's clock, keeps them all.
TfileTabSheet::TDiskLook TfileTabSheet::LookAtDisk() const {
    std::error_code error;
    if (!std::filesystem::exists(FileName, error) && !error) return {TDiskLook::Missing};
    std::string bytes;
    if (!ReadFileBytes(FileName, bytes).empty()) return {TDiskLook::Unreadable};
    return {TDiskLook::Read, Digest(bytes)};
}

bool TfileTabSheet::ChangedSinceRead(const TDiskLook& look) const {
    return FOnDisk && look.Kind == TDiskLook::Read && look.Digest != *FOnDisk;
}

bool TfileTabSheet::MayReplaceChangedFile(bool askedBefore) {
    return FEditor.Main().UserInterface().QuestionDefaultNo(ToQt(
        fmt::format("File \"{}\" has been changed on disk {}. Overwrite?", JustFileName(FileName),
                    askedBefore ? "again since you were last asked" : "since it was opened")));
}

// The file is looked at before the save and again once the new content is on
// disk: another program that wrote it in between (a running refinement, an
// editor) is asked about, not overwritten. A window of a few microseconds
// remains between the last look and the rename, which no look can close.
bool TfileTabSheet::SaveFile() {
    std::optional<TDiskLook> agreed;  // the disk's content the user let us replace
    bool asked = false;               // a question after the first says why it comes again
    const auto mayReplace = [&] { return MayReplaceChangedFile(std::exchange(asked, true)); };
    for (;;) {
        const TDiskLook first = LookAtDisk();
        if (first != agreed && ChangedSinceRead(first) && !mayReplace()) return false;
        std::optional<TDiskLook> changed;  // what the last look found, when not the first's
        const bool written = WriteEncoded(FileName, [&] {
            if (FEditor.SaveWrittenBeforeLastLook) FEditor.SaveWrittenBeforeLastLook();
            if (const TDiskLook last = LookAtDisk(); last != first) changed = last;
            return !changed;
        });
        if (written) break;
        if (!changed || !mayReplace()) return false;
        agreed = changed;
    }
    const QString caption = Caption();
    if (caption.contains('*')) SetCaption(caption.left(caption.size() - 1));
    Memo->setModified(false);
    FEditor.UpdateEditorState();
    return true;
}

bool TfileTabSheet::SaveFileAs(const std::string& path) {
    if (!WriteEncoded(path)) return false;
    FileName = path;
    SetCaption(ToQt(JustFileName(path)));
    Memo->setModified(false);
    FEditor.UpdateEditorState();
    return true;
}

TSaveAnswer TfileTabSheet::ConfirmSave() {
    if (!IsModified()) return {TAnswer::No, {}};
    const QString name = FileName.empty() ? Caption() : ToQt(FileName);
    const TAnswer answer = FEditor.Main().UserInterface().TitledQuestionWithCancel(
        "Question", QString("Do you want to save changes made in the file \"%1\"?").arg(name));
    if (answer != TAnswer::Yes || !FileName.empty()) return {answer, {}};
    const auto path = FEditor.ChooseSavePath(FEditor.Main().State().WorkingDir);
    if (!path) return {TAnswer::Cancel, {}};
    // The dialog let an existing file be chosen only once its replacement was agreed to.
    std::error_code error;
    return {TAnswer::Yes, *path, std::filesystem::exists(*path, error)};
}

// Saved after all the answers, a text may find its chosen name taken by an
// earlier save of the same round (two texts given one name).
bool TfileTabSheet::SaveAsAnswered(const TSaveAnswer& answer) {
    if (answer.Path.empty()) return SaveFile();
    if (!answer.ReplaceAgreed && !MayReplaceExistingFile(FEditor.Main().UserInterface(), answer.Path)) return false;
    return SaveFileAs(answer.Path);
}

std::vector<int> TfileTabSheet::FoldedLines() const {
    std::vector<int> lines;
    for (int line = 0; line < Memo->lines(); ++line)
        if (IsFoldHeader(static_cast<int>(Memo->SendScintilla(S::SCI_GETFOLDLEVEL, line))) &&
            Memo->SendScintilla(S::SCI_GETFOLDEXPANDED, line) == 0)
            lines.push_back(line);
    return lines;
}

void TfileTabSheet::FoldLines(const std::vector<int>& lines) {
    Memo->SendScintilla(S::SCI_COLOURISE, 0, -1);
    for (const int line : lines)
        if (IsFoldHeader(static_cast<int>(Memo->SendScintilla(S::SCI_GETFOLDLEVEL, line))))
            Memo->SendScintilla(S::SCI_FOLDLINE, line, S::SC_FOLDACTION_CONTRACT);
}

void TfileTabSheet::Reload() {
    int line = 0;
    int column = 0;
    Memo->getCursorPosition(&line, &column);
    const int firstLine = Memo->firstVisibleLine();
    const long selectionStart = Memo->SendScintilla(S::SCI_GETSELECTIONSTART);
    const long selectionEnd = Memo->SendScintilla(S::SCI_GETSELECTIONEND);
    const std::vector<int> folded = FoldedLines();
    if (!OpenFileInEditor(FileName)) return;
    FoldLines(folded);
    Memo->setCursorPosition(line, column);
    Memo->setFirstVisibleLine(firstLine);
    Memo->SendScintilla(S::SCI_SETSELECTIONSTART, selectionStart);
    Memo->SendScintilla(S::SCI_SETSELECTIONEND, selectionEnd);
    UpdateStatusLine();
}

bool TfileTabSheet::Find(const QString& text, bool forward, bool matchCase, bool wholeWord) {
    // From the edge of the selection in the direction of the search, so a
    // found occurrence is not found again.
    const long from = Memo->SendScintilla(forward ? S::SCI_GETSELECTIONEND : S::SCI_GETSELECTIONSTART);
    int line = 0;
    int index = 0;
    Memo->lineIndexFromPosition(static_cast<int>(from), &line, &index);
    return Memo->findFirst(text, false, matchCase, wholeWord, false, forward, line, index);
}

void TfileTabSheet::FoldAll() {
    std::vector<int> headers;
    Memo->SendScintilla(S::SCI_COLOURISE, 0, -1);
    for (int line = 0; line < Memo->lines(); ++line)
        if (IsFoldHeader(static_cast<int>(Memo->SendScintilla(S::SCI_GETFOLDLEVEL, line)))) headers.push_back(line);
    FoldLines(headers);
}

void TfileTabSheet::ExpandAll() {
    Memo->SendScintilla(S::SCI_COLOURISE, 0, -1);
    Memo->SendScintilla(S::SCI_FOLDALL, S::SC_FOLDACTION_EXPAND);
}

void TfileTabSheet::ToggleBackgroundFolds() {
    Memo->SendScintilla(S::SCI_COLOURISE, 0, -1);
    for (int line = 0; line + 1 < Memo->lines(); ++line) {
        const int level = static_cast<int>(Memo->SendScintilla(S::SCI_GETFOLDLEVEL, line));
        const int next = static_cast<int>(Memo->SendScintilla(S::SCI_GETFOLDLEVEL, line + 1));
        const bool opensOneBlock = IsFoldHeader(level) && FoldDepth(next) == FoldDepth(level) + 1;
        const QString text = Memo->text(line);
        if (opensOneBlock && (text.contains("Background") || text.contains("Excluded")))
            Memo->SendScintilla(S::SCI_TOGGLEFOLD, line);
    }
}

// ---------------------------------------------------------- the find dialog

TFindDialog::TFindDialog(QWidget* parent) : QDialog(parent) {
    setObjectName("dlgFind");
    setWindowTitle("Find dialog");
    FindText = new QLineEdit(this);
    MatchCase = new QCheckBox("Match case", this);
    WholeWord = new QCheckBox("Whole word", this);
    auto* up = new QRadioButton("Up", this);
    Down = new QRadioButton("Down", this);
    Down->setChecked(true);
    auto* direction = new QGroupBox("Direction", this);
    auto* directionLayout = new QHBoxLayout(direction);
    directionLayout->addWidget(up);
    directionLayout->addWidget(Down);
    auto* buttons = new QDialogButtonBox(this);
    FindButton = buttons->addButton("Find Next", QDialogButtonBox::AcceptRole);
    buttons->addButton(QDialogButtonBox::Cancel);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::hide);
    auto* layout = new QFormLayout(this);
    layout->addRow("Find what:", FindText);
    layout->addRow(MatchCase);
    layout->addRow(WholeWord);
    layout->addRow(direction);
    layout->addRow(buttons);
}

// -------------------------------------------------------------- the window

namespace {

using THandler = void (TfrmEditor::*)();

struct TEditorAction {
    const char* Name;
    const char* Caption;
    const char* Hint;
    const char* Shortcut;
    QStyle::StandardPixmap Icon;
    bool Enabled;
    THandler Execute;
};

constexpr QStyle::StandardPixmap NoImage = QStyle::SP_CustomBase;

const TEditorAction EditorActions[] = {
    {"acEditorNew", "New file", "Create new tab", "Ctrl+N", QStyle::SP_FileIcon, true,
     &TfrmEditor::acEditorNewExecute},
    {"acEditorOpen", "Open file", "Open new file", "Ctrl+O", QStyle::SP_DialogOpenButton, true,
     &TfrmEditor::acEditorOpenExecute},
    {"acEditorClose", "Close file", "Close tab", "Ctrl+W", QStyle::SP_DialogCloseButton, false,
     &TfrmEditor::acEditorCloseExecute},
    {"acEditorSave", "Save file", "Save changes", "Ctrl+S", QStyle::SP_DialogSaveButton, false,
     &TfrmEditor::acEditorSaveExecute},
    {"acEditorSaveAs", "Save file as", "Save file as ...", "Ctrl+Alt+S", QStyle::SP_DriveFDIcon, false,
     &TfrmEditor::acEditorSaveAsExecute},
    {"acEditorReload", "Reload file", "Reload file", "F5", QStyle::SP_BrowserReload, false,
     &TfrmEditor::acEditorReloadExecute},
    {"acToggle", "Toggle Form/Editor View", "Change focus between main form and editor form", "F12",
     QStyle::SP_TitleBarNormalButton, true, &TfrmEditor::acToggleExecute},
    {"acCopy", "Copy", "Copy selected text", "Ctrl+C", QStyle::SP_FileDialogDetailedView, true,
     &TfrmEditor::acCopyExecute},
    {"acCut", "Cut", "Cut selected text", "Ctrl+X", QStyle::SP_TrashIcon, true, &TfrmEditor::acCutExecute},
    {"acPaste", "Paste", "Paste conetent of clipboard", "Ctrl+V", QStyle::SP_FileDialogContentsView, true,
     &TfrmEditor::acPasteExecute},
    {"acRedo", "Redo", "Redo action", "Shift+Ctrl+Z", QStyle::SP_ArrowForward, false, &TfrmEditor::acRedoExecute},
    {"acUndo", "Undo", "Undo action", "Ctrl+Z", QStyle::SP_ArrowBack, false, &TfrmEditor::acUndoExecute},
    {"acEditorSearch", "Search ", "If selected text then search is start else dialog is launched", "Ctrl+F",
     QStyle::SP_FileDialogListView, true, &TfrmEditor::acEditorSearchExecute},
    {"acEditorFindNext", "Find Next", "", "F3", QStyle::SP_ArrowDown, true, &TfrmEditor::acEditorFindNextExecute},
    {"acEditorFindPrevious", "Find Previous", "", "Shift+F3", QStyle::SP_ArrowUp, true,
     &TfrmEditor::acEditorFindPreviousExecute},
    {"acFoldAll", "Fold all nodes", "Fold all nodes", "", QStyle::SP_TitleBarShadeButton, true,
     &TfrmEditor::acFoldAllExecute},
    {"acExpandAll", "Expand all nodes", "Expand all nodes", "", QStyle::SP_TitleBarUnshadeButton, true,
     &TfrmEditor::acExpandAllExecute},
    {"acFoldBackground", "Fold Background nodes", "Fold the bacground and excluded region nodes", "Ctrl+B",
     QStyle::SP_ToolBarVerticalExtensionButton, true, &TfrmEditor::acFoldBackgroundExecute},
    {"acShowHint", "Show Tarvik Hints", "Show hint for PCR keywords", "Ctrl+F1", QStyle::SP_MessageBoxQuestion,
     false, &TfrmEditor::acShowHintExecute},
    {"acDummy", "Dummy run", "Switch off the refinement and run the dummy cycle.", "Shift+F9",
     QStyle::SP_MediaPlay, true, &TfrmEditor::acDummyExecute},
    {"acAuto", "'Aut' parameter status", "Change the status of the 'Aut' parameter", "", QStyle::SP_DialogApplyButton,
     true, &TfrmEditor::acAutoExecute},
    {"acChiRemove", "\xF0\x9D\x9B\x98" "2 warning remove",
     "Remove warning of \"final(Chi2) > 1.2*initial(Chi2)\"\n by removing old Chi2 value from PCR.", "",
     QStyle::SP_MessageBoxWarning, true, &TfrmEditor::acChiRemoveExecute},
    {"acEditHints", "Edit Tarvik Hints", "Open file with Tarvik hints for editing", "", NoImage, true, nullptr},
    {"acEditSXYPython", "Edit Python SXY plotter script", "Edit Python script for SXY plotter", "", NoImage, true,
     nullptr},
    {"acEditMICPython", "Edit Python MIC plotter script", "Edit Python script for MIC plotter", "", NoImage, true,
     nullptr},
    {"acEditAutoComplete", "Edit Auto Complete list", "Edit auto complete definitions", "", NoImage, true, nullptr},
};

// The Special menu: the program's own texts that a user copy replaces.
struct TBuiltInEdit {
    const char* Action;
    const char* Warning;  // empty: none
    TBuiltInText Text;
};

const TBuiltInEdit BuiltInEdits[] = {
    {"acEditHints", "", TBuiltInText::TVKHints},
    {"acEditSXYPython",
     "Changes to this file will affect all the future SXY viewer export. To reset default script delete this file "
     "from Config directory.",
     TBuiltInText::SXYScript},
    {"acEditMICPython",
     "Changes to this file will affect all the future MIC plotter export. To reset default script delete this file "
     "from Config directory.",
     TBuiltInText::MICScript},
    {"acEditAutoComplete",
     "Changes to this file will affect all the future AutoComplete list. To reset default list delete this file "
     "from Config directory.",
     TBuiltInText::AutoComplete},
};

struct TMenuLayout {
    const char* Title;
    std::vector<const char*> Actions;
};

const TMenuLayout MenuLayout[] = {
    {"File", {"acEditorNew", "acEditorOpen", "acEditorSave", "acEditorSaveAs", "acEditorReload", "acToggle",
              "acEditorClose"}},
    {"Edit", {"acCopy", "acPaste", "acCut", "acUndo", "acRedo", "acEditorSearch", "acEditorFindNext",
              "acEditorFindPrevious", "acFoldAll", "acExpandAll", "acFoldBackground"}},
    {"View", {"acShowHint"}},
    {"TVK", {"acDummy", "acAuto", "acChiRemove"}},
    {"Special", {"acEditHints", "acEditSXYPython", "acEditMICPython", "acEditAutoComplete"}},
};

// Bar's buttons, left to right; nullptr is a separator.
const char* const BarButtons[] = {"acEditorNew", "acEditorOpen", "acEditorSave", "acEditorSaveAs",
                                  "acEditorClose", "acToggle", "acEditorReload", "acEditorSearch", nullptr,
                                  "acCopy", "acCut", "acPaste", "acUndo", "acRedo", nullptr,
                                  "acShowHint", "acDummy", "acAuto", "acChiRemove"};

const char* const FoldButtons[] = {"acFoldAll", "acExpandAll", "acFoldBackground"};
const char* const FoldButtonNames[] = {"tbFoldAll", "tbUnfoldAll", "tbFoldBackground"};

QString ButtonName(const char* action) { return QString("tb") + QString(action).mid(2).remove("Editor"); }

}  // namespace

TfrmEditor::TfrmEditor(TfrmMain& main, TTools& tools)
    : FMain(main), FTools(tools), FHints(std::make_unique<TKeywordHints>(*this)),
      FCompletion(std::make_unique<TCompletion>(*this)) {
    setObjectName("frmEditor");
    setAttribute(Qt::WA_DeleteOnClose);
    setAttribute(Qt::WA_QuitOnClose, false);
    resize(700, 550);
    setMinimumSize(700, 550);
    FPage = new QTabWidget(this);
    FPage->setObjectName("Page");
    FPage->setFocusPolicy(Qt::NoFocus);
    setCentralWidget(FPage);
    CreateActions();
    CreateMenusAndBars();
    CreateStatusBar();
    FFind = new TFindDialog(this);
    connect(FFind->FindButton, &QPushButton::clicked, this, &TfrmEditor::dlgFindFind);
    RestoreFormPlacement(*this, "frmEditor", FMain);
    ApplyIconSize();
    Action("acShowHint")->setChecked(FMain.Settings().Preferences.ShowTVKHints);
    connect(FPage, &QTabWidget::currentChanged, this, &TfrmEditor::PageChange);
    SetupPCRHighlighter(FPCRSyntax);
    LoadTVKHints();
    LoadAutoComplete();
}

TfrmEditor::~TfrmEditor() {
    // The tabs go first: clearing their editors reaches back into the window.
    while (TabCount() > 0) delete Tab(TabCount() - 1);
}

void TfrmEditor::CreateActions() {
    for (const auto& row : EditorActions) {
        auto* action = new QAction(QString::fromUtf8(row.Caption), this);
        action->setObjectName(row.Name);
        action->setShortcut(QKeySequence(row.Shortcut));
        action->setToolTip(row.Hint[0] != '\0' ? QString::fromUtf8(row.Hint) : action->text());
        action->setStatusTip(QString::fromUtf8(row.Hint));
        if (row.Icon != NoImage) action->setIcon(style()->standardIcon(row.Icon));
        action->setEnabled(row.Enabled);
        addAction(action);
        if (row.Execute) connect(action, &QAction::triggered, this, row.Execute);
        FActions.emplace(row.Name, action);
    }
    Action("acShowHint")->setCheckable(true);
    Action("acAuto")->setCheckable(true);
    for (const auto& edit : BuiltInEdits)
        connect(Action(edit.Action), &QAction::triggered, this,
                [this, &edit] { EditBuiltInText(edit.Text, QString::fromUtf8(edit.Warning)); });
}

void TfrmEditor::CreateMenusAndBars() {
    for (const auto& layout : MenuLayout) {
        QMenu* menu = menuBar()->addMenu(layout.Title);
        for (const char* name : layout.Actions) menu->addAction(Action(name));
    }
    QMenu* help = menuBar()->addMenu("Help");
    help->addAction(FMain.Action("acTVKNews"));
    help->addAction(FMain.Action("acTVKManual"));

    Bar = addToolBar("Bar");
    Bar->setObjectName("Bar");
    for (const char* name : BarButtons) {
        if (!name) {
            Bar->addSeparator();
            continue;
        }
        Bar->addAction(Action(name));
        Bar->widgetForAction(Action(name))->setObjectName(ButtonName(name));
    }
    Bar->widgetForAction(Action("acEditorSearch"))
        ->setToolTip("If selected text then search is started else dialog is launched");

    tbTVK = new QToolBar("TVK Tools", this);
    tbTVK->setObjectName("tbTVK");
    tbTVK->setOrientation(Qt::Vertical);
    addToolBar(Qt::LeftToolBarArea, tbTVK);
    for (std::size_t i = 0; i < std::size(FoldButtons); ++i) {
        tbTVK->addAction(Action(FoldButtons[i]));
        tbTVK->widgetForAction(Action(FoldButtons[i]))->setObjectName(FoldButtonNames[i]);
    }
    popPhases = new QMenu(this);
    popPhases->setObjectName("popPhases");
    tbPhases = new QToolButton(tbTVK);
    tbPhases->setObjectName("tbPhases");
    tbPhases->setToolTip("Go to Phase XY");
    tbPhases->setIcon(style()->standardIcon(QStyle::SP_FileDialogToParent));
    tbPhases->setMenu(popPhases);
    tbPhases->setPopupMode(QToolButton::InstantPopup);
    tbTVK->addWidget(tbPhases);
    tbQZ = new QToolButton(tbTVK);
    tbQZ->setObjectName("tbQZ");
    tbQZ->setToolTip("Launch Tabulon with opened QVL file");
    tbQZ->setIcon(style()->standardIcon(QStyle::SP_ComputerIcon));
    connect(tbQZ, &QToolButton::clicked, this, &TfrmEditor::tbQZClick);
    tbTVK->addWidget(tbQZ);
}

void TfrmEditor::CreateStatusBar() {
    for (const int width : {150, 150, 50}) {
        auto* panel = new QLabel(this);
        panel->setMinimumWidth(width);
        statusBar()->addWidget(panel, width == 50 ? 1 : 0);
        FStatusPanels.push_back(panel);
    }
    statusBar()->setObjectName("Status");
}

int TfrmEditor::TabCount() const { return FPage->count(); }
TfileTabSheet* TfrmEditor::Tab(int index) const { return qobject_cast<TfileTabSheet*>(FPage->widget(index)); }
TfileTabSheet* TfrmEditor::ActiveTab() const { return qobject_cast<TfileTabSheet*>(FPage->currentWidget()); }

QAction* TfrmEditor::Action(std::string_view name) const {
    const auto found = FActions.find(name);
    return found == FActions.end() ? nullptr : found->second;
}

QString TfrmEditor::StatusText(int panel) const { return FStatusPanels.at(static_cast<std::size_t>(panel))->text(); }

void TfrmEditor::SetStatusText(int panel, const QString& text) {
    FStatusPanels.at(static_cast<std::size_t>(panel))->setText(text);
}

TfileTabSheet* TfrmEditor::NewTab() { return new TfileTabSheet(*this); }

TfileTabSheet* TfrmEditor::OpenInNewTab(const std::string& path) {
    auto* tab = NewTab();
    if (tab->OpenFileInEditor(path)) return tab;
    delete tab;
    UpdateEditorState();
    return nullptr;
}

bool TfrmEditor::SelectFileTab(const std::string& path, bool reload) {
    for (int i = 0; i < TabCount(); ++i) {
        if (Tab(i)->FileName != path) continue;
        FPage->setCurrentIndex(i);
        if (reload) acEditorReloadExecute();
        ShowInFront();
        return true;
    }
    return false;
}

bool TfrmEditor::CloseTab(TfileTabSheet& tab) {
    const TSaveAnswer answer = tab.ConfirmSave();
    if (answer.Answer == TAnswer::Cancel || (answer.Answer == TAnswer::Yes && !tab.SaveAsAnswered(answer)))
        return false;
    delete &tab;
    return true;
}

bool TfrmEditor::AskAndSaveTabs() {
    std::vector<std::pair<QPointer<TfileTabSheet>, TSaveAnswer>> saves;
    for (int i = TabCount() - 1; i >= 0; --i) {
        TSaveAnswer answer = Tab(i)->ConfirmSave();
        if (answer.Answer == TAnswer::Cancel) return false;
        if (answer.Answer == TAnswer::Yes) saves.emplace_back(Tab(i), std::move(answer));
    }
    for (const auto& [tab, answer] : saves) {
        if (!tab || tab->SaveAsAnswered(answer)) continue;
        FPage->setCurrentWidget(tab);
        UpdateEditorState();
        return false;
    }
    return true;
}

bool TfrmEditor::HasChangedTab() const {
    for (int i = 0; i < TabCount(); ++i)
        if (Tab(i)->IsModified()) return true;
    return false;
}

void TfrmEditor::FreeAllTabs() {
    for (int i = TabCount() - 1; i >= 0; --i) {
        DebugLog(fmt::format("Freeing TabSheet {}/{}", i, TabCount()));
        delete Tab(i);
    }
}

void TfrmEditor::EnableForControlFile(bool isControlFile) {
    for (const char* name : {"acDummy", "acAuto", "acChiRemove"}) Action(name)->setEnabled(isControlFile);
    for (const char* name : FoldButtons) tbTVK->widgetForAction(Action(name))->setEnabled(isControlFile);
    tbPhases->setEnabled(isControlFile);
    Action("acAuto")->setChecked(isControlFile && GetAutState());
    BuildPhaseMenu(isControlFile);
}

void TfrmEditor::UpdateEditorState() {
    TfileTabSheet* tab = ActiveTab();
    Action("acEditorSaveAs")->setEnabled(TabCount() > 0);
    Action("acEditorReload")->setEnabled(TabCount() > 0);
    Action("acEditorClose")->setEnabled(TabCount() > 1);
    Action("acEditorSave")->setEnabled(tab && tab->IsModified());
    Action("acUndo")->setEnabled(tab && tab->Memo->isUndoAvailable());
    Action("acRedo")->setEnabled(tab && tab->Memo->isRedoAvailable());
    EnableForControlFile(tab && tab->IsControlFile());
    if (!tab) return;
    setWindowTitle(tab->Caption() + " - Editor");
    const std::string folder = tab->FileName.substr(0, tab->FileName.rfind('/') + 1);
    SetStatusText(2, ToQt(ShortenPath(60, folder)));
    SetStatusText(1, ToQt(EncodingStatusText(tab->Encoding, tab->AnsiCodePage)));
    // The calculator's input files are the ones the main window writes per phase, "<name>_tu_<n>.qvl".
    tbQZ->setEnabled(tab->Caption().contains(".qvl") && tab->Caption().contains("_tu_"));
    Action("acShowHint")->setEnabled(HasExtension(tab->FileName, ".pcr") || tab->IsHintFile());
}

void TfrmEditor::ApplyIconSize() {
    const auto iconSize = FMain.Settings().Preferences.IconSize;
    const std::array bars{Bar, tbTVK};
    ApplyIconSizeToToolBars(bars, iconSize);
    std::vector<QMenu*> menus;
    for (QAction* item : menuBar()->actions())
        if (item->menu()) menus.push_back(item->menu());
    menus.push_back(popPhases);
    ApplyIconSizeToMenus(menus, iconSize);
}

void TfrmEditor::ShowInFront() {
    show();
    raise();
    activateWindow();
}

void TfrmEditor::RefreshHighlighting() {
    for (int i = 0; i < TabCount(); ++i)
        if (Tab(i)->IsControlFile()) Tab(i)->Memo->recolor();
}

void TfrmEditor::PageChange() {
    UpdateEditorState();
    if (TfileTabSheet* tab = ActiveTab()) {
        tab->UpdateStatusLine();
        tab->Memo->setFocus();
    }
}

void TfrmEditor::acEditorNewExecute() { (void)OpenInNewTab({}); }

void TfrmEditor::acEditorOpenExecute() {
    const QStringList files =
        FMain.UserInterface().OpenFiles({"Open file ...", EditorFileFilter, ToQt(FMain.State().WorkingDir), true});
    for (const QString& file : files) {
        if (TabCount() == 1 && Tab(0)->Caption() == "New1") Tab(0)->OpenFileInEditor(ToStd(file));
        else (void)OpenInNewTab(ToStd(file));
    }
}

void TfrmEditor::acEditorCloseExecute() {
    if (TabCount() == 0) return;
    (void)CloseTab(*ActiveTab());
    UpdateEditorState();
}

void TfrmEditor::acEditorSaveExecute() {
    TfileTabSheet* tab = ActiveTab();
    if (!tab || !tab->IsModified()) return;
    if (tab->FileName.empty()) acEditorSaveAsExecute();
    else tab->SaveFile();
}

void TfrmEditor::acEditorSaveAsExecute() {
    TfileTabSheet* tab = ActiveTab();
    if (!tab) return;
    const std::string folder = tab->FileName.substr(0, tab->FileName.rfind('/') + 1);
    if (const auto path = ChooseSavePath(folder)) tab->SaveFileAs(*path);
}

std::optional<std::string> TfrmEditor::ChooseSavePath(const std::string& folder) {
    TUserInterface& ui = FMain.UserInterface();
    const auto choice = ui.SaveFile({"Save file as ...", EditorFileFilter, ToQt(folder), {}});
    if (!choice) return std::nullopt;
    const std::string path = ToStd(choice->FileName);
    if (!MayReplaceExistingFile(ui, path)) return std::nullopt;
    return path;
}

void TfrmEditor::acEditorReloadExecute() {
    TfileTabSheet* tab = ActiveTab();
    // A text without a file has nothing to reload from; it keeps its mark of changes.
    if (!tab || tab->FileName.empty()) return;
    if (tab->IsModified() &&
        !FMain.UserInterface().QuestionDefaultNo(
            ToQt(fmt::format("Discard the changes made in the file \"{}\" and reload it?", tab->FileName))))
        return;
    tab->Reload();
}

void TfrmEditor::acToggleExecute() {
    FMain.show();
    FMain.raise();
    FMain.activateWindow();
}

void TfrmEditor::acCopyExecute() {
    if (TfileTabSheet* tab = ActiveTab()) tab->Memo->copy();
}

void TfrmEditor::acCutExecute() {
    if (TfileTabSheet* tab = ActiveTab()) tab->Memo->cut();
}

void TfrmEditor::acPasteExecute() {
    if (TfileTabSheet* tab = ActiveTab()) tab->Memo->paste();
}

void TfrmEditor::acUndoExecute() {
    if (TfileTabSheet* tab = ActiveTab()) tab->Memo->undo();
    UpdateEditorState();
}

void TfrmEditor::acRedoExecute() {
    if (TfileTabSheet* tab = ActiveTab()) tab->Memo->redo();
    UpdateEditorState();
}

void TfrmEditor::acEditorSearchExecute() {
    if (TfileTabSheet* tab = ActiveTab()) FFind->FindText->setText(tab->Memo->selectedText());
    FFind->show();
    FFind->raise();
    FFind->activateWindow();
}

void TfrmEditor::dlgFindFind() {
    TfileTabSheet* tab = ActiveTab();
    if (!tab) return;
    const bool found = tab->Find(FFind->FindText->text(), FFind->Down->isChecked(), FFind->MatchCase->isChecked(),
                                 FFind->WholeWord->isChecked());
    tab->UpdateStatusLine();
    LastSearchText = FFind->FindText->text();
    if (!found) FMain.UserInterface().Information(QString("No more occurance of \"%1\".").arg(LastSearchText));
}

void TfrmEditor::FindAgain(bool forward) {
    if (LastSearchText.isEmpty()) {
        acEditorSearchExecute();
        return;
    }
    if (TfileTabSheet* tab = ActiveTab()) {
        tab->Find(LastSearchText, forward, false, false);
        tab->UpdateStatusLine();
    }
}

void TfrmEditor::acEditorFindNextExecute() { FindAgain(true); }
void TfrmEditor::acEditorFindPreviousExecute() { FindAgain(false); }

void TfrmEditor::acFoldAllExecute() {
    if (TfileTabSheet* tab = ActiveTab()) tab->FoldAll();
}

void TfrmEditor::acExpandAllExecute() {
    if (TfileTabSheet* tab = ActiveTab()) tab->ExpandAll();
}

void TfrmEditor::acFoldBackgroundExecute() {
    if (TfileTabSheet* tab = ActiveTab()) tab->ToggleBackgroundFolds();
}

// The action is checkable: its trigger has already inverted the check.
void TfrmEditor::acShowHintExecute() { UpdateEditorState(); }

void TfrmEditor::EditBuiltInText(TBuiltInText text, const QString& warning) {
    const std::string& configDir = FMain.State().ConfigDir;
    if (!warning.isEmpty()) FMain.UserInterface().Warning(warning);
    std::string failure;
    if (!WriteUserCopyWhenMissing(configDir, text, failure)) {
        FMain.UserInterface().Error(
            ToQt(fmt::format("Cannot write file \"{}\". {}", UserCopyPath(configDir, text), failure)));
        return;
    }
    (void)OpenInNewTab(UserCopyPath(configDir, text));
}

bool TfrmEditor::FormCloseQuery() {
    DebugLog("START - > TfrmEditor.FormCloseQuery");
    // While the quit asks, its own save questions decide: each tab is asked about once.
    if (!FCloseAnswered && ((FMain.QuitAsking() && HasChangedTab()) || !AskAndSaveTabs())) {
        DebugLog("END - > TfrmEditor.FormCloseQuery: a tab keeps its unsaved changes, the window stays");
        return false;
    }
    FreeAllTabs();
    StoreFormPlacement(*this, "frmEditor", FMain);
    FMain.MutableSettings().Preferences.ShowTVKHints = Action("acShowHint")->isChecked();
    std::string failure;
    if (!WriteSettingsFile(FMain.State().ConfigDir, FMain.Settings(), failure)) FMain.UserInterface().Error(ToQt(failure));
    DebugLog("END - > TfrmEditor.FormCloseQuery");
    return true;
}

void TfrmEditor::FormClose() {
    DebugLog("START - > TfrmEditor.FormClose");
    DebugLog("END - > TfrmEditor.FormClose");
}

void TfrmEditor::closeEvent(QCloseEvent* event) {
    if (!FormCloseQuery()) {
        event->ignore();
        return;
    }
    FormClose();
    event->accept();
}

// ------------------------------------------------ the tool windows' editor

TfrmEditor& TTools::Editor() {
    if (!frmEditor) frmEditor = new TfrmEditor(FMain, *this);
    return *frmEditor;
}

void TTools::OpenFileInEditor(const std::string& path) {
    (void)Editor().OpenInNewTab(path);
    Editor().ShowInFront();
}

void TTools::ShowTextInEditor(const QString& caption, const QStringList& lines) {
    Editor().NewTab()->ShowTextInEditor(caption, lines);
    Editor().ShowInFront();
}

void TTools::NewEditorTab() { OpenFileInEditor({}); }

void TTools::OpenInEditor(const std::vector<std::string>& files, bool reload) {
    for (const std::string& file : files)
        if (!Editor().SelectFileTab(file, reload)) (void)Editor().OpenInNewTab(file);
    Editor().ShowInFront();
}

void TTools::BringEditorToFront() {
    if (frmEditor) frmEditor->ShowInFront();
}

void TTools::ApplyIconSizeToEditor() {
    if (frmEditor) frmEditor->ApplyIconSize();
}

}  // namespace velinor
