#pragma once
// Checks that an action raises the record's error with exactly this text.
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "velinor/model/errors.hpp"

namespace velinor::testing {

inline void ExpectRaises(const std::function<void()>& action, const std::string& message) {
    try {
        action();
        ADD_FAILURE() << "no error, expected " << message;
    } catch (const EVelinorError& e) {
        EXPECT_EQ(e.what(), message);
    }
}

}  // namespace velinor::testing
