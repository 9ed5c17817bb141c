#pragma once
// Velinor's main window: the control files of a folder on the left, the
// three report pages and the profile viewer on the right, the actions in
// menus and tool bars. Creating it does the program's start-up; closing it
// stores the settings.
#include <QMainWindow>
#include <QPointer>
#include <QStringList>

#include <array>
#include <filesystem>
#include <memory>
#include <optional>
#include <set>
#include <string>

#include "velinor/mainwindow/action_table.hpp"
#include "velinor/mainwindow/axis_units.hpp"
#include "velinor/mainwindow/control_file_wait.hpp"
#include "velinor/mainwindow/file_list.hpp"
#include "velinor/mainwindow/folder_listing.hpp"
#include "velinor/mainwindow/launch_options.hpp"
#include "velinor/mainwindow/report_document.hpp"
#include "velinor/mainwindow/settings_file.hpp"
#include "velinor/mainwindow/user_interface.hpp"
#include "velinor/model/refinement.hpp"

class QLabel;
class QMenu;
class QSplitter;
class QTabWidget;
class QTimer;
class QToolBar;
class QToolButton;

namespace velinor {

class TMicrostructureViewer;
class TProfileViewer;
class TReportMemo;
class TSupplementaryMenus;
class TfrmClean;
class TfrmMeasure;
class TToolWindows;
struct TProgramLaunch;

// The program-wide state that the main window holds for every other window.
struct TProgramState {
    TInstalledBy InstalledBy = TInstalledBy::User;
    std::string ProgramDir;     // the executable's folder, trailing "/"
    std::string ConfigDir;      // trailing "/"
    std::string RefinementDir;  // Tarvik's directory, trailing "/"; empty when unknown
    std::string DysnomiaDir;
    int SuiteLayout = 0;
    std::string WorkingDir;       // the folder listed, trailing "/"
    std::string CurrentFileName;  // base name of the control file shown
};

// The pages of Page, by index.
enum TPageIndex : int { pgPhases = 0, pgProfile = 1, pgRef = 2, pgPRF = 3, pgMIC = 4 };

// The status bar's panels.
enum TStatusPanel : int { spFolder = 0, spCount = 1, spHint = 2 };

class TfrmMain : public QMainWindow {
    Q_OBJECT
public:
    // The start-up: parameters are the command line without the program.
    TfrmMain(TUserInterface& userInterface, const QStringList& parameters,
             TInstalledBy installedBy = TInstalledBy::User, QWidget* parent = nullptr);
    ~TfrmMain() override;

    const TProgramState& State() const { return FState; }
    // Why Velinor may not update itself nor write its update files in its
    // folder (the check, Install, "-update", "-version", "-md5"); empty where it may.
    std::string SelfUpdateRefusal() const;
    // The preferences window sets RefinementDir, DysnomiaDir and SuiteLayout.
    TProgramState& MutableState() { return FState; }
    const TSettings& Settings() const { return FSettings; }
    // The clean-up dialog keeps the user's group choices in the settings.
    TSettings& MutableSettings() { return FSettings; }
    const TRefinement& Refinement() const { return *FRefinement; }
    TRefinement& MutableRefinement() { return *FRefinement; }
    TUserInterface& UserInterface() const { return FUserInterface; }
    TActionList& Actions() const { return *FActions; }
    QAction* Action(std::string_view name) const { return FActions->Action(name); }

    QListWidget* FileList() const { return lbFiles; }
    QTabWidget* Page() const { return FPage; }
    TReportMemo* Memo(TPageIndex page) const;
    TProfileViewer* ProfileViewer() const { return FProfileViewer; }
    TMicrostructureViewer* MicrostructureViewer() const { return FMicViewer; }
    TSupplementaryMenus* SupplementaryMenus() const { return FSupplementary; }
    // The distance tool's window while the tool is on, else null.
    TfrmMeasure* MeasureWindow() const;
    QString StatusText(TStatusPanel panel) const;
    QToolBar* MenuToolBar() const { return tBarMenu; }
    QToolBar* FileToolBar() const { return ToolBar1; }

    // The request road: a folder (with trailing "/") or a file inside it.
    void LoadFiles(const QString& path);
    // fileName is an item of the file list; CurrentFileName holds its base name.
    // True when the read worked: the record holds a phase and a pattern. A read
    // that meets the control file while another program writes it shows
    // nothing and reads the file again once it is still, without blocking the
    // window (TControlFileWait); a read of the same file meanwhile joins that wait.
    bool ReadFile(const QString& fileName);
    void ReloadSelectedFile();
    // Whether a read waits for its control file to be still.
    bool WaitsForControlFile() const { return FWaitingRead.has_value(); }
    // Lists the folder again (the reload-folder action).
    void ReloadFolder() { acReloadFolderExecute(); }
    // Rebuilds the file actions and the supplementary-file menus from the folder.
    void CheckAdditionalFiles();
    // The windows around a refinement (editor, preferences, update, scripts,
    // Dysnomia, about); without them their actions do nothing.
    void SetToolWindows(TToolWindows* tools) { FTools = tools; }
    TToolWindows* ToolWindows() const { return FTools; }
    // Opens the files baseName + i + "." + ext for i = 1 to count when
    // numbered, else baseName + "." + ext, in the outside editor of the
    // preferences or else the built-in one; reload reads a tab already open again.
    void EditFiles(int count, bool numbered, const std::string& baseName, const std::string& ext,
                   bool reload = false);
    void EditFile(const std::filesystem::path& file);  // the one file, as EditFiles
    // Applies the chart, marks, icon-size and colour preferences.
    void ApplyPreferences();
    // The report highlighters' attributes again from the phase colours and
    // DoColorBackground; the memos are restyled.
    void CreatePhaseAttributes();
    // Back at left and top 200 with the minimum size and the splitter at 165.
    void ResetFormPosition();
    // Starts an outside program without waiting; a failure is shown.
    void StartProgram(const TProgramLaunch& launch);
    // What the quit asks first: the tool windows' questions, then the
    // editor's tabs with their save questions, and the saves answered Yes;
    // false when one keeps Velinor open (a No, a Cancel, a save that failed,
    // another quit still asking), with the runs, windows and tabs as they were.
    bool AskToQuit();
    // While the quit asks, a tool window's close that would ask the same asks
    // nothing and leaves the window as it is: the quit's answers decide.
    bool QuitAsking() const { return FAskingToQuit; }
    // Closes Velinor once AskToQuit has said yes, asking nothing again.
    void CloseAsked();

protected:
    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FormCreate(const QStringList& parameters, TInstalledBy installedBy);
    void FormCloseQuery();
    void SetUpDirectories(TInstalledBy installedBy);
    void ReadSettings();
    void OpenDebugLogWhenChecked();
    void FindRefinementDir();
    void RestoreGeometry();
    std::string StoreGeometry();  // why the window's place was not stored; empty when it was
    void HandleLaunchParameters(const QStringList& parameters);
    // The launch options that write the update files: where Velinor may not,
    // the user is told why, and true.
    bool TellsSelfUpdateRefusal(std::string_view operation);
    void DoJustUpdated();
    void DoMD5Sum();
    void DoVersion();

    void CreateActions();
    void CreateMenus();
    void CreateToolBars();
    void CreateCentralWidgets();
    void CreateStatusBar();
    QWidget* CreateSuiteButtons();
    void AddActions(QWidget* menu, std::initializer_list<const char*> names);
    QMenu* MenuOfActions(const QString& title, std::initializer_list<const char*> names);
    TColor WindowColour() const;
    void ConnectHandlers();

    enum class TReadOutcome { Shown, NotShown, BeingWritten };
    TReadOutcome ReadAndShow(TReadFileRequest request);
    void ShowReloaded();

    // The wait for a control file that another program writes
    // (main_window_control_file_wait.cpp).
    struct TWaitingRead {
        TReadFileRequest Request;
        TControlFileWait Wait;
        bool Reload = false;  // a success then says "File reloaded!"
    };
    // True when a wait for this file is on: the read joins it. A wait for
    // another file ends.
    bool JoinsControlFileWait(const TReadFileRequest& request);
    void ControlFileMetInWriting(const TReadFileRequest& request, const TReadFileResult& result);
    void PollControlFile();
    void GiveUpControlFileWait();
    void EndControlFileWait();
    std::optional<TWaitingRead> FWaitingRead;
    QTimer* FWaitTimer = nullptr;
    // The folder and name of the control file whose read the pages show, or
    // showed before they were emptied for it.
    std::string FShownControlFile;

    void ClearInfo();
    void ClearCharts();
    void ShowReports();
    void ShowProfile();
    void ShowUserMessages(const TUserMessages& messages);
    void ShowReadFailure(const std::string& reason);
    void UpdateRecentDirsMenu();
    void RecentDirClick(const std::string& dir);
    void AddRecentDir(const std::string& dir);
    void WriteSettings();
    std::string SettingsWriteFailure();  // writes the settings file; why not, or empty
    void SetStatusText(TStatusPanel panel, const QString& text);
    void SelectAndRead(int row);
    // The left button released over the list, or a drag of its items ended.
    void lbFilesMouseUp();
    // Reads the current item once the events in progress are handled, when it is selected.
    void ReadCurrentItemLater();
    void ShowSelectionHint();
    void PageChange(int index);

    void acOpenExecute();
    void acReloadFolderExecute();
    void acReloadExecute();
    void acPhasesExecute(QAction* action);
    void acExitExecute();
    void acEditorExecute();
    void acToggleExecute();
    void acPreferencesExecute();
    void acUpdateExecute();
    void acAboutExecute();
    void acExportMICPythonExecute();
    void acExportSXYPythonExecute();
    void acNewInstanceExecute();
    void acOpenTerminalExecute();
    void acOpenCODExecute();
    void acTVKManualExecute();
    void acTVKNewsExecute();
    void acWhatNewExecute();
    void acDebugExecute();
    void acTvkguiExecute(QAction* action);
    void acoExecute(QAction* action);

    // Backup, rename and delete of refinements (main_window_refinement_files.cpp).
    void acBackUpExecute(QAction* action);
    void acDeleteFileExecute(QAction* action);
    // Completes or undoes the backups and renames cut short in the folder of path.
    void FinishInterruptedPlans(const std::string& path);
    std::set<std::string> FToldPlans;  // plans left alone, told once in a session
    // The microstructure page after a read (main_window_microstructure.cpp).
    void PrintInfoMIC();
    // The distance tool of the profile chart (main_window_measure.cpp).
    void acMeasureExecute();
    // Summary exports and the INFO file (main_window_exports.cpp).
    void acExportTabExecute();
    void acExportLateXExecute();
    void acExportCellExecute();
    void acExportCellAllExecute();
    void acSaveInfoExecute();
    // Profile exports (main_window_profile_exports.cpp).
    void acSavePRFExecute();
    void acSavePRFPictureExecute();

    TUserInterface& FUserInterface;
    TToolWindows* FTools = nullptr;
    TProgramState FState;
    TSettings FSettings;
    std::unique_ptr<TRefinement> FRefinement;
    std::unique_ptr<TActionList> FActions;
    TAxisLabelSource AxisLabelSource;
    std::array<TMemoInfo, 3> FMemoInfos{};  // PhasesMemoInfo, ProfileMemoInfo, RefMemoInfo
    TPhaseKinds FPhaseKinds;
    bool UpdateChecked = false;
    bool FQuitAsked = false;
    bool FAskingToQuit = false;
    bool Dragging = false;
    bool ReadQueued = false;

    QToolBar* tBarMenu = nullptr;
    QToolBar* ToolBar1 = nullptr;
    QToolButton* tbRecentDirs = nullptr;
    QMenu* miRecentDir = nullptr;
    QMenu* popRecentDirs = nullptr;
    QSplitter* Splitter = nullptr;
    TFileList* lbFiles = nullptr;
    QTabWidget* FPage = nullptr;
    std::array<TReportMemo*, 3> FMemos{};
    TProfileViewer* FProfileViewer = nullptr;
    QString FReadStatus;  // what the last read told the status bar: its files incomplete, its profile
    TMicrostructureViewer* FMicViewer = nullptr;
    TSupplementaryMenus* FSupplementary = nullptr;
    QPointer<TfrmMeasure> frmMeasure;
    std::array<QLabel*, 3> FStatusPanels{};
};

// The start caption: "Velinor - " and the program's one-line description.
QString StartCaption();

}  // namespace velinor
