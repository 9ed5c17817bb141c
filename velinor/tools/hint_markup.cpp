#include "velinor/tools/hint_markup.hpp"

namespace velinor {

THintLine ScanHintLine(std::string_view, THintLineState&) { return {}; }
THintTagName ReadHintTagName(std::string_view) { return {}; }
int HintTagHash(std::string_view) { return 0; }
std::size_t HintTagNameCount() { return 0; }
std::optional<std::size_t> FindHintEntity(std::string_view) { return std::nullopt; }
bool IsHintWordBreak(char c) { return c == '%' || IsPCRWordBreak(c); }

}  // namespace velinor
