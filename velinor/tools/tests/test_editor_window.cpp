#include "velinor/tools/editor_window.hpp"

#include <gtest/gtest.h>

#include <QTabWidget>

#include "main_window_fixture.hpp"
#include "velinor/tools/tools.hpp"

namespace velinor {
namespace {

using TEditorWindow = testing::TMainWindowFixture;

TEST_F(TEditorWindow, OpensWithNoTab) {
    TTools tools(Open());
    EXPECT_EQ(tools.Editor().TabCount(), 0);
}

}  // namespace
}  // namespace velinor
