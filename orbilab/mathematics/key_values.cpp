/*
 * Finds a keyword in lines held in memory and hands back what follows it. All four readers clear
 * their results first and rely on find_key, which returns the line number and the value text
 * without touching the caller's data. The numeric readers pass that text to getnum or getnum_std
 * and look at the shared flag err_string afterwards to decide whether nline_ini may move; the text
 * readers move it as soon as the keyword is found.
 */
#include "orbilab/mathematics/key_values.hpp"

#include <algorithm>
#include <optional>

#include "orbilab/mathematics/numbers.hpp"
#include "orbilab/mathematics/text_words.hpp"

namespace zorb_string_utilities {

namespace {

struct KeyLine {
    int line;
    std::string value;
};

// The keyword shifted left keeps its length: its leading blanks become
// trailing ones, and trailing blanks take part in the search.
std::string search_key(std::string_view keyword) {
    std::string key = l_case(without_leading_blanks(keyword));
    // " CELL" becomes "cell ", which matches "cell 5" but not "cella 5".
    key.resize(keyword.size(), ' ');
    return key;
}

std::optional<KeyLine> find_key(std::span<const std::string> lines, int first, int last, std::string_view keyword,
                                char comment, bool keep_case) {
    const std::string key = search_key(keyword);
    const int end = std::min(last, static_cast<int>(lines.size()) - 1);
    for (int i = std::max(first, 0); i <= end; ++i) {
        const std::string_view line = without_leading_blanks(lines[static_cast<std::size_t>(i)]);
        // The line has lost its leading blanks, so the default comment character, a blank, matches
        // no line here. The length test comes first because front() needs a non-empty line.
        if (len_trim(line) == 0 || line.front() == '!' || line.front() == comment) continue;
        std::string lowered = l_case(line);
        // Blank padding lets trailing blanks of the keyword match at the end of the line.
        const auto p = (lowered + std::string(key.size(), ' ')).find(key);
        if (p == std::string::npos) continue;
        // The search ran on the lowered copy, and the same index is used in the original when the
        // case is to be kept. The text starts at the match, so cutst removes the rest of that
        // word: "Cell_a 5 6" leaves "5 6" for "cell".
        std::string rest((keep_case ? line : std::string_view(lowered)).substr(std::min(p, line.size())));
        cutst(rest);
        return KeyLine{i, std::move(rest)};
    }
    return std::nullopt;
}

}  // namespace

void read_key_str(std::span<const std::string> filevar, int& nline_ini, int nline_end, std::string_view keyword,
                  std::string& string, char comment) {
    string.clear();
    if (auto found = find_key(filevar, nline_ini, nline_end, keyword, comment, true)) {
        string = std::move(found->value);
        nline_ini = found->line;
    }
}

void read_key_strval(std::span<const std::string> filevar, int& nline_ini, int nline_end, std::string_view keyword,
                     std::string& string, std::vector<float>* vet, std::vector<int>* ivet, int* iv, char comment) {
    // The three outputs go together: if one pointer is null, the others are left untouched.
    const bool numbers_wanted = vet && ivet && iv;
    if (numbers_wanted) {
        vet->clear();
        ivet->clear();
        *iv = 0;
    }
    read_key_str(filevar, nline_ini, nline_end, keyword, string, comment);
    // nline_ini has already moved by now, so unlike in read_key_value it stays on the found line
    // even when the numbers cannot be read.
    if (numbers_wanted && len_trim(string) > 0) getnum(string, *vet, *ivet, *iv);
}

void read_key_value(std::span<const std::string> filevar, int& nline_ini, int nline_end, std::string_view keyword,
                    std::vector<float>& vet, std::vector<int>& ivet, int& iv, char comment, std::string* line_key) {
    vet.clear();
    ivet.clear();
    iv = 0;
    auto found = find_key(filevar, nline_ini, nline_end, keyword, comment, false);
    if (!found) return;
    getnum(found->value, vet, ivet, iv);
    // Comes after getnum, because the move gives the text away.
    if (line_key) *line_key = std::move(found->value);
    // On a reading error line_key is already filled, but nline_ini keeps its old value, so the
    // caller has to look at err_string to tell this from an absent keyword.
    if (!err_string) nline_ini = found->line;
}

void read_key_valuestd(std::span<const std::string> filevar, int& nline_ini, int nline_end, std::string_view keyword,
                       std::vector<float>& vet1, std::vector<float>& vet2, int& iv, char comment) {
    vet1.clear();
    vet2.clear();
    iv = 0;
    const auto found = find_key(filevar, nline_ini, nline_end, keyword, comment, false);
    if (!found) return;
    getnum_std(found->value, vet1, vet2, iv);
    // vet1, vet2 and iv keep whatever getnum_std left in them when err_string is set; just the
    // line number is held back.
    if (!err_string) nline_ini = found->line;
}

}  // namespace zorb_string_utilities
