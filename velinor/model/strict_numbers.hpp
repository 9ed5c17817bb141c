#pragma once
// Numbers that must be there: a text that is no number raises an error that
// names it, where the lenient readers of number_texts.hpp store -999.
#include <string_view>

namespace velinor {

int StrictInt(std::string_view text);
double StrictReal(std::string_view text);

}  // namespace velinor
