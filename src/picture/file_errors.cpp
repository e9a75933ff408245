/*
 * Builds the AppError messages for files that cannot be opened or created: the quoted path, then
 * the reason. On open, the reason is the system's text for an errno.
 */
#include "picture/file_errors.h"

#include <cstring>

AppError cannotOpenFileError(const QString& path, int errorNumber) {
    return AppError(QStringLiteral("Cannot open file \"%1\". %2")
                        .arg(path, QString::fromLocal8Bit(std::strerror(errorNumber)))
                        .toStdString());
}

AppError cannotCreateFileError(const QString& path, const QString& reason) {
    return AppError(
        QStringLiteral("Cannot create file \"%1\". %2").arg(path, reason).toStdString());
}
