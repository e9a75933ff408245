#include "cards/card_error_frame.h"

#include "platform/app_error.h"

void rethrowNamingCard(const QString& cardName, const QString& whatFailed) {
    try {
        throw;
    } catch (const AppError& error) {
        const QString reason = QString::fromUtf8(error.what());
        if (reason.startsWith(QStringLiteral("Kartu \"") + cardName + u'"') ||
            reason.startsWith(QStringLiteral("Karta \"") + cardName + u'"'))
            throw;
        throw AppError(QString(QStringLiteral("Kartu \"") + cardName + QStringLiteral("\" ") +
                               whatFailed + QStringLiteral(": ") + reason)
                           .toStdString());
    }
}
