#pragma once
// A small INI file kept in memory: "[Section]" lines, then "key=value" lines.
// Sections and keys stay in the order they were first written, are looked up
// without regard to case, and saving replaces the file only once the new text
// is completely on disk.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velinor {

class TIniFile {
public:
    TIniFile() = default;

    // The bytes of a file in UTF-8, or in UTF-16 LE or BE after its mark
    // (bytes that are no UTF-16 give an empty INI file); lines end with CR
    // LF, LF or CR. Blank lines, comments (";" or "#") and lines without "="
    // outside a section are dropped; UTF-8 byte-order marks at the start of a
    // line are no part of it; keys and values lose their surrounding blanks.
    static TIniFile FromText(std::string_view bytes);
    // A missing file gives an empty INI file and no failure; an unreadable one
    // gives an empty INI file and the reason in failure.
    static TIniFile Load(const std::filesystem::path& path, std::string& failure);

    bool SectionExists(std::string_view section) const;
    bool ValueExists(std::string_view section, std::string_view key) const;

    // The value as written; empty when the key is missing.
    std::optional<std::string> Value(std::string_view section, std::string_view key) const;
    std::string ReadString(std::string_view section, std::string_view key,
                           std::string_view defaultValue) const;
    // True when the value's first character is "1"; missing or empty: the default.
    bool ReadBool(std::string_view section, std::string_view key, bool defaultValue) const;
    // Decimal; missing or unreadable: the default.
    std::int32_t ReadInteger(std::string_view section, std::string_view key,
                             std::int32_t defaultValue) const;

    // A key already present keeps its place; a new key ends its section, a new
    // section ends the file. A value is cut at a line break, which would
    // otherwise start a line of its own in the file.
    void WriteString(std::string_view section, std::string_view key, std::string_view value);
    void WriteBool(std::string_view section, std::string_view key, bool value);  // "1" / "0"
    void WriteInteger(std::string_view section, std::string_view key, std::int32_t value);

    void EraseSection(std::string_view section);

    // UTF-8 without a byte-order mark; sections separated by a blank line,
    // every line ended by "\n".
    std::string Text() const;
    [[nodiscard]] bool Save(const std::filesystem::path& path, std::string& failure) const;

private:
    struct TEntry {
        std::string Name, Value;  // Name: the key
    };
    struct TSection {
        std::string Name;
        std::vector<TEntry> Entries;
    };

    const TSection* FindSection(std::string_view section) const;
    TSection& SectionForWriting(std::string_view section);

    std::vector<TSection> sections_;
};

}  // namespace velinor
