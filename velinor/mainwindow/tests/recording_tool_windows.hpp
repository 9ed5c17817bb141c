/*
 * Turns each request into one line of text, the method's name followed by its arguments with a
 * space before each, and opens no window. A test compares Calls with the lines it expects, so
 * order and repetition count as well as content. AskToQuit alone also gives an answer, QuitAnswer,
 * which a test sets before the request. Nothing here empties Calls, so lines gather for as long as
 * the object lives.
 */
#pragma once
// Keeps every request of the main window to the tool windows, in order.
#include <string>
#include <vector>

#include "velinor/mainwindow/tool_windows.hpp"

namespace velinor::testing {

class TRecordingToolWindows final : public TToolWindows {
public:
    std::vector<std::string> Calls;  // "ShowPreferences 1", "OpenInEditor a.pcr b.sum reload"...
    bool QuitAnswer = true;          // the answer to AskToQuit

    void NewEditorTab() override { Calls.push_back("NewEditorTab"); }
    // Files keep the order given, and the word reload ends the line just when the flag is set:
    // a.pcr and b.sum without it give "OpenInEditor a.pcr b.sum".
    void OpenInEditor(const std::vector<std::string>& files, bool reload) override {
        std::string call = "OpenInEditor";
        for (const std::string& file : files) call += " " + file;
        Calls.push_back(call + (reload ? " reload" : ""));
    }
    bool AskToQuit() override {
        Calls.push_back("AskToQuit");
        return QuitAnswer;
    }
    void CloseForQuit() override { Calls.push_back("CloseForQuit"); }
    void BringEditorToFront() override { Calls.push_back("BringEditorToFront"); }
    void ApplyIconSizeToEditor() override { Calls.push_back("ApplyIconSizeToEditor"); }
    void ShowPreferences(int page) override { Calls.push_back("ShowPreferences " + std::to_string(page)); }
    void ShowUpdateWindow() override { Calls.push_back("ShowUpdateWindow"); }
    void StartUpdateCheck() override { Calls.push_back("StartUpdateCheck"); }
    void ShowAbout() override { Calls.push_back("ShowAbout"); }
    void ShowScriptWindow(TScriptWindow window) override { Calls.push_back("ShowScriptWindow " + Name(window)); }
    void RefreshScriptWindows(bool hasMicrostructure) override {
        Calls.push_back(std::string("RefreshScriptWindows ") + (hasMicrostructure ? "mic" : "no-mic"));
    }
    void CloseScriptWindow(TScriptWindow window) override { Calls.push_back("CloseScriptWindow " + Name(window)); }
    void RunDysnomia(const std::string& conditionFile) override { Calls.push_back("RunDysnomia " + conditionFile); }
    void ShowHistogram(const std::string& file) override { Calls.push_back("ShowHistogram " + file); }

private:
    // Whatever is not Microstructure is recorded as SXY, so a further value of TScriptWindow would
    // need its own name here to be told apart.
    static std::string Name(TScriptWindow window) {
        return window == TScriptWindow::Microstructure ? "MIC" : "SXY";
    }
};

}  // namespace velinor::testing
