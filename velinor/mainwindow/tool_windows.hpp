#pragma once
// The windows around a refinement that the main window opens but does not
// hold: the editor, the preferences, the update check, the plotting-script
// windows, the Dysnomia run, the histogram and the about window. The
// program's main body hands the main window an implementation.
#include <string>
#include <vector>

namespace velinor {

enum class TScriptWindow { Microstructure, Profile };

class TToolWindows {
public:
    virtual ~TToolWindows() = default;

    // The built-in editor, created when missing, then shown in front.
    virtual void NewEditorTab() = 0;
    // Each file that exists gets its tab: a tab that shows it already is
    // brought forward (and read again when reload is set), else a new one opens.
    virtual void OpenInEditor(const std::vector<std::string>& files, bool reload) = 0;
    // The quit asks itself, before anything closes, what the tool windows
    // would ask when closed (a run to stop, a download to end, then the save
    // question of each changed editor tab from the last to the first), each
    // once; then it saves what was answered Yes. False at a No to a run or a
    // download, a Cancel or a save that failed, with nothing stopped or closed.
    virtual bool AskToQuit() = 0;
    // Once the quit has its answers: stops the runs, ends the downloads,
    // drops the changes answered No and closes every tool window, asking
    // nothing again.
    virtual void CloseForQuit() = 0;
    // Only when the editor exists.
    virtual void BringEditorToFront() = 0;
    virtual void ApplyIconSizeToEditor() = 0;

    // page: 0 general, 1 profile chart, 2 microstructure chart, 3 colours.
    virtual void ShowPreferences(int page) = 0;
    virtual void ShowUpdateWindow() = 0;
    // The check at start: in the background, shown in the main caption.
    virtual void StartUpdateCheck() = 0;
    virtual void ShowAbout() = 0;

    virtual void ShowScriptWindow(TScriptWindow window) = 0;
    // After every read: the microstructure window follows the new refinement
    // or closes when it has no microstructure data; the profile window follows.
    virtual void RefreshScriptWindows(bool hasMicrostructure) = 0;
    // The axis changes of the profile viewer close the profile-script window.
    virtual void CloseScriptWindow(TScriptWindow window) = 0;

    // conditionFile: the full name of a "_dys_NN.prf" file.
    virtual void RunDysnomia(const std::string& conditionFile) = 0;
    // file: the full name of a "_dys_NN_eps.raw" file.
    virtual void ShowHistogram(const std::string& file) = 0;
};

}  // namespace velinor
