#pragma once

#include <QColor>
#include <QIcon>

// The tool-bar images and the window icon, drawn at start so no image files need shipping.
// Qt derives the greyed image of a disabled button from each icon.
namespace ButtonImages {
QIcon newCard();
QIcon deleteCard();
QIcon findCard();
QIcon addLine();
QIcon removeLine();
QIcon saveCard();
QIcon exitProgram();
QIcon previousCard();
QIcon nextCard();
QIcon windowIcon();
} // namespace ButtonImages
