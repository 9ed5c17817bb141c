#pragma once
// The two windows that write a plotting script next to the data and put
// the command that runs it on the clipboard.
#include <QWidget>

#include <string>

#include "velinor/tools/plotting_commands.hpp"
#include "velinor/tools/resource_texts.hpp"

class QButtonGroup;
class QCheckBox;
class QGroupBox;
class QHBoxLayout;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QPlainTextEdit;
class QPushButton;
class QVBoxLayout;

namespace velinor {

class TfrmMain;
class TTools;

// What the two windows share: the command memo, the file list, the save
// choices and the buttons around the script.
class TfrmPythonScript : public QWidget {
    Q_OBJECT
public:
    QPlainTextEdit* memOutput = nullptr;
    QLabel* lblName = nullptr;
    QListWidget* lbItems = nullptr;
    QCheckBox* cbSave = nullptr;
    QGroupBox* rgSave = nullptr;
    QPushButton* Edit = nullptr;
    QPushButton* btnHint = nullptr;
    QPushButton* btnCopy = nullptr;
    QPushButton* btnTerminal = nullptr;
    QPushButton* btnClose = nullptr;

    // The save format chosen, as the radio group shows it ("PDF" ...).
    QString SaveFormat() const;
    void SetSaveFormat(int item);

protected:
    struct TScript {
        const char* FormName;
        const char* Caption;
        const char* FileName;
        TBuiltInText Text;
        TBuiltInText Hints;
    };
    TfrmPythonScript(TfrmMain& main, TTools& tools, const TScript& script);

    virtual void UpdateCommandLine() = 0;
    virtual void ReadOptions() = 0;

    QCheckBox* AddOptionBox(const QString& caption, const QString& hint);
    // The interpreter command and the terminal button.
    void CheckPython();
    // The script written into the working folder; false, logged and shown when it fails.
    bool WriteScript(const std::string& failureLog);
    void SetCommand(const std::string& line);
    std::string MemoText() const;
    // Forces the file format on when a file name is asked for.
    void RequireSaveFormat(bool saveAs);
    void cbSaveClick();
    QCheckBox* SaveAsBox() const { return FSaveAsBox; }
    void SetSaveAsBox(QCheckBox* box) { FSaveAsBox = box; }

    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

    TfrmMain& FMain;
    TTools& FTools;
    std::string FPython;
    bool FUpdatingList = false;
    QVBoxLayout* FListColumn = nullptr;
    QHBoxLayout* FButtons = nullptr;

private:
    void btnCopyClick();
    void btnTerminalClick();
    void btnHintClick();
    void EditClick();

    TScript FScript;
    QVBoxLayout* FOptions = nullptr;
    QButtonGroup* FSaveFormats = nullptr;
    QCheckBox* FSaveAsBox = nullptr;
};

class TfrmMICPython final : public TfrmPythonScript {
    Q_OBJECT
public:
    TfrmMICPython(TfrmMain& main, TTools& tools);
    void LoadActualFile();

    QCheckBox* cbTitle = nullptr;
    QCheckBox* cbInfo = nullptr;
    QCheckBox* cbPhase = nullptr;
    QCheckBox* cbSaveAs = nullptr;
    QCheckBox* cbAnalyse = nullptr;
    QListWidget*& clbMICFiles = lbItems;
    QLabel*& lblMICName = lblName;

    // The first checked file without extension; empty when none.
    std::string FirstCheckedFile() const;

protected:
    void UpdateCommandLine() override;
    void ReadOptions() override;

private:
    void clbMICFilesItemClick(QListWidgetItem* item);
    TMICScriptOptions Options() const;

    TMICScriptOptions FValues;
};

class TfrmSXYPython final : public TfrmPythonScript {
    Q_OBJECT
public:
    TfrmSXYPython(TfrmMain& main, TTools& tools);
    void LoadActualFile();

    QCheckBox* cbFiles = nullptr;
    QCheckBox* cbTitle = nullptr;
    QCheckBox* cbLabels = nullptr;
    QCheckBox* cbPhases = nullptr;
    QCheckBox* cbSaveAs = nullptr;
    QPushButton* btnCleanSXY = nullptr;
    QListWidget*& clbPatterns = lbItems;
    QLabel*& lblPCRName = lblName;

    // Pattern numbers from 1, or file names without ".sxy".
    std::vector<std::string> CheckedItems() const;
    bool SavePatternSXY(int pattern);

protected:
    void UpdateCommandLine() override;
    void ReadOptions() override;

private:
    void clbPatternsItemClick(QListWidgetItem* item);
    void cbFilesClick();
    void btnCleanSXYClick();
    void FillFiles();

    TSXYScriptOptions FValues;
};

}  // namespace velinor
