/*
 * Settles whether the tool windows may close for a quit, closes them and lists the open ones.
 * AskToQuit only asks; CloseForQuit then closes without asking again, and the destructor runs it
 * too, in case no quit has. Both rest on the guarded window pointers, which are null for a window
 * that does not exist.
 */
#include "velinor/tools/tools.hpp"

#include <QWidget>

#include <array>
#include <utility>

#include "velinor/tools/about_window.hpp"
#include "velinor/tools/dysnomia_window.hpp"
#include "velinor/tools/editor_window.hpp"
#include "velinor/tools/histogram_window.hpp"
#include "velinor/tools/preferences_window.hpp"
#include "velinor/tools/script_windows.hpp"
#include "velinor/tools/update_window.hpp"

namespace velinor {

TTools::TTools(TfrmMain& main) : FMain(main) {}

TTools::~TTools() {
    CloseForQuit();
    // close() only queues a window with WA_DeleteOnClose for deletion, so its pointer can still be
    // set here.
    for (QWidget* window : OpenWindows()) delete window;
}

bool TTools::AskToQuit() {
    // A refusal here returns before the editor asks about its tabs.
    if ((frmDysnomia && !frmDysnomia->MayClose()) || (frmUpdate && !frmUpdate->MayClose())) return false;
    if (!frmEditor || frmEditor->AskAndSaveTabs()) return true;
    frmEditor->ShowInFront();
    return false;
}

// Once: a window closed twice would store its place and the settings again.
void TTools::CloseForQuit() {
    if (std::exchange(FClosedForQuit, true)) return;
    if (frmDysnomia) frmDysnomia->SkipCloseQuestion();
    if (frmUpdate) frmUpdate->SkipCloseQuestion();
    if (frmEditor) frmEditor->SkipCloseQuestion();
    for (QWidget* window : OpenWindows()) window->close();
}

std::vector<QWidget*> TTools::OpenWindows() const {
    const std::array<QWidget*, 7> windows{frmEditor,    frmPreferences, frmUpdate,   frmMICPython,
                                          frmSXYPython, frmDysnomia,    frmHistogram};
    std::vector<QWidget*> open;
    for (QWidget* window : windows)
        if (window) open.push_back(window);
    return open;
}

}  // namespace velinor
