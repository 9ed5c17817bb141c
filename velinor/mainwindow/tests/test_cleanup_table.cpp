/*
 * Checks the built table of supplementary-file groups and the search that expands its templates
 * into the files of one control file. The table tests compare masks, counts and templates with
 * literals. The folder tests share a fixture that owns a temporary folder and a table: a test
 * creates files, may narrow the chosen groups, builds a query and compares the names found.
 * Several of them put names in the folder that differ in letter case alone, so they need a
 * case-sensitive file system.
 */
#include "velinor/mainwindow/cleanup_table.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <numeric>

#include "temporary_folder.hpp"

namespace velinor {
namespace {

namespace fs = std::filesystem;
using testing::TTemporaryFolder;
using testing::WriteText;

TSuppFilesGroups Table() {
    TSuppFilesGroups table;
    BuildCleanUpTable(table);
    return table;
}

TEST(CleanUpTable, HasTheThirtyTwoGroupsInOrderWithBothChoicesSet) {
    // Masks and template counts of the table of supplementary-file groups.
    const std::pair<std::string_view, std::size_t> expected[] = {
        {"*.new", 1},   {"*.out", 1},  {"*.sum", 1},   {"*.prf", 2},   {"*.bac", 2},
        {"*.pgr", 2},   {"*.scn", 2},  {"*.bvs", 5},   {"*.qvl", 4},   {"*.dis", 1},
        {"*.mic", 2},   {"*.inp", 2},  {"*.fou", 2},   {"*.fout", 2},  {"*.bin", 2},
        {"*.rpa", 1},   {"*.pks", 2},  {"*.sub", 2},   {"*.atm", 1},   {"*.cif", 5},
        {"*.mcif", 3},  {"*_prof.cif", 1}, {"*.mfl", 1}, {"*.siz", 5}, {"*.str", 5},
        {"*.vts", 2},   {"*.pdb", 2},  {"*.hkl", 3},   {"*.pgrid", 2}, {"*.vesta", 4},
        {"*.sym", 1},   {"*_dys_*.mem", 5},
    };
    const TSuppFilesGroups table = Table();
    // Has to stop the test on a mismatch, because the loop below indexes the expected array by the
    // table's size.
    ASSERT_EQ(table.size(), std::size(expected));
    for (std::size_t i = 0; i < table.size(); ++i) {
        EXPECT_EQ(table[i].Mask, expected[i].first) << "group " << i + 1;
        EXPECT_EQ(table[i].Templates.size(), expected[i].second) << table[i].Mask;
        // Both choices are on from the start, so the folder tests that never call ChooseOnly
        // search with the whole table.
        EXPECT_TRUE(table[i].Clean && table[i].Delete) << table[i].Mask;
        // The one template not built on the control file's name takes the data file's name
        // instead, which is why its files need DataFiles or the wildcard in a query.
        for (const std::string& t : table[i].Templates)
            EXPECT_TRUE(t.starts_with("$FILE$") || t == "$DATAFILE$_prof.cif") << t;
    }
    // The initial value fixes the type std::accumulate adds in, so it is a std::size_t and not a
    // plain 0.
    const std::size_t templates = std::accumulate(
        table.begin(), table.end(), std::size_t{0},
        [](std::size_t n, const TSuppFilesGroup& g) { return n + g.Templates.size(); });
    EXPECT_EQ(templates, 76u);
}

TEST(CleanUpTable, TemplatesOfSomeGroupsInFull) {
    const TSuppFilesGroups table = Table();
    using TList = std::vector<std::string>;
    // Indexes count from 0, so 7 is the eighth group, *.bvs, while 19 is *.cif and 29 is *.vesta.
    // The vectors compare in order, so moving a template within its group fails here too.
    EXPECT_EQ(table[7].Templates, (TList{"$FILE$_$PH_NUM$.bvs", "$FILE$_$PH_NUM$_sum.bvs",
                                         "$FILE$_$PH_NUM$.map", "$FILE$_$PH_NUM$_bvel.pgrid",
                                         "$FILE$_$PH_NUM$_bvs.pgrid"}));
    EXPECT_EQ(table[19].Templates, (TList{"$FILE$.cif", "$FILE$_$PAT_NUM$.cif", "$FILE$_$PH_NUM$_dis.cif",
                                          "$FILE$_$PH_NUM$_gen.cif", "$FILE$_*.cif"}));
    // A group's templates need not fit its mask: the .ves file belongs to *.vesta.
    EXPECT_EQ(table[29].Templates,
              (TList{"$FILE$.vesta", "$FILE$$PH_NUM$.vesta", "$FILE$.ves", "$FILE$_*.vesta"}));
}

TEST(CleanUpTable, BuildingAppendsToWhatIsThere) {
    TSuppFilesGroups table;
    // The calls return the zero-based position of what they added: group 0, then templates 0 and
    // 1. The template calls name no group and land in the one just added.
    EXPECT_EQ(AddSuppFilesGroup(table, "*.own", false, true), 0);
    EXPECT_EQ(AddSuppFilesTemplate(table, "$FILE$.own"), 0);
    EXPECT_EQ(AddSuppFilesTemplate(table, "$FILE$_*.own"), 1);
    BuildCleanUpTable(table);
    // The own group plus the 32 built ones; the own group stays first and moves *.new to index 1.
    ASSERT_EQ(table.size(), 33u);
    EXPECT_EQ(table[0], (TSuppFilesGroup{"*.own", {"$FILE$.own", "$FILE$_*.own"}, false, true}));
    EXPECT_EQ(table[1].Mask, "*.new");
}

class SuppFilesList : public ::testing::Test {
protected:
    void Create(std::initializer_list<std::string_view> names) {
        for (std::string_view name : names) WriteText(folder_.Path() / name, "x");
    }
    // The names found, in the list's order.
    std::vector<std::string> Found(TSuppFilesQuery query) const {
        // The query is a copy, so the folder can be filled in here. Tests that call FindSuppFiles
        // or GetSuppFilesList directly must set WorkingDir themselves.
        query.WorkingDir = folder_.Path();
        std::vector<std::string> names;
        for (const fs::path& file : GetSuppFilesList(table_, query)) {
            // The names returned lose their folder, so a file found elsewhere would go unnoticed
            // without this check.
            EXPECT_EQ(file.parent_path(), folder_.Path());
            names.push_back(file.filename().string());
        }
        return names;
    }
    // Writes both flags of every group, so a second call replaces the first choice instead of
    // adding to it. With both arguments false no group stays chosen, whatever the mask.
    void ChooseOnly(std::string_view mask, bool clean, bool doDelete) {
        for (TSuppFilesGroup& group : table_) {
            group.Clean = clean && group.Mask == mask;
            group.Delete = doDelete && group.Mask == mask;
        }
    }

    TTemporaryFolder folder_;
    TSuppFilesGroups table_ = Table();
};

using TNames = std::vector<std::string>;

TSuppFilesQuery Query(std::string_view fileName, TCleanUpMode mode,
                      std::vector<std::string> dataFiles = {}) {
    TSuppFilesQuery query;
    query.FileName = fileName;
    query.Mode = mode;
    query.DataFiles = std::move(dataFiles);
    return query;
}

TSuppFilesQuery AllGroups(TSuppFilesQuery query) {
    query.AllGroups = true;
    return query;
}

TSuppFilesQuery DataFileWildcard(TSuppFilesQuery query) {
    query.DataFileWildcard = true;
    return query;
}

TEST_F(SuppFilesList, DeletingWithNoGroupChosenListsTheControlFileAlone) {
    Create({"name.pcr", "name.out", "name.sum"});
    ChooseOnly("", false, false);
    EXPECT_EQ(Found(Query("name.pcr", cmDeleteControlFiles)), TNames{"name.pcr"});
    // The control file is listed only if it exists in the folder.
    EXPECT_EQ(Found(Query("gone.pcr", cmDeleteControlFiles)), TNames{});
    // AllGroups overrides the flags cleared above.
    EXPECT_EQ(Found(AllGroups(Query("name.pcr", cmDeleteControlFiles))),
              (TNames{"name.out", "name.pcr", "name.sum"}));
}

TEST_F(SuppFilesList, EachModeTakesTheGroupsOfItsOwnChoice) {
    Create({"name.pcr", "name.out", "name.sum"});
    // The two cleaning modes go by Clean, while deleting goes by Delete and adds the control file
    // itself.
    ChooseOnly("*.out", true, false);
    EXPECT_EQ(Found(Query("name.pcr", cmCleanSelected)), TNames{"name.out"});
    EXPECT_EQ(Found(Query("name.pcr", cmCleanAll)), TNames{"name.out"});
    EXPECT_EQ(Found(Query("name.pcr", cmDeleteControlFiles)), TNames{"name.pcr"});
    ChooseOnly("*.sum", false, true);
    EXPECT_EQ(Found(Query("name.pcr", cmDeleteControlFiles)),
              (TNames{"name.pcr", "name.sum"}));
    EXPECT_EQ(Found(Query("name.pcr", cmCleanSelected)), TNames{});
}

TEST_F(SuppFilesList, PhaseAndPatternNumbersRunOverTheirFixedRanges) {
    // Phases 1 to 16, patterns 1 to 21, whatever the refinement holds.
    Create({"run.pcr", "run1.scn", "run16.scn", "run17.scn", "run_21.prf", "run_22.prf",
            "run3_21.mic", "run16_1.mic", "run17_1.mic", "run_0.prf", "run_01.prf"});
    // Numbers are written without leading zeros, so run_01.prf is not pattern 1. run3_21.mic is
    // phase 3 with pattern 21, while run17_1.mic fails on its phase although pattern 1 is in
    // range.
    EXPECT_EQ(Found(Query("run.pcr", cmCleanSelected)),
              (TNames{"run1.scn", "run16.scn", "run16_1.mic", "run3_21.mic", "run_21.prf"}));
}

TEST_F(SuppFilesList, TheMaximumEntropyFilesCarryTheirPhaseInTwoDigits) {
    // Dysnomia writes name_dys_%.2d files: phase 1 is _dys_01, phase 12 _dys_12.
    Create({"name.pcr", "name_dys_01.mem", "name_dys_12.prf", "name_dys_012.mem",
            "name_dys_16_eps.raw", "name_dys_1.mem"});
    ChooseOnly("*_dys_*.mem", true, true);
    // Three digits (012) or one (1) do not fit. The .prf and .raw files come from the same group,
    // although its mask ends in .mem.
    EXPECT_EQ(Found(Query("name.pcr", cmCleanSelected)),
              (TNames{"name_dys_01.mem", "name_dys_12.prf", "name_dys_16_eps.raw"}));
}

TEST_F(SuppFilesList, FilesOfALongerControlFileNameAreLeftToIt) {
    Create({"name.pcr", "name.out", "name_1.cif", "name_x.cif", "name_x.vesta", "name_2.pcr",
            "name_2.out", "name_2.cif", "name_21.scn", "name_2_3.bvs", "name_2_b.scn"});
    // name_21.scn fits both name with "_*" and name_2 with phase 1. Because name_2.pcr exists, the
    // longer name gets it. There is no name_x.pcr, so the name_x files stay with name.
    EXPECT_EQ(Found(Query("name.pcr", cmCleanSelected)),
              (TNames{"name.out", "name_1.cif", "name_x.cif", "name_x.vesta"}));
    EXPECT_EQ(Found(Query("name_2.pcr", cmCleanSelected)),
              (TNames{"name_2.cif", "name_2.out", "name_21.scn", "name_2_3.bvs", "name_2_b.scn"}));
}

TEST_F(SuppFilesList, TheBaseNameIsTheControlFileWithoutItsExtension) {
    Create({"a.b.pcr", "a.b.out", "a.b_1.prf", "a.pcr", "a.out", "a.sum"});
    // Only the last extension goes: a.b.pcr gives a.b, whose files a.pcr does not take.
    EXPECT_EQ(Found(Query("a.b.pcr", cmCleanSelected)), (TNames{"a.b.out", "a.b_1.prf"}));
    EXPECT_EQ(Found(Query("a.pcr", cmCleanSelected)), (TNames{"a.out", "a.sum"}));
}

TEST_F(SuppFilesList, AControlFileNameIsTakenAsWrittenNotAsWildcards) {
    Create({"r?.pcr", "r?.out", "rx.out", "r*.sum", "run.sum"});
    // As a wildcard, r? would also fit rx.out, and r* would fit run.sum. The second query shows
    // too that files are found when the control file itself is absent.
    EXPECT_EQ(Found(Query("r?.pcr", cmCleanSelected)), TNames{"r?.out"});
    EXPECT_EQ(Found(Query("r*.pcr", cmCleanSelected)), TNames{"r*.sum"});
}

TEST_F(SuppFilesList, WildcardTemplatesFindTheExtensionInCapitalsToo) {
    // name.OUT and name.Cif stand beside the names as written, which the
    // templates without "*" take alone.
    Create({"name.pcr", "name_a.CIF", "name_b.cif", "name.out", "name.OUT", "name.cif", "name.Cif"});
    // name_a.CIF comes through the template $FILE$_*.cif.
    EXPECT_EQ(Found(Query("name.pcr", cmCleanSelected)),
              (TNames{"name.cif", "name.out", "name_a.CIF", "name_b.cif"}));
}

// Tarvik on a case-blind disk wrote the files of Abc_G41.pcr as abc_g41.*:
// each is the refinement's when it is the one file of its name in any letter
// case; of two such files neither is taken, unless every letter case is asked for.
TEST_F(SuppFilesList, FilesInAnotherLetterCaseBelongToTheirControlFile) {
    Create({"Abc_G41.pcr", "abc_g41.sum", "abc_g41.OUT", "ABC_G41_1.prf", "abc_g41_site.scn", "abc_g41.prf",
            "ABC_G41.PRF", "other.sum"});
    TSuppFilesQuery query = AllGroups(Query("Abc_G41.pcr", cmDeleteControlFiles));
    query.WorkingDir = folder_.Path();
    // The second field is the base name as the file on disk spells it; it is empty for the control
    // file.
    const auto file = [&](const char* name, const char* base) { return TSuppFile{folder_.Path() / name, base}; };
    std::vector<TSuppFile> expected{file("abc_g41.OUT", "abc_g41"), file("Abc_G41.pcr", ""),
                                    file("abc_g41.sum", "abc_g41"), file("ABC_G41_1.prf", "ABC_G41"),
                                    file("abc_g41_site.scn", "abc_g41")};
    EXPECT_EQ(FindSuppFiles(table_, query), expected);
    query.EveryLetterCase = true;
    // Position 2 lies between Abc_G41.pcr and abc_g41.sum, where the .prf pair sorts when case is
    // ignored.
    expected.insert(expected.begin() + 2, {file("ABC_G41.PRF", "ABC_G41"), file("abc_g41.prf", "abc_g41")});
    EXPECT_EQ(FindSuppFiles(table_, query), expected);
}

// The profile CIF files are named after the patterns' data files, whatever
// the control file's name; a name that also fits the control file's own
// templates is still the data file's.
TEST_F(SuppFilesList, MarksTheFilesNamedAfterTheDataFiles) {
    Create({"dsmo.pcr", "dsmo.sum", "dsmo_prof.cif", "dsmo_x.cif", "s.pcr", "S_PROF.CIF"});
    for (const char* controlFile : {"dsmo.pcr", "s.pcr"}) {
        TSuppFilesQuery query = AllGroups(Query(controlFile, cmDeleteControlFiles, {"dsmo.dat", "s.dat"}));
        query.WorkingDir = folder_.Path();
        query.EveryLetterCase = true;
        for (const TSuppFile& file : FindSuppFiles(table_, query)) {
            const std::string name = file.Path.filename().string();
            // With dsmo.pcr, both dsmo_prof.cif and dsmo_x.cif fit $FILE$_*.cif, but only the
            // first also comes from dsmo.dat and is marked.
            EXPECT_EQ(file.OfDataFile, name == "dsmo_prof.cif" || name == "S_PROF.CIF") << controlFile << " " << name;
        }
    }
}

// On a case-sensitive disk abc.pcr and ABC.pcr are two refinements.
TEST_F(SuppFilesList, AnotherControlFileInAnotherLetterCaseKeepsItsFiles) {
    Create({"abc.pcr", "ABC.pcr", "ABC.sum", "abc.out", "ABC_1.prf"});
    // ABC.sum has no rival abc.sum, so it would fall to abc.pcr if ABC.pcr were not there to claim
    // it.
    EXPECT_EQ(Found(AllGroups(Query("abc.pcr", cmDeleteControlFiles))), (TNames{"abc.out", "abc.pcr"}));
    EXPECT_EQ(Found(AllGroups(Query("ABC.pcr", cmDeleteControlFiles))), (TNames{"ABC.pcr", "ABC.sum", "ABC_1.prf"}));
}

TEST_F(SuppFilesList, ProfileCifFilesFollowTheDataFilesOrTheWildcard) {
    Create({"name.pcr", "d1_prof.cif", "d2_prof.cif", "other_prof.cif"});
    ChooseOnly("*_prof.cif", true, true);
    // Folder and extension are dropped: ../data/d2.xy gives d2_prof.cif, looked for in the working
    // folder.
    const std::vector<std::string> dataFiles{"d1.dat", "../data/d2.xy"};
    EXPECT_EQ(Found(Query("name.pcr", cmCleanSelected, dataFiles)),
              (TNames{"d1_prof.cif", "d2_prof.cif"}));
    EXPECT_EQ(Found(Query("name.pcr", cmCleanSelected)), TNames{});
    EXPECT_EQ(Found(DataFileWildcard(Query("name.pcr", cmCleanAll, dataFiles))),
              (TNames{"d1_prof.cif", "d2_prof.cif", "other_prof.cif"}));
    // Unlike cmCleanSelected, cmCleanAll does not go by the data files listed; without the
    // wildcard it finds none of these files.
    EXPECT_EQ(Found(Query("name.pcr", cmCleanAll, dataFiles)), TNames{});
}

TEST_F(SuppFilesList, IsSortedWithoutRegardToCaseAndSkipsFolders) {
    Create({"Name.pcr", "Name_b.cif", "Name_A.cif", "Name_c.CIF", "Name.out"});
    // The name fits $FILE$.sum, so being a folder is all that keeps it out of the list.
    fs::create_directory(folder_.Path() / "Name.sum");
    EXPECT_EQ(Found(Query("Name.pcr", cmCleanSelected)),
              (TNames{"Name.out", "Name_A.cif", "Name_b.cif", "Name_c.CIF"}));
}

TEST_F(SuppFilesList, AMissingFolderGivesAnEmptyList) {
    TSuppFilesQuery query = AllGroups(Query("name.pcr", cmDeleteControlFiles));
    // Found would overwrite this folder, so the list is asked for directly. Not even the control
    // file is listed.
    query.WorkingDir = folder_.Path() / "missing";
    EXPECT_TRUE(GetSuppFilesList(table_, query).empty());
}

}  // namespace
}  // namespace velinor
