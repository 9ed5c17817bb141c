#pragma once
// Reading a text file in the encoding its byte-order mark names (or UTF-8 /
// the system's code page without one) and writing it back the same way.
#include <string>

namespace velinor {

enum class TEncodingKind : int { UTF8 = 0, ANSI = 1, UTF16BE = 2, UTF16LE = 3, UTF32BE = 4, UTF32LE = 5 };

}  // namespace velinor
