#pragma once

#include <QColor>
#include <QToolButton>

// A dialog's bold button with a small round dot that never takes the keyboard focus, so Enter
// and Escape always reach the dialog.
QToolButton* makeDialogButton(QWidget* parent, const QString& name, const QString& text,
                              const QColor& dotColor, const QRect& geometry);

// The 11 x 11 round dot of such a button, for buttons that a form lays out.
QIcon dialogButtonDot(const QColor& color);

QColor noDotColor();
QColor yesDotColor();
