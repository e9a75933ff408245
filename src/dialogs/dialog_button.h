#pragma once

class QToolButton;

// The dialogs' buttons carry a small round dot: red for "no" and "cancel", green for "yes" and
// "add". Their forms make them bold and keep the keyboard focus off them, so Enter and Escape
// always reach the dialog.
void showNoDot(QToolButton* button);
void showYesDot(QToolButton* button);
