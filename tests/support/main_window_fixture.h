#pragma once

#include "app/card_list.h"
#include "app/card_table.h"
#include "app/main_window.h"
#include "cards/card_files_read_ahead.h"
#include "control.h"
#include "core/program_core.h"
#include "dialogs/clickable_label.h"
#include "picture/placeholder_picture.h"
#include "scripted_platform.h"
#include "temp_folder.h"

#include <QApplication>
#include <QBuffer>
#include <QImage>
#include <QMenu>
#include <QPixmap>
#include <QPlainTextEdit>
#include <gtest/gtest.h>
#include <memory>
#include <stdexcept>
#include <string>

// The picture the window's picture box shows, in one pixel format for comparing.
inline QImage shownPicture(const MainWindow& form) {
    return control<ClickableLabel>(form, "picture")
        ->pixmap()
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
}

// A bitmap as the picture box shows it: stretched to 320 x 240, pixels dropped or repeated.
inline QImage asShownInPictureBox(const std::string& bmp) {
    const QImage source = QImage::fromData(QByteArray::fromStdString(bmp), "BMP")
                              .convertToFormat(QImage::Format_RGB32);
    QImage shown(320, 240, QImage::Format_RGB32);
    for (int y = 0; y < 240; ++y)
        for (int x = 0; x < 320; ++x)
            shown.setPixel(x, y, source.pixel(x * source.width() / 320, y * source.height() / 240));
    return shown;
}

// The placeholder as the picture box shows it.
inline QImage placeholderPicture() {
    return QPixmap::fromImage(nselectPlaceholder()).toImage().convertToFormat(QImage::Format_RGB32);
}

// The bytes of a BMP file of the picture, as an image program saves one.
inline std::string bmpBytes(const QImage& picture) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    EXPECT_TRUE(buffer.open(QIODevice::WriteOnly) && picture.save(&buffer, "BMP"));
    return bytes.toStdString();
}

// A main window over a program folder of the test's own, with scripted boxes.
class MainWindowTest : public ::testing::Test {
protected:
    MainWindowTest()
        : programFolder(QString::fromStdString(folder.withSlash())), scripted(programFolder),
          core(scripted.platform), state(core.state()) {}

    // A dialog of the window, which makes each of its dialogs once.
    template <typename Dialog> Dialog& dialogOf(MainWindow& form) {
        auto* dialog = form.findChild<Dialog*>();
        if (!dialog)
            throw std::logic_error("the window has no such dialog");
        return *dialog;
    }

    // Files to place in the program folder before the window is created.
    void writeProgramFile(const std::string& name, const std::string& bytes) {
        folder.write(name, bytes);
    }

    MainWindow& createWindow(CardFilesReadAhead* readAhead = nullptr) {
        window = std::make_unique<MainWindow>(core, readAhead);
        return *window;
    }

    std::string programPath(const std::string& name) const { return folder.withSlash() + name; }

    // The card file of the card name in the card folder.
    QString cardPath(const QString& name) const {
        return state.cardFolder + name + QStringLiteral(".krt");
    }

    // A file of the user's, made in a folder of its own outside the program folder.
    QString sourceFile(const std::string& name, const std::string& bytes) const {
        return QString::fromStdString(sources.write(name, bytes).string());
    }

    TempFolder folder;
    TempFolder sources;
    QString programFolder;
    ScriptedPlatform scripted;
    ProgramCore core;
    AppState& state;
    std::unique_ptr<MainWindow> window;
};
