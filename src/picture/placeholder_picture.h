#pragma once

#include <QImage>

// The placeholder the picture box shows while the open card has no picture: 320 × 240,
// black text on white ("Nevybrali jste žádný obrázek." centred in the upper third, "Klikněte zde
// pro vybrání." in the lower third), two colours only (QImage::Format_Mono). Draws text, so a
// QGuiApplication must exist.
QImage nselectPlaceholder();
