#pragma once
// The supplementary-file menus as plain data: what exists beside a control
// file, what each item opens and with which program.
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "velinor/mainwindow/cleanup_table.hpp"
#include "velinor/mainwindow/outside_programs.hpp"

namespace velinor {

class TRefinement;

// The eight drop-down buttons, in the order of the tool bar.
enum TSuppButton : int { sbDIS, sbSCN, sbMIC, sbINP, sbQVL, sbCIF, sbDys, sbTU, SuppButtonCount };

// What a click on an item does with its file.
enum class TSuppAction {
    None,             // a submenu
    Edit,             // the editor
    StructureViewer,  // Tarvik's "scenview"
    BondStringMap,    // Tarvik's "quill_map"
    FourierMap,       // Tarvik's "mapvane"
    CifViewer,        // the CIFAppName preference
    DysnomiaRun,
    Histogram,
    CalculatorRun,    // Tabulon on the qvl file, then its ".tui" result in the editor
    CreateCalculatorFiles,
};

// The images of the menus by role.
enum TSuppImage : int {
    siNone = -1,
    siEditorFile = 0,
    siVestaView = 1,
    siDysnomiaRun = 2,
    siHistogram = 3,
    siCifStructure = 4,
    siMagneticCif = 5,
    siFourierMap = 6,
    siStructureViewer = 7,
    siBondStringMap = 8,
    siCalculator = 9,
};

struct TSuppItem {
    std::string Caption;
    TSuppImage Image = siNone;
    bool Enabled = true;
    TSuppAction Action = TSuppAction::None;
    std::string FileName;        // full name of the file the item works on
    std::string ObjectName;      // the fixed items only: "miSCNFiles", "memCreateTU", ...
    std::string Hint;
    std::vector<TSuppItem> Items;  // a submenu's items (Action None)
    bool operator==(const TSuppItem&) const = default;
};

struct TSuppMenu {
    bool Enabled = false;
    std::vector<TSuppItem> Items;
    // What the rebuild could not do for this menu, for the user; empty when all went well.
    std::string Problem;
};

using TSuppMenus = std::array<TSuppMenu, SuppButtonCount>;

// Caption, hint and object name ("tb" + caption) of each button.
struct TSuppButtonInfo {
    const char* Caption;
    const char* Hint;
};
const TSuppButtonInfo& SuppButtonInfo(TSuppButton button);

// What a rebuild looks at besides the refinement and the folder.
struct TSuppContext {
    std::string WorkingDir;       // W, trailing "/"
    std::string CurrentFileName;  // N, the control file's base name
    std::string RefinementDir;    // Tarvik's directory, trailing "/"; empty when unknown
    std::string CIFAppName;
    std::string DysPath;
    const TSuppFilesGroups* CleanUpTable = nullptr;  // tells this refinement's files from another's; null: all are
};

// The menus before any control file is read: the fixed items, everything disabled.
TSuppMenus EmptySupplementaryMenus();

// The menus of the current control file from the folder's content. The
// microstructure files found give their averages to the refinement, and the
// VESTA file of the first phase's density is prepared on the way; its item
// opens it only when it refers to the density, and the Dysnomia menu's
// Problem says why it could not be written.
TSuppMenus BuildSupplementaryMenus(TRefinement& refinement, const TSuppContext& context);

// Points the VESTA file's density (and, for N_dysnomia.vesta, its structure)
// at the files of lines; false when the lines already hold the marker and
// stay as they are. A keyword on the last line gets its line appended.
bool PointVestaAtDensity(std::vector<std::string>& lines, std::string_view marker,
                         std::string_view structureFile);
// What became of W N "_dysnomia.vesta", the VESTA file of the first phase's density with the structure.
enum class TVestaPreparation {
    Written,   // pointed at the density now
    Current,   // it referred to the density already and is left untouched
    NoSource,  // neither it nor W N ".vesta" exists: nothing was written
    Failed,    // it could not be made: what it holds, if anything, is not the density's
};
struct TDensityVesta {
    TVestaPreparation State = TVestaPreparation::NoSource;
    std::string Failure;  // why, for the user, when Failed
    bool operator==(const TDensityVesta&) const = default;
};
// Writes W N "_dysnomia.vesta" from itself or from W N ".vesta" unless it
// already refers to the first phase's density.
TDensityVesta PrepareDensityVestaFile(const TSuppContext& context, int patternsCount);

// The programs an item starts on file, in the working folder.
TProgramLaunch StructureViewerLaunch(const TSuppContext& context, const std::string& file);
TProgramLaunch BondStringMapLaunch(const TSuppContext& context, const std::string& file);
TProgramLaunch FourierMapLaunch(const TSuppContext& context, const std::string& file);
TProgramLaunch CifViewerLaunch(const TSuppContext& context, const std::string& file);

}  // namespace velinor
