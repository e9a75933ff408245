#pragma once

class QDialog;

// Makes dialog a fixed dialog on the desktop: a title bar with the caption and a close box, no
// minimise or maximise button. The caller gives it a fixed size, so it cannot be resized.
// Call before the dialog is first shown; every later showing keeps the frame.
void makeFixedDialog(QDialog& dialog);
