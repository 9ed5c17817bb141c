#include "velinor/mainwindow/ini_file.hpp"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>

#include <fmt/format.h>

#include "velinor/mainwindow/file_replacement.hpp"
#include "velinor/mainwindow/outside_programs.hpp"
#include "velinor/model/words.hpp"

namespace velinor {

namespace {

// Sections and entries are found by their name without regard to case.
auto Named(std::string_view name) {
    return [name](const auto& item) { return SameTextIgnoringCase(item.Name, name); };
}

}  // namespace

TIniFile TIniFile::FromText(std::string_view text) {
    // An editor may put a UTF-8 byte-order mark before the first section; it
    // is no part of that section's name.
    constexpr std::string_view Utf8ByteOrderMark = "\xEF\xBB\xBF";
    if (text.starts_with(Utf8ByteOrderMark)) text.remove_prefix(Utf8ByteOrderMark.size());
    TIniFile ini;
    TSection* section = nullptr;
    std::istringstream lines{std::string(text)};
    for (std::string raw; std::getline(lines, raw);) {
        const std::string line = TrimBlanks(raw);
        if (line.empty() || line[0] == ';' || line[0] == '#') continue;
        const auto close = line.find(']');
        if (line[0] == '[' && close != std::string::npos) {
            section = &ini.SectionForWriting(std::string_view(line).substr(1, close - 1));
            continue;
        }
        const auto equals = line.find('=');
        if (section == nullptr || equals == std::string::npos) continue;
        section->Entries.push_back(
            {TrimBlanks(std::string_view(line).substr(0, equals)),
             TrimBlanks(std::string_view(line).substr(equals + 1))});
    }
    return ini;
}

TIniFile TIniFile::Load(const std::filesystem::path& path, std::string& failure) {
    std::error_code error;
    const std::filesystem::file_type type = std::filesystem::status(path, error).type();
    if (type == std::filesystem::file_type::not_found) return {};
    const auto fail = [&](std::string_view what, std::string_view reason) {
        failure = fmt::format("cannot {} \"{}\": {}", what, path.string(), reason);
        return TIniFile{};
    };
    if (error) return fail("open", error.message());
    if (type == std::filesystem::file_type::directory) return fail("open", "it is a folder");
    if (type != std::filesystem::file_type::regular) return fail("open", "it is not a regular file");
    errno = 0;
    std::ifstream file(path, std::ios::binary);
    if (!file.is_open()) return fail("open", std::strerror(errno));
    const std::string text{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    if (file.bad()) return fail("read", std::strerror(errno));
    return FromText(text);
}

const TIniFile::TSection* TIniFile::FindSection(std::string_view section) const {
    const auto found = std::find_if(sections_.begin(), sections_.end(), Named(section));
    return found == sections_.end() ? nullptr : &*found;
}

TIniFile::TSection& TIniFile::SectionForWriting(std::string_view section) {
    const auto found = std::find_if(sections_.begin(), sections_.end(), Named(section));
    if (found != sections_.end()) return *found;
    sections_.push_back({std::string(section), {}});
    return sections_.back();
}

bool TIniFile::SectionExists(std::string_view section) const {
    return FindSection(section) != nullptr;
}

bool TIniFile::ValueExists(std::string_view section, std::string_view key) const {
    return Value(section, key).has_value();
}

std::optional<std::string> TIniFile::Value(std::string_view section, std::string_view key) const {
    const TSection* found = FindSection(section);
    if (found == nullptr) return std::nullopt;
    const auto entry = std::find_if(found->Entries.begin(), found->Entries.end(), Named(key));
    if (entry == found->Entries.end()) return std::nullopt;
    return entry->Value;
}

std::string TIniFile::ReadString(std::string_view section, std::string_view key,
                                 std::string_view defaultValue) const {
    return Value(section, key).value_or(std::string(defaultValue));
}

bool TIniFile::ReadBool(std::string_view section, std::string_view key, bool defaultValue) const {
    const auto value = Value(section, key);
    if (!value || value->empty()) return defaultValue;
    return value->front() == '1';
}

std::int32_t TIniFile::ReadInteger(std::string_view section, std::string_view key,
                                   std::int32_t defaultValue) const {
    const auto value = Value(section, key);
    if (!value) return defaultValue;
    std::int32_t number = 0;
    const char* end = value->data() + value->size();
    const auto [ptr, error] = std::from_chars(value->data(), end, number);
    return error == std::errc() && ptr == end ? number : defaultValue;
}

void TIniFile::WriteString(std::string_view section, std::string_view key, std::string_view value) {
    value = value.substr(0, value.find_first_of("\r\n"));
    auto& entries = SectionForWriting(section).Entries;
    const auto entry = std::find_if(entries.begin(), entries.end(), Named(key));
    if (entry != entries.end())
        entry->Value = value;
    else
        entries.push_back({std::string(key), std::string(value)});
}

void TIniFile::WriteBool(std::string_view section, std::string_view key, bool value) {
    WriteString(section, key, value ? "1" : "0");
}

void TIniFile::WriteInteger(std::string_view section, std::string_view key, std::int32_t value) {
    WriteString(section, key, fmt::format("{}", value));
}

void TIniFile::EraseSection(std::string_view section) {
    std::erase_if(sections_, Named(section));
}

std::string TIniFile::Text() const {
    std::string text;
    for (const TSection& section : sections_) {
        if (!text.empty()) text += '\n';
        text += fmt::format("[{}]\n", section.Name);
        for (const TEntry& entry : section.Entries) text += fmt::format("{}={}\n", entry.Name, entry.Value);
    }
    return text;
}

bool TIniFile::Save(const std::filesystem::path& path, std::string& failure) const {
    std::string reason;
    if (WriteFileAtomically(path, Text(), reason)) return true;
    failure = fmt::format("cannot write \"{}\": {}", path.string(), reason);
    return false;
}

}  // namespace velinor
