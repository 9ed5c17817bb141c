// The toolkit's save dialog and the one question asked before a save.
#include "velinor/mainwindow/user_interface.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "return_in_dialogs.hpp"
#include "temporary_folder.hpp"

namespace velinor {
namespace {

namespace fs = std::filesystem;
using testing::TReturnInDialogs;
using testing::TTemporaryFolder;
using testing::WriteText;

// Return on an existing file's name accepts it at once: the dialog would ask
// about the name as typed, and the save asks about the file it writes.
TEST(SaveDialog, AcceptsAnExistingFileWithoutAQuestionOfItsOwn) {
    TTemporaryFolder folder;
    WriteText(folder.Path() / "old.sxy", "the user's earlier file\n");
    TRecordingUserInterface recording;
    TReturnInDialogs dialogs(recording);
    TQtUserInterface ui;
    const std::optional<TSaveChoice> choice =
        ui.SaveFile({"Save PRF like SXY file", "SXY (single X multi Y) file|*.sxy|All files|*.*",
                     QString::fromStdString(folder.Path().string()), "old.sxy"});
    EXPECT_EQ(dialogs.Shown, std::vector<TReturnInDialogs::TShown>{{"Save PRF like SXY file"}});
    ASSERT_TRUE(choice.has_value());
    EXPECT_EQ(fs::path(choice->FileName.toStdString()), fs::canonical(folder.Path()) / "old.sxy");
}

}  // namespace
}  // namespace velinor
