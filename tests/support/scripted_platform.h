#pragma once

#include "platform/platform.h"
#include "qt_print.h"

#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>
#include <deque>
#include <functional>
#include <optional>

// Prompts answered by script: each kind of question takes the next queued answer (No, cancel,
// when the queue is empty) and every box shown is recorded, so no modal loop ever runs.
class ScriptedPrompts final : public Prompts {
public:
    void showMessage(const QString& text) override { messages << text; }
    bool askQuestion(const QString& text) override;
    int askChoice(const QString& text, const QStringList& buttons, int defaultAnswer,
                  int escapeAnswer) override;
    std::optional<QString> askText(const QString& caption, const QString& prompt,
                                   const QString& initialText) override;
    std::optional<QString> chooseOpenFile(OpenFileDialog& dialog) override;
    std::optional<QString> chooseFolder(const QString& caption,
                                        const QString& startFolder) override;
    std::optional<QString> chooseSaveFile(const QString& caption, const QString& suggestedPath,
                                          const FileFilter& filter) override;

    // Answers queued by the test.
    std::deque<bool> questionAnswers;
    // Button indexes for askChoice; an empty queue answers as Escape does.
    std::deque<int> choiceAnswers;
    // Runs while a choice is asked, before it is answered: what happens while the box is open.
    std::function<void()> whileChoiceIsOpen;
    std::deque<std::optional<QString>> textAnswers;
    std::deque<std::optional<QString>> fileAnswers;
    std::deque<std::optional<QString>> folderAnswers;
    std::deque<std::optional<QString>> saveFileAnswers;

    // What was shown.
    QStringList messages;
    QStringList questions;
    // Each choice as its text, then "|" and its buttons joined by "|".
    QStringList choices;
    QStringList errors;
    QStringList textPrompts;
    // Each save-file dialog as "caption|suggested path|filter patterns".
    QStringList saveFilePrompts;
    // The dialog as it stood when it was last shown (its title, filters, folder, file name).
    std::optional<OpenFileDialog> lastFileDialog;
    int fileDialogsShown = 0;

    // Every box of any kind, in order, for tests that only care that nothing was shown.
    QStringList allBoxes() const {
        return messages + questions + choices + errors + textPrompts + saveFilePrompts;
    }

protected:
    void showErrorBox(const QString& text) override { errors << text; }
};

class ScriptedShell final : public Shell {
public:
    bool openAddress(const QString& address) override {
        openedAddresses << address;
        return true;
    }
    bool startProgram(const QString& program, const QStringList& arguments) override {
        startedPrograms << program + u' ' + arguments.join(u' ');
        return true;
    }
    QStringList openedAddresses;
    QStringList startedPrograms;
};

// Records the request to end instead of ending the test process.
class RecordingProcessEnd final : public ProcessEnd {
public:
    void endProcess(int exitCode) override { exitCodes.push_back(exitCode); }
    std::deque<int> exitCodes;
};

// Printers by script: the names and the default are the test's; a job is drawn on images of an
// A4 page at 50 pixels an inch and kept, with its title.
class ScriptedPrinters final : public Printers {
public:
    QStringList printerNames() const override { return names; }
    QString defaultPrinterName() const override { return defaultName; }
    QString currentPrinterName() const override { return current; }
    void setCurrentPrinterName(const QString& name) override { current = name; }
    bool showSetupDialog() override {
        ++setupDialogsShown;
        return true;
    }
    PrintOutcome print(const QString& documentTitle,
                       const std::function<void(PrintJob&)>& draw) override;
    void cancelJob() override { cancelRequested = true; }

    QStringList names;
    QString defaultName;
    QString current;
    int setupDialogsShown = 0;
    bool cancelRequested = false;

    struct Document {
        QString title;
        QString printer;
        QList<QImage> pages;
    };
    QList<Document> documents;
};

// The whole scripted platform with a program folder chosen by the test.
struct ScriptedPlatform {
    explicit ScriptedPlatform(const QString& programFolder)
        : platform{prompts, shell, processEnd, printers, programFolder} {}
    ScriptedPrompts prompts;
    ScriptedShell shell;
    RecordingProcessEnd processEnd;
    ScriptedPrinters printers;
    Platform platform;
};
