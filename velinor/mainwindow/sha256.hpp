#pragma once
// The SHA-256 digest of a text, for files of our own that must tell whether
// they are still as they were written (the plan of a backup or rename).
#include <string>
#include <string_view>

namespace velinor {

// 64 lower-case hexadecimal digits.
std::string Sha256Hex(std::string_view bytes);

}  // namespace velinor
