/*
 * Converts 8-bit text by building a 256-entry byte map from two parallel tables and passing each
 * byte of a copy through it, so the length never changes.
 */
#include "velinor/model/code_pages.hpp"

#include <array>

namespace velinor {

namespace {

#include "velinor/model/code_page_tables.inc"

bool IsTable(int table) { return table >= 0 && table < CodePageTableCount; }

}  // namespace

std::string ConvertCodePage(std::string_view s, int fromTable, int toTable) {
    std::string result(s);
    if (!IsTable(fromTable) || !IsTable(toTable)) return result;
    // Byte to byte, each code mapped through its first entry in fromTable.
    std::array<unsigned char, 256> map{};
    for (int code = 0; code < 256; ++code) map[code] = static_cast<unsigned char>(code);
    // Downwards, so that of several entries with the same code the lowest is written last and
    // stays.
    for (int k = 126; k >= 0; --k) {
        const unsigned char code = CodePageTables[fromTable][k];
        if (code >= 128) map[code] = CodePageTables[toTable][k];
    }
    for (char& c : result) c = static_cast<char>(map[static_cast<unsigned char>(c)]);
    return result;
}

}  // namespace velinor
