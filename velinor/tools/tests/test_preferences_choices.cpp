/*
 * Checks the decisions behind the preferences without opening a window: which logs are counted and
 * deleted, which folders and programs are accepted, and what the control tables contain. File
 * tests build a real temporary folder, because the answers depend on sizes, file types and
 * permission bits. The choosing functions return the accepted value together with a warning text
 * and leave showing it to the caller. The table tests walk over whole tables, so a new row is
 * checked without a change here.
 */
#include "velinor/tools/preferences_choices.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include "velinor/mainwindow/tests/temporary_folder.hpp"

namespace velinor {
namespace {

namespace fs = std::filesystem;
using testing::TTemporaryFolder;
using testing::WriteText;

// Gives the folder with its closing slash, so that names can be appended directly.
std::string Folder(const TTemporaryFolder& folder) { return folder.Path().string() + "/"; }

void WriteProgram(const fs::path& path, bool executable = true) {
    WriteText(path, "#!/bin/sh\n");
    // This replaces all permission bits, so a file written with false stays readable and writable
    // but cannot be run.
    fs::permissions(path, executable ? fs::perms::owner_all : fs::perms::owner_read | fs::perms::owner_write);
}

TEST(PreferencesLogs, SizesAboveFourGibibytesAddUp) {
    TTemporaryFolder folder;
    // Two sparse logs of 3 GiB: 6 GiB in all, which a 32-bit sum would wrap to 2 GiB.
    for (const char* name : {"debug_1.log", "debug_2.log"}) {
        WriteText(folder.Path() / name, "");
        // The cast comes before the shift, because 3 << 30 is 3221225472 and does not fit a 32-bit
        // int. Growing the file this way writes no data where the file system supports sparse
        // files.
        fs::resize_file(folder.Path() / name, std::uintmax_t{3} << 30);
    }
    WriteText(folder.Path() / "Velinor.cfg", "not a log");
    const TLogFiles logs = FindDebugLogs(Folder(folder));
    EXPECT_EQ(logs.Files.size(), 2u);
    EXPECT_EQ(logs.TotalSize, std::int64_t{6} << 30);
    // The units are powers of 1024, and a whole number is shown without decimals.
    EXPECT_EQ(LogSizeText(logs), "Size of 2 LOG files: 6 GB");
}

TEST(PreferencesLogs, EmptyAndMissingFoldersHaveNoLogs) {
    TTemporaryFolder folder;
    EXPECT_EQ(LogSizeText(FindDebugLogs(Folder(folder))), "Size of 0 LOG files: 0 bytes");
    // A missing folder reads like an empty one and does not throw.
    EXPECT_EQ(LogSizeText(FindDebugLogs(Folder(folder) + "missing/")), "Size of 0 LOG files: 0 bytes");
}

TEST(PreferencesLogs, SmallSizesInBytesAndKilobytes) {
    TTemporaryFolder folder;
    // Each file alone is below 1024 bytes; the unit is chosen from the sum.
    WriteText(folder.Path() / "a.log", std::string(1000, 'x'));
    WriteText(folder.Path() / "b.log", std::string(536, 'x'));
    // 1536 bytes = 1.5 KB.
    EXPECT_EQ(LogSizeText(FindDebugLogs(Folder(folder))), "Size of 2 LOG files: 1.5 KB");
}

TEST(PreferencesLogs, DeletionKeepsTheOpenLogAndOtherFiles) {
    TTemporaryFolder folder;
    for (const char* name : {"debug_1.log", "debug_2.log", "debug_3.log"}) WriteText(folder.Path() / name, "x");
    WriteText(folder.Path() / "Velinor.cfg", "settings");
    // The second argument is the log still being written. It is spared and counted as kept, while
    // the settings file appears in neither count.
    const TLogDeletion deletion = DeleteDebugLogs(Folder(folder), folder.Path() / "debug_2.log");
    EXPECT_EQ(deletion.Deleted, 2);
    EXPECT_EQ(deletion.Kept, 1);
    EXPECT_FALSE(fs::exists(folder.Path() / "debug_1.log"));
    EXPECT_TRUE(fs::exists(folder.Path() / "debug_2.log"));
    EXPECT_FALSE(fs::exists(folder.Path() / "debug_3.log"));
    EXPECT_TRUE(fs::exists(folder.Path() / "Velinor.cfg"));
    EXPECT_EQ(LogDeletionText(deletion),
              "2 of log file(s) was(were) succesfully deleted. 1 is not possible to delete.");
}

TEST(PreferencesLogs, DeletionWithoutOpenLogDeletesAll) {
    TTemporaryFolder folder;
    WriteText(folder.Path() / "one.log", "x");
    // An empty path names no open log, so no file is spared.
    const TLogDeletion deletion = DeleteDebugLogs(Folder(folder), {});
    EXPECT_EQ(deletion.Deleted, 1);
    EXPECT_EQ(deletion.Kept, 0);
}

TEST(PreferencesFolders, DirHoldsExecutableByKind) {
    TTemporaryFolder folder;
    const std::string root = Folder(folder);
    fs::create_directories(root + "tvk");
    fs::create_directories(root + "dys");
    fs::create_directories(root + "plain");
    // Folders normally carry the execute bit too, so looking at permissions alone would take this
    // one for the program.
    fs::create_directories(root + "folderonly/tvkrun");
    WriteProgram(root + "tvk/tvkrun");
    WriteProgram(root + "dys/Dysnomia");
    WriteProgram(root + "plain/tvkrun", false);
    struct TCase {
        TExecutableKind Kind;
        std::string Path;
        bool Holds;
    };
    // The path may be the folder, the folder with a slash or the program itself. The name must fit
    // the kind: a folder with Dysnomia does not serve for Tarvik.
    const TCase cases[] = {
        {TExecutableKind::Tarvik, root + "tvk", true},
        {TExecutableKind::Tarvik, root + "tvk/", true},
        {TExecutableKind::Tarvik, root + "tvk/tvkrun", true},
        {TExecutableKind::Tarvik, root + "plain", false},  // not executable
        {TExecutableKind::Tarvik, root + "folderonly", false},  // a folder named tvkrun
        {TExecutableKind::Tarvik, root + "dys", false},
        {TExecutableKind::Tarvik, "", false},
        {TExecutableKind::Dysnomia, root + "dys", true},
        {TExecutableKind::Dysnomia, root + "dys/", true},
        {TExecutableKind::Dysnomia, root + "tvk", false},
        {TExecutableKind::Dysnomia, root + "missing", false},
    };
    for (const TCase& c : cases) EXPECT_EQ(DirHoldsExecutable(c.Kind, c.Path), c.Holds) << c.Path;
}

TEST(PreferencesFolders, TarvikFolderWithOrWithoutSlash) {
    TTemporaryFolder folder;
    const std::string dir = Folder(folder) + "tvk";
    fs::create_directories(dir);
    WriteProgram(dir + "/tvkrun");
    // All three spellings end in the same pair: Dir with a closing slash, for putting file names
    // behind it, and Path without one.
    for (const std::string& text : {dir, dir + "/", dir + "/tvkrun"}) {
        const TFolderChoice choice = ChooseFolder(TExecutableKind::Tarvik, text);
        EXPECT_EQ(choice.Dir, dir + "/") << text;
        EXPECT_EQ(choice.Path, dir) << text;
        EXPECT_TRUE(choice.Warning.empty()) << text;
    }
}

TEST(PreferencesFolders, DysnomiaFolderStoredWithSlash) {
    TTemporaryFolder folder;
    const std::string dir = Folder(folder) + "dys";
    fs::create_directories(dir);
    WriteProgram(dir + "/Dysnomia");
    const TFolderChoice choice = ChooseFolder(TExecutableKind::Dysnomia, dir);
    EXPECT_EQ(choice.Dir, dir + "/");
    // Unlike the Tarvik path, this one keeps its slash, so Dir and Path are equal.
    EXPECT_EQ(choice.Path, dir + "/");
}

TEST(PreferencesFolders, EmptyTextClearsWithoutWarning) {
    for (TExecutableKind kind : {TExecutableKind::Tarvik, TExecutableKind::Dysnomia}) {
        // An empty text is a wish to clear the setting, not a wrong entry, hence no warning.
        const TFolderChoice choice = ChooseFolder(kind, "");
        EXPECT_TRUE(choice.Dir.empty() && choice.Path.empty() && choice.Warning.empty());
    }
}

TEST(PreferencesFolders, RefusedFolderIsClearedAndNamed) {
    TTemporaryFolder folder;
    const std::string dir = Folder(folder) + "empty";
    fs::create_directories(dir);
    const TFolderChoice tarvik = ChooseFolder(TExecutableKind::Tarvik, dir);
    EXPECT_TRUE(tarvik.Dir.empty() && tarvik.Path.empty());
    // The warning shows the folder in its completed form, with the slash that was not typed, and
    // names the program expected for the kind.
    EXPECT_EQ(tarvik.Warning,
              "Selected path \"" + dir + "/\" doesn't contain expected executable \"tvkrun\". Try again!");
    EXPECT_EQ(ChooseFolder(TExecutableKind::Dysnomia, dir).Warning,
              "Selected path \"" + dir + "/\" doesn't contain expected executable \"Dysnomia\". Try again!");
}

TEST(PreferencesPrograms, ExecutableFilesAndBundlesAreTaken) {
    TTemporaryFolder folder;
    const std::string root = Folder(folder);
    WriteProgram(root + "vesta");
    WriteProgram(root + "notes.txt", false);
    EXPECT_EQ(ChooseProgramFile(root + "vesta").Program, root + "vesta");
    // The test creates no such bundle, and the path is still taken. On macOS an .app is a folder,
    // so the check made for plain program files would refuse it.
    EXPECT_EQ(ChooseProgramFile("/Applications/VESTA.app").Program, "/Applications/VESTA.app");
    const TProgramChoice refused = ChooseProgramFile(root + "notes.txt");
    EXPECT_TRUE(refused.Program.empty());
    EXPECT_EQ(refused.Warning,
              "Selected file \"" + root + "notes.txt\" doesn't exist or is not executable. Try again!");
    EXPECT_FALSE(ChooseProgramFile(root + "missing").Warning.empty());
    const TProgramChoice empty = ChooseProgramFile("");
    EXPECT_TRUE(empty.Program.empty() && empty.Warning.empty());
}

TEST(PreferencesPrograms, BundlePathIsTheFolderAroundTheProgram) {
    // A closing slash belongs to the bundle and is skipped first; otherwise the second case would
    // give the bundle itself. A bare name has no folder and gives an empty text.
    const std::pair<std::string, std::string> cases[] = {
        {"/Applications/VESTA.app", "/Applications/"},
        {"/Applications/VESTA.app/", "/Applications/"},
        {"/usr/bin/gedit", "/usr/bin/"},
        {"gedit", ""},
        {"", ""},
    };
    for (const auto& [path, folder] : cases) EXPECT_EQ(ExtractBundlePath(path), folder) << path;
}

TEST(PreferencesAddresses, OnlyHttpsUpdateAddresses) {
    // The start is compared exactly: capitals or a leading blank are refused. Empty is accepted,
    // as it means that no address is set.
    const std::pair<std::string, bool> cases[] = {
        {"https://example.org/velinor/", true}, {"", true},
        {"http://example.org/", false},         {"HTTPS://example.org/", false},
        {"ftp://example.org/", false},          {" https://example.org/", false},
    };
    for (const auto& [address, accepted] : cases) EXPECT_EQ(IsAcceptedUpdateAddress(address), accepted) << address;
    EXPECT_NE(RefusedUpdateAddressMessage("http://x/").find("\"http://x/\""), std::string::npos);
}

TEST(PreferencesControls, SpinRangesOfTheWindow) {
    // Only the exceptions are listed; a spin field missing here is expected to have the font range
    // 3 to 50.
    const std::pair<std::string_view, std::pair<int, int>> special[] = {
        {"seErrorLength", {1, 3}}, {"seHintSize", {6, 12}}, {"seHLWidth", {1, 10}}};
    for (const TSpinField& field : SpinFields) {
        std::pair<int, int> expected{3, 50};  // every font size
        for (const auto& [name, range] : special)
            if (name == field.Name) expected = range;
        EXPECT_EQ(SpinBoxRange(field.Field).Minimum, expected.first) << field.Name;
        EXPECT_EQ(SpinBoxRange(field.Field).Maximum, expected.second) << field.Name;
    }
}

// Member pointers have equality but no order: every pair is compared.
template <typename Table>
void ExpectDistinctFields(const Table& table) {
    // Starting at i + 1 compares each pair once and no row with itself. Two rows with the same
    // member would make two controls write one preference.
    for (std::size_t i = 0; i < table.size(); ++i)
        for (std::size_t j = i + 1; j < table.size(); ++j)
            EXPECT_FALSE(table[i].Field == table[j].Field) << table[i].Name << " and " << table[j].Name;
}

TEST(PreferencesControls, EveryNameAndFieldOnce) {
    // One set serves all four tables, because controls are looked up by name in a single window.
    // Members are compared within a table, where their types agree.
    std::set<std::string_view> names;
    for (const TCheckBoxField& field : CheckBoxFields) EXPECT_TRUE(names.insert(field.Name).second) << field.Name;
    for (const TSpinField& field : SpinFields) EXPECT_TRUE(names.insert(field.Name).second) << field.Name;
    for (const TColourField& field : ColourFields) EXPECT_TRUE(names.insert(field.Name).second) << field.Name;
    for (const TTextField& field : WebAddressFields) EXPECT_TRUE(names.insert(field.Name).second) << field.Name;
    ExpectDistinctFields(CheckBoxFields);
    ExpectDistinctFields(SpinFields);
    ExpectDistinctFields(ColourFields);
    ExpectDistinctFields(WebAddressFields);
}

TEST(PreferencesControls, FiveGeneralBoxesAreStoredAtClose) {
    std::set<std::string_view> atClose;
    // These boxes take effect when the window closes, even if Apply was not clicked.
    for (const TCheckBoxField& field : CheckBoxFields)
        if (field.StoredBy != TStoredBy::Apply) atClose.insert(field.Name);
    EXPECT_EQ(atClose, (std::set<std::string_view>{"cbSaveWindowsPosition", "cbSaveSettings", "cbApplyScor",
                                                    "cbBackupRename", "cbCheckForUpdate"}));
}

TEST(PreferencesControls, ComboIndexOutsideItemsIsFirst) {
    EXPECT_EQ(ComboIndex(2, 3), 2);
    EXPECT_EQ(ComboIndex(0, 3), 0);
    // An index equal to the number of items is already outside, as in the last case: 2 of 2 gives
    // 0.
    EXPECT_EQ(ComboIndex(16, 3), 0);  // the IconSize default of the settings file
    EXPECT_EQ(ComboIndex(-1, 2), 0);
    EXPECT_EQ(ComboIndex(2, 2), 0);
}

TEST(PreferencesControls, CustomColoursReadAsBlueGreenRed) {
    const std::vector<TColor> colours = CustomDialogColours();
    // Stops the test here on a wrong size, since the lines below index up to 19. The index follows
    // the letter, so ColorR is 17; its text F0CAA6 holds blue F0, green CA and red A6, which gives
    // TColor{A6, CA, F0}.
    ASSERT_EQ(colours.size(), 20u);
    EXPECT_EQ(colours[1], (TColor{0x80, 0, 0}));     // "ColorB=000080"
    EXPECT_EQ(colours[9], (TColor{0xFF, 0, 0}));     // "ColorJ=0000FF"
    EXPECT_EQ(colours[17], (TColor{0xA6, 0xCA, 0xF0}));  // "ColorR=F0CAA6"
    EXPECT_EQ(colours[19], (TColor{0xA0, 0xA0, 0xA4}));  // "ColorT=A4A0A0"
}

}  // namespace
}  // namespace velinor
