/*
 * Parses settings text into an ordered list of sections and entries, answers lookups from it and
 * turns it back into text. Loading runs from raw bytes through decoding and line splitting to the
 * section list; saving renders that list and hands it to an atomic file write. Typed reads go
 * through one lookup and typed writes through one string write, so the rules for names and missing
 * keys sit in one place. Load failures yield an empty object plus a reason, which callers must
 * check before saving over the file.
 */
#include "velinor/mainwindow/ini_file.hpp"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <fstream>
#include <iterator>

#include <fmt/format.h>

#include "velinor/mainwindow/file_replacement.hpp"
#include "velinor/mainwindow/outside_programs.hpp"
#include "velinor/model/text_file.hpp"
#include "velinor/model/words.hpp"

namespace velinor {

namespace {

// Sections and entries are found by their name without regard to case.
auto Named(std::string_view name) {
    // The predicate holds a view of name, not a copy, so use it only while the caller's text is
    // alive.
    return [name](const auto& item) { return SameTextIgnoringCase(item.Name, name); };
}

constexpr std::string_view Utf8ByteOrderMark = "\xEF\xBB\xBF";

// UTF-16 code units as UTF-8; nothing when a byte is left over or a
// surrogate has no partner: such bytes are no text in UTF-16.
std::optional<std::string> Utf16ToUtf8(std::string_view bytes, bool bigEndian) {
    if (bytes.size() % 2 != 0) return std::nullopt;
    // The casts to unsigned char matter where char is signed: a byte of 0x80 or more would
    // otherwise become negative and spoil the combined unit.
    const auto unit = [&](std::size_t i) -> char32_t {
        const auto first = static_cast<unsigned char>(bytes[i]), second = static_cast<unsigned char>(bytes[i + 1]);
        return bigEndian ? (first << 8) | second : (second << 8) | first;
    };
    std::string text;
    for (std::size_t i = 0; i < bytes.size(); i += 2) {
        char32_t c = unit(i);
        // A low surrogate here has no high one before it, because a valid pair is consumed whole
        // below.
        if (c >= 0xDC00 && c <= 0xDFFF) return std::nullopt;
        if (c >= 0xD800 && c <= 0xDBFF) {
            if (i + 3 >= bytes.size() || unit(i + 2) < 0xDC00 || unit(i + 2) > 0xDFFF) return std::nullopt;
            // Each half of the pair carries ten bits: units D83D DE00 give 0x10000 + (0x3D << 10)
            // + 0x200 = 0x1F600. The extra step of two then skips the low half.
            c = 0x10000 + ((c - 0xD800) << 10) + (unit(i + 2) - 0xDC00);
            i += 2;
        }
        AppendUtf8(text, c);
    }
    return text;
}

// The file's text in UTF-8: after a UTF-16 mark its units, else the bytes as
// they stand. Nothing for bytes that are no text in the form they announce.
std::optional<std::string> SettingsText(std::string_view bytes) {
    const bool littleEndian = bytes.starts_with("\xFF\xFE"), bigEndian = bytes.starts_with("\xFE\xFF");
    if (!littleEndian && !bigEndian) return std::string(bytes);
    return Utf16ToUtf8(bytes.substr(2), bigEndian);
}

// A line without the blanks around it and without the byte-order marks that
// editors leave at the start of a file, some at the start of every piece
// they joined.
std::string LineContent(std::string_view raw) {
    std::string line = TrimBlanks(raw);
    // Trimming again after each mark lets the loop find a further mark that stands behind blanks.
    while (line.starts_with(Utf8ByteOrderMark))
        line = TrimBlanks(std::string_view(line).substr(Utf8ByteOrderMark.size()));
    return line;
}

// The lines of text, each ended by CR LF, LF or CR.
std::vector<std::string_view> Lines(std::string_view text) {
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        const std::size_t end = std::min(text.find_first_of("\r\n"), text.size());
        lines.push_back(text.substr(0, end));
        // CR LF counts as one break: in "a\r\nb" end is 1 and next is 3. For a last line without a
        // break, next passes the end of the text and is clamped below; a final break adds no empty
        // line.
        const std::size_t next = text.substr(end).starts_with("\r\n") ? end + 2 : end + 1;
        text.remove_prefix(std::min(next, text.size()));
    }
    return lines;
}

}  // namespace

TIniFile TIniFile::FromText(std::string_view bytes) {
    TIniFile ini;
    const std::optional<std::string> text = SettingsText(bytes);
    if (!text) return ini;
    // Points into the section vector, which may reallocate when a section is added. That happens
    // in this loop only where the pointer is assigned anew, so it stays valid.
    TSection* section = nullptr;
    for (const std::string_view raw : Lines(*text)) {
        const std::string line = LineContent(raw);
        if (line.empty() || line[0] == ';' || line[0] == '#') continue;
        const auto close = line.find(']');
        if (line[0] == '[' && close != std::string::npos) {
            // A header that repeats an earlier name, in any case, continues that section instead
            // of opening a second one.
            section = &ini.SectionForWriting(std::string_view(line).substr(1, close - 1));
            continue;
        }
        // The first "=" splits the line, so "a=b=c" has key "a" and value "b=c". A line that opens
        // with "[" but has no "]" is also treated as a possible entry.
        const auto equals = line.find('=');
        if (section == nullptr || equals == std::string::npos) continue;
        // Repeated keys are all kept here, but lookups and writes use the first one.
        section->Entries.push_back(
            {TrimBlanks(std::string_view(line).substr(0, equals)),
             TrimBlanks(std::string_view(line).substr(equals + 1))});
    }
    return ini;
}

TIniFile TIniFile::Load(const std::filesystem::path& path, std::string& failure) {
    std::error_code error;
    const std::filesystem::file_type type = std::filesystem::status(path, error).type();
    // Tested before the error code, because status can set that code for a missing path too, and a
    // missing file is no failure.
    if (type == std::filesystem::file_type::not_found) return {};
    const auto fail = [&](std::string_view what, std::string_view reason) {
        failure = fmt::format("cannot {} \"{}\": {}", what, path.string(), reason);
        return TIniFile{};
    };
    if (error) return fail("open", error.message());
    // Opening a folder for reading can succeed on Linux, and opening a pipe can block, so the type
    // is settled before the stream is made.
    if (type == std::filesystem::file_type::directory) return fail("open", "it is a folder");
    if (type != std::filesystem::file_type::regular) return fail("open", "it is not a regular file");
    // Cleared so that the reason reported below cannot come from an earlier, unrelated call.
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

// Finds the section or appends an empty one. The reference holds only until another section is
// added or erased.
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

// A missing section and a missing key both give nullopt, while "key=" gives an empty string;
// ReadString therefore returns its default only in the first two cases.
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
    // Only the first character counts: "1" and "10" are true, "0" and "true" are false.
    return value->front() == '1';
}

std::int32_t TIniFile::ReadInteger(std::string_view section, std::string_view key,
                                   std::int32_t defaultValue) const {
    const auto value = Value(section, key);
    if (!value) return defaultValue;
    std::int32_t number = 0;
    const char* end = value->data() + value->size();
    const auto [ptr, error] = std::from_chars(value->data(), end, number);
    // The whole value must be a number that fits 32 bits: "-7" is read, while "12px", "+5", an
    // empty value and 3000000000 give the default.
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

// Section A with x=1 followed by an empty B gives "[A]\nx=1\n\n[B]\n". Comments dropped while
// parsing do not come back, so loading and saving a file removes them.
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
