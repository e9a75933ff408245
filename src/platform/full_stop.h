#pragma once

#include <QString>

// The error box's rule: a full stop is appended unless the text's last character has a code of
// at most that of "." (so "…!" and "…)" stay as they are and a text ending in a letter gets one).
QString withFullStop(const QString& text);
