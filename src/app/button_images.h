#pragma once

#include <QColor>
#include <QIcon>

// The tool-bar images and the window icon: SVG pictures compiled into the program
// (resources/images.qrc), drawn at start at the size each button shows.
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
