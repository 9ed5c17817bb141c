// Key-value lines: a keyword looked up in a range of lines held in memory,
// and what follows it on its line returned as text, as numbers (getnum) or
// as numbers with standard uncertainties (getnum_std).
//
// Lines are numbered from 0. The search runs from nline_ini to nline_end
// (both included, the end cut to the last line); nline_ini becomes the
// number of the line where the keyword was found, and stays as it was when
// it is not found or, for the numeric readers, when its numbers cannot be
// read. Lines whose first non-blank character is "!" or the comment
// character are skipped (by default only "!" marks comments). The keyword
// is compared without its leading blanks and in lower case, anywhere in the
// line; the word it is found in is cut off, and the rest, left-adjusted, is
// the value.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace zorb_string_utilities {

// The value text in the case of the line; empty when the keyword is absent.
void read_key_str(std::span<const std::string> filevar, int& nline_ini, int nline_end, std::string_view keyword,
                  std::string& string, char comment = ' ');

// As read_key_str; when vet, ivet and iv are all given, also the numbers of
// the value text. The error flag of the reading is left to the caller.
void read_key_strval(std::span<const std::string> filevar, int& nline_ini, int nline_end, std::string_view keyword,
                     std::string& string, std::vector<float>* vet = nullptr, std::vector<int>* ivet = nullptr,
                     int* iv = nullptr, char comment = ' ');

// The numbers of the value text; line_key, when given, receives the value
// text in lower case (it is untouched when the keyword is absent).
void read_key_value(std::span<const std::string> filevar, int& nline_ini, int nline_end, std::string_view keyword,
                    std::vector<float>& vet, std::vector<int>& ivet, int& iv, char comment = ' ',
                    std::string* line_key = nullptr);

// The values and standard uncertainties of the value text.
void read_key_valuestd(std::span<const std::string> filevar, int& nline_ini, int nline_end, std::string_view keyword,
                       std::vector<float>& vet1, std::vector<float>& vet2, int& iv, char comment = ' ');

}  // namespace zorb_string_utilities
