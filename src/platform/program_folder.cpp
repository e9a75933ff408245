#include "platform/program_folder.h"

#include <QFileInfo>
#include <filesystem>
#include <system_error>

QString runningProgramFolder() {
    std::error_code error;
    const std::filesystem::path executable = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error)
        return QString();
    QString folder = QFileInfo(QString::fromStdString(executable.string())).absolutePath();
    if (!folder.endsWith(u'/'))
        folder += u'/';
    return folder;
}
