/*
 * Lists the files that belong to a set of refinements, narrowed by extension groups, and deletes
 * the ones the user selects. PrepareForRemove must run before the dialog is of use: it stores the
 * files and the mode, sets the texts and check boxes and fills the list. The check boxes write
 * straight into the main window's clean-up table, and Rebuild then fills the list anew from the
 * stored files and mode. Deleting asks first, checks that no other window is busy with the files,
 * and refreshes the main window where it showed something now gone. Closing refreshes the main
 * window once more.
 */
#include "velinor/mainwindow/clean_dialog.hpp"

#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QShortcut>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <array>
#include <filesystem>
#include <set>

#include <fmt/format.h>

#include "velinor/mainwindow/copy_plan_file.hpp"
#include "velinor/mainwindow/form_placement.hpp"
#include "velinor/mainwindow/main_window.hpp"
#include "velinor/mainwindow/qt_text.hpp"
#include "velinor/mainwindow/refinement_files.hpp"
#include "velinor/model/debug_log.hpp"

namespace velinor {

namespace {

// Storing and restoring the placement must use the same key.
constexpr const char* FormName = "frmClean";
constexpr int ExtensionColumns = 5;

// The images of the modes delete, clean and clean all, then select all,
// unselect all and close.
enum TCleanImage : int { ciSelectAll = 3, ciUnselectAll = 4, ciClose = 5 };
// The first three entries stand in the order of the mode values, so a mode can be used directly as
// an image index.
constexpr std::array<QStyle::StandardPixmap, 6> CleanImages{
    QStyle::SP_TrashIcon,          QStyle::SP_DialogDiscardButton, QStyle::SP_DialogResetButton,
    QStyle::SP_DialogApplyButton, QStyle::SP_DialogCancelButton,  QStyle::SP_DialogCloseButton};

QIcon CleanIcon(int image) { return QApplication::style()->standardIcon(CleanImages.at(image)); }


// Deleting (mode 0) and cleaning (modes 1 and 2) keep choices of their own.
bool& ModeFlag(TSuppFilesGroup& group, TCleanUpMode mode) {
    return mode == cmDeleteControlFiles ? group.Delete : group.Clean;
}

}  // namespace

TfrmClean::TfrmClean(TfrmMain& window, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint),
      FWindow(window) {
    CreateWidgets();
    // Comes after CreateWidgets, whose resize would otherwise replace a restored size.
    RestoreFormPlacement(*this, FormName, FWindow);
}

void TfrmClean::CreateWidgets() {
    resize(576, 439);
    setMinimumSize(560, 400);

    auto* extensions = new QGroupBox(QStringLiteral("File extensions"), this);
    extensions->setMinimumHeight(144);
    extensions->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    auto* grid = new QGridLayout(extensions);
    const TSuppFilesGroups& table = FWindow.Settings().CleanUpTable;
    // Box i stands for row i of the table, and later code relies on this pairing, so rows must not
    // be removed or reordered while the dialog exists. Index 7 lands in row 1, column 2 of the
    // grid.
    for (std::size_t i = 0; i < table.size(); ++i) {
        auto* box = new QCheckBox(ToQt(table[i].Mask), extensions);
        const int index = static_cast<int>(i);
        grid->addWidget(box, index / ExtensionColumns, index % ExtensionColumns);
        // The clicked signal comes from the user only, not from setChecked. With toggled,
        // PrepareForRemove would set off a rebuild, and so itself, while it sets the boxes.
        connect(box, &QCheckBox::clicked, this, [this, index] { cgExtensionsItemClick(index); });
        cgExtensions.push_back(box);
    }

    auto* pMiddle = new QWidget(this);
    pMiddle->setMinimumHeight(69);
    lblFile = new QLabel(pMiddle);
    lblCount = new QLabel(pMiddle);
    lblSize = new QLabel(pMiddle);
    auto* labels = new QVBoxLayout;
    for (QLabel* label : {lblFile, lblCount, lblSize}) labels->addWidget(label);
    btnSelectAll = new QToolButton(pMiddle);
    btnSelectAll->setToolTip(QStringLiteral("Select all"));
    btnSelectAll->setIcon(CleanIcon(ciSelectAll));
    btnUnselectAll = new QToolButton(pMiddle);
    btnUnselectAll->setToolTip(QStringLiteral("Unselect all"));
    btnUnselectAll->setIcon(CleanIcon(ciUnselectAll));
    btnClean = new QPushButton(pMiddle);
    btnClean->setDefault(true);
    btnClose = new QPushButton(CleanIcon(ciClose), QStringLiteral("Close"), pMiddle);
    auto* middle = new QHBoxLayout(pMiddle);
    middle->setContentsMargins(0, 0, 0, 0);
    middle->addLayout(labels, 1);
    for (QWidget* button : std::initializer_list<QWidget*>{btnSelectAll, btnUnselectAll, btnClean, btnClose})
        middle->addWidget(button);

    lbFiles = new QListWidget(this);
    lbFiles->setSelectionMode(QAbstractItemView::ExtendedSelection);
    lbFiles->setFlow(QListView::TopToBottom);  // names run down the columns
    lbFiles->setWrapping(true);
    lbFiles->setResizeMode(QListView::Adjust);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(extensions);
    layout->addWidget(pMiddle);
    layout->addWidget(lbFiles, 1);

    connect(lbFiles, &QListWidget::itemSelectionChanged, this, &TfrmClean::lbFilesClick);
    connect(btnSelectAll, &QToolButton::clicked, this, [this] { btnSelectAllClick(true); });
    connect(btnUnselectAll, &QToolButton::clicked, this, [this] { btnSelectAllClick(false); });
    connect(btnClean, &QPushButton::clicked, this, &TfrmClean::btnCleanClick);
    // Ends in done, as Escape and the title bar's close button do, so the placement is stored
    // either way.
    connect(btnClose, &QPushButton::clicked, this, &QDialog::reject);
    auto* selectAll = new QShortcut(QKeySequence::SelectAll, this);
    // The shortcut works with the focus on any widget of the dialog, not just in the list.
    selectAll->setContext(Qt::WidgetWithChildrenShortcut);
    connect(selectAll, &QShortcut::activated, this, &TfrmClean::SelectAllFiles);
}

void TfrmClean::PrepareForRemove(const std::vector<std::string>& files, TCleanUpMode mode) {
    // An empty list leaves the dialog with its earlier files and mode.
    if (files.empty()) return;
    // Rebuild passes FileList itself, which the vector's assignment to itself leaves intact.
    FileList = files;
    DebugLog(fmt::format("START -> ------- TfrmClean.PrepareForRemove(number of files: {}) -------",
                         FileList.size()));
    FMode = mode;
    lbFiles->clear();
    ShowModeIcon();
    const TCleanDialogTexts texts = CleanDialogTexts(FileList, FMode);
    setWindowTitle(ToQt(texts.Caption));
    btnClean->setText(ToQt(texts.ModeWord));
    btnClean->setIcon(CleanIcon(FMode));
    lblFile->setText(ToQt(texts.FileLabel));
    // The qt tag makes the tooltip rich text, which wraps long hints into lines. Escaping keeps
    // characters such as & and < in a file name as they are.
    lblFile->setToolTip(texts.FileHint.empty() ? QString()
                                               : "<qt>" + ToQt(texts.FileHint).toHtmlEscaped() + "</qt>");
    TSuppFilesGroups& table = FWindow.MutableSettings().CleanUpTable;
    for (std::size_t i = 0; i < cgExtensions.size(); ++i) cgExtensions[i]->setChecked(ModeFlag(table[i], FMode));
    const std::vector<std::string> dataFiles = PatternDataFiles(FWindow.Refinement());
    for (const std::string& name : CleanUpFileNames(table, FWindow.State().WorkingDir, FileList, FMode, dataFiles))
        lbFiles->addItem(ToQt(name));
    // The new rows start unselected; the next show event selects them. In a dialog that is already
    // open they stay unselected after a rebuild.
    SelectAllOnShow = true;
    lblCount->setText(ToQt(SelectedCountText(static_cast<int>(SelectedNames().size()))));
    UpdateSelectedSize();
    DebugLog("END -> ------- TfrmClean.PrepareForRemove -------");
}

void TfrmClean::ShowModeIcon() { setWindowIcon(CleanIcon(FMode)); }

void TfrmClean::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (!SelectAllOnShow) return;
    // Selecting the rows emits itemSelectionChanged, and through lbFilesClick the count, size and
    // button follow.
    SelectAllFiles();
    SelectAllOnShow = false;
}

void TfrmClean::SelectAllFiles() { lbFiles->selectAll(); }

// Whatever changes the selection, the count, the size and the clean button follow it.
void TfrmClean::lbFilesClick() {
    const int selected = static_cast<int>(SelectedNames().size());
    lblCount->setText(ToQt(SelectedCountText(selected)));
    btnClean->setEnabled(selected > 0);
    UpdateSelectedSize();
}

void TfrmClean::UpdateSelectedSize() {
    FTotalSize = TotalFileSize(FWindow.State().WorkingDir, SelectedNames());
    lblSize->setText(ToQt(SelectedSizeText(FTotalSize)));
}

// Goes through the rows from first to last, so the names come in the list's order, whatever order
// they were clicked in.
std::vector<std::string> TfrmClean::SelectedNames() const {
    std::vector<std::string> names;
    for (int row = 0; row < lbFiles->count(); ++row)
        if (lbFiles->item(row)->isSelected()) names.push_back(lbFiles->item(row)->text().toStdString());
    return names;
}

// The choice is stored in the settings at the click, not when the dialog closes.
void TfrmClean::cgExtensionsItemClick(int index) {
    ModeFlag(FWindow.MutableSettings().CleanUpTable.at(static_cast<std::size_t>(index)), FMode) =
        cgExtensions.at(static_cast<std::size_t>(index))->isChecked();
    Rebuild();
}

// Ticks or clears the extensions, not the rows, unlike the select-all shortcut. As setChecked
// emits no clicked signal, the list is rebuilt once at the end and not for each box.
void TfrmClean::btnSelectAllClick(bool checked) {
    TSuppFilesGroups& table = FWindow.MutableSettings().CleanUpTable;
    for (std::size_t i = 0; i < cgExtensions.size(); ++i) {
        cgExtensions[i]->setChecked(checked);
        ModeFlag(table[i], FMode) = checked;
    }
    Rebuild();
}

void TfrmClean::btnCleanClick() {
    // The names are copied before the question, so exactly the files counted in its text are the
    // ones deleted.
    const std::vector<std::string> selected = SelectedNames();
    if (selected.empty()) return;
    const std::string& folder = FWindow.State().WorkingDir;
    // Nothing brings the files back: No is the default, which Return takes.
    if (!FWindow.UserInterface().QuestionDefaultNo(
            ToQt(CleanQuestionText(selected, TotalFileSize(folder, selected)))))
        return;
    // Another window may have begun to back up or rename these files since the dialog opened.
    std::set<std::string> names(selected.begin(), selected.end());
    // The refinements' own files are checked too, even when only files made from them are
    // selected.
    names.insert(FileList.begin(), FileList.end());
    if (const std::string busy = BusyPlanRefusal(folder, names); !busy.empty()) {
        FWindow.UserInterface().Warning(ToQt(busy));
        return;
    }
    // Must be collected before the deletion, while the folder still holds the files.
    const std::set<std::string> shown = ShownRefinementFiles();
    const TDeletion deletion = DeleteFiles(folder, selected);
    // A file that could not be deleted still has its values on disk. If the only shown file among
    // the selected ones is in Failed, nothing is reloaded.
    const auto deletedAndShown = [&](const std::string& name) {
        return shown.contains(name) &&
               std::find(deletion.Failed.begin(), deletion.Failed.end(), name) == deletion.Failed.end();
    };
    // The pages show no value of a file that is gone. In mode 0 a control file may be gone too.
    if (std::any_of(selected.begin(), selected.end(), deletedAndShown)) {
        if (FMode == cmDeleteControlFiles)
            FWindow.ReloadFolder();
        else
            FWindow.ReloadSelectedFile();
    }
    FWindow.UserInterface().Information(
        ToQt(fmt::format("{} file(s) was(were) successfully deleted!", deletion.Deleted)));
    Rebuild();
}

// The names belonging to the entry currently chosen in the main window, which need not be one of
// the dialog's files. With no current entry the set is empty and no reload follows a deletion.
// Bare file names are returned, since they are compared with the names in the list.
std::set<std::string> TfrmClean::ShownRefinementFiles() const {
    const QListWidgetItem* shown = FWindow.FileList()->currentItem();
    if (!shown) return {};
    const TSuppFilesQuery query{FWindow.State().WorkingDir, shown->text().toStdString(), cmDeleteControlFiles,
                                PatternDataFiles(FWindow.Refinement()), true, false};
    std::set<std::string> names;
    for (const std::filesystem::path& file : GetSuppFilesList(FWindow.Settings().CleanUpTable, query))
        names.insert(file.filename().string());
    return names;
}

void TfrmClean::Rebuild() {
    PrepareForRemove(FileList, FMode);
    // PrepareForRemove leaves the clean button's state alone. This call disables the button, as a
    // freshly filled list has no selection.
    lbFilesClick();
}

void TfrmClean::done(int result) {
    // Stored while the dialog is still on screen, since QDialog::done hides it.
    StoreFormPlacement(*this, FormName, FWindow);
    QDialog::done(result);
    // In mode 0 the control files themselves may be gone, so the whole folder is read again. The
    // refresh happens at each close, even if nothing was deleted.
    if (FMode == cmDeleteControlFiles)
        FWindow.ReloadFolder();
    else
        FWindow.CheckAdditionalFiles();
}

}  // namespace velinor
