#include "velinor/tools/text_encoding.hpp"

#include <gtest/gtest.h>

namespace velinor {
namespace {

TEST(TextEncoding, KindsKeepTheirStatusNumbers) { EXPECT_EQ(static_cast<int>(TEncodingKind::UTF32LE), 5); }

}  // namespace
}  // namespace velinor
