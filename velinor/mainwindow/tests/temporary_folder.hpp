#pragma once
// A folder of its own for one test, removed with everything in it afterwards.
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <random>
#include <set>
#include <string>
#include <string_view>

namespace velinor::testing {

class TTemporaryFolder {
public:
    TTemporaryFolder() : TTemporaryFolder(std::filesystem::temp_directory_path()) {}
    explicit TTemporaryFolder(const std::filesystem::path& base) {
        std::string pattern = (base / "velinor_mw_XXXXXX").string();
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

// The file as one that has lain in its folder for an hour: a damaged control
// file is then one that was left so, not one that a run is writing.
inline void AgeByAnHour(const std::filesystem::path& path) {
    std::filesystem::last_write_time(path, std::filesystem::last_write_time(path) - std::chrono::hours(1));
}

inline std::string ReadText(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// 4 KiB of pseudo-random bytes, the same for a seed in every run: a file that
// holds no text a reader could make sense of.
inline std::string RandomBytes(unsigned seed) {
    std::mt19937 generator(seed);
    std::uniform_int_distribution<int> byte(0, 255);
    std::string bytes(4096, '\0');
    for (char& c : bytes) c = static_cast<char>(byte(generator));
    return bytes;
}

// Every name of the folder with the bytes it holds.
inline std::map<std::string, std::string> FolderBytes(const std::filesystem::path& folder) {
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        files[entry.path().filename().string()] = ReadText(entry.path());
    return files;
}

// The names that came, went or changed a byte since the folder held `before`.
inline std::set<std::string> ChangedNames(const std::filesystem::path& folder,
                                          const std::map<std::string, std::string>& before) {
    const std::map<std::string, std::string> now = FolderBytes(folder);
    std::set<std::string> changed;
    for (const auto& [name, bytes] : before)
        if (!now.contains(name) || now.at(name) != bytes) changed.insert(name);
    for (const auto& [name, bytes] : now)
        if (!before.contains(name)) changed.insert(name);
    return changed;
}

}  // namespace velinor::testing
