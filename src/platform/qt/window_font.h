#pragma once

#include <QFont>

// The font the program's windows are laid out for: DejaVu Sans at 12 pixels, whatever the
// desktop's own font. Set on a window before its form is built, as the form's style sheets size
// their text relative to it.
QFont windowFont();
