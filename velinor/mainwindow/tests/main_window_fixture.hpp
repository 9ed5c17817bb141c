#pragma once
// A main window offscreen with a fresh home and configuration folder of its
// own, no Tarvik directory and every message box recorded, never shown.
#include <gtest/gtest.h>

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "velinor/mainwindow/main_window.hpp"
#include "velinor/mainwindow/user_interface.hpp"

namespace velinor::testing {

class TMainWindowFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(Home.isValid());
        qputenv("HOME", Home.path().toUtf8());
        // The configuration folder's parent exists, as ~/.config does.
        ASSERT_TRUE(QDir(Home.path()).mkdir("config"));
        qputenv("XDG_CONFIG_HOME", (Home.path() + "/config").toUtf8());
        qunsetenv("TARVIK");
    }
    void TearDown() override {
        Window.reset();
        qunsetenv("TARVIK");
    }

    TfrmMain& Open(const QStringList& parameters = {}, TInstalledBy installedBy = TInstalledBy::User) {
        Window = std::make_unique<TfrmMain>(UserInterface, parameters, installedBy);
        return *Window;
    }
    // Pictures of the pages that the actions show, kept beside the test program for a look.
    static void GrabPages(TfrmMain& window, const std::vector<std::pair<const char*, const char*>>& pages) {
        for (const auto& [action, file] : pages) {
            window.Action(action)->trigger();
            QCoreApplication::processEvents();
            const QImage image = window.grab().toImage();
            ASSERT_FALSE(image.isNull()) << file;
            EXPECT_TRUE(image.save(file)) << file;
        }
    }
    std::string ConfigDir() const { return Home.path().toStdString() + "/config/Velinor/"; }

    QTemporaryDir Home;
    TRecordingUserInterface UserInterface;
    std::unique_ptr<TfrmMain> Window;
};

}  // namespace velinor::testing
