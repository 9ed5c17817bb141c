#pragma once
// Copies of real refinement folders with texts of their files replaced, as a
// user edits a control file after its run, or as a damaged summary holds it.
// The copies go into a test's own folder.
#include <filesystem>
#include <string>
#include <vector>

#include "velinor/mainwindow/tests/temporary_folder.hpp"
#include "velinor/model/tests/asterisk_numbers.hpp"

namespace velinor::testing {

// In File of the folder, every From becomes To; DeleteFile removes the file
// instead.
struct TFileEdit {
    std::string File, From, To;
    bool DeleteFile = false;
};

// The real folder copied into target with the edits made; false when a From
// is not in its file.
inline bool CopyEdited(const std::string& folder, const std::filesystem::path& target,
                       const std::vector<TFileEdit>& edits) {
    CopyFolderFiles(std::filesystem::path(REAL_DATA_DIR) / folder, target);
    for (const TFileEdit& edit : edits) {
        const std::filesystem::path file = target / edit.File;
        if (edit.DeleteFile) {
            std::filesystem::remove(file);
            continue;
        }
        std::string text = ReadText(file);
        std::size_t at = text.find(edit.From);
        if (at == std::string::npos) return false;
        for (; at != std::string::npos; at = text.find(edit.From, at + edit.To.size()))
            text.replace(at, edit.From.size(), edit.To);
        WriteText(file, text);
    }
    return true;
}

}  // namespace velinor::testing
