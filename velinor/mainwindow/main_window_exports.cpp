// The summary exports to the clipboard and the INFO text file.
#include <QClipboard>
#include <QGuiApplication>
#include <QListWidget>

#include <exception>

#include <fmt/format.h>

#include "velinor/mainwindow/file_replacement.hpp"
#include "velinor/mainwindow/folder_listing.hpp"
#include "velinor/mainwindow/main_window.hpp"
#include "velinor/mainwindow/qt_text.hpp"
#include "velinor/mainwindow/report_memo.hpp"
#include "velinor/mainwindow/summary_export.hpp"
#include "velinor/model/file_utilities.hpp"

namespace velinor {

namespace {

// The clipboard is emptied first, so an export that fails leaves nothing behind.
template <typename F>
void ExportToClipboard(TUserInterface& userInterface, F exportText) {
    // The clipboard belongs to the application, so the pointer is only borrowed here.
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->clear();
    try {
        // exportText runs to its end before setText is called, so an exception thrown halfway
        // through the text leaves the clipboard empty rather than partly filled.
        clipboard->setText(QString::fromStdString(exportText()));
    } catch (const std::exception& error) {
        // Only exceptions derived from std::exception become a warning; anything else passes on to
        // the caller.
        userInterface.Warning(QString::fromUtf8(error.what()));
    }
}

void ExportPhaseInfoToClipboard(TUserInterface& userInterface, const TRefinement& refinement,
                                const TSettings& settings, std::string_view style) {
    // The two preferences are read at the moment of the export, so a change in the settings counts
    // from the next export on. They are given by position: the error length first, then the Scor
    // switch.
    const TReadPreferences preferences{settings.Preferences.ErrorLength, settings.Preferences.ApplyScor};
    ExportToClipboard(userInterface, [&] { return ExportPhaseInfo(refinement, style, preferences); });
}

}  // namespace

void TfrmMain::acExportTabExecute() { ExportPhaseInfoToClipboard(FUserInterface, *FRefinement, FSettings, "TAB"); }

void TfrmMain::acExportLateXExecute() {
    ExportPhaseInfoToClipboard(FUserInterface, *FRefinement, FSettings, "LATEX");
}

void TfrmMain::acExportCellExecute() {
    ExportToClipboard(FUserInterface, [&] { return CellLines(*FRefinement, FSettings.Preferences.ApplyScor); });
}

// Each selected file is read into the window's own record by ReadFile, and its cell lines are
// taken from *FRefinement straight after. The loop therefore changes the current file name and the
// record shown, which the end of the method puts right.
void TfrmMain::acExportCellAllExecute() {
    const int currentRow = lbFiles->currentRow();
    // Declared outside the lambda, as is beingWritten, so that both are still known after an
    // export that threw. The value -1 stands for no row read yet.
    int lastRead = -1;
    std::vector<std::string> beingWritten;
    ExportToClipboard(FUserInterface, [&] {
        std::string text;
        for (int row = 0; row < lbFiles->count(); ++row) {
            const QListWidgetItem* item = lbFiles->item(row);
            if (!item->isSelected()) continue;
            // The base name is set before the read here and at the end of the method, so that
            // FState and the file being read name the same refinement.
            FState.CurrentFileName = ControlFileBaseName(item->text().toStdString());
            ReadFile(item->text());
            lastRead = row;
            // The export waits for no file that another program writes: it is left out, and the user told.
            if (WaitsForControlFile()) {
                // Without this the timer would go on polling for a file the loop has already left.
                // The continue below keeps the record from being copied under the name of a file
                // that was not read.
                EndControlFileWait();
                beingWritten.push_back(item->text().toStdString());
                continue;
            }
            // The file name and title go with each cell, to tell the files apart in one text; the
            // export of a single cell passes neither.
            text += CellLines(*FRefinement, FSettings.Preferences.ApplyScor,
                              {item->text().toStdString(), FRefinement->Title});
        }
        return text;
    });
    std::string notCopied;
    // All the files left out share one warning, a line for each: the line break goes before every
    // entry but the first.
    for (const std::string& file : beingWritten)
        notCopied += fmt::format("{}The control file \"{}\" is being written (a run in progress?): its cell is not "
                                 "in the copied lines.",
                                 notCopied.empty() ? "" : "\n", file);
    if (!notCopied.empty()) FUserInterface.Warning(ToQt(notCopied));
    // The reads leave the list's selection alone; the record and the reports follow its
    // current file again, not the last one read.
    const QListWidgetItem* current = lbFiles->currentItem();
    // With rows 1 and 3 selected and row 1 current, lastRead is 3 and row 1 is read again; with
    // row 3 current the second read is spared.
    if (current && currentRow != lastRead) {
        FState.CurrentFileName = ControlFileBaseName(current->text().toStdString());
        ReadFile(current->text());
    }
}

void TfrmMain::acSaveInfoExecute() {
    if (lbFiles->count() == 0) return;
    const std::optional<TSaveChoice> choice = FUserInterface.SaveFile(
        {"Save INFO to text file", "Text file|*.txt|All files|*.*", QString::fromStdString(FState.WorkingDir),
         QString::fromStdString(FState.CurrentFileName + ".txt")});
    if (!choice) return;
    // The name gets its final form before the question about replacing, so the question and the
    // write concern the same file.
    const std::string fileName = EnsureExtension(choice->FileName.toStdString(), "txt");
    if (!MayReplaceExistingFile(FUserInterface, fileName)) return;
    // The file takes the text of the three report pages as they stand now; nothing is read or
    // computed again for it.
    const std::string text = InfoFileText(Memo(pgPhases)->text().toStdString(), Memo(pgProfile)->text().toStdString(),
                                          Memo(pgRef)->text().toStdString());
    const QString shownName = QString::fromStdString(JustFileName(fileName));
    std::string failure;
    if (WriteFileAtomically(fileName, text, failure))
        FUserInterface.Information(QStringLiteral("File \"%1\" successfully saved!").arg(shownName));
    else
        FUserInterface.Warning(QString::fromStdString(WithReason(
            fmt::format("Problem occured while saving file \"{}\"! File was not saved!", JustFileName(fileName)),
            failure)));
}

}  // namespace velinor
