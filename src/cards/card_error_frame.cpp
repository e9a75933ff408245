/*
 * Frames a card operation's error as "Kartu "name" whatFailed: reason" and rewraps a caught
 * AppError that way, unless its text already begins with the card's name in either form.
 */
#include "cards/card_error_frame.h"

AppError namingCard(const QString& cardName, const QString& whatFailed, const QString& reason) {
    return AppError(QString(QStringLiteral("Kartu \"") + cardName + QStringLiteral("\" ") +
                            whatFailed + QStringLiteral(": ") + reason)
                        .toStdString());
}

void rethrowNamingCard(const QString& cardName, const QString& whatFailed) {
    try {
        // A bare throw rethrows the exception being handled; outside a handler it ends the
        // program.
        throw;
    } catch (const AppError& error) {
        const QString reason = QString::fromUtf8(error.what());
        if (reason.startsWith(QStringLiteral("Kartu \"") + cardName + u'"') ||
            reason.startsWith(QStringLiteral("Karta \"") + cardName + u'"'))
            throw;
        throw namingCard(cardName, whatFailed, reason);
    }
}
