/*
 * Builds the drop-down menus of the supplementary file buttons by looking in the working directory
 * for files named after the current refinement, and gives the launch settings of the external
 * programs. A rebuild gathers context, conditions, own file names and folder in one struct, which
 * a builder function per button reads to fill its menu; most items come from small tables of file
 * name, caption, image and action. Two steps do more than look: the microstructure builder loads
 * its files into the refinement, and the Dysnomia builder may write a VESTA file. Phase and
 * pattern numbers count from 1 here, as in the file names, and are lowered by one for the model.
 */
#include "velinor/mainwindow/supplementary_files.hpp"

#include <algorithm>
#include <cerrno>
#include <fstream>
#include <optional>
#include <set>
#include <system_error>

#include <fmt/format.h>

#include "velinor/mainwindow/cleanup_table.hpp"
#include "velinor/mainwindow/file_replacement.hpp"
#include "velinor/model/companion_files.hpp"
#include "velinor/model/debug_log.hpp"
#include "velinor/model/file_utilities.hpp"
#include "velinor/model/microstructure_file.hpp"
#include "velinor/model/refinement.hpp"
#include "velinor/model/words.hpp"

namespace velinor {

namespace {

// Counts bytes of the name; the two quotes come on top.
constexpr std::size_t MaxQuotedLength = 128;

// SuppButtonInfo indexes this array with the button's value, so the entries must stand in the
// order of TSuppButton.
const std::array<TSuppButtonInfo, SuppButtonCount> ButtonInfos{{
    {"DIS", "Show distance and bond valnce file in editor"},
    {"SCN", "Show Scenara files"},
    {"MIC", "Open microstructural files or 3D representation of micrustructure"},
    {"INP", "Show files, launch Mapvane for specific phase or see Fourier maps"},
    {"QVL", "Show or launch bond string file"},
    {"CIF", "Visialise CIF or MCIF file from drop-down menu"},
    {"Dys", "Launch Dysnomia or select file to open in editor from drop-down menu"},
    {"TU", "Additional Tablon information"},
}};

// The conditions of one rebuild.
struct TSuppConditions {
    // Each flag answers whether a kind of program can be started. They are worked out once per
    // rebuild, and table rows refer to them through pointers to members.
    bool VestaCapable;
    bool TarvikKnown;
    bool CifViewerSet;
    bool DysnomiaSet;
};

TSuppConditions ConditionsOf(const TSuppContext& context) {
    // The values are assigned by position, and as all four are bool the compiler would not notice
    // a swap; keep the order of the fields of TSuppConditions. VESTA is recognised by its name
    // within the CIF viewer's setting.
    return {Contains(context.CIFAppName, "VESTA"), !context.RefinementDir.empty(),
            !context.CIFAppName.empty(), !context.DysPath.empty()};
}

// Everything a rebuild reads: the context, the refinement and W N, the head of every file name.
struct TSuppBuild {
    // Not const, because the microstructure files are loaded into it during the rebuild.
    TRefinement& Refinement;
    // Held by reference, as is the refinement, so a TSuppBuild must not outlive the call that made
    // it.
    const TSuppContext& Context;
    TSuppConditions Is;
    // Directory and base name are joined without a separator, so the working directory has to end
    // with one.
    std::string Head;                 // W N
    // The names the clean-up counts as this refinement's; without a table every name is.
    std::optional<std::set<std::string>> OwnFiles;
    TFolderFiles Folder;

    // W N followed by the first of rests that exists, in another letter case
    // when Tarvik wrote it so; when none exists, the path of the last.
    TCompanionFile Find(const std::vector<std::string>& rests) const {
        // The order of rests is the order of preference. As a path comes back even when nothing
        // exists, callers must test Found before they treat it as a file.
        return Folder.FindBeside(Context.CurrentFileName, rests);
    }

    int Phases() const { return Refinement.PhasesCount(); }
    int Patterns() const { return Refinement.PatternsCount(); }
    // Takes the number from 1 on; the model counts phases from 0.
    std::string PhaseName(int p) const { return Refinement.GetPhase(p - 1).Name; }
    std::string FirstPhaseName() const { return Phases() > 0 ? PhaseName(1) : std::string(); }
};

// For items that act on a file; object name, hint and sub-items stay empty.
TSuppItem FileItem(std::string caption, TSuppImage image, bool enabled, TSuppAction action,
                   std::string file) {
    return {std::move(caption), image, enabled, action, std::move(file), {}, {}, {}};
}

// Starts disabled and without items. The caller adds the items and then enables it, usually
// through CloseSubmenu.
TSuppItem Submenu(std::string caption, TSuppImage image = siNone, std::string objectName = {},
                  std::string hint = {}) {
    return {std::move(caption), image, false, TSuppAction::None, {}, std::move(objectName), std::move(hint), {}};
}

// Must run after the last item has been added, since it looks at the list as it is at that moment.
void CloseSubmenu(TSuppItem& submenu) { submenu.Enabled = !submenu.Items.empty(); }

// One kind of per-phase file: its name after W N ("{}" the phase number) and its item.
struct TPhaseFileRow {
    // Formatted with the phase number alone, so "_dys_{:02d}.mem" gives "_dys_03.mem" for phase 3.
    const char* FileFormat;
    const char* CaptionFormat;  // "{}" the phase name; empty: the phase name alone
    TSuppImage Image;
    TSuppAction Action;
    // Decides whether the item can be clicked, not whether it is shown; that depends on the file.
    bool TSuppConditions::*Condition;  // null: always enabled
};

TSuppItem PhaseFileItem(const TSuppBuild& build, const TPhaseFileRow& row, int p, const std::string& file) {
    // The format is known just at run time, hence fmt::runtime. A caption without "{}", such as
    // "Launch Dysnomia", simply ignores the phase name.
    const std::string caption = fmt::format(fmt::runtime(row.CaptionFormat), build.PhaseName(p));
    // The null test comes first, so that a missing pointer to member is not followed.
    return FileItem(caption, row.Image, row.Condition == nullptr || build.Is.*row.Condition, row.Action, file);
}

// Adds, phase by phase, an item for each row whose file exists.
void AddPhaseFiles(const TSuppBuild& build, const std::vector<TPhaseFileRow>& rows, int p,
                   std::vector<TSuppItem>& items) {
    // Items come in the order of the rows, and one file may appear in several rows with different
    // actions, for example once to edit and once to launch.
    for (const TPhaseFileRow& row : rows) {
        const TCompanionFile file = build.Find({fmt::format(fmt::runtime(row.FileFormat), p)});
        if (file.Found) items.push_back(PhaseFileItem(build, row, p, file.Path.string()));
    }
}

void AddEveryPhaseFiles(const TSuppBuild& build, const TPhaseFileRow& row, std::vector<TSuppItem>& items) {
    // Turns the order round: one kind of file for all phases, before the caller goes on to the
    // next kind.
    for (int p = 1; p <= build.Phases(); ++p) AddPhaseFiles(build, {row}, p, items);
}

// The files of W matching W N + mask that belong to this refinement: a file
// that another control file with a longer base name claims is not offered,
// one that the clean-up finds in another letter case is.
std::vector<std::string> OwnFilesMatching(const TSuppBuild& build, const std::string& mask) {
    // The base name is part of the wanted name, so with N = "abc" and mask "_*.cif" the search is
    // for "abc_*.cif".
    const std::string wanted = build.Context.CurrentFileName + mask;
    // Without the clean-up's list ownership cannot be told, so each file that matches the mask is
    // taken.
    if (!build.OwnFiles) return FindFiles(build.Context.WorkingDir, wanted, faAnyFileButHidden, false);
    std::vector<std::string> files;
    for (std::string& file : FindFiles(build.Context.WorkingDir, "*", faAnyFileButHidden, false)) {
        const std::string name = JustFileName(file);
        // The list is searched with the exact name, but the mask is compared in lower case on both
        // sides. That is how "ABC_1_x.SCN" is still found when the clean-up lists it.
        if (build.OwnFiles->contains(name) && MatchesWildcards(LowerAZ(wanted), LowerAZ(name)))
            files.push_back(std::move(file));
    }
    return files;
}

// The part of file's name between prefix and its extension, quoted, at most 128 characters shown.
std::string QuotedRest(const std::string& file, const std::string& prefix) {
    const std::string extension = JustExtension(file);
    // The dot is taken off along with the extension. For "/w/abc_1_special.scn" end is 20 - 3 - 1
    // = 16, and with the prefix "/w/abc_1_" start is 9, which leaves "special".
    const std::size_t end = file.size() - extension.size() - (extension.empty() ? 0 : 1);
    // Keeps start from passing end; the difference is unsigned and would otherwise wrap to a huge
    // length.
    const std::size_t start = std::min(prefix.size(), end);
    return "\"" + file.substr(start, std::min(end - start, MaxQuotedLength)) + "\"";
}

std::optional<std::set<std::string>> OwnFilesOf(const TSuppContext& context, const TRefinement& refinement) {
    // No value and an empty set mean different things: the first lets each match through, the
    // second lets none.
    if (context.CleanUpTable == nullptr) return std::nullopt;
    std::set<std::string> names;
    TSuppFilesQuery query;
    query.WorkingDir = context.WorkingDir;
    query.FileName = context.CurrentFileName + ".pcr";
    query.AllGroups = true;
    for (int n = 0; n < refinement.PatternsCount(); ++n)
        query.DataFiles.push_back(refinement.GetPattern(n).DatFile);
    for (const std::filesystem::path& file : GetSuppFilesList(*context.CleanUpTable, query))
        names.insert(file.filename().string());
    return names;
}

std::string PatternSuffix(int n) { return fmt::format(" - Pattern #{}", n); }

void BuildDistances(const TSuppBuild& build, TSuppMenu& menu) {
    // The rows of one phase stay together, distances before the BVS summary, as the loop below
    // goes phase by phase.
    static const std::vector<TPhaseFileRow> rows{
        {"_{}.dis", "View distance analysis for {}", siEditorFile, TSuppAction::Edit, nullptr},
        {"_{}_sum.bvs", "View summative BVS analysis for {}", siEditorFile, TSuppAction::Edit, nullptr},
    };
    for (int p = 1; p <= build.Phases(); ++p) AddPhaseFiles(build, rows, p, menu.Items);
    menu.Enabled = !menu.Items.empty();
}

// The microstructure file of phase p and pattern n, and whether it is the per-pattern one.
std::pair<TCompanionFile, bool> MicrostructureFile(const TSuppBuild& build, int p, int n) {
    // The number follows the base name directly: with N = "abc", phase 1 and pattern 2 this is
    // "abc1_2.mic". With a single pattern the short "abc1.mic" is tried first.
    const std::string numbered = fmt::format("{}_{}.mic", p, n);
    TCompanionFile file = build.Find(build.Patterns() == 1
                                         ? std::vector<std::string>{fmt::format("{}.mic", p), numbered}
                                         : std::vector<std::string>{numbered});
    // Tells from the path found which of the two names it was. Lower case is needed since the
    // folder may hold the name in other letters. When nothing was found the answer has no meaning,
    // and the caller skips it.
    const bool perPattern = LowerAZ(file.Path.filename().string()).ends_with(numbered);
    return {std::move(file), perPattern};
}

void TakeMicrostructureInfo(TRefinement& refinement, const std::string& file, int p, int n) {
    try {
        // The model counts from 0 and takes the pattern before the phase.
        LoadMicrostructureInfo(refinement, file, n - 1, p - 1);
    } catch (const std::exception& error) {
        // An unreadable file costs just its data: the rebuild goes on, and the file remains in the
        // menu, where it can be opened in the editor.
        DebugLog(fmt::format("CheckAdditionalFiles - microstructure file skipped: {} ({})", file, error.what()));
    }
}

TSuppItem MicrostructureFiles(TSuppBuild& build) {
    TSuppItem files = Submenu("Microstructure files", siEditorFile, "miMICFiles",
                              "Open. microstructure files *.mic in editor");
    for (int p = 1; p <= build.Phases(); ++p)
        for (int n = 1; n <= build.Patterns(); ++n) {
            const auto [file, perPattern] = MicrostructureFile(build, p, n);
            // Comes before the loading, because the path of a file that was not found is merely
            // the expected one.
            if (!file.Found) continue;
            TakeMicrostructureInfo(build.Refinement, file.Path.string(), p, n);
            // The pattern is named when the file name carries it, so the short name of a
            // single-pattern refinement gives the phase name alone.
            const std::string caption = build.PhaseName(p) + (perPattern ? PatternSuffix(n) : "");
            files.Items.push_back(FileItem(caption, siEditorFile, true, TSuppAction::Edit, file.Path.string()));
        }
    CloseSubmenu(files);
    return files;
}

TSuppItem Microstructure3D(const TSuppBuild& build) {
    TSuppItem models = Submenu("3D models", siVestaView, "miMIC3D",
                               "Open microstructural 3D models in external viewers");
    // The rows carry no condition of their own; the tests below leave out the whole group, so
    // these items are missing, not greyed, when the program is not set up.
    static const std::array<TPhaseFileRow, 2> mapvane{{
        {"_size_{}.bin", "Size map in Mapvane for {}", siFourierMap, TSuppAction::FourierMap, nullptr},
        {"_strain_{}.bin", "Strain map in Mapvane for {}", siFourierMap, TSuppAction::FourierMap, nullptr},
    }};
    static const std::array<TPhaseFileRow, 2> vesta{{
        {"_size_{}.ggrid", "Size map in VESTA of {}", siVestaView, TSuppAction::CifViewer, nullptr},
        {"_strain_{}.ggrid", "Strain map in VESTA of {}", siVestaView, TSuppAction::CifViewer, nullptr},
    }};
    // Size maps of all phases come first, then the strain maps, and the VESTA items after those of
    // Mapvane.
    if (build.Is.TarvikKnown)
        for (const TPhaseFileRow& row : mapvane) AddEveryPhaseFiles(build, row, models.Items);
    if (build.Is.VestaCapable)
        for (const TPhaseFileRow& row : vesta) AddEveryPhaseFiles(build, row, models.Items);
    CloseSubmenu(models);
    return models;
}

void BuildMicrostructure(TSuppBuild& build, TSuppMenu& menu) {
    // The files are handled first and the models second; the line below relies on these two
    // positions.
    menu.Items = {MicrostructureFiles(build), Microstructure3D(build)};
    menu.Enabled = menu.Items[0].Enabled || menu.Items[1].Enabled;
}

// The file of pattern n with extension ext: W N "_" n, or W N alone for a
// single pattern when that file exists.
TCompanionFile PatternFile(const TSuppBuild& build, int n, const std::string& ext) {
    // The extension comes without its dot. For a single pattern ".inp" is preferred to "_1.inp",
    // while several patterns leave just the numbered name.
    const std::string numbered = fmt::format("_{}.{}", n, ext);
    return build.Find(build.Patterns() == 1 ? std::vector<std::string>{"." + ext, numbered}
                                            : std::vector<std::string>{numbered});
}

void BuildFourierInput(const TSuppBuild& build, TSuppMenu& menu) {
    // The captions carry the name of phase 1 for each pattern, as these files are numbered by
    // pattern and not by phase.
    const std::string phase = build.FirstPhaseName();
    for (int n = 1; n <= build.Patterns(); ++n) {
        const TCompanionFile found = PatternFile(build, n, "inp");
        const std::string input = found.Path.string();
        if (found.Found) {
            const bool tarvik = build.Is.TarvikKnown;
            menu.Items.push_back(FileItem(fmt::format("Edit INP file for {} - Pattern #{}", phase, n),
                                          siEditorFile, tarvik, TSuppAction::Edit, input));
            menu.Items.push_back(FileItem(fmt::format("Launch Mapvane for {} - Pattern #{}", phase, n),
                                          siFourierMap, tarvik, TSuppAction::FourierMap, input));
        }
        // The density takes its name from the input file, also when that file is missing: pattern
        // 2 of "abc" then expects "abc_2.inp" and so looks for "abc_2.pgrid". A density can
        // therefore be offered without its input.
        const std::string densityName = ChangeExtension(found.Path.filename().string(), "pgrid");
        // The name already begins with the base name, so it is looked up whole instead of as a
        // rest after N.
        const TCompanionFile density = build.Folder.Find(build.Context.CurrentFileName, {densityName});
        if (density.Found)
            menu.Items.push_back(FileItem(fmt::format("Density map of {} - Pattern #{}", phase, n), siVestaView,
                                          build.Is.VestaCapable, TSuppAction::CifViewer, density.Path.string()));
    }
    menu.Enabled = !menu.Items.empty();
}

void BuildStructureViewer(const TSuppBuild& build, TSuppMenu& menu) {
    TSuppItem files = Submenu("Scenara files", siEditorFile, "miSCNFiles");
    TSuppItem models = Submenu("3D models", siStructureViewer, "miSCN3D");
    const bool tarvik = build.Is.TarvikKnown;
    // Adds the file to both submenus, so they list the same files in the same order, one to edit
    // and one to view.
    const auto add = [&](const std::string& caption, const std::string& file) {
        files.Items.push_back(FileItem(caption, siEditorFile, true, TSuppAction::Edit, file));
        models.Items.push_back(FileItem(caption, siStructureViewer, tarvik, TSuppAction::StructureViewer, file));
    };
    for (int p = 1; p <= build.Phases(); ++p) {
        const TCompanionFile main = build.Find({fmt::format("{}.scn", p)});
        // The further files of a phase are listed under its main file, so without that one they
        // are passed over too.
        if (!main.Found) continue;
        add(build.PhaseName(p), main.Path.string());
        const std::string prefix = build.Head + fmt::format("_{}_", p);
        // For "abc_1_mag.scn" the prefix ends after "_1_", and the caption becomes the phase name
        // followed by - "mag".
        for (const std::string& file : OwnFilesMatching(build, fmt::format("_{}_*.scn", p)))
            add(build.PhaseName(p) + " - " + QuotedRest(file, prefix), file);
    }
    files.Enabled = !files.Items.empty();
    models.Enabled = !models.Items.empty() && tarvik;
    // The lists have to be looked at before the next line moves them away.
    menu.Enabled = !files.Items.empty() || !models.Items.empty();
    menu.Items = {std::move(files), std::move(models)};
}

void BuildBondStrings(const TSuppBuild& build, TSuppMenu& menu) {
    // The order is that of the menu. The .qvl file has two rows, one to edit it and one to launch
    // the program with it.
    static const std::vector<TPhaseFileRow> rows{
        {"_{}.qvl", "Edit QVL file", siEditorFile, TSuppAction::Edit, nullptr},
        {"_{}.qvl", "Launch Quillmap", siBondStringMap, TSuppAction::BondStringMap, &TSuppConditions::TarvikKnown},
        {"_{}.bvs", "Edit results from Quillet", siEditorFile, TSuppAction::Edit, nullptr},
        {"_{}.map", "Edit BVS/Energy map file", siEditorFile, TSuppAction::Edit, nullptr},
        {"_{}_str.vesta", "View BVS map and structure in VESTA", siVestaView, TSuppAction::CifViewer,
         &TSuppConditions::VestaCapable},
        {"_{}_bvs.pgrid", "View only BVS map in VESTA", siVestaView, TSuppAction::CifViewer,
         &TSuppConditions::VestaCapable},
        {"_{}_gen.cif", "View only generated structure", siCifStructure, TSuppAction::CifViewer, nullptr},
    };
    for (int p = 1; p <= build.Phases(); ++p) {
        // Each phase gets its submenu even when it has no file; such a one stays disabled. The
        // button is enabled as soon as one phase has an item.
        TSuppItem phase = Submenu(build.PhaseName(p));
        AddPhaseFiles(build, rows, p, phase.Items);
        CloseSubmenu(phase);
        menu.Enabled = menu.Enabled || phase.Enabled;
        menu.Items.push_back(std::move(phase));
    }
}

// N "_*.cif" files that the other CIF items and other refinements do not take.
std::vector<std::string> FurtherCifFiles(const TSuppBuild& build) {
    // Holds full paths as Find spells them. They must be spelled as in the search result, because
    // the comparison below is exact.
    std::set<std::string> excluded;
    // Files that do not exist are entered as well, which does no harm, as the search cannot return
    // them.
    const auto exclude = [&](const std::string& rest) { excluded.insert(build.Find({rest}).Path.string()); };
    for (int p = 1; p <= build.Phases(); ++p) {
        exclude(fmt::format("_{}_dis.cif", p));
        exclude(fmt::format("_{}_gen.cif", p));
    }
    for (int n = 1; n <= build.Patterns(); ++n) {
        exclude(fmt::format("_{}.cif", n));
        // This file is named after the pattern's data file, not after the refinement. Its name can
        // still begin with N and "_" and so match the mask, for example "abc_x_prof.cif" beside
        // "abc".
        const std::string profileCif = JustName(build.Refinement.GetPattern(n - 1).DatFile) + "_prof.cif";
        excluded.insert(build.Folder.Find(build.Context.CurrentFileName, {profileCif}).Path.string());
    }
    std::vector<std::string> files = OwnFilesMatching(build, "_*.cif");
    std::erase_if(files, [&](const std::string& file) { return excluded.contains(file); });
    return files;
}

std::vector<std::string> FurtherVestaFiles(const TSuppBuild& build) {
    // The Dysnomia menu offers the first of these, the bond string menu the "_str" ones, so
    // neither is repeated among the CIF files.
    std::set<std::string> excluded{build.Find({"_dysnomia.vesta"}).Path.string()};
    for (int p = 1; p <= build.Phases(); ++p)
        excluded.insert(build.Find({fmt::format("_{}_str.vesta", p)}).Path.string());
    std::vector<std::string> files = OwnFilesMatching(build, "_*.vesta");
    std::erase_if(files, [&](const std::string& file) { return excluded.contains(file); });
    return files;
}

void BuildCifFiles(const TSuppBuild& build, TSuppMenu& menu) {
    const std::string& title = build.Refinement.Title;
    const bool several = build.Patterns() >= 2;
    auto& items = menu.Items;
    for (int n = 1; n <= build.Patterns(); ++n) {
        // A single pattern looks for "abc.cif" and pattern 2 of several for "abc_2.cif"; there is
        // no fallback from one form to the other.
        const TCompanionFile file = build.Find({(several ? fmt::format("_{}", n) : "") + ".cif"});
        if (file.Found)
            items.push_back(FileItem("All phases of " + title + (several ? PatternSuffix(n) : ""), siCifStructure,
                                     build.Is.CifViewerSet, TSuppAction::CifViewer, file.Path.string()));
    }
    // Cuts off base name and underscore, so "abc_test.cif" is shown as the title followed by -
    // "test".
    const std::string prefix = build.Head + "_";
    for (const std::string& file : FurtherCifFiles(build))
        items.push_back(FileItem(title + " - " + QuotedRest(file, prefix), siCifStructure, build.Is.TarvikKnown,
                                 TSuppAction::CifViewer, file));
    const std::string vestaCaption = "VESTA file of phase " + build.FirstPhaseName();
    if (const TCompanionFile vesta = build.Find({".vesta"}); vesta.Found)
        items.push_back(FileItem(vestaCaption, siVestaView, build.Is.VestaCapable, TSuppAction::CifViewer,
                                 vesta.Path.string()));
    for (const std::string& file : FurtherVestaFiles(build))
        items.push_back(FileItem(vestaCaption + " - " + QuotedRest(file, prefix), siVestaView,
                                 build.Is.VestaCapable, TSuppAction::CifViewer, file));
    // Here the phase number stands directly behind the base name, without an underscore, as in
    // "abc1.mcif".
    AddEveryPhaseFiles(build, {"{}.mcif", "{} - magnetic", siMagneticCif, TSuppAction::CifViewer,
                               &TSuppConditions::CifViewerSet}, items);
    menu.Enabled = !items.empty();
}

TSuppItem DysnomiaSubmenu(const TSuppBuild& build, int p, std::string& problem) {
    static const std::vector<TPhaseFileRow> run{
        {"_dys_{:02d}.prf", "Condition/preferences file", siEditorFile, TSuppAction::Edit, nullptr},
        {"_dys_{:02d}.mem", "MEM data set file", siEditorFile, TSuppAction::Edit, nullptr},
        {"_dys_{:02d}.prf", "Launch Dysnomia", siDysnomiaRun, TSuppAction::DysnomiaRun, nullptr},
    };
    static const std::vector<TPhaseFileRow> results{
        {"_dys_{:02d}.out", "Output of calculation", siEditorFile, TSuppAction::Edit, nullptr},
        {"_dys_{:02d}.pgrid", "Density map - VESTA", siVestaView, TSuppAction::CifViewer,
         &TSuppConditions::VestaCapable},
    };
    TSuppItem phase = Submenu(build.PhaseName(p));
    // Set outright instead of through CloseSubmenu, because the three run items below are added in
    // any case.
    phase.Enabled = true;
    // Unlike AddPhaseFiles this does not ask whether the file exists; a missing one is passed on
    // under its expected name.
    for (const TPhaseFileRow& row : run)
        phase.Items.push_back(
            PhaseFileItem(build, row, p, build.Find({fmt::format(fmt::runtime(row.FileFormat), p)}).Path.string()));
    AddPhaseFiles(build, results, p, phase.Items);
    // One VESTA file serves the refinement and shows the density of phase 1, so the other phases
    // get no such item.
    if (p == 1 && build.Find({"_dys_01.pgrid"}).Found) {
        // Runs before the item is added, since its outcome decides whether the item is enabled. It
        // may create or change "_dysnomia.vesta" on disk, so a rebuild can write.
        const TDensityVesta vesta = PrepareDensityVestaFile(build.Context, build.Patterns());
        // A file that could not be pointed at this density would show another one.
        const bool opens = build.Is.VestaCapable && vesta.State != TVestaPreparation::Failed;
        phase.Items.push_back(FileItem("Density map with structure - VESTA", siVestaView, opens,
                                       TSuppAction::CifViewer, build.Find({"_dysnomia.vesta"}).Path.string()));
        // Handed up through the menu, so that the user can be told why the item is disabled; it is
        // set for phase 1 alone.
        problem = vesta.Failure;
    }
    AddPhaseFiles(build, {{"_dys_{:02d}_eps.raw", "Standard deviation histogram", siHistogram,
                           TSuppAction::Histogram, nullptr}}, p, phase.Items);
    return phase;
}

void BuildDysnomia(const TSuppBuild& build, TSuppMenu& menu) {
    for (int p = 1; p <= build.Phases(); ++p) {
        // The .mem file decides whether a phase appears at all. When no phase has one, the menu
        // gets no item and its Enabled is not touched.
        if (!build.Find({fmt::format("_dys_{:02d}.mem", p)}).Found) continue;
        menu.Enabled = build.Is.DysnomiaSet;
        menu.Items.push_back(DysnomiaSubmenu(build, p, menu.Problem));
    }
}

// Used by the empty menus as well as by a rebuild, so the item looks the same in both and differs
// just in being enabled.
TSuppItem CreateCalculatorFilesItem(bool enabled) {
    return {"Create Tabulon files", siCalculator, enabled, TSuppAction::CreateCalculatorFiles, {},
            "memCreateTU", "Create Tabulon file for each phase", {}};
}

void BuildCalculator(const TSuppBuild& build, TSuppMenu& menu) {
    static const std::vector<TPhaseFileRow> rows{
        {"_tu_{}.qvl", "Edit Tabulon file", siEditorFile, TSuppAction::Edit, nullptr},
        {"_tu_{}.qvl", "Launch Tabulon", siCalculator, TSuppAction::CalculatorRun, &TSuppConditions::TarvikKnown},
        {"_tu_{}.tui", "Edit results from Tabulon", siEditorFile, TSuppAction::Edit, nullptr},
    };
    // Stands before the phases and needs none of their files, since its action is what creates
    // them.
    menu.Items = {CreateCalculatorFilesItem(build.Is.TarvikKnown)};
    for (int p = 1; p <= build.Phases(); ++p) {
        TSuppItem phase = Submenu(build.PhaseName(p));
        AddPhaseFiles(build, rows, p, phase.Items);
        CloseSubmenu(phase);
        menu.Items.push_back(std::move(phase));
    }
    // Not made to depend on the phase submenus, because the create item is there even when each of
    // them is empty.
    menu.Enabled = true;
}

// Through a temporary file beside it, so a failed write leaves the old file
// whole; the system's reason in failure when it fails.
bool WriteLinesAtomically(const std::string& file, const std::vector<std::string>& lines, std::string& failure) {
    std::string text;
    // The last line gets its line feed too, so the file ends with one even if the file read did
    // not.
    for (const std::string& line : lines) text += line + '\n';
    if (WriteFileAtomically(file, text, failure)) return true;
    DebugLog("CheckAdditionalFiles - unable to write " + file + ": " + failure);
    return false;
}

// The lines of file without their line feeds; nothing, with the system's
// reason in failure, when it cannot be read.
std::optional<std::vector<std::string>> ReadLines(const std::string& file, std::string& failure) {
    // Cleared first, so that a failure below is not explained by an error left over from an
    // earlier call.
    errno = 0;
    // Binary mode leaves the bytes as they are; a CR before the line feed stays at the end of its
    // line.
    std::ifstream in(file, std::ios::binary);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    // Reaching the end of the file sets just the end and fail bits, so bad() singles out true read
    // errors. An empty file counts as read and gives no lines.
    if (in.is_open() && !in.bad()) return lines;
    // The stream library need not set errno, so a general input/output error stands in when it is
    // still 0.
    failure = std::error_code(errno != 0 ? errno : EIO, std::generic_category()).message();
    return std::nullopt;
}

// Replaces the line after lines[i], or appends one when lines[i] is the last.
void SetFollowingLine(std::vector<std::string>& lines, std::size_t i, std::string_view text) {
    // The line that is replaced is the value belonging to the keyword in lines[i]; at the end of
    // the file there is none yet, so it is appended.
    if (i + 1 < lines.size())
        lines[i + 1] = std::string(text);
    else
        lines.emplace_back(text);
}

}  // namespace

// at() throws std::out_of_range for a value beyond the table.
const TSuppButtonInfo& SuppButtonInfo(TSuppButton button) { return ButtonInfos.at(button); }


TSuppMenus EmptySupplementaryMenus() {
    TSuppMenus menus;
    // The submenus carry the same captions and object names as in a rebuild, but stay disabled and
    // empty. Menus not named here have no items.
    menus[sbSCN].Items = {Submenu("Scenara files", siEditorFile, "miSCNFiles"),
                          Submenu("3D models", siStructureViewer, "miSCN3D")};
    menus[sbMIC].Items = {Submenu("Microstructure files", siEditorFile, "miMICFiles",
                                  "Open. microstructure files *.mic in editor"),
                          Submenu("3D models", siVestaView, "miMIC3D",
                                  "Open microstructural 3D models in external viewers")};
    menus[sbTU].Items = {CreateCalculatorFilesItem(false)};
    return menus;
}

TSuppMenus BuildSupplementaryMenus(TRefinement& refinement, const TSuppContext& context) {
    // The fields are filled by position and must follow the order of TSuppBuild. The own files are
    // determined once here and shared by all builders.
    TSuppBuild build{refinement, context, ConditionsOf(context), context.WorkingDir + context.CurrentFileName,
                     OwnFilesOf(context, refinement), TFolderFiles(context.WorkingDir)};
    TSuppMenus menus;
    BuildDistances(build, menus[sbDIS]);
    // Takes build without const, as it is the builder that changes the refinement.
    BuildMicrostructure(build, menus[sbMIC]);
    BuildFourierInput(build, menus[sbINP]);
    BuildStructureViewer(build, menus[sbSCN]);
    BuildBondStrings(build, menus[sbQVL]);
    BuildCifFiles(build, menus[sbCIF]);
    BuildDysnomia(build, menus[sbDys]);
    BuildCalculator(build, menus[sbTU]);
    return menus;
}

bool PointVestaAtDensity(std::vector<std::string>& lines, std::string_view marker,
                         std::string_view structureFile) {
    // A marker on any line means that the file already shows this density, so the lines are left
    // untouched and false tells the caller that nothing needs writing.
    if (std::any_of(lines.begin(), lines.end(), [&](const std::string& line) { return Contains(line, marker); }))
        return false;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        // An empty structureFile leaves the structure entries alone. Otherwise
        // {"IMPORT_STRUCTURE", "old.cif", "IMPORT_DENSITY", "old"} gets its second line replaced
        // at i = 0 and its fourth at i = 2.
        if (!structureFile.empty() && Contains(lines[i], "IMPORT_STRUCTURE")) {
            SetFollowingLine(lines, i, structureFile);
        } else if (Contains(lines[i], "IMPORT_DENSITY")) {
            SetFollowingLine(lines, i, marker);
            // Just the first density entry is changed, and structure entries below it are no
            // longer reached.
            break;
        }
    }
    return true;
}

TDensityVesta PrepareDensityVestaFile(const TSuppContext& context, int patternsCount) {
    const TFolderFiles folder(context.WorkingDir);
    // The files as the folder spells them, so that VESTA finds them on a case-sensitive disk.
    const auto find = [&](const std::string& rest) { return folder.FindBeside(context.CurrentFileName, {rest}); };
    const TCompanionFile target = find("_dysnomia.vesta");
    // A file made earlier is preferred, which keeps what was changed in it since. The general
    // ".vesta" file serves as a template and is itself not written.
    const TCompanionFile source = target.Found ? target : find(".vesta");
    // With neither file there is nothing to start from, and nothing is written.
    if (!source.Found) return {};
    // The reason from the system goes into a sentence for the user, which DysnomiaSubmenu passes
    // on as the menu's problem.
    const auto failed = [](std::string_view what, const TCompanionFile& file, const std::string& reason) {
        return TDensityVesta{TVestaPreparation::Failed,
                             fmt::format("Unable to {} the VESTA file \"{}\": {}. The menu item \"Density map "
                                         "with structure - VESTA\" stays disabled.",
                                         what, file.Path.string(), reason)};
    };
    std::string failure;
    std::optional<std::vector<std::string>> lines = ReadLines(source.Path.string(), failure);
    if (!lines) return failed("read", source, failure);
    // Names the density without its directory, in the folder's own spelling. The whole line is
    // also what PointVestaAtDensity searches for, so a change of its form would make existing
    // files count as outdated.
    const std::string marker = "+1.000000E+000 " + find("_dys_01.pgrid").Path.filename().string();
    // Only the file of its own takes the structure file; one made from W N ".vesta" keeps its structure.
    const std::string structure =
        target.Found ? find((patternsCount >= 2 ? "_1" : "") + std::string(".cif")).Path.filename().string() : "";
    // The call must stand before the target test, because it also edits the lines. A template that
    // already holds the marker is still written, since the target does not exist yet.
    if (!PointVestaAtDensity(*lines, marker, structure) && target.Found) return {TVestaPreparation::Current, {}};
    // The result goes to the target even when the lines came from the template.
    if (!WriteLinesAtomically(target.Path.string(), *lines, failure)) return failed("write", target, failure);
    return {TVestaPreparation::Written, {}};
}

TProgramLaunch StructureViewerLaunch(const TSuppContext& context, const std::string& file) {
    // The program name is appended directly, so RefinementDir has to end with a separator. The
    // other programs started from there rely on this too.
    return {context.RefinementDir + "scenview", {file}, context.WorkingDir, {}};
}

TProgramLaunch BondStringMapLaunch(const TSuppContext& context, const std::string& file) {
    const std::string& dir = context.RefinementDir;
    // Besides the program's own directory, PATH names its "Databases" directory, with the colon
    // that parts entries on Unix systems.
    return {dir + "quill_map",
            {file},
            context.WorkingDir,
            {{"PATH", dir + ":" + dir + "Databases", true}, {"TARVIK", dir, false}}};
}

TProgramLaunch FourierMapLaunch(const TSuppContext& context, const std::string& file) {
    const std::string& dir = context.RefinementDir;
    // Sets the same two variables as BondStringMapLaunch, but here PATH gets the program directory
    // alone.
    return {dir + "mapvane", {file}, context.WorkingDir, {{"PATH", dir, true}, {"TARVIK", dir, false}}};
}

TProgramLaunch CifViewerLaunch(const TSuppContext& context, const std::string& file) {
    // The viewer is started as it is set in the context, without RefinementDir before it. VESTA
    // items use this setting too, which is why VestaCapable tests the same name.
    return {context.CIFAppName, {file}, context.WorkingDir, {}};
}

}  // namespace velinor
