#pragma once
// The error that the record's indexed access and the readers raise; the
// main window's error handling shows its message to the user.
#include <stdexcept>
#include <string>

namespace velinor {

class EVelinorError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A line asked for beyond the last line of a file: the file ends early.
class EEndOfFile : public EVelinorError {
public:
    using EVelinorError::EVelinorError;
};

// A file that is missing or cannot be read; the message names it and says why.
class EUnreadableFile : public EVelinorError {
public:
    using EVelinorError::EVelinorError;
};

}  // namespace velinor
