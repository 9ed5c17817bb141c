#pragma once
// The icon-size preference (0 normal, 1 medium, 2 large) put into effect on
// tool bars and menus.

#include <cstdint>
#include <span>

class QMenu;
class QToolBar;

namespace velinor {

// Icon and button sizes of every bar; the bar's thickness across its length.
void ApplyIconSizeToToolBars(std::span<QToolBar* const> bars, std::int32_t iconSize);
// The image size of every menu and of its sub-menus at every depth.
void ApplyIconSizeToMenus(std::span<QMenu* const> menus, std::int32_t iconSize);

}  // namespace velinor
