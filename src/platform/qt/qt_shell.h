/*
 * Declares the Qt-backed Shell; both of its operations report success as a bool.
 */
#pragma once

#include "platform/shell.h"

class QtShell final : public Shell {
public:
    bool openAddress(const QString& address) override;
    bool startProgram(const QString& program, const QStringList& arguments) override;
};
