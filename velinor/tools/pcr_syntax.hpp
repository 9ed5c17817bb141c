#pragma once
// The lexical parts of a control file as its highlighter sees them: tokens,
// keywords and the section keys at which folds begin.
#include <string>
#include <vector>

namespace velinor {

using TKeyArray = std::vector<std::string>;
using TCharArray = std::vector<char>;

struct TPCRSyntax {
    TCharArray SpecialChars;
    TKeyArray KeyWords;
    TKeyArray Sections;
};

}  // namespace velinor
