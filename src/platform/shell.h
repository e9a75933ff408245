#pragma once

#include <QString>
#include <QStringList>

// The desktop's "open" action on a web address, and starting another program.
class Shell {
public:
    virtual ~Shell() = default;
    virtual bool openAddress(const QString& address) = 0;
    virtual bool startProgram(const QString& program, const QStringList& arguments) = 0;
};
