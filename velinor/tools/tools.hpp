#pragma once
// The tool windows of one program run: created on first use, each kept in its
// own guarded pointer, which empties itself when the window closes and frees
// itself. The main window reaches them through TToolWindows.
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <string>
#include <vector>

#include "velinor/mainwindow/tool_windows.hpp"

namespace velinor {

class TfrmMain;
class TfrmEditor;
class TfrmPreferences;
class TfrmUpdate;
class TfrmMICPython;
class TfrmSXYPython;
class TfrmDysnomia;
class TfrmHistogram;

class TTools final : public TToolWindows {
public:
    explicit TTools(TfrmMain& main);
    // Closes the windows still open as the quit does, unless it has done so:
    // a run is stopped and a download ended without a question, since nobody
    // is left to answer. Then frees them.
    ~TTools() override;
    TTools(const TTools&) = delete;
    TTools& operator=(const TTools&) = delete;

    TfrmMain& Main() const { return FMain; }

    // The editor window, created when missing (editor_window.cpp).
    TfrmEditor& Editor();
    // A new tab of the editor with the file, the editor shown in front.
    void OpenFileInEditor(const std::string& path);
    // A new tab with a text that has no file, the editor shown in front.
    void ShowTextInEditor(const QString& caption, const QStringList& lines);

    // TToolWindows, each defined with its window.
    void NewEditorTab() override;
    void OpenInEditor(const std::vector<std::string>& files, bool reload) override;
    bool AskToQuit() override;
    void CloseForQuit() override;
    void BringEditorToFront() override;
    void ApplyIconSizeToEditor() override;
    void ShowPreferences(int page) override;
    void ShowUpdateWindow() override;
    void StartUpdateCheck() override;
    void ShowAbout() override;
    void ShowScriptWindow(TScriptWindow window) override;
    void RefreshScriptWindows(bool hasMicrostructure) override;
    void CloseScriptWindow(TScriptWindow window) override;
    void RunDysnomia(const std::string& conditionFile) override;
    void ShowHistogram(const std::string& file) override;

    // The tool windows that exist now.
    std::vector<QWidget*> OpenWindows() const;

    // The windows while they exist; null otherwise.
    QPointer<TfrmEditor> frmEditor;
    QPointer<TfrmPreferences> frmPreferences;
    QPointer<TfrmUpdate> frmUpdate;
    QPointer<TfrmMICPython> frmMICPython;
    QPointer<TfrmSXYPython> frmSXYPython;
    QPointer<TfrmDysnomia> frmDysnomia;
    QPointer<TfrmHistogram> frmHistogram;

private:
    TfrmMain& FMain;
    bool FClosedForQuit = false;
};

}  // namespace velinor
