/*
 * Checks which menu items are offered for the files found beside a control file, and how the VESTA
 * file that shows a density with its structure is prepared. The fixture supplies a working folder,
 * a refinement with named phases and patterns, and a Context with program paths; a test creates
 * files by name and calls Build(). Menus describe the folder at the moment of the call, so files,
 * counts and Context are changed first. Building has side effects too: it stores microstructure
 * averages in Refinement and can write the density VESTA file. Other tests call the VESTA helpers,
 * the launch functions and the button texts directly.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <iterator>
#include <optional>
#include <utility>
#include <string>
#include <vector>

#include "temporary_folder.hpp"
#include "velinor/mainwindow/cleanup_table.hpp"
#include "velinor/mainwindow/supplementary_files.hpp"
#include "velinor/model/refinement.hpp"
#include "write_failures.hpp"

namespace velinor {
namespace {

using testing::ReadText;
using testing::TTemporaryFolder;
using testing::WriteText;

class SupplementaryFiles : public ::testing::Test {
protected:
    void SetUp() override {
        BuildCleanUpTable(Table);
        // The slash is needed, because file names are simply appended to WorkingDir, here in W()
        // and in the paths the tests expect.
        Context.WorkingDir = Folder.Path().string() + "/";
        Context.CurrentFileName = "name";
        // These paths are only strings and nothing is started from them. Tests clear one of the
        // directories, or name another viewer, to get the menus of a machine without that program.
        Context.RefinementDir = "/opt/tvk/";
        Context.CIFAppName = "/usr/bin/VESTA";
        Context.DysPath = "/opt/dys/";
        // Context only points at the table, so Table has to live as long as Context and any copy
        // of it. Both are members of the fixture.
        Context.CleanUpTable = &Table;
        SetCounts(1, 2);
        Touch("name.pcr");
    }
    // Indexes start at 0 and names at 1: phase index 0 is "Phase1" and pattern index 0 has
    // "data1.dat". Tests call it again to replace the one pattern and two phases of SetUp.
    void SetCounts(int patterns, int phases) {
        Refinement.SetPatternsCount(patterns);
        Refinement.SetPhasesCount(phases);
        for (int i = 0; i < phases; ++i) Refinement.GetPhase(i).Name = "Phase" + std::to_string(i + 1);
        for (int n = 0; n < patterns; ++n) Refinement.GetPattern(n).DatFile = "data" + std::to_string(n + 1) + ".dat";
        Refinement.Title = "Title";
    }
    std::string W(const std::string& name) const { return Context.WorkingDir + name; }
    void Touch(const std::string& name, const std::string& text = "x\n") const { WriteText(W(name), text); }
    // Nothing is kept from an earlier call: a test can add a file and build again to see its item
    // appear.
    TSuppMenus Build() { return BuildSupplementaryMenus(Refinement, Context); }

    TTemporaryFolder Folder;
    TSuppFilesGroups Table;
    TSuppContext Context;
    TRefinement Refinement;
};

std::vector<std::string> Captions(const std::vector<TSuppItem>& items) {
    std::vector<std::string> captions;
    for (const TSuppItem& item : items) captions.push_back(item.Caption);
    return captions;
}

// The first item with caption anywhere in items; fails the test when there is none.
const TSuppItem& Find(const std::vector<TSuppItem>& items, const std::string& caption) {
    // The sentinel is static so that a reference to it stays valid and its address is unique. The
    // recursion compares addresses, not captions, to tell "not found" from a real item.
    static const TSuppItem none = [] {
        TSuppItem item;
        item.Caption = "<none>";
        return item;
    }();
    // An item is tested before its own submenu, and that submenu before the next item. With equal
    // captions in several phase submenus the lowest phase wins. The result refers into items, so
    // the menus must be kept in a variable while it is used.
    for (const TSuppItem& item : items) {
        if (item.Caption == caption) return item;
        if (const TSuppItem& inner = Find(item.Items, caption); &inner != &none) return inner;
    }
    return none;
}

bool Has(const std::vector<TSuppItem>& items, const std::string& caption) {
    return Find(items, caption).Caption == caption;
}

TEST_F(SupplementaryFiles, EmptyFolderLeavesEveryButtonButTUDisabled) {
    const TSuppMenus menus = Build();
    for (int button = 0; button < SuppButtonCount; ++button)
        EXPECT_EQ(menus[button].Enabled, button == sbTU) << SuppButtonInfo(TSuppButton(button)).Caption;
    // The two submenus are there even when they have nothing to list, so their positions 0 and 1
    // can be relied on by the tests below.
    EXPECT_EQ(Captions(menus[sbSCN].Items), (std::vector<std::string>{"Scenara files", "3D models"}));
    EXPECT_EQ(Captions(menus[sbMIC].Items), (std::vector<std::string>{"Microstructure files", "3D models"}));
    EXPECT_EQ(menus[sbTU].Items[0].ObjectName, "memCreateTU");
}

TEST_F(SupplementaryFiles, DistanceItemsOpenTheirFilesInTheEditor) {
    // Each phase gets just one of the two kinds of file, which shows that an item depends on its
    // own file and not on the phase alone.
    Touch("name_1.dis");
    Touch("name_2_sum.bvs");
    const TSuppMenus menus = Build();
    ASSERT_TRUE(menus[sbDIS].Enabled);
    const std::vector<TSuppItem>& items = menus[sbDIS].Items;
    ASSERT_EQ(Captions(items), (std::vector<std::string>{"View distance analysis for Phase1",
                                                         "View summative BVS analysis for Phase2"}));
    EXPECT_EQ(items[0].FileName, W("name_1.dis"));
    EXPECT_EQ(items[1].FileName, W("name_2_sum.bvs"));
    for (const TSuppItem& item : items) {
        EXPECT_EQ(item.Action, TSuppAction::Edit);
        EXPECT_EQ(item.Image, siEditorFile);
        EXPECT_TRUE(item.Enabled);
    }
}

TEST_F(SupplementaryFiles, OnePatternListsTheSingleMicrostructureFileOnly) {
    // With one pattern the name carries the phase only: name1.mic. The form name1_1.mic, phase
    // then pattern, belongs to refinements with several patterns.
    Touch("name1.mic");
    Touch("name1_1.mic");
    // A copy, because the menus returned by Build() are gone at the end of this statement.
    const TSuppItem files = Build()[sbMIC].Items[0];
    ASSERT_EQ(Captions(files.Items), std::vector<std::string>{"Phase1"});
    EXPECT_EQ(files.Items[0].FileName, W("name1.mic"));
    EXPECT_TRUE(files.Enabled);
}

TEST_F(SupplementaryFiles, TwoPatternsListEachMicrostructureFileWithItsPattern) {
    SetCounts(2, 2);
    Touch("name1_1.mic");
    Touch("name1_2.mic");
    Touch("name1.mic");  // not a file of a two-pattern refinement
    const TSuppItem files = Build()[sbMIC].Items[0];
    ASSERT_EQ(Captions(files.Items), (std::vector<std::string>{"Phase1 - Pattern #1", "Phase1 - Pattern #2"}));
    EXPECT_EQ(files.Items[1].FileName, W("name1_2.mic"));
}

TEST_F(SupplementaryFiles, PatternTenAndPhaseTwelveKeepTheirOwnFiles) {
    SetCounts(10, 12);
    // Two-digit numbers could be mistaken for shorter ones: name12_10.mic is phase 12 and pattern
    // 10, not a file of phase 1 or pattern 1.
    Touch("name12_10.mic");
    Touch("name_12.qvl");
    Touch("name_size_12.bin");
    const TSuppMenus menus = Build();
    const TSuppItem& mic = Find(menus[sbMIC].Items, "Phase12 - Pattern #10");
    EXPECT_EQ(mic.FileName, W("name12_10.mic"));
    EXPECT_EQ(mic.Action, TSuppAction::Edit);
    const TSuppItem& map = Find(menus[sbMIC].Items, "Size map in Mapvane for Phase12");
    EXPECT_EQ(map.FileName, W("name_size_12.bin"));
    EXPECT_EQ(map.Action, TSuppAction::FourierMap);
    // Phases 1 to 11 have no file but keep their places, so the position is the phase number minus
    // one.
    EXPECT_EQ(menus[sbQVL].Items[11].Caption, "Phase12");
    // Find returns the first such item anywhere, and it is the one of phase 12 because no earlier
    // phase has a file to launch.
    EXPECT_EQ(Find(menus[sbQVL].Items, "Launch Quillmap").FileName, W("name_12.qvl"));
}

TEST_F(SupplementaryFiles, MicrostructureAveragesReachTheRefinementAndBadFilesAreSkipped) {
    SetCounts(2, 2);
    // The line gives the average and, in parentheses, its deviation. The name puts them at phase
    // index 0 and pattern index 1.
    Touch("name1_2.mic", " Average maximum strain and standard deviation (anisotropy) (x 10000):   12.1606 (   0.0404)\n");
    std::filesystem::create_directory(W("name2_1.mic"));  // not a file: neither read nor listed
    const TSuppMenus menus = Build();
    // The values are filled in by Build(), so they can only be checked after it. They are stored
    // as printed, without undoing the factor 10000 named in the line.
    EXPECT_DOUBLE_EQ(Refinement.GetPhase(0).MicStrain.GetValue(1), 12.1606);
    EXPECT_DOUBLE_EQ(Refinement.GetPhase(0).MicStrain.GetError(1), 0.0404);
    EXPECT_EQ(Captions(menus[sbMIC].Items[0].Items), std::vector<std::string>{"Phase1 - Pattern #2"});
}

TEST_F(SupplementaryFiles, ViewerWithoutVestaDropsOrDisablesTheVestaItems) {
    Context.CIFAppName = "/usr/bin/cifview";
    // All the files for VESTA items are present, so an item that is missing or disabled below is
    // so because of the viewer and not for want of a file.
    for (const char* name : {"name_size_1.ggrid", "name_strain_1.ggrid", "name.inp", "name.pgrid", "name.vesta",
                             "name_1_str.vesta", "name_1_bvs.pgrid", "name.cif", "name1.mcif", "name_1.qvl"})
        Touch(name);
    const TSuppMenus menus = Build();
    // Microstructure maps are dropped from the menu altogether, while the items in the loop below
    // stay visible but disabled.
    EXPECT_FALSE(Has(menus[sbMIC].Items, "Size map in VESTA of Phase1"));
    EXPECT_FALSE(Has(menus[sbMIC].Items, "Strain map in VESTA of Phase1"));
    for (const auto& [button, caption] : std::vector<std::pair<TSuppButton, std::string>>{
             {sbINP, "Density map of Phase1 - Pattern #1"}, {sbCIF, "VESTA file of phase Phase1"},
             {sbQVL, "View BVS map and structure in VESTA"}, {sbQVL, "View only BVS map in VESTA"}}) {
        // Asserted first, since for a missing caption the next line would look at the sentinel's
        // Enabled and say nothing about the menu.
        ASSERT_TRUE(Has(menus[button].Items, caption)) << caption;
        EXPECT_FALSE(Find(menus[button].Items, caption).Enabled) << caption;
    }
    // CIF files can be opened by another viewer, so their items do not depend on VESTA.
    EXPECT_TRUE(Find(menus[sbCIF].Items, "All phases of Title").Enabled);
    EXPECT_TRUE(Find(menus[sbCIF].Items, "Phase1 - magnetic").Enabled);
    // A disabled item still carries its file. With a single pattern the name has no pattern
    // number: name.pgrid.
    EXPECT_EQ(Find(menus[sbINP].Items, "Density map of Phase1 - Pattern #1").FileName, W("name.pgrid"));
}

TEST_F(SupplementaryFiles, VestaViewerOffersTheMicrostructureMaps) {
    // One size map for phase 1 and one strain map for phase 2: four items are possible with two
    // phases, and only the two with files appear.
    Touch("name_size_1.ggrid");
    Touch("name_strain_2.ggrid");
    const TSuppItem models = Build()[sbMIC].Items[1];
    ASSERT_EQ(Captions(models.Items),
              (std::vector<std::string>{"Size map in VESTA of Phase1", "Strain map in VESTA of Phase2"}));
    EXPECT_EQ(models.Items[1].FileName, W("name_strain_2.ggrid"));
    EXPECT_EQ(models.Items[1].Action, TSuppAction::CifViewer);
    EXPECT_TRUE(models.Enabled);
}

TEST_F(SupplementaryFiles, WithoutTarvikTheTarvikItemsAreDisabled) {
    // An empty directory means that Tarvik's programs are not available. The checks below tell
    // apart items that are disabled, items that are left out and items that do not need Tarvik.
    Context.RefinementDir.clear();
    for (const char* name : {"name_1.qvl", "name_tu_1.qvl", "name1.scn", "name_1.inp", "name_size_1.bin",
                             "name_dys_01.mem"})
        Touch(name);
    const TSuppMenus menus = Build();
    for (const auto& [button, caption] : std::vector<std::pair<TSuppButton, std::string>>{
             {sbQVL, "Launch Quillmap"}, {sbTU, "Launch Tabulon"}, {sbTU, "Create Tabulon files"},
             {sbINP, "Edit INP file for Phase1 - Pattern #1"}, {sbINP, "Launch Mapvane for Phase1 - Pattern #1"}}) {
        ASSERT_TRUE(Has(menus[button].Items, caption)) << caption;
        EXPECT_FALSE(Find(menus[button].Items, caption).Enabled) << caption;
    }
    // The submenu of 3D models is disabled together with its entry, while the list of files beside
    // it stays usable.
    EXPECT_FALSE(menus[sbSCN].Items[1].Enabled);
    EXPECT_FALSE(menus[sbSCN].Items[1].Items[0].Enabled);
    EXPECT_TRUE(menus[sbSCN].Items[0].Items[0].Enabled);
    EXPECT_FALSE(Has(menus[sbMIC].Items, "Size map in Mapvane for Phase1"));
    // Dysnomia is found through DysPath, which is still set.
    EXPECT_TRUE(Find(menus[sbDys].Items, "Launch Dysnomia").Enabled);
    // The button stays enabled although the items checked above are not, so the user can still
    // open the menu.
    EXPECT_TRUE(menus[sbTU].Enabled);
}

TEST_F(SupplementaryFiles, NoPhasesGiveEmptyMenusAndOnlyCreateTabulonFiles) {
    SetCounts(1, 0);
    // These names belong to phase 1, which does not exist here. Phase menus go by the refinement's
    // phase count and not by the numbers found in file names.
    for (const char* name : {"name_1.dis", "name1.scn", "name_1.qvl", "name_dys_01.mem", "name_tu_1.qvl", "name.inp"})
        Touch(name);
    const TSuppMenus menus = Build();
    for (const TSuppButton button : {sbDIS, sbQVL, sbDys}) EXPECT_TRUE(menus[button].Items.empty()) << button;
    EXPECT_TRUE(menus[sbSCN].Items[0].Items.empty());
    EXPECT_EQ(Captions(menus[sbTU].Items), std::vector<std::string>{"Create Tabulon files"});
    EXPECT_TRUE(menus[sbTU].Enabled);
    // The Fourier input names the first phase, which is missing: an empty name, no failure.
    EXPECT_TRUE(Has(menus[sbINP].Items, "Edit INP file for  - Pattern #1"));
}

TEST_F(SupplementaryFiles, DensityWithStructureOnlyForTheFirstPhaseWithItsDensity) {
    // First only phase 2 has its density, which gives it the plain map and no map with structure.
    // Once name_dys_01.pgrid exists too, the item with structure appears for phase 1 and still not
    // for phase 2.
    Touch("name_dys_01.mem");
    Touch("name_dys_02.mem");
    Touch("name_dys_02.pgrid");
    TSuppMenus menus = Build();
    EXPECT_FALSE(Has(menus[sbDys].Items, "Density map with structure - VESTA"));
    EXPECT_TRUE(Has(menus[sbDys].Items[1].Items, "Density map - VESTA"));
    Touch("name_dys_01.pgrid");
    menus = Build();
    EXPECT_TRUE(Has(menus[sbDys].Items[0].Items, "Density map with structure - VESTA"));
    EXPECT_FALSE(Has(menus[sbDys].Items[1].Items, "Density map with structure - VESTA"));
    EXPECT_EQ(Captions(menus[sbDys].Items[0].Items),
              (std::vector<std::string>{"Condition/preferences file", "MEM data set file", "Launch Dysnomia",
                                        "Density map - VESTA", "Density map with structure - VESTA"}));
    // The item names the .prf file although the test never creates one: the path is derived from
    // the phase number.
    EXPECT_EQ(Find(menus[sbDys].Items, "Launch Dysnomia").FileName, W("name_dys_01.prf"));
    EXPECT_TRUE(menus[sbDys].Enabled);
}

TEST_F(SupplementaryFiles, DysnomiaButtonNeedsItsDirectory) {
    Context.DysPath.clear();
    Touch("name_dys_01.mem");
    Touch("name_dys_01_eps.raw");
    const TSuppMenus menus = Build();
    // Only the button is disabled; the items are still built, as the next check shows.
    EXPECT_FALSE(menus[sbDys].Enabled);
    EXPECT_EQ(Find(menus[sbDys].Items, "Standard deviation histogram").Action, TSuppAction::Histogram);
}

TEST_F(SupplementaryFiles, FilesOfALongerControlFileStayOutOfTheMenus) {
    // This control file claims the names that begin with "name_2", so name_2.cif, name_2_foo.cif
    // and name_2_v.vesta are not taken for files of "name".
    Touch("name_2.pcr");
    for (const char* name : {"name1.scn", "name_1_view.scn", "name_extra.cif", "name_2_foo.cif", "name_2.cif",
                             "name_1_gen.cif", "name_1_dis.cif", "name_1.cif", "data1_prof.cif", "name_v.vesta",
                             "name_2_v.vesta", "name_1_str.vesta", "name_dysnomia.vesta", ".name_hidden.cif"})
        Touch(name);
    const TSuppMenus menus = Build();
    EXPECT_EQ(Captions(menus[sbSCN].Items[0].Items), (std::vector<std::string>{"Phase1", "Phase1 - \"view\""}));
    std::vector<std::string> cif = Captions(menus[sbCIF].Items);
    // What follows "name_" becomes the quoted part of the caption: name_extra.cif gives "extra"
    // and name_v.vesta gives "v". None of the other CIF and VESTA files created above is listed as
    // an additional one.
    EXPECT_EQ(cif, (std::vector<std::string>{"Title - \"extra\"", "VESTA file of phase Phase1 - \"v\""}));
    EXPECT_EQ(menus[sbCIF].Items[0].FileName, W("name_extra.cif"));
    EXPECT_EQ(menus[sbCIF].Items[1].FileName, W("name_v.vesta"));
}

// Tarvik on a case-blind disk wrote the files of Abc_G41.pcr as abc_g41.*:
// the items open the files as they are spelled in the folder.
TEST_F(SupplementaryFiles, FilesInAnotherLetterCaseGetTheirItems) {
    Context.CurrentFileName = "Abc_G41";
    Touch("Abc_G41.pcr");
    for (const char* name : {"abc_g41_1.dis", "ABC_G411.MIC", "abc_g411.scn", "abc_g41_1_site.scn", "abc_g41.inp",
                             "abc_g41.pgrid", "abc_g41_x.cif", "ABC_G41_1_gen.cif", "abc_g41_tu_2.qvl",
                             "abc_g41_dys_01.mem", "abc_g41_dys_01.prf", "abc_g41_dys_01.pgrid", "abc_g41.vesta"})
        Touch(name);
    const TSuppMenus menus = Build();
    EXPECT_EQ(Find(menus[sbDIS].Items, "View distance analysis for Phase1").FileName, W("abc_g41_1.dis"));
    EXPECT_EQ(Find(menus[sbMIC].Items, "Phase1").FileName, W("ABC_G411.MIC"));
    ASSERT_EQ(Captions(menus[sbSCN].Items[0].Items), (std::vector<std::string>{"Phase1", "Phase1 - \"site\""}));
    EXPECT_EQ(menus[sbSCN].Items[0].Items[1].FileName, W("abc_g41_1_site.scn"));
    EXPECT_EQ(Find(menus[sbINP].Items, "Edit INP file for Phase1 - Pattern #1").FileName, W("abc_g41.inp"));
    EXPECT_EQ(Find(menus[sbINP].Items, "Density map of Phase1 - Pattern #1").FileName, W("abc_g41.pgrid"));
    // The generated structure has its own item and is no further CIF file.
    EXPECT_EQ(Find(menus[sbQVL].Items, "View only generated structure").FileName, W("ABC_G41_1_gen.cif"));
    EXPECT_EQ(Captions(menus[sbCIF].Items), (std::vector<std::string>{"Title - \"x\"", "VESTA file of phase Phase1"}));
    EXPECT_EQ(Find(menus[sbTU].Items, "Edit Tabulon file").FileName, W("abc_g41_tu_2.qvl"));
    EXPECT_EQ(Find(menus[sbDys].Items, "Launch Dysnomia").FileName, W("abc_g41_dys_01.prf"));
    // The density file VESTA is pointed at is named as the folder spells it.
    EXPECT_EQ(Find(menus[sbDys].Items, "Density map with structure - VESTA").FileName, W("Abc_G41_dysnomia.vesta"));
    // The source holds only "x", without either keyword, so there is no line to replace and the
    // new file is a plain copy.
    EXPECT_EQ(ReadText(W("Abc_G41_dysnomia.vesta")), ReadText(W("abc_g41.vesta")));  // made from it
}

TEST_F(SupplementaryFiles, DysnomiaVestaFileNamesTheDensityAsTheFolderSpellsIt) {
    Context.CurrentFileName = "Abc_G41";
    // Only "none", the line after the keyword, is to be replaced. The file on disk is in capitals,
    // and the expected line has to repeat them, since on a case-sensitive disk VESTA would not
    // find another spelling.
    Touch("abc_g41.vesta", "IMPORT_DENSITY\nnone\n");
    Touch("ABC_G41_DYS_01.PGRID");
    ASSERT_EQ(PrepareDensityVestaFile(Context, 1).State, TVestaPreparation::Written);
    EXPECT_EQ(ReadText(W("Abc_G41_dysnomia.vesta")), "IMPORT_DENSITY\n+1.000000E+000 ABC_G41_DYS_01.PGRID\n");
}

TEST_F(SupplementaryFiles, WithoutACleanUpTableEveryMatchingFileIsOffered) {
    // A null table is allowed. Nothing then assigns name_2_foo.cif to name_2.pcr, so it is offered
    // with everything after "name_" as its caption.
    Context.CleanUpTable = nullptr;
    Touch("name_2.pcr");
    Touch("name_2_foo.cif");
    EXPECT_EQ(Captions(Build()[sbCIF].Items), std::vector<std::string>{"Title - \"2_foo\""});
}

TEST_F(SupplementaryFiles, QuotesAndLongNamesKeepTheFullFileName) {
    const std::string quoted = "name_a\"b.cif";
    // The part after "name_1_" has 200 characters. The caption keeps the first 128 of them, while
    // FileName keeps them all, because it is the path that gets opened.
    const std::string longName = "name_1_" + std::string(200, 'x') + ".scn";
    Touch(quoted);
    Touch("name1.scn");
    Touch(longName);
    const TSuppMenus menus = Build();
    // The quote inside the name is shown as it is, neither escaped nor removed.
    EXPECT_EQ(menus[sbCIF].Items[0].Caption, "Title - \"a\"b\"");
    EXPECT_EQ(menus[sbCIF].Items[0].FileName, W(quoted));
    // Entry 1 of the 3D models is the long name, after the plain name1.scn.
    const TSuppItem& item = menus[sbSCN].Items[1].Items[1];
    EXPECT_EQ(item.Caption, "Phase1 - \"" + std::string(128, 'x') + "\"");
    EXPECT_EQ(item.FileName, W(longName));
    EXPECT_EQ(item.Action, TSuppAction::StructureViewer);
}

TEST_F(SupplementaryFiles, CalculatorMenuHasAPhaseSubmenuEach) {
    Touch("name_tu_2.qvl");
    Touch("name_tu_2.tui");
    const TSuppMenus menus = Build();
    ASSERT_EQ(Captions(menus[sbTU].Items), (std::vector<std::string>{"Create Tabulon files", "Phase1", "Phase2"}));
    // "Create Tabulon files" takes position 0, so phase n is at position n. Phase 1 has no files;
    // its submenu stays, disabled, and keeps phase 2 in place.
    EXPECT_FALSE(menus[sbTU].Items[1].Enabled);
    EXPECT_EQ(Captions(menus[sbTU].Items[2].Items),
              (std::vector<std::string>{"Edit Tabulon file", "Launch Tabulon", "Edit results from Tabulon"}));
    EXPECT_EQ(menus[sbTU].Items[2].Items[1].Action, TSuppAction::CalculatorRun);
    EXPECT_EQ(menus[sbTU].Items[2].Items[2].FileName, W("name_tu_2.tui"));
}

TEST_F(SupplementaryFiles, CifItemsOfSeveralPatternsNameThePattern) {
    SetCounts(2, 1);
    // With two patterns and no name_2.pcr in the folder, the 2 is read as the pattern number. The
    // plain name.cif is then left out.
    Touch("name_2.cif");
    Touch("name.cif");  // a single-pattern name
    const TSuppMenus menus = Build();
    ASSERT_EQ(Captions(menus[sbCIF].Items), std::vector<std::string>{"All phases of Title - Pattern #2"});
    EXPECT_EQ(menus[sbCIF].Items[0].FileName, W("name_2.cif"));
}

// Structure is the file to put under IMPORT_STRUCTURE; empty means that line is left alone.
// Changed is the expected return value and Expected the lines after the call.
struct TVestaCase {
    const char* Name;
    std::vector<std::string> Lines;
    std::string Structure;
    bool Changed;
    std::vector<std::string> Expected;
};

TEST(SupplementaryVesta, PointsTheFileAtTheDensity) {
    // The whole line expected after IMPORT_DENSITY. Finding it in the file already is the sign
    // that nothing has to be done.
    const std::string marker = "+1.000000E+000 name_dys_01.pgrid";
    // A keyword's value is the line after it: "old.pgrid" gives way to the marker, and a keyword
    // on the last line gets the marker appended. Only the first IMPORT_DENSITY is served, so "b"
    // stays. The empty file returns true with no line altered, so the result says that the marker
    // was absent and not that the text differs.
    const std::vector<TVestaCase> cases{
        {"both keywords", {"A", "IMPORT_STRUCTURE", "old.cif", "IMPORT_DENSITY", "old.pgrid", "END"}, "name.cif", true,
         {"A", "IMPORT_STRUCTURE", "name.cif", "IMPORT_DENSITY", marker, "END"}},
        {"density only, structure untouched", {"IMPORT_STRUCTURE", "old.cif", "IMPORT_DENSITY", "x"}, "", true,
         {"IMPORT_STRUCTURE", "old.cif", "IMPORT_DENSITY", marker}},
        {"first density line only", {"IMPORT_DENSITY", "a", "IMPORT_DENSITY", "b"}, "", true,
         {"IMPORT_DENSITY", marker, "IMPORT_DENSITY", "b"}},
        {"keyword on the last line", {"IMPORT_STRUCTURE", "s", "IMPORT_DENSITY"}, "name_1.cif", true,
         {"IMPORT_STRUCTURE", "name_1.cif", "IMPORT_DENSITY", marker}},
        {"marker present", {"IMPORT_DENSITY", marker}, "name.cif", false, {"IMPORT_DENSITY", marker}},
        {"empty file", {}, "name.cif", true, {}},
    };
    for (const TVestaCase& c : cases) {
        // The function edits the lines in place, so it gets a copy of the constant case.
        std::vector<std::string> lines = c.Lines;
        EXPECT_EQ(PointVestaAtDensity(lines, marker, c.Structure), c.Changed) << c.Name;
        EXPECT_EQ(lines, c.Expected) << c.Name;
    }
}

TEST_F(SupplementaryFiles, DysnomiaVestaFileWithTheMarkerIsNotRewritten) {
    const std::string text = "IMPORT_DENSITY\n+1.000000E+000 name_dys_01.pgrid\n";
    Touch("name_dysnomia.vesta", text);
    // An hour back, so that a rewrite with the very same text would still show in the file's time.
    const auto old = std::filesystem::file_time_type::clock::now() - std::chrono::hours(1);
    std::filesystem::last_write_time(W("name_dysnomia.vesta"), old);
    EXPECT_EQ(PrepareDensityVestaFile(Context, 1).State, TVestaPreparation::Current);
    EXPECT_EQ(ReadText(W("name_dysnomia.vesta")), text);
    EXPECT_EQ(std::filesystem::last_write_time(W("name_dysnomia.vesta")), old);
}

TEST_F(SupplementaryFiles, DysnomiaVestaFileIsMadeFromTheStructureVestaFile) {
    const std::string original = "IMPORT_STRUCTURE\nname.cif\nIMPORT_DENSITY\nnone\n";
    Touch("name.vesta", original);
    Touch("name_dys_01.mem");
    Touch("name_dys_01.pgrid");
    // Called for its side effect: with the phase's density present, building the menus writes
    // name_dysnomia.vesta.
    Build();
    EXPECT_EQ(ReadText(W("name_dysnomia.vesta")),
              "IMPORT_STRUCTURE\nname.cif\nIMPORT_DENSITY\n+1.000000E+000 name_dys_01.pgrid\n");
    EXPECT_EQ(ReadText(W("name.vesta")), original);
    // The five are name.pcr from SetUp, the three files created above and the new
    // name_dysnomia.vesta.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(Folder.Path()), {}), 5);  // no temporary left
}

TEST_F(SupplementaryFiles, DysnomiaVestaFileOfSeveralPatternsTakesTheFirstPatternsStructure) {
    // There is no name.vesta here: an existing density file is brought up to date from its own
    // text.
    Touch("name_dysnomia.vesta", "IMPORT_STRUCTURE\nold.cif\nIMPORT_DENSITY\nold\n");
    // The second argument is the number of patterns. With 2 the structure is name_1.cif, that of
    // the first pattern; with 1 it is name.cif, as in the test before.
    EXPECT_EQ(PrepareDensityVestaFile(Context, 2).State, TVestaPreparation::Written);
    EXPECT_EQ(ReadText(W("name_dysnomia.vesta")),
              "IMPORT_STRUCTURE\nname_1.cif\nIMPORT_DENSITY\n+1.000000E+000 name_dys_01.pgrid\n");
    // A copy, so the fixture's Context keeps its own name. The copy still points at the same
    // clean-up table.
    TSuppContext other = Context;
    other.CurrentFileName = "other";
    EXPECT_EQ(PrepareDensityVestaFile(other, 1).State, TVestaPreparation::NoSource);  // neither file exists
}

// A VESTA file that cannot be pointed at the density (a full disk, a folder
// that may not be written): the file there stays as it was and no other is
// left, the item that would open it is disabled, and the menu says why
// (strerror's texts).
TEST_F(SupplementaryFiles, DysnomiaVestaFileThatCannotBeWrittenIsNotOffered) {
    const std::string padding = "#" + std::string(100, '-') + "\n";  // beyond the file-size limit
    // The density line names another refinement's file, so it does not count as the marker and the
    // build has to try to write.
    const std::string stale = padding + "IMPORT_STRUCTURE\nold.cif\nIMPORT_DENSITY\n+1.000000E+000 old_dys_01.pgrid\n";
    const struct {
        const char* Name;
        bool FullDisk;
        const char* Existing;  // the file there before: a stale one, or only the structure's file
        const char* Reason;
    } cases[] = {
        {"full disk, stale file", true, "name_dysnomia.vesta", "File too large"},
        {"full disk, structure file", true, "name.vesta", "File too large"},
        {"read-only folder, stale file", false, "name_dysnomia.vesta", "Permission denied"},
        {"read-only folder, structure file", false, "name.vesta", "Permission denied"},
    };
    Touch("name_dys_01.mem");
    Touch("name_dys_01.pgrid");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        // Both are removed so that each case starts with exactly one of them, the one it names.
        std::filesystem::remove(W("name_dysnomia.vesta"));
        std::filesystem::remove(W("name.vesta"));
        Touch(c.Existing, stale);
        // Counted before the folder is locked; the same count afterwards shows that no temporary
        // or half-written file stayed behind.
        const auto before = std::distance(std::filesystem::directory_iterator(Folder.Path()), {});
        // Read and execute rights remain, so the folder can still be listed and its files read,
        // and only creating or replacing files fails.
        if (!c.FullDisk)
            std::filesystem::permissions(Folder.Path(), std::filesystem::perms::owner_read |
                                                            std::filesystem::perms::owner_exec);
        // Declared outside the block so that the result outlives the limits under which it was
        // made.
        TSuppMenus menus;
        {
            testing::TOrdinaryPermissions ordinary;
            // Optional because only the full-disk cases need it. It is declared after the
            // permissions object, so it is destroyed first, and neither is alive during the
            // checks.
            std::optional<testing::TFileSizeLimit> limit;
            if (c.FullDisk) {
                ASSERT_TRUE(limit.emplace().IsSet());
            }
            menus = Build();
        }
        // Rights come back before the checks, since the next case has to delete and create files
        // here.
        std::filesystem::permissions(Folder.Path(), std::filesystem::perms::owner_all);
        // The plain density map does not need the VESTA file, so it stays available when that file
        // cannot be written.
        EXPECT_FALSE(Find(menus[sbDys].Items, "Density map with structure - VESTA").Enabled);
        EXPECT_TRUE(Find(menus[sbDys].Items, "Density map - VESTA").Enabled);
        // The text gives the full path, the system's reason and the caption of the item it
        // affects, so the user can connect the message with the disabled entry.
        EXPECT_EQ(menus[sbDys].Problem, "Unable to write the VESTA file \"" + W("name_dysnomia.vesta") + "\": " +
                                            c.Reason +
                                            ". The menu item \"Density map with structure - VESTA\" stays disabled.");
        // For the stale file this shows that a failed write did not truncate it, and for
        // name.vesta that the source is never written.
        EXPECT_EQ(ReadText(W(c.Existing)), stale);
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(Folder.Path()), {}), before);
    }
    std::filesystem::remove(W("name.vesta"));
    // The same stale text as in the failing cases, now without limits: it is updated, the item is
    // enabled and no problem is reported.
    Touch("name_dysnomia.vesta", stale);
    const TSuppMenus written = Build();
    EXPECT_TRUE(Find(written[sbDys].Items, "Density map with structure - VESTA").Enabled);
    EXPECT_EQ(written[sbDys].Problem, "");
}

// A file that cannot be read is not replaced by what could be read of it.
TEST_F(SupplementaryFiles, DysnomiaVestaFileThatCannotBeReadStaysAsItIs) {
    Touch("name_dysnomia.vesta", "IMPORT_DENSITY\nold\n");
    // With the write right alone the file could be replaced but not read, which is the dangerous
    // combination: writing would lose the text that could not be loaded.
    std::filesystem::permissions(W("name_dysnomia.vesta"), std::filesystem::perms::owner_write);
    TDensityVesta vesta;
    {
        testing::TOrdinaryPermissions ordinary;
        vesta = PrepareDensityVestaFile(Context, 1);
    }
    // Read access is given back so that the last check can look at the content.
    std::filesystem::permissions(W("name_dysnomia.vesta"), std::filesystem::perms::owner_all);
    // State and message are compared together. The reason speaks of reading, unlike the "Unable to
    // write" of a failed save.
    EXPECT_EQ(vesta, (TDensityVesta{TVestaPreparation::Failed,
                                    "Unable to read the VESTA file \"" + W("name_dysnomia.vesta") +
                                        "\": Permission denied. The menu item \"Density map with structure - "
                                        "VESTA\" stays disabled."}));
    EXPECT_EQ(ReadText(W("name_dysnomia.vesta")), "IMPORT_DENSITY\nold\n");
}

TEST_F(SupplementaryFiles, LaunchesRunInTheWorkingFolderWithTheFileAsArgument) {
    const std::string file = W("name_1.qvl");
    const std::string dir = Context.WorkingDir;
    // Nothing is started: the functions only describe a launch as program, arguments, working
    // directory and environment. The program is RefinementDir with its name appended, which is why
    // that path ends in a slash.
    EXPECT_EQ(StructureViewerLaunch(Context, file), (TProgramLaunch{"/opt/tvk/scenview", {file}, dir, {}}));
    // This tool gets two directories in PATH, its own and the Databases folder below it; mapvane
    // gets only the first. Both are also given TARVIK, while the structure viewer and the CIF
    // viewer get no additional environment.
    EXPECT_EQ(BondStringMapLaunch(Context, file),
              (TProgramLaunch{"/opt/tvk/quill_map", {file}, dir,
                              {{"PATH", "/opt/tvk/:/opt/tvk/Databases", true}, {"TARVIK", "/opt/tvk/", false}}}));
    EXPECT_EQ(FourierMapLaunch(Context, file),
              (TProgramLaunch{"/opt/tvk/mapvane", {file}, dir,
                              {{"PATH", "/opt/tvk/", true}, {"TARVIK", "/opt/tvk/", false}}}));
    EXPECT_EQ(CifViewerLaunch(Context, file), (TProgramLaunch{"/usr/bin/VESTA", {file}, dir, {}}));
}

TEST(SupplementaryButtons, CaptionsAndHints) {
    // Captions and hints are C strings, so EXPECT_STREQ is used; EXPECT_EQ would compare their
    // addresses.
    EXPECT_STREQ(SuppButtonInfo(sbDIS).Hint, "Show distance and bond valnce file in editor");
    EXPECT_STREQ(SuppButtonInfo(sbDys).Caption, "Dys");
    EXPECT_STREQ(SuppButtonInfo(sbTU).Hint, "Additional Tablon information");
}

}  // namespace
}  // namespace velinor
