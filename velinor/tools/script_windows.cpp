/*
 * Runs two tool windows that build a Python command line for plotting and write the plotting
 * script into the working folder. Boxes and lists feed UpdateCommandLine, which rewrites the memo;
 * a key released in the memo goes the other way, through ReadOptions into FValues, which holds the
 * texts that the boxes cannot show. A load fills the list, then sets the interpreter, then builds
 * the line. Where code itself changes option boxes or rows, it blocks signals or sets
 * FUpdatingList, so that the handlers do not answer it. The TTools methods at the end open, reload
 * and close the windows.
 */
#include "velinor/tools/script_windows.hpp"

#include <QButtonGroup>
#include <QCheckBox>
#include <QClipboard>
#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <fmt/format.h>

#include <array>

#include "velinor/mainwindow/file_replacement.hpp"
#include "velinor/mainwindow/form_placement.hpp"
#include "velinor/mainwindow/main_window.hpp"
#include "velinor/mainwindow/outside_programs.hpp"
#include "velinor/mainwindow/profile_viewer.hpp"
#include "velinor/mainwindow/qt_text.hpp"
#include "velinor/mainwindow/sxy_file.hpp"
#include "velinor/model/debug_log.hpp"
#include "velinor/tools/tools.hpp"

namespace velinor {

namespace {

// The position is the radio button's id in FSaveFormats, and the first entry is the default. In
// rows of three, PGF at index 5 lands in row 1, column 2, both counted from 0.
constexpr std::array<const char*, 9> SaveFormats{"PDF", "EPS",  "PNG", "PS",  "RAW",
                                                 "PGF", "RGBA", "SVG", "SVGZ"};
constexpr int FeedbackMilliseconds = 500;

// The interpreter that runs the scripts; the command lines name it first.
std::string GetPythonCommand() { return "python3"; }

// Every item unchecked but the one at row, which is checked and selected.
void CheckOnly(QListWidget& list, int row) {
    // Each tick that changes makes the list emit itemChanged, so the callers block the list's
    // signals first.
    for (int i = 0; i < list.count(); ++i)
        list.item(i)->setCheckState(i == row ? Qt::Checked : Qt::Unchecked);
    list.setCurrentRow(row);
}

QListWidgetItem* CheckableItem(const QString& text) {
    auto* item = new QListWidgetItem(text);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    // Qt draws a check box only for an item that has a check state, so the flag alone would not
    // show one.
    item->setCheckState(Qt::Unchecked);
    return item;
}

}  // namespace

// ---------------------------------------------------------------- shared part

TfrmPythonScript::TfrmPythonScript(TfrmMain& main, TTools& tools, const TScript& script)
    : FMain(main), FTools(tools), FScript(script) {
    // Closing destroys the window, so a reopened one starts from its default memo again. The
    // second attribute keeps an open script window from holding the program alive on its own.
    setAttribute(Qt::WA_DeleteOnClose);
    setAttribute(Qt::WA_QuitOnClose, false);
    setWindowTitle(script.Caption);
    setMinimumSize(600, 360);

    lblName = new QLabel(this);
    lbItems = new QListWidget(this);
    FListColumn = new QVBoxLayout;
    FListColumn->addWidget(lblName);
    FListColumn->addWidget(lbItems);

    FOptions = new QVBoxLayout;
    cbSave = new QCheckBox("Direct save to file", this);
    rgSave = new QGroupBox("Save format", this);
    auto* formats = new QGridLayout(rgSave);
    FSaveFormats = new QButtonGroup(this);
    for (int i = 0; i < static_cast<int>(SaveFormats.size()); ++i) {
        auto* button = new QRadioButton(SaveFormats[i], rgSave);
        FSaveFormats->addButton(button, i);
        formats->addWidget(button, i / 3, i % 3);
    }
    SetSaveFormat(0);
    // The formats are enabled only while cbSave is ticked. cbSaveClick, RequireSaveFormat and the
    // microstructure window's ReadOptions each keep the two in step.
    rgSave->setEnabled(false);
    auto* right = new QVBoxLayout;
    right->addLayout(FOptions);
    right->addWidget(cbSave);
    right->addWidget(rgSave);
    right->addStretch();

    auto* top = new QHBoxLayout;
    top->addLayout(FListColumn, 1);
    top->addLayout(right, 1);

    memOutput = new QPlainTextEdit(this);
    memOutput->setMaximumHeight(80);
    memOutput->installEventFilter(this);

    Edit = new QPushButton("Edit script", this);
    btnHint = new QPushButton("Show hints", this);
    btnCopy = new QPushButton("Copy to cliboard", this);
    btnTerminal = new QPushButton("Open terminal", this);
    btnClose = new QPushButton("Close", this);
    FButtons = new QHBoxLayout;
    for (QPushButton* button : {Edit, btnHint, btnCopy, btnTerminal}) FButtons->addWidget(button);
    FButtons->addStretch();
    FButtons->addWidget(btnClose);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top, 1);
    layout->addWidget(memOutput);
    layout->addLayout(FButtons);

    connect(cbSave, &QCheckBox::clicked, this, &TfrmPythonScript::cbSaveClick);
    // idClicked comes from a click and not from setChecked, so SetSaveFormat does not rebuild the
    // line by itself.
    connect(FSaveFormats, &QButtonGroup::idClicked, this, [this] { UpdateCommandLine(); });
    connect(btnCopy, &QPushButton::clicked, this, &TfrmPythonScript::btnCopyClick);
    connect(btnTerminal, &QPushButton::clicked, this, &TfrmPythonScript::btnTerminalClick);
    connect(btnHint, &QPushButton::clicked, this, &TfrmPythonScript::btnHintClick);
    connect(Edit, &QPushButton::clicked, this, &TfrmPythonScript::EditClick);
    connect(btnClose, &QPushButton::clicked, this, &QWidget::close);
    RestoreFormPlacement(*this, script.FormName, main);
}

QString TfrmPythonScript::SaveFormat() const {
    // checkedId is -1 when no button is checked; the first format, PDF, is taken then.
    const int id = FSaveFormats->checkedId();
    return SaveFormats[id < 0 ? 0 : static_cast<std::size_t>(id)];
}

void TfrmPythonScript::SetSaveFormat(int item) { FSaveFormats->button(item)->setChecked(true); }

QCheckBox* TfrmPythonScript::AddOptionBox(const QString& caption, const QString& hint) {
    auto* box = new QCheckBox(caption, this);
    box->setToolTip(hint);
    FOptions->addWidget(box);
    // toggled also fires on setChecked, unlike the clicked signal used for cbSave. Code that sets
    // several option boxes must therefore block their signals, or the memo is rebuilt from a
    // half-set group.
    connect(box, &QCheckBox::toggled, this, [this] { UpdateCommandLine(); });
    return box;
}

void TfrmPythonScript::CheckPython() {
    DebugLog("Try to check what version of Python is installed");
    FPython = GetPythonCommand();
    const bool found = !FPython.empty();
    btnTerminal->setText(found ? "Open terminal" : "Install Python");
    btnTerminal->setToolTip(found ? "Try to open terminal window" : "Install Python first");
}

// Each completed load writes the script into the working folder anew, from the user copy in the
// configuration folder when that can be read, so a lasting change belongs in that copy. After a
// failure the load goes on: the user gets the reason in a message, the debug log only the caller's
// line.
bool TfrmPythonScript::WriteScript(const std::string& failureLog) {
    DebugLog(fmt::format("Try to save {} file", FScript.FileName));
    const TProgramState& state = FMain.State();
    const QByteArray text = CurrentText(state.ConfigDir, FScript.Text);
    std::string failure;
    const bool written = WriteFileAtomically(state.WorkingDir + FScript.FileName, ByteView(text), failure);
    if (!written) {
        DebugLog(failureLog);
        FMain.UserInterface().Error(ToQt(WithReason(
            "Unable to write the script to the directory. Please, check the permissions.", failure)));
    }
    return written;
}

// Setting the text raises no key event, so the rewritten memo does not come back to ReadOptions
// through eventFilter.
void TfrmPythonScript::SetCommand(const std::string& line) {
    memOutput->setPlainText(ToQt(line));
}

std::string TfrmPythonScript::MemoText() const {
    QString text;
    // Every line gets a newline, the last one included: two lines joined by one newline come out
    // with two newlines.
    for (const QString& line : memOutput->toPlainText().split('\n')) text += line + '\n';
    return ToStd(text);
}

void TfrmPythonScript::RequireSaveFormat(bool saveAs) {
    // A file name to save under implies saving, so cbSave is ticked along with it. setChecked does
    // not emit clicked, so cbSaveClick does not run; rgSave is enabled here by hand and the chosen
    // format stays.
    if (!saveAs || cbSave->isChecked()) return;
    const QSignalBlocker blocker(cbSave);
    cbSave->setChecked(true);
    rgSave->setEnabled(true);
}

void TfrmPythonScript::cbSaveClick() {
    rgSave->setEnabled(cbSave->isChecked());
    // The save-as box has to go off together with cbSave. If it stayed ticked, UpdateCommandLine
    // below would tick cbSave again through RequireSaveFormat.
    if (!cbSave->isChecked() && FSaveAsBox) {
        const QSignalBlocker blocker(FSaveAsBox);
        FSaveAsBox->setChecked(false);
    }
    // Turning saving on by a click starts from PDF each time.
    if (rgSave->isEnabled()) SetSaveFormat(0);
    UpdateCommandLine();
}

void TfrmPythonScript::btnCopyClick() {
    // Only the text before the first newline is copied: from a memo of three lines, the first one.
    QGuiApplication::clipboard()->setText(memOutput->toPlainText().section('\n', 0, 0));
    const QString caption = btnCopy->text();
    btnCopy->setText("Done");
    QTimer::singleShot(FeedbackMilliseconds, btnCopy,
                       [button = QPointer<QPushButton>(btnCopy), caption] {
                           if (button) button->setText(caption);
                       });
}

void TfrmPythonScript::btnTerminalClick() {
    if (FPython.empty()) {
        FMain.UserInterface().Warning(
            "It seems that you have no Python3 installed. Please install it first or you just "
            "copy the command and launch it in Python3 prompt.");
        return;
    }
    // The terminal is asked for in the working folder, where WriteScript puts the script. The
    // result carries either a launch or a warning for the user.
    const TTerminalStart terminal = OpenTerminal(FMain.State().WorkingDir, SystemEnvironment());
    if (terminal.Launch)
        FMain.StartProgram(*terminal.Launch);
    else
        FMain.UserInterface().Warning(ToQt(terminal.Warning));
}

void TfrmPythonScript::btnHintClick() {
    // The hints are read straight from the built-in text, because they have no user copy to
    // prefer.
    const QString text = QString::fromUtf8(BuiltInText(FScript.Hints));
    FTools.ShowTextInEditor(QString("Hint for %1 script").arg(FScript.FileName),
                            text.split('\n'));
}

void TfrmPythonScript::EditClick() {
    FTools.OpenFileInEditor(FMain.State().WorkingDir + FScript.FileName);
}

void TfrmPythonScript::closeEvent(QCloseEvent* event) {
    // Stored while the window still exists, under the same name that the constructor restores
    // from.
    StoreFormPlacement(*this, FScript.FormName, FMain);
    event->accept();
}

bool TfrmPythonScript::eventFilter(QObject* watched, QEvent* event) {
    // The release is used and not the press, because by then the memo already holds the typed
    // character. The event is passed on, so the memo still handles it.
    if (watched == memOutput && event->type() == QEvent::KeyRelease) ReadOptions();
    return QWidget::eventFilter(watched, event);
}

// ---------------------------------------------------------------- microstructure window

TfrmMICPython::TfrmMICPython(TfrmMain& main, TTools& tools)
    : TfrmPythonScript(main, tools,
                       {"frmMICPython", "MIC plotter Python script setting", MICScriptName,
                        TBuiltInText::MICScript, TBuiltInText::MICHints}) {
    cbTitle = AddOptionBox("Adjust main title",
                           "Adjust main title, put \"-\" for default or \"#\" for title remove");
    cbInfo = AddOptionBox("Adjust chart info",
                          "Adjust chart info, put \"-\" for default or \"#\" for info remove");
    cbPhase = AddOptionBox("Phase title", "Adjust phase title or put \"-\" for default");
    cbSaveAs = AddOptionBox("Save as file name",
                            "Adjust file name for save (no extension) or put \"-\" for default");
    cbAnalyse = AddOptionBox("Analyse", "Performe simple analysis");
    SetSaveAsBox(cbSaveAs);
    connect(clbMICFiles, &QListWidget::itemChanged, this, &TfrmMICPython::clbMICFilesItemClick);
    // The boxes must exist by now, as ReadOptions ticks them from this default memo. The base
    // constructor could not make the call, since a virtual call there does not yet reach this
    // class.
    SetCommand(MICDefaultMemo);
    ReadOptions();
}

void TfrmMICPython::LoadActualFile() {
    DebugLog("START -> TfrmMICPython.LoadActualFile");
    const TProgramState& state = FMain.State();
    {
        const QSignalBlocker blocker(clbMICFiles);
        clbMICFiles->clear();
        for (const std::string& name : MicrostructureFiles(
                 state.WorkingDir, state.CurrentFileName, FMain.Refinement().PatternsCount()))
            clbMICFiles->addItem(CheckableItem(ToQt(name)));
    }
    // Without files the load ends here, and the interpreter, the command line and the script are
    // left untouched.
    if (clbMICFiles->count() == 0) {
        FMain.UserInterface().Warning("No MIC file found.");
        DebugLog("END -> TfrmMICPython.LoadActualFile");
        return;
    }
    lblMICName->setText(ToQt("MIC files for " + state.CurrentFileName));
    lblMICName->setToolTip(ToQt(state.WorkingDir + state.CurrentFileName + ".pcr"));
    {
        // Blocked so that ticking the first row does not run clbMICFilesItemClick, which on a
        // first load would build the line before CheckPython has set the interpreter.
        const QSignalBlocker blocker(clbMICFiles);
        CheckOnly(*clbMICFiles, 0);
    }
    CheckPython();
    UpdateCommandLine();
    clbMICFiles->setFocus();
    WriteScript("END - > TfrmMICPython.LoadActualFile: Unable to save the script.");
    DebugLog("END -> TfrmMICPython.LoadActualFile");
}

std::string TfrmMICPython::FirstCheckedFile() const {
    // Empty when no row is ticked. clbMICFilesItemClick unticks the other rows, so the first
    // ticked row is also the only one.
    for (int i = 0; i < clbMICFiles->count(); ++i)
        if (clbMICFiles->item(i)->checkState() == Qt::Checked)
            return ToStd(clbMICFiles->item(i)->text());
    return {};
}

TMICScriptOptions TfrmMICPython::Options() const {
    // Starts from FValues because the typed texts live only there. The boxes add the on and off
    // flags, which replace those last read from the memo.
    TMICScriptOptions options = FValues;
    options.UseTitle = cbTitle->isChecked();
    options.UseInfo = cbInfo->isChecked();
    options.UsePhase = cbPhase->isChecked();
    options.UseAnalyse = cbAnalyse->isChecked();
    options.UseSaveAs = cbSaveAs->isChecked();
    options.UseSave = cbSave->isChecked();
    options.SaveFormat = ToStd(SaveFormat());
    return options;
}

void TfrmMICPython::UpdateCommandLine() {
    // This comes first because it may tick cbSave, which Options then reads.
    RequireSaveFormat(cbSaveAs->isChecked());
    SetCommand(MICCommandLine(FPython, FirstCheckedFile(), Options()));
}

void TfrmMICPython::ReadOptions() {
    // All boxes follow the memo as typed, then the memo is rebuilt once.
    FValues = ReadMICOptions(MemoText(), FValues);
    const std::array<std::pair<QCheckBox*, bool>, 6> boxes{{{cbTitle, FValues.UseTitle},
                                                            {cbInfo, FValues.UseInfo},
                                                            {cbPhase, FValues.UsePhase},
                                                            {cbSaveAs, FValues.UseSaveAs},
                                                            {cbSave, FValues.UseSave},
                                                            {cbAnalyse, FValues.UseAnalyse}}};
    for (const auto& [box, checked] : boxes) {
        // Unblocked, a changed option box would rebuild the memo while the boxes after it still
        // hold their old state.
        const QSignalBlocker blocker(box);
        box->setChecked(checked);
    }
    rgSave->setEnabled(cbSave->isChecked());
    UpdateCommandLine();
}

void TfrmMICPython::clbMICFilesItemClick(QListWidgetItem* item) {
    // The ticks act as a radio group. Unticking the other rows raises itemChanged again, and
    // FUpdatingList makes those nested calls return at once.
    if (FUpdatingList || item->checkState() != Qt::Checked) return;
    FUpdatingList = true;
    for (int i = 0; i < clbMICFiles->count(); ++i)
        if (clbMICFiles->item(i) != item) clbMICFiles->item(i)->setCheckState(Qt::Unchecked);
    FUpdatingList = false;
    UpdateCommandLine();
}

// ---------------------------------------------------------------- profile window

TfrmSXYPython::TfrmSXYPython(TfrmMain& main, TTools& tools)
    : TfrmPythonScript(main, tools,
                       {"frmSXYPython", "SXY plotter Python script setting", SXYScriptName,
                        TBuiltInText::SXYScript, TBuiltInText::SXYHints}) {
    cbFiles = new QCheckBox("Plot any SXY file in directory", this);
    cbFiles->setObjectName("cbFiles");
    FListColumn->insertWidget(0, cbFiles);
    cbTitle = AddOptionBox("Adjust main title",
                           "Adjust main title, put \"-\" for default or \"#\" for title remove");
    cbLabels = AddOptionBox("Adjust chart labels",
                            "Adjust chart labels, put \"-\" for default or \"#\" for label remove");
    cbPhases = AddOptionBox("Phase title(s)", "Adjust phase titles or put \"-\" for default");
    cbSaveAs = AddOptionBox("Save as file name", "");
    SetSaveAsBox(cbSaveAs);
    btnCleanSXY = new QPushButton("Delete SXY files", this);
    FButtons->insertWidget(0, btnCleanSXY);
    clbPatterns->setToolTip("By checking the pattern, the SXY file will be automatically saved.");
    connect(clbPatterns, &QListWidget::itemChanged, this, &TfrmSXYPython::clbPatternsItemClick);
    connect(cbFiles, &QCheckBox::clicked, this, &TfrmSXYPython::cbFilesClick);
    connect(btnCleanSXY, &QPushButton::clicked, this, &TfrmSXYPython::btnCleanSXYClick);
    SetCommand(SXYDefaultMemo);
    ReadOptions();
}

void TfrmSXYPython::LoadActualFile() {
    DebugLog("START -> TfrmPython.LoadActualFile");
    const TProgramState& state = FMain.State();
    // Folder mode goes off first, because CheckedItems chooses between names and numbers by this
    // box. setChecked emits no clicked, so cbFilesClick does not run and call this method again.
    cbFiles->setChecked(false);
    lblPCRName->setText(ToQt(state.CurrentFileName));
    lblPCRName->setToolTip(ToQt(state.WorkingDir + state.CurrentFileName + ".pcr"));
    DebugLog("Loading patterns of actual file");
    const int current = FMain.ProfileViewer()->CurrentPattern();
    {
        const QSignalBlocker blocker(clbPatterns);
        clbPatterns->clear();
        for (const std::string& text : PatternItems(FMain.Refinement()))
            clbPatterns->addItem(CheckableItem(ToQt(text)));
        // Ticked under the blocker, so clbPatternsItemClick does not save the pattern as well; the
        // one save follows below. An index past the end of the list ticks nothing.
        if (current < clbPatterns->count()) CheckOnly(*clbPatterns, current);
    }
    DebugLog(fmt::format("Try to save SXY file of actual pattern #{}", current));
    // The save comes before UpdateCommandLine, which counts the Bragg phases from the SXY file on
    // disk.
    SavePatternSXY(current);
    CheckPython();
    UpdateCommandLine();
    clbPatterns->setFocus();
    WriteScript("END - > TfrmPython.LoadActualFile: Unable to save the script.");
    DebugLog("END -> TfrmPython.LoadActualFile");
}

// Folder mode gives the names shown, pattern mode gives numbers counted from 1: with rows 0 and 2
// ticked the result is 1 and 3.
std::vector<std::string> TfrmSXYPython::CheckedItems() const {
    std::vector<std::string> items;
    for (int i = 0; i < clbPatterns->count(); ++i)
        if (clbPatterns->item(i)->checkState() == Qt::Checked)
            items.push_back(cbFiles->isChecked() ? ToStd(clbPatterns->item(i)->text())
                                                 : std::to_string(i + 1));
    return items;
}

// pattern counts from 0. The chart written is the viewer's, so callers pass the pattern that the
// viewer shows. A failure goes to the debug log only, with no message to the user.
bool TfrmSXYPython::SavePatternSXY(int pattern) {
    const TProfileViewer& viewer = *FMain.ProfileViewer();
    TSXYOptions options;
    options.CurrentPattern = pattern;
    options.XAxisState = viewer.XAxisState();
    options.SaveExcluded = FMain.Settings().Preferences.SaveExcluded;
    options.SaveBragg = FMain.Settings().Preferences.SaveBragg;
    // A pattern without a button leaves the hint at its default.
    if (const QToolButton* button = viewer.PatternButton(pattern))
        options.PatternHint = ToStd(button->toolTip());
    const TProgramState& state = FMain.State();
    const std::string file = state.WorkingDir + PatternSXYFileName(state.CurrentFileName, pattern);
    std::string failure;
    if (WriteSXYFile(file, viewer.ProfileChart(), FMain.Refinement(), options, failure)) return true;
    DebugLog(fmt::format("SavePatternSXY - unable to write {}: {}", file, failure));
    return false;
}

void TfrmSXYPython::UpdateCommandLine() {
    RequireSaveFormat(cbSaveAs->isChecked());
    TSXYScriptOptions options = FValues;
    options.UseTitle = cbTitle->isChecked();
    options.UseLabels = cbLabels->isChecked();
    options.UsePhases = cbPhases->isChecked();
    options.UseSaveAs = cbSaveAs->isChecked();
    options.UseSave = cbSave->isChecked();
    options.SaveFormat = ToStd(SaveFormat());
    TSXYCommandInput input{FPython, FMain.State().CurrentFileName, cbFiles->isChecked(),
                           CheckedItems(), {}};
    // One count for each ticked item, in the same order, so that the two lists match by position.
    for (const std::string& item : input.Checked)
        input.BraggCounts.push_back(CountBraggPhases(
            FMain.State().WorkingDir +
            CheckedSXYFile(input.FileMode, item, FMain.State().CurrentFileName)));
    const TSXYCommand command = SXYCommandLine(input, options);
    // The phases that the line was built with are kept, so the next rebuild starts from them.
    FValues.Phases = command.Phases;
    SetCommand(command.Line);
}

// Only the values are read here. The boxes stay as they are, and the memo is rebuilt at the next
// UpdateCommandLine, unlike in the microstructure window.
void TfrmSXYPython::ReadOptions() { FValues = ReadSXYOptions(MemoText(), FValues); }

void TfrmSXYPython::clbPatternsItemClick(QListWidgetItem* item) {
    // Only a fresh tick in pattern mode goes on to save a file. An untick, or a change in folder
    // mode, just rebuilds the line, and changes made under FUpdatingList do nothing.
    if (FUpdatingList || cbFiles->isChecked() || item->checkState() != Qt::Checked) {
        if (!FUpdatingList) UpdateCommandLine();
        return;
    }
    const int pattern = clbPatterns->row(item);
    const QString text = item->text();
    FUpdatingList = true;
    item->setText("Saving pattern ...");
    // Painted at once, since the event loop cannot draw the message while the save below is
    // running.
    clbPatterns->repaint();
    // The click brings the pattern into the viewer, so it must come before SavePatternSXY, which
    // writes the viewer's chart.
    if (QToolButton* button = FMain.ProfileViewer()->PatternButton(pattern)) button->click();
    SavePatternSXY(pattern);
    FUpdatingList = false;
    QTimer::singleShot(FeedbackMilliseconds, this, [this, item = QPointer<QListWidget>(clbPatterns),
                                                    pattern, text] {
        // The list may have been refilled within the half second, so the item is looked up by row
        // and not kept by pointer. A list that now has 2 rows has no row 2, and nothing is done.
        if (!item || pattern >= item->count()) return;
        FUpdatingList = true;
        item->item(pattern)->setText(text);
        FUpdatingList = false;
    });
    UpdateCommandLine();
}

void TfrmSXYPython::FillFiles() {
    const QSignalBlocker blocker(clbPatterns);
    clbPatterns->clear();
    // The names are listed without their extension; btnCleanSXYClick adds .sxy to them again.
    for (const std::string& name : SXYFilesInFolder(FMain.State().WorkingDir))
        clbPatterns->addItem(CheckableItem(ToQt(name)));
}

void TfrmSXYPython::cbFilesClick() {
    if (!cbFiles->isChecked()) {
        // Leaving folder mode is a full load: the patterns are listed again and the current one is
        // saved anew.
        LoadActualFile();
        return;
    }
    FillFiles();
    lblPCRName->setText("Check sxy file to plot");
    lblPCRName->setToolTip("Sletect file what you want to plot");
    // The new rows are all unticked, so this takes the former pattern numbers out of the line.
    UpdateCommandLine();
    clbPatterns->setFocus();
}

void TfrmSXYPython::btnCleanSXYClick() {
    const bool fileMode = cbFiles->isChecked();
    if (fileMode && !FMain.UserInterface().QuestionDefaultNo("Do you want to delete all shown SXY files?"))
        return;
    const TProgramState& state = FMain.State();
    std::vector<std::string> names;
    // Every row counts, ticked or not. Folder mode deletes by the name shown, pattern mode by the
    // row, counted from 0, as the pattern index. Only folder mode has asked the user first.
    for (int i = 0; i < clbPatterns->count(); ++i)
        names.push_back(fileMode ? ToStd(clbPatterns->item(i)->text()) + ".sxy"
                                 : PatternSXYFileName(state.CurrentFileName, i));
    const int deleted = DeleteExistingFiles(state.WorkingDir, names);
    {
        // Blocked because each untick would otherwise rebuild the line; the single call at the end
        // does it once.
        const QSignalBlocker blocker(clbPatterns);
        if (fileMode)
            clbPatterns->clear();
        else
            for (int i = 0; i < clbPatterns->count(); ++i)
                clbPatterns->item(i)->setCheckState(Qt::Unchecked);
    }
    FMain.UserInterface().Information(
        QString("%1 sxy file(s) were deleted. Select new one to plot.").arg(deleted));
    UpdateCommandLine();
}

// ---------------------------------------------------------------- the main window's calls

void TTools::ShowScriptWindow(TScriptWindow window) {
    const bool microstructure = window == TScriptWindow::Microstructure;
    QWidget* shown = microstructure ? static_cast<QWidget*>(frmMICPython.data())
                                    : static_cast<QWidget*>(frmSXYPython.data());
    // An open window is used again and only reloaded, so there is no second one of its kind.
    if (!shown) {
        DebugLog(microstructure ? "Before TfrmMICPython form creation."
                                : "Before TfrmSXYPython form creation.");
        if (microstructure)
            shown = frmMICPython = new TfrmMICPython(FMain, *this);
        else
            shown = frmSXYPython = new TfrmSXYPython(FMain, *this);
        DebugLog("Try to load actual file.");
    }
    // Loaded before it is shown, so the window appears with its list filled. After the warning
    // about a missing MIC file it is shown all the same.
    if (microstructure)
        frmMICPython->LoadActualFile();
    else
        frmSXYPython->LoadActualFile();
    shown->show();
    shown->raise();
    shown->activateWindow();
}

void TTools::RefreshScriptWindows(bool hasMicrostructure) {
    // The profile window is reloaded in either case, which also takes it out of folder mode.
    // Without microstructure data the other window is closed, so its load does not warn about
    // missing files.
    if (frmSXYPython) frmSXYPython->LoadActualFile();
    if (!frmMICPython) return;
    if (hasMicrostructure)
        frmMICPython->LoadActualFile();
    else
        frmMICPython->close();
}

void TTools::CloseScriptWindow(TScriptWindow window) {
    QWidget* shown = window == TScriptWindow::Microstructure
                         ? static_cast<QWidget*>(frmMICPython.data())
                         : static_cast<QWidget*>(frmSXYPython.data());
    // close and not delete, so that closeEvent stores the window's placement first.
    if (shown) shown->close();
}

}  // namespace velinor
