#include "app/card_from_outside.h"

#include "app/main_window.h"
#include "cards/card_argument.h"
#include "platform/prompts.h"

#include <QApplication>

void openCommandLineCard(MainWindow& window, Prompts& prompts, const QStringList& arguments,
                         const QString& startFolder) {
    const CardArgument argument = readCardArgument(arguments, startFolder);
    if (!argument.message.isEmpty())
        prompts.showMessage(argument.message);
    else if (!argument.cardPath.isEmpty())
        window.openCardFile(argument.cardPath);
}

void answerSecondStart(MainWindow& window, Prompts& prompts, const QString& cardPath) {
    QWidget* busy = QApplication::activeModalWidget();
    if (!busy && QApplication::activePopupWidget())
        busy = QApplication::activePopupWidget();
    QWidget* front = busy ? busy : &window;
    if (window.isMinimized())
        window.showNormal();
    front->raise();
    front->activateWindow();
    if (busy || cardPath.isEmpty())
        return;
    // The second copy checked the path where it was given; it is checked again here, where it
    // is opened. An absolute path does not depend on this copy's folder.
    openCommandLineCard(window, prompts, {cardPath}, QStringLiteral("/"));
}
