// The drop-down buttons of the lower tool bar on a copy of the example
// folder with further files, and what their items start (stub programs).
#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

#include <filesystem>
#include <string>
#include <vector>

#include "main_window_fixture.hpp"
#include "recording_tool_windows.hpp"
#include "temporary_folder.hpp"
#include "velinor/mainwindow/main_window.hpp"
#include "velinor/mainwindow/supplementary_menus.hpp"
#include "write_failures.hpp"

namespace velinor {
namespace {

namespace fs = std::filesystem;
using testing::ReadText;
using testing::WriteText;

// A program that writes its working folder, its arguments, TARVIK and PATH into record.
void WriteStub(const fs::path& program, const fs::path& record) {
    // The record is written under a .tmp name and then renamed by mv, because WaitForRecord takes
    // the mere existence of the file as the sign that it is complete. The lines are the working
    // folder, then one line for each argument, then TARVIK= and PATH=; the tests match against
    // that order.
    WriteText(program, "#!/bin/sh\n{ pwd; for a in \"$@\"; do echo \"$a\"; done; echo \"TARVIK=$TARVIK\"; "
                       "echo \"PATH=$PATH\"; } > \"" + record.string() + ".tmp\"\nmv \"" + record.string() +
                           ".tmp\" \"" + record.string() + "\"\n");
    fs::permissions(program, fs::perms::owner_all);
}

// The record once the detached stub has written it; empty after a second without it.
std::string WaitForRecord(const fs::path& record) {
    // At most 100 turns of 10 ms, ended as soon as the record exists. QTest::qWait keeps the event
    // loop running between the checks, which a plain sleep would not.
    for (int i = 0; i < 100 && !fs::exists(record); ++i) QTest::qWait(10);
    // The empty string lets a program that never started show up as a failed comparison in the
    // caller instead of an exception from reading.
    return fs::exists(record) ? ReadText(record) : std::string();
}

// Gives each test two folders of its own: Folder is the working folder the window loads, Tarvik
// holds the stub programs and their record. A test adds its further files, opens the window with
// OpenFolder, triggers an item and then reads what the stub recorded.
class SupplementaryMenus : public testing::TMainWindowFixture {
protected:
    void SetUp() override {
        TMainWindowFixture::SetUp();
        // A fatal failure in SetUp keeps googletest from running the test body, so nothing is
        // written to a folder that was not created.
        ASSERT_TRUE(Folder.isValid() && Tarvik.isValid());
        for (const char* name : {"single.pcr", "single.out", "single.prf", "single.sum", "single1.mic"})
            fs::copy_file(fs::path(EXAMPLES_DIR) / name, Dir() / name);
        // These files hold only a dummy line, so what the tests expect of them rests on their
        // names. Both forms occur, with and without an underscore before the number: single_1.dis
        // but single1.scn.
        for (const char* name : {"single_1.dis", "single1.scn", "single_1.qvl", "single_dys_01.mem"})
            WriteText(Dir() / name, "x\n");
        // The three stubs share one record. A test that starts two programs has to remove it in
        // between, or the second wait returns the first program's lines.
        for (const char* name : {"scenview", "quill_map", "editor"}) WriteStub(Bin() / name, Record());
        // The variable is set for the whole test process and before a test opens its window.
        // Started programs inherit the environment of the process.
        qputenv("TARVIK", Tarvik.path().toUtf8());
    }
    fs::path Dir() const { return Folder.path().toStdString(); }
    fs::path Bin() const { return Tarvik.path().toStdString(); }
    // The record lies beside the programs and not in Dir(), so it does not become one more file of
    // the folder the window loads.
    fs::path Record() const { return Bin() / "record.txt"; }
    std::string W(const std::string& name) const { return (Dir() / name).string(); }

    // Files that should appear in the menus must exist before this call; for later ones the test
    // has to call CheckAdditionalFiles itself.
    TfrmMain& OpenFolder() {
        TfrmMain& window = Open();
        window.LoadFiles(Folder.path() + "/");
        return window;
    }
    QMenu* Menu(TfrmMain& window, TSuppButton button) const {
        return window.SupplementaryMenus()->Button(button)->menu();
    }
    // The first action captioned text in menu or its submenus.
    static QAction* Item(QMenu* menu, const QString& text) {
        // The search goes depth first and compares an action before its submenu, so a caption such
        // as "3D models" finds the entry that carries the submenu and not something inside it.
        for (QAction* action : menu->actions()) {
            if (action->text() == text) return action;
            if (action->menu() != nullptr)
                if (QAction* inner = Item(action->menu(), text)) return inner;
        }
        // Null means no such caption at any depth. Callers check it where the absence of the item
        // is itself a possible result.
        return nullptr;
    }

    // QTemporaryDir deletes its folder when the fixture is destroyed, and googletest builds a new
    // fixture for each test, so no record is carried over to the next one.
    QTemporaryDir Folder, Tarvik;
};

TEST_F(SupplementaryMenus, EightButtonsInTheirOrderAllDisabledAtStart) {
    TfrmMain& window = Open();
    std::vector<QString> names;
    // findChildren also returns buttons that QToolBar creates for itself, such as the one for
    // overflowing items; the prefix "tb" filters them out.
    for (QToolButton* button : window.FileToolBar()->findChildren<QToolButton*>())
        if (button->objectName().startsWith("tb")) names.push_back(button->objectName());
    EXPECT_EQ(names, (std::vector<QString>{"tbDIS", "tbMIC", "tbSCN", "tbINP", "tbQVL", "tbCIF", "tbDys", "tbTU"}));
    for (int button = 0; button < SuppButtonCount; ++button)
        EXPECT_FALSE(window.SupplementaryMenus()->Button(TSuppButton(button))->isEnabled()) << button;
    EXPECT_EQ(window.SupplementaryMenus()->Button(sbCIF)->toolTip(), "Visialise CIF or MCIF file from drop-down menu");
    const QList<QAction*> tu = Menu(window, sbTU)->actions();
    // Fatal, because tu[0] is read next.
    ASSERT_EQ(tu.size(), 1);
    EXPECT_EQ(tu[0]->text(), "Create Tabulon files");
    EXPECT_EQ(tu[0]->objectName(), "memCreateTU");
}

TEST_F(SupplementaryMenus, ReadingTheControlFileFillsTheMenus) {
    TfrmMain& window = OpenFolder();
    const QString phase = QString::fromStdString(window.Refinement().GetPhase(0).Name);
    TSupplementaryMenus& menus = *window.SupplementaryMenus();
    // Each of these buttons must come to life from the files SetUp placed. sbDys stays disabled
    // below even though single_dys_01.mem is present.
    for (const TSuppButton button : {sbDIS, sbMIC, sbSCN, sbQVL, sbTU})
        EXPECT_TRUE(menus.Button(button)->isEnabled()) << button;
    // No Dysnomia directory in the fresh preferences.
    for (const TSuppButton button : {sbINP, sbCIF, sbDys}) EXPECT_FALSE(menus.Button(button)->isEnabled()) << button;
    // The captions are built from the phase name in the control file: the distance entry puts a
    // text before it, the sbMIC entry is the bare name.
    EXPECT_NE(Item(Menu(window, sbDIS), "View distance analysis for " + phase), nullptr);
    EXPECT_NE(Item(Menu(window, sbMIC), phase), nullptr);
    QAction* models = Item(Menu(window, sbSCN), "3D models");
    ASSERT_NE(models, nullptr);
    EXPECT_TRUE(models->isEnabled());
    EXPECT_EQ(Menu(window, sbQVL)->actions().size(), 1);
    EXPECT_TRUE(Item(Menu(window, sbQVL), "Launch Quillmap")->isEnabled());
}

TEST_F(SupplementaryMenus, EditItemOpensItsFileInTheOutsideEditor) {
    TfrmMain& window = OpenFolder();
    // The editor is chosen after the menus have been filled, so the test passes only if the
    // preference is read when the item is triggered.
    window.MutableSettings().Preferences.EditorAppName = (Bin() / "editor").string();
    const QString phase = QString::fromStdString(window.Refinement().GetPhase(0).Name);
    Item(Menu(window, sbDIS), "View distance analysis for " + phase)->trigger();
    const std::string record = WaitForRecord(Record());
    // The leading line break ends an earlier line of the record and "TARVIK=" follows at once, so
    // the path must be a whole argument and the last one.
    EXPECT_NE(record.find("\n" + W("single_1.dis") + "\nTARVIK="), std::string::npos) << record;
}

// The editor gets the file listed, whole: not a name rebuilt from the caption or cut at its first ".".
TEST_F(SupplementaryMenus, EditOfANameWithQuotesAndDotsOpensThatFile) {
    // The caption drops "single_1_" and ".scn" and quotes the rest, giving "a"b.c". A name rebuilt
    // from it by looking for quotes would stop after the a, and one cut at the first dot would
    // lose ".c".
    const std::string name = "single_1_a\"b.c.scn";
    WriteText(Dir() / name, "x\n");
    TfrmMain& window = OpenFolder();
    window.MutableSettings().Preferences.EditorAppName = (Bin() / "editor").string();
    const QString phase = QString::fromStdString(window.Refinement().GetPhase(0).Name);
    QAction* edit = Item(Item(Menu(window, sbSCN), "Scenara files")->menu(), phase + " - \"a\"b.c\"");
    ASSERT_NE(edit, nullptr);
    edit->trigger();
    const std::string record = WaitForRecord(Record());
    EXPECT_NE(record.find("\n" + W(name) + "\n"), std::string::npos) << record;
}

TEST_F(SupplementaryMenus, LaunchItemsStartTarviksProgramInTheWorkingFolder) {
    const fs::path before = fs::current_path();
    TfrmMain& window = OpenFolder();
    const QString phase = QString::fromStdString(window.Refinement().GetPhase(0).Name);
    QAction* launch = Item(Item(Menu(window, sbSCN), "3D models")->menu(), phase);
    ASSERT_NE(launch, nullptr);
    launch->trigger();
    const std::string record = WaitForRecord(Record());
    // The first line is the stub's working folder and the second its first argument, the full path
    // of the file.
    EXPECT_TRUE(record.starts_with(Dir().string() + "\n" + W("single1.scn") + "\n")) << record;
    // Without this the next WaitForRecord would return at once with the record of the first
    // program.
    fs::remove(Record());
    Item(Menu(window, sbQVL), "Launch Quillmap")->trigger();
    const std::string quill = WaitForRecord(Record());
    // The variable was set without a closing slash, yet the started program must see it with one.
    const std::string tarvik = Bin().string() + "/";
    EXPECT_TRUE(quill.starts_with(Dir().string() + "\n" + W("single_1.qvl") + "\nTARVIK=" + tarvik + "\n")) << quill;
    // PATH must end with the program folder and its Databases folder, in that order; the leading
    // colon shows that further entries stand before them.
    EXPECT_TRUE(quill.ends_with(":" + tarvik + ":" + tarvik + "Databases\n")) << quill;
    EXPECT_EQ(fs::current_path(), before);  // Velinor's own folder is never changed
    EXPECT_TRUE(UserInterface.Calls.empty());
}

TEST_F(SupplementaryMenus, FileRemovedSinceTheRebuildStartsNothing) {
    TfrmMain& window = OpenFolder();
    window.MutableSettings().Preferences.EditorAppName = (Bin() / "editor").string();
    const QString phase = QString::fromStdString(window.Refinement().GetPhase(0).Name);
    // The item was built while the file existed, so it can still be triggered; the check has to
    // happen at that moment.
    fs::remove(Dir() / "single1.mic");
    Item(Menu(window, sbMIC), phase)->trigger();
    // Nothing can be waited for here, so a wrongly started editor gets 50 ms to leave its record.
    QTest::qWait(50);
    EXPECT_FALSE(fs::exists(Record()));
    EXPECT_TRUE(UserInterface.Calls.empty());
}

TEST_F(SupplementaryMenus, DysnomiaRunAndHistogramGoToTheirWindows) {
    // Both files are written before OpenFolder, so the first filling of the menus already finds
    // them.
    WriteText(Dir() / "single_dys_01.prf", "x\n");
    WriteText(Dir() / "single_dys_01_eps.raw", "0.5, 3\n");
    TfrmMain& window = OpenFolder();
    testing::TRecordingToolWindows tools;
    window.SetToolWindows(&tools);
    Item(Menu(window, sbDys), "Launch Dysnomia")->trigger();
    Item(Menu(window, sbDys), "Standard deviation histogram")->trigger();
    EXPECT_EQ(tools.Calls, (std::vector<std::string>{"RunDysnomia " + (Dir() / "single_dys_01.prf").string(),
                                                     "ShowHistogram " + (Dir() / "single_dys_01_eps.raw").string()}));
}

TEST_F(SupplementaryMenus, CreateTabulonFilesWritesThemAndListsThem) {
    TfrmMain& window = OpenFolder();
    Item(Menu(window, sbTU), "Create Tabulon files")->trigger();
    // Checked straight after trigger() without waiting: the file must be written and the menu
    // rebuilt by the time the call returns.
    EXPECT_TRUE(fs::is_regular_file(Dir() / "single_tu_1.qvl"));
    QAction* edit = Item(Menu(window, sbTU), "Edit Tabulon file");
    ASSERT_NE(edit, nullptr);
    EXPECT_TRUE(edit->isEnabled());
    EXPECT_TRUE(UserInterface.Calls.empty());
}

TEST_F(SupplementaryMenus, LaunchTabulonKeepsItsOutputAndOpensIt) {
    // This stub only prints, so the text can reach single_tu_1.tui only if the caller captures the
    // program's output.
    WriteText(Bin() / "tabulon", "#!/bin/sh\necho 'Tabulon result'\n");
    fs::permissions(Bin() / "tabulon", fs::perms::owner_all);
    WriteText(Dir() / "single_tu_1.qvl", "x\n");
    TfrmMain& window = OpenFolder();
    window.MutableSettings().Preferences.EditorAppName = (Bin() / "editor").string();
    Item(Menu(window, sbTU), "Launch Tabulon")->trigger();
    EXPECT_NE(ReadText(Dir() / "single_tu_1.tui").find("Tabulon result"), std::string::npos);
    EXPECT_NE(Item(Menu(window, sbTU), "Edit results from Tabulon"), nullptr);
    // Only the editor runs detached and needs waiting for; the output file was read directly after
    // the trigger.
    const std::string record = WaitForRecord(Record());
    EXPECT_NE(record.find("\n" + W("single_tu_1.tui") + "\n"), std::string::npos) << record;
}

TEST_F(SupplementaryMenus, RebuildReplacesTheItemsOfTheLastOne) {
    TfrmMain& window = OpenFolder();
    WriteText(Dir() / "single_1_sum.bvs", "x\n");
    // Two rebuilds in a row, because items added without clearing the old ones would raise the
    // counts above two.
    window.CheckAdditionalFiles();
    window.CheckAdditionalFiles();
    EXPECT_EQ(Menu(window, sbDIS)->actions().size(), 2);
    EXPECT_EQ(Menu(window, sbSCN)->actions().size(), 2);
}

// In a folder that may not be written the VESTA file of the density keeps
// pointing at another density: the user is told once, not at every reload,
// and the item stays disabled until the file could be written.
TEST_F(SupplementaryMenus, DysnomiaVestaFileThatCannotBeWrittenIsToldOnceAndNotOpened) {
    // The density line names old_dys_01.pgrid while the folder holds single_dys_01.pgrid, so the
    // file needs rewriting.
    const std::string stale = "IMPORT_DENSITY\n+1.000000E+000 old_dys_01.pgrid\n";
    WriteText(Dir() / "single_dys_01.pgrid", "x\n");
    WriteText(Dir() / "single_dysnomia.vesta", stale);
    TfrmMain& window = Open();
    window.MutableSettings().Preferences.CIFAppName = "/usr/bin/VESTA";
    // Reading and entering the folder stay allowed, so the files are still found and only writing
    // fails.
    fs::permissions(Dir(), fs::perms::owner_read | fs::perms::owner_exec);
    {
        testing::TOrdinaryPermissions ordinary;
        // Three passes meet the same failure: the load, the reload and the rebuild. The list
        // compared below holds a single warning.
        window.LoadFiles(Folder.path() + "/");
        window.ReloadSelectedFile();
        window.CheckAdditionalFiles();
    }
    // Needed for the successful rebuild further down, and for QTemporaryDir to be able to delete
    // the files at the end.
    fs::permissions(Dir(), fs::perms::owner_all);
    EXPECT_EQ(UserInterface.Texts(TRecordingUserInterface::TKind::Warning),
              (std::vector<QString>{QString::fromStdString(
                  "Unable to write the VESTA file \"" + W("single_dysnomia.vesta") +
                  "\": Permission denied. The menu item \"Density map with structure - VESTA\" stays disabled.")}));
    EXPECT_FALSE(Item(Menu(window, sbDys), "Density map with structure - VESTA")->isEnabled());
    EXPECT_EQ(ReadText(Dir() / "single_dysnomia.vesta"), stale);
    window.CheckAdditionalFiles();
    EXPECT_TRUE(Item(Menu(window, sbDys), "Density map with structure - VESTA")->isEnabled());
    // Only the file name in the density line changes; the factor before it is kept.
    EXPECT_EQ(ReadText(Dir() / "single_dysnomia.vesta"), "IMPORT_DENSITY\n+1.000000E+000 single_dys_01.pgrid\n");
    EXPECT_EQ(UserInterface.Texts(TRecordingUserInterface::TKind::Warning).size(), 1U);
}

}  // namespace
}  // namespace velinor
