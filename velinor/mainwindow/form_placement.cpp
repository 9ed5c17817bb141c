/*
 * Moves a window's geometry between its Qt widget and the settings kept for its form name. Both
 * directions pass the same configuration folder, form name, position preference and logical DPI,
 * so the two calls for one window must use the same name.
 */
#include "velinor/mainwindow/form_placement.hpp"

#include <QWidget>

#include <string>

#include "velinor/mainwindow/main_window.hpp"
#include "velinor/mainwindow/qt_text.hpp"
#include "velinor/mainwindow/settings_file.hpp"

namespace velinor {

void RestoreFormPlacement(QWidget& form, std::string_view formName, const TfrmMain& main) {
    const TFormPlacement placement =
        LoadFormPlacement(main.State().ConfigDir, formName,
                          main.Settings().Preferences.SaveWindowsPosition, form.logicalDpiX());
    // Position, size and maximized state are applied independently; a missing position or size
    // leaves what the widget already has.
    if (placement.Position) form.move(placement.Position->Left, placement.Position->Top);
    if (placement.Size) form.resize(placement.Size->Width, placement.Size->Height);
    // Or-ing the flag in keeps the window's other state bits.
    if (placement.Maximized) form.setWindowState(form.windowState() | Qt::WindowMaximized);
}

void StoreFormPlacement(const QWidget& form, std::string_view formName, const TfrmMain& main) {
    const TFormState state{{form.x(), form.y()}, {form.width(), form.height()}, form.isMaximized()};
    std::string failure;
    if (!SaveFormPlacement(main.State().ConfigDir, formName, state,
                           main.Settings().Preferences.SaveWindowsPosition, form.logicalDpiX(),
                           failure))
        main.UserInterface().Warning(ToQt(failure));
}

}  // namespace velinor
