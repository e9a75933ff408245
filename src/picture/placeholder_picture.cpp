/*
 * Draws the two-line placeholder onto a white card with QPainter, then reduces it to one bit a
 * pixel.
 */
#include "picture/placeholder_picture.h"

#include "picture/card_picture.h"

#include <QFont>
#include <QPainter>
#include <QRect>

QImage nselectPlaceholder() {
    QImage picture(CardPictureWidth, CardPictureHeight, QImage::Format_RGB32);
    picture.fill(Qt::white);
    {
        QPainter painter(&picture);
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setPixelSize(13);
        // Without smoothing the text stays in the two colours the placeholder is made of.
        font.setStyleStrategy(QFont::NoAntialias);
        painter.setFont(font);
        painter.setPen(Qt::black);
        // With a card height of 240, third is 80: the texts fill rows 0–79 and 160–239.
        const int third = CardPictureHeight / 3;
        painter.drawText(QRect(0, 0, CardPictureWidth, third), Qt::AlignCenter,
                         QStringLiteral("Nevybrali jste žádný obrázek."));
        painter.drawText(QRect(0, 2 * third, CardPictureWidth, third), Qt::AlignCenter,
                         QStringLiteral("Klikněte zde pro vybrání."));
    }
    return picture.convertToFormat(QImage::Format_Mono, Qt::ThresholdDither);
}
