#pragma once

#include "platform/full_stop.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// One entry of an open-file dialog's type list, e.g. "BMP Obrázky" with "*.bmp;*.BMP".
struct FileFilter {
    QString description;
    QString patterns;
};

// An open-file dialog that keeps its folder and file name between uses, as the picture dialog
// does; a caller may set both before showing it.
struct OpenFileDialog {
    QString title;
    QList<FileFilter> filters;
    int filterIndex = 0;
    QString folder;
    QString fileName;
};

// Every modal question the program asks goes through here, so tests can answer by script.
// Boxes are titled with the application title.
class Prompts {
public:
    virtual ~Prompts() = default;

    // A box with the text and an OK button, no icon.
    virtual void showMessage(const QString& text) = 0;
    // Yes and No, Yes the default; only Yes answers true (No, Escape and closing do not).
    virtual bool askQuestion(const QString& text) = 0;
    // A question whose buttons say what they do, in the order given, defaultAnswer's button the
    // default; the index of the button chosen, escapeAnswer when Escape or closing ends the box.
    virtual int askChoice(const QString& text, const QStringList& buttons, int defaultAnswer,
                          int escapeAnswer) = 0;
    // The error box: error icon, OK button, the text with the full-stop rule applied.
    void showError(const QString& text) { showErrorBox(withFullStop(text)); }
    // A one-line input box; nothing when the user cancels.
    virtual std::optional<QString> askText(const QString& caption, const QString& prompt,
                                           const QString& initialText) = 0;
    // Shows the dialog; on confirmation updates its folder and file name and gives the full
    // path of the chosen file.
    virtual std::optional<QString> chooseOpenFile(OpenFileDialog& dialog) = 0;
    // A folder chooser starting at startFolder; the chosen folder without a trailing "/".
    virtual std::optional<QString> chooseFolder(const QString& caption,
                                                const QString& startFolder) = 0;
    // A save-file dialog offering suggestedPath; the full path of the file to write, which the
    // user has agreed to replace when it exists.
    virtual std::optional<QString> chooseSaveFile(const QString& caption,
                                                  const QString& suggestedPath,
                                                  const FileFilter& filter) = 0;

protected:
    virtual void showErrorBox(const QString& text) = 0;
};
