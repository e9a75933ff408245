#pragma once

#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QStringList>
#include <QTest>
#include <QTimer>

// Answers the real modal boxes that open while it lives, as a person would: Enter in a message
// box (its default button), Escape in any other dialog. Records each box's text (a dialog's
// caption) and the widget that had the focus when it opened, so a test can run a real modal
// loop where Qt's own handling meets a box.
class ModalBoxCloser {
public:
    ModalBoxCloser() {
        timer_.setInterval(20);
        QObject::connect(&timer_, &QTimer::timeout, [this]() { closeOpenBox(); });
        timer_.start();
    }

    QStringList texts;

private:
    void closeOpenBox() {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (dialog == nullptr || !dialog->isVisible())
            return;
        if (auto* box = qobject_cast<QMessageBox*>(dialog)) {
            texts << box->text();
            QTest::keyClick(box, Qt::Key_Return);
        } else {
            texts << dialog->windowTitle();
            dialog->reject();
        }
    }

    QTimer timer_;
};
