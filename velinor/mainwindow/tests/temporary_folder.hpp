#pragma once
// A folder of its own for one test, removed with everything in it afterwards.
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

namespace velinor::testing {

class TTemporaryFolder {
public:
    TTemporaryFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "velinor_mw_XXXXXX").string();
        path_ = ::mkdtemp(pattern.data());
    }
    ~TTemporaryFolder() {
        std::error_code error;
        std::filesystem::remove_all(path_, error);
    }
    TTemporaryFolder(const TTemporaryFolder&) = delete;
    TTemporaryFolder& operator=(const TTemporaryFolder&) = delete;

    const std::filesystem::path& Path() const { return path_; }

private:
    std::filesystem::path path_;
};

inline void WriteText(const std::filesystem::path& path, std::string_view text) {
    std::ofstream(path, std::ios::binary) << text;
}

inline std::string ReadText(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

}  // namespace velinor::testing
