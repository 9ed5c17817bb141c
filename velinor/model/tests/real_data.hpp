#pragma once
// The real refinement folders that Tarvik wrote in users' working folders lie
// beside the checkout (REAL_DATA_DIR) and are never copied into it. A test
// that reads them begins with SKIP_WITHOUT_REAL_DATA(): without the folder it
// is skipped with the folder's name, except under CI (CI=true), where it
// fails, so that a green CI run has always read the real files.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velinor::testing {

// What is missing, or nothing when the real folders are there.
inline std::optional<std::string> MissingRealData() {
    const std::filesystem::path folder = std::filesystem::path(REAL_DATA_DIR).lexically_normal();
    if (std::filesystem::is_directory(folder)) return std::nullopt;
    return "the real refinement folders " + folder.string() + " are missing";
}

// The control files of the real folders that are not empty, in path order.
inline std::vector<std::filesystem::path> RealControlFiles() {
    std::vector<std::filesystem::path> files;
    for (const auto& folder : std::filesystem::directory_iterator(REAL_DATA_DIR))
        if (folder.is_directory())
            for (const auto& file : std::filesystem::directory_iterator(folder.path()))
                if (file.path().extension() == ".pcr" && std::filesystem::file_size(file.path()) > 0)
                    files.push_back(file.path());
    std::sort(files.begin(), files.end());
    return files;
}

inline bool RunningUnderCI() {
    const char* ci = std::getenv("CI");
    return ci != nullptr && std::string_view(ci) == "true";
}

}  // namespace velinor::testing

#define SKIP_WITHOUT_REAL_DATA()                                                     \
    do {                                                                             \
        if (const auto missing = ::velinor::testing::MissingRealData()) {            \
            if (::velinor::testing::RunningUnderCI()) FAIL() << *missing << " under CI"; \
            GTEST_SKIP() << *missing;                                                \
        }                                                                            \
    } while (false)
