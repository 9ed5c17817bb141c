#pragma once
// Windows restore their place and size from the settings file when they are
// created and store them when they close.
#include <string_view>

class QWidget;

namespace velinor {

class TfrmMain;

void RestoreFormPlacement(QWidget& form, std::string_view formName, const TfrmMain& main);
// A failure to store is shown as a warning.
void StoreFormPlacement(const QWidget& form, std::string_view formName, const TfrmMain& main);

}  // namespace velinor
