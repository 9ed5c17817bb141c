#pragma once
// Every command of the main window, as one table of rows, and the QAction
// objects made from it; menus, tool bars and buttons only carry these.
#include <QObject>
#include <QStyle>

#include <functional>
#include <span>
#include <string_view>
#include <vector>

class QAction;
class QActionGroup;
class QIcon;
class QWidget;

namespace velinor {

enum class TActionCategory { File, Edit, View, Export, Tools, Help, BigButtons, None, xAxis, yAxis };

// When an action is enabled. The window sets the enabled state of all the
// actions of one rule at once.
enum class TEnabledRule {
    Always,         // from the start
    Off,            // disabled until the part that serves it enables it
    RefinementDir,  // while Tarvik's directory is known
    ListedFiles,    // while the folder shown lists control files
    Microstructure, // while the record read has microstructure data
    FileExists,     // while the file the action opens exists
    ProfilePage,    // while the profile viewer is the page shown
    Unavailable,    // never on this platform
};

enum class TCheckState { None, Unchecked, Checked };

inline constexpr QStyle::StandardPixmap NoIcon = QStyle::SP_CustomBase;

struct TActionInfo {
    const char* Name;
    const char* Caption;
    const char* Shortcut;  // in the toolkit's portable text form; empty: none
    const char* Hint;
    int Tag;  // tells apart the actions of one shared handler
    TActionCategory Category;
    TEnabledRule Rule;
    TCheckState Check;
    QStyle::StandardPixmap Icon;  // NoIcon: a badge of Badge, or no icon
    const char* Badge;            // two letters on the 32-pixel suite buttons
    // False while the window or export the action starts is not part of the
    // program yet: such an action is never enabled.
    bool Served;
};

// The 54 rows, in the order of their categories.
std::span<const TActionInfo> ActionTable();

// Gives the action that a widget already made for a row, or null.
using TExistingAction = std::function<QAction*(const TActionInfo& row)>;

// The actions of ActionTable, owned by the window given; their shortcuts
// work anywhere in it. An action that `existing` gives is taken over with its
// text, data, group and owner and only named after its row.
class TActionList : public QObject {
    Q_OBJECT
public:
    explicit TActionList(QWidget* window, const TExistingAction& existing = {});

    // The action of a row; throws std::out_of_range for an unknown name.
    QAction* Action(std::string_view name) const;
    const std::vector<QAction*>& Actions() const { return Actions_; }
    // The row of an action, found by its name.
    static const TActionInfo& Info(const QAction* action);
    static int Tag(const QAction* action);

    // The actions of one category, in table order.
    std::vector<QAction*> Category(TActionCategory category) const;
    void EnableByRule(TEnabledRule rule, bool enabled);

private:
    std::vector<QAction*> Actions_;
};

// A square icon of size pixels with a short text on a rounded plate.
QIcon BadgeIcon(const char* text, int size);

}  // namespace velinor
