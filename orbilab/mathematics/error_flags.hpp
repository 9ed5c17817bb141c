// The message that goes with an Orbilab module's error flag: at most 150
// characters, empty when no failure is reported (the blank message).
#pragma once

#include <string>
#include <string_view>

namespace orbilab {

inline constexpr std::size_t error_message_length = 150;

inline std::string error_message(std::string_view text) {
    return std::string(text.substr(0, error_message_length));
}

// Every module keeps a flag and its message; these clear and raise a pair.
inline void clear_error(bool& flag, std::string& message) {
    flag = false;
    message.clear();
}

inline void raise_error(bool& flag, std::string& message, std::string_view text) {
    flag = true;
    message = error_message(text);
}

}  // namespace orbilab
