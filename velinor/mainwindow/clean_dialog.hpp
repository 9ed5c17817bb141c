#pragma once
// The clean-up dialog: the groups of supplementary files to take, the
// files of the chosen control files that exist, and their deletion.
#include <QDialog>

#include <array>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "velinor/mainwindow/cleanup_table.hpp"

class QCheckBox;
class QLabel;
class QListWidget;
class QPushButton;
class QToolButton;

namespace velinor {

class TfrmMain;

class TfrmClean : public QDialog {
    Q_OBJECT
public:
    // The dialog works on the main window's folder and keeps the group
    // choices in its clean-up table.
    explicit TfrmClean(TfrmMain& window, QWidget* parent = nullptr);

    // Sets the dialog up for the control files (names as the file list shows
    // them) and lists their existing files; nothing at all for no file.
    void PrepareForRemove(const std::vector<std::string>& files, TCleanUpMode mode);

    TCleanUpMode Mode() const { return FMode; }
    std::int64_t TotalSize() const { return FTotalSize; }
    const std::vector<QCheckBox*>& Extensions() const { return cgExtensions; }
    QListWidget* Files() const { return lbFiles; }
    QLabel* FileLabel() const { return lblFile; }
    QLabel* CountLabel() const { return lblCount; }
    QLabel* SizeLabel() const { return lblSize; }
    QPushButton* CleanButton() const { return btnClean; }
    QPushButton* CloseButton() const { return btnClose; }
    QToolButton* SelectAllButton() const { return btnSelectAll; }
    QToolButton* UnselectAllButton() const { return btnUnselectAll; }

protected:
    void showEvent(QShowEvent* event) override;
    // Every way of closing ends here: the placement is stored and the main
    // window brought up to date with the files that are gone.
    void done(int result) override;

private:
    void CreateWidgets();
    void ShowModeIcon();
    void SelectAllFiles();
    void lbFilesClick();
    void cgExtensionsItemClick(int index);
    void btnSelectAllClick(bool checked);
    void btnCleanClick();
    void Rebuild();
    void UpdateSelectedSize();
    std::vector<std::string> SelectedNames() const;
    // The names of the files of every group of the refinement that the main
    // window shows, the control file among them.
    std::set<std::string> ShownRefinementFiles() const;

    TfrmMain& FWindow;
    std::vector<std::string> FileList;
    TCleanUpMode FMode = cmCleanSelected;
    bool SelectAllOnShow = false;
    std::int64_t FTotalSize = 0;

    std::vector<QCheckBox*> cgExtensions;
    QLabel* lblFile = nullptr;
    QLabel* lblCount = nullptr;
    QLabel* lblSize = nullptr;
    QPushButton* btnClean = nullptr;
    QPushButton* btnClose = nullptr;
    QToolButton* btnSelectAll = nullptr;
    QToolButton* btnUnselectAll = nullptr;
    QListWidget* lbFiles = nullptr;
};

}  // namespace velinor
