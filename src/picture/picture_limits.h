#pragma once

#include <QString>

// A chosen or dropped picture larger than this is refused before it is decoded: a photo of a
// modern camera has far fewer, and a file that claims more is most likely made to exhaust memory.
inline constexpr long long maxPicturePixels = 50'000'000;

// The refusal, in the words the user sees; width and height are what the file claims.
inline QString pictureTooLargeMessage(const QString& fileName, long long width, long long height) {
    return QStringLiteral("Obrázek \"") + fileName + QStringLiteral("\" je příliš velký (") +
           QString::number(width) + QStringLiteral(" × ") + QString::number(height) +
           QStringLiteral(" bodů). Vybrat lze obrázek nejvýše o 50 megapixelech");
}
