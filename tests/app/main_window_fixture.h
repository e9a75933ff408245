#pragma once

#include "app/card_list.h"
#include "app/card_table.h"
#include "app/main_window.h"
#include "scripted_platform.h"
#include "temp_folder.h"

#include <QApplication>
#include <QMenu>
#include <QPlainTextEdit>
#include <gtest/gtest.h>
#include <memory>

// A main window over a program folder of the test's own, with scripted boxes.
class MainWindowTest : public ::testing::Test {
protected:
    MainWindowTest()
        : programFolder(QString::fromStdString(folder.withSlash())), scripted(programFolder) {}

    // Files to place in the program folder before the window is created.
    void writeProgramFile(const std::string& name, const std::string& bytes) {
        folder.write(name, bytes);
    }

    TForm1& createWindow() {
        window = std::make_unique<TForm1>(scripted.platform, state);
        return *window;
    }

    std::string programPath(const std::string& name) const { return folder.withSlash() + name; }

    TempFolder folder;
    QString programFolder;
    ScriptedPlatform scripted;
    AppState state;
    std::unique_ptr<TForm1> window;
};
