/*
 * Declares the Qt implementation of the Prompts interface. Each call shows a modal box or dialog
 * and returns only once the user has answered it. An empty optional means the user cancelled.
 */
#pragma once

#include "platform/prompts.h"

// The real boxes and dialogs, modal over the active window, titled with the application title.
class QtPrompts final : public Prompts {
public:
    void showMessage(const QString& text) override;
    bool askQuestion(const QString& text) override;
    // Returns the index into buttons of the button clicked, or escapeAnswer when the box closed
    // without one.
    int askChoice(const QString& text, const QStringList& buttons, int defaultAnswer,
                  int escapeAnswer) override;
    std::optional<QString> askText(const QString& caption, const QString& prompt,
                                   const QString& initialText) override;
    std::optional<QString> chooseOpenFile(OpenFileDialog& dialog) override;
    std::optional<QString> chooseFolder(const QString& caption,
                                        const QString& startFolder) override;
    std::optional<QString> chooseSaveFile(const QString& caption, const QString& suggestedPath,
                                          const FileFilter& filter) override;

protected:
    void showErrorBox(const QString& text) override;
};
