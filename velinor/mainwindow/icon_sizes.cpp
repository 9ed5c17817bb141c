#include "velinor/mainwindow/icon_sizes.hpp"

#include <QAction>
#include <QMenu>
#include <QProxyStyle>
#include <QToolBar>
#include <QToolButton>

#include "velinor/mainwindow/preferences.hpp"

namespace velinor {

namespace {

// Menus draw their images at the style's small-icon size; this style answers
// the preference instead and leaves everything else to the application style.
class TMenuIconStyle : public QProxyStyle {
public:
    explicit TMenuIconStyle(int imageWidth) : FImageWidth(imageWidth) {}
    int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override {
        if (metric == PM_SmallIconSize) return FImageWidth;
        return QProxyStyle::pixelMetric(metric, option, widget);
    }

private:
    int FImageWidth;
};

void ApplyImageWidth(QMenu& menu, int imageWidth) {
    // The menu owns its style, which replaces the one of an earlier call.
    auto* previous = dynamic_cast<TMenuIconStyle*>(menu.style());
    auto* style = new TMenuIconStyle(imageWidth);
    style->setParent(&menu);
    menu.setStyle(style);
    delete previous;
    for (QAction* action : menu.actions())
        if (QMenu* sub = action->menu()) ApplyImageWidth(*sub, imageWidth);
}

}  // namespace

void ApplyIconSizeToToolBars(std::span<QToolBar* const> bars, std::int32_t iconSize) {
    const TIconMetrics metrics = IconSizeMetrics(iconSize);
    for (QToolBar* bar : bars) {
        bar->setIconSize(QSize(metrics.ImageWidth, metrics.ImageWidth));
        for (QToolButton* button : bar->findChildren<QToolButton*>(Qt::FindDirectChildrenOnly))
            button->setMinimumSize(metrics.ButtonWidth, metrics.ButtonHeight);
        if (bar->orientation() == Qt::Horizontal)
            bar->setFixedHeight(metrics.BarThickness);
        else
            bar->setFixedWidth(metrics.BarThickness);
    }
}

void ApplyIconSizeToMenus(std::span<QMenu* const> menus, std::int32_t iconSize) {
    const int imageWidth = IconSizeMetrics(iconSize).ImageWidth;
    for (QMenu* menu : menus) ApplyImageWidth(*menu, imageWidth);
}

}  // namespace velinor
