#pragma once
// A save whose name the user chose in a dialog, over each kind of name the
// folder may hold: a file of the name the save writes (its extension added),
// a link to a file in another folder, a link that leads nowhere, and a free
// name. The save asks once, with No as default, naming the file it would
// write; Return in the real box keeps every file and link byte for byte, Yes
// writes that file and keeps the link a link.
#include <gtest/gtest.h>

#include <QMessageBox>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "return_in_dialogs.hpp"
#include "temporary_folder.hpp"
#include "write_failures.hpp"
#include "velinor/mainwindow/user_interface.hpp"

namespace velinor::testing {

struct TSaveUnderTest {
    std::string Extension;            // of the file written, without its dot
    bool TypedWithExtension = false;  // false: the save adds it to the name typed
    // Chooses typed in the save dialog and runs the save.
    std::function<void(const std::filesystem::path& typed)> Save;
    // Checks what the window tells of a save of the file named (without folder).
    std::function<void(const std::string& name)> ExpectSaved;
};

inline void ExpectOneQuestionAboutTheFileWritten(TRecordingUserInterface& ui, const std::filesystem::path& folder,
                                                 const TSaveUnderTest& save) {
    namespace fs = std::filesystem;
    using TKind = TRecordingUserInterface::TKind;
    const auto named = [&](const std::string& base) { return base + "." + save.Extension; };
    const fs::path elsewhere = folder / "elsewhere";
    fs::create_directory(elsewhere);
    // The other folder as the system names it: the questions show where the file is.
    const std::string other = fs::canonical(elsewhere).string();
    const std::string old = "the user's earlier file\n";
    WriteText(folder / named("old"), old);
    WriteText(elsewhere / named("target"), old);
    fs::create_symlink(fs::path("elsewhere") / named("target"), folder / named("linked"));
    fs::create_symlink(elsewhere / named("absent"), folder / named("dangling"));

    const struct {
        std::string Base;  // the name typed, less the extension
        fs::path Written;
        std::optional<std::string> Question;  // none: no question
    } cases[] = {
        {"old", folder / named("old"), "File \"" + named("old") + "\" already exists. Overwrite?"},
        {"linked", elsewhere / named("target"),
         "File \"" + other + "/" + named("target") + "\", which \"" + named("linked") +
             "\" links to, already exists. Overwrite?"},
        {"dangling", elsewhere / named("absent"),
         "File \"" + other + "/" + named("absent") + "\", which \"" + named("dangling") +
             "\" links to, does not exist yet. Create it?"},
        {"fresh", folder / named("fresh"), std::nullopt},
    };
    const auto contentOf = [](const fs::path& path) {
        return fs::exists(path) ? std::optional(ReadText(path)) : std::nullopt;
    };
    const auto entries = [&] { return EntriesIn(folder) + EntriesIn(elsewhere); };
    const auto expectTheLinksKept = [&] {
        EXPECT_EQ(fs::read_symlink(folder / named("linked")), fs::path("elsewhere") / named("target"));
        EXPECT_EQ(fs::read_symlink(folder / named("dangling")), elsewhere / named("absent"));
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Base);
        const fs::path typed = folder / (save.TypedWithExtension ? named(c.Base) : c.Base);
        const std::optional<std::string> before = contentOf(c.Written);
        const auto entriesBefore = entries();
        if (c.Question) {
            ui.Calls.clear();
            {
                TReturnInDialogs dialogs(ui);
                save.Save(typed);
                using TShown = TReturnInDialogs::TShown;
                EXPECT_EQ(dialogs.Shown, (std::vector<TShown>{
                                             {QString::fromStdString(*c.Question), QMessageBox::No, QMessageBox::No}}));
            }
            EXPECT_EQ(contentOf(c.Written), before);
            EXPECT_EQ(entries(), entriesBefore);
            EXPECT_TRUE(ui.Texts(TKind::Information).empty());
            EXPECT_TRUE(ui.Texts(TKind::Error).empty());
            expectTheLinksKept();
            ui.QuestionAnswers.push_back(true);
        }
        ui.Calls.clear();
        save.Save(typed);
        EXPECT_EQ(ui.Texts(TKind::Question),
                  c.Question ? std::vector<QString>{QString::fromStdString(*c.Question)} : std::vector<QString>{});
        const std::optional<std::string> after = contentOf(c.Written);
        ASSERT_TRUE(after.has_value());
        EXPECT_FALSE(after->empty());
        EXPECT_NE(after, old);
        EXPECT_EQ(entries(), entriesBefore + (before ? 0 : 1));  // the file made, no other
        expectTheLinksKept();
        save.ExpectSaved(named(c.Base));
    }
}

}  // namespace velinor::testing
