#pragma once

// The kinds of control the forms hold, so that a test names them as the forms do.
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QObject>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QRadioButton>
#include <QString>
#include <QToolButton>
#include <stdexcept>
#include <string>

// The control of a window's form by its object name, as a person finds it on screen: only the
// window's own controls count, not those of a dialog that stands over it. Throws (a failure of
// the test) when the window has no such control.
template <typename T> T* control(const QObject& window, const char* name) {
    const QString objectName = QString::fromLatin1(name);
    for (T* found : window.findChildren<T*>(objectName)) {
        const QObject* owner = found->parent();
        while (owner && owner != &window && !qobject_cast<const QDialog*>(owner))
            owner = owner->parent();
        if (owner == &window)
            return found;
    }
    throw std::logic_error("no control named " + std::string(name));
}
