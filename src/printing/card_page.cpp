#include "printing/card_page.h"

#include "platform/program_info.h"
#include "printing/gray_conversion.h"

#include <QFontMetrics>
#include <QPainter>
#include <QTextLayout>
#include <algorithm>
#include <utility>

namespace {

// The largest font of the family whose line is at most lineHeight pixels high: the page gives
// its fonts by the height of their lines.
QFont fontWithLineHeight(int lineHeight, bool bold) {
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setBold(bold);
    // The same grey edges on every screen, so that the page looks the same everywhere.
    font.setStyleStrategy(QFont::NoSubpixelAntialias);
    for (int size = lineHeight; size > 1; --size) {
        font.setPixelSize(size);
        if (QFontMetrics(font).height() <= lineHeight)
            return font;
    }
    font.setPixelSize(1);
    return font;
}

// Text is placed by its top-left corner.
void drawText(QPainter& painter, const QFont& font, int x, int y, const QString& text) {
    painter.setFont(font);
    painter.drawText(QPoint(x, y + QFontMetrics(font).ascent()), text);
}

// Text wider than the room it has is cut to that width and ends with "…", so that the reader
// sees that something is missing.
QString fitted(const QFont& font, const QString& text, int width) {
    return QFontMetrics(font).elidedText(text, Qt::ElideRight, std::max(width, 0));
}

void drawRule(QPainter& painter, int y) {
    painter.fillRect(QRect(10, y, CardPage::Width - 20, 1), Qt::black);
}

} // namespace

CardPage::CardPage(CardPageContent content) : content_(std::move(content)) {}

QFont CardPage::titleFont() {
    return fontWithLineHeight(16, true);
}

QFont CardPage::columnTitleFont() {
    return fontWithLineHeight(13, true);
}

QFont CardPage::bodyFont() {
    return fontWithLineHeight(13, false);
}

QFont CardPage::footerFont() {
    return fontWithLineHeight(10, false);
}

QStringList CardPage::noteLines(int maxLines) const {
    QStringList lines;
    if (content_.note.isEmpty() || maxLines <= 0)
        return lines;
    QString text = content_.note;
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(u'\r', u'\n');
    // A line break at the very end starts no line of its own.
    if (text.endsWith(u'\n'))
        text.chop(1);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    // Broken in the font it is drawn in, so that every line fits the page.
    const QFont font = bodyFont();
    for (const QString& paragraph : text.split(u'\n')) {
        QTextLayout layout(paragraph, font);
        layout.setTextOption(option);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(NoteWidth);
            lines << paragraph.mid(line.textStart(), line.textLength());
            if (lines.size() == maxLines)
                break;
        }
        layout.endLayout();
        if (lines.size() == maxLines)
            break;
    }
    return lines;
}

void CardPage::paint(QPainter& painter, bool grayPicture) const {
    const CardPageContent& content = content_;
    painter.save();
    // Whatever falls outside the page is cut off; there is never a second page.
    painter.setClipRect(QRect(0, 0, Width, Height));
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // A PDF (a print job is one too) keeps the picture's pixels as they are: JPEG would blur
    // fine lines and mix neighbouring colours.
    painter.setRenderHint(QPainter::LosslessImageRendering);
    painter.fillRect(QRect(0, 0, Width, Height), Qt::white);
    painter.setPen(Qt::black);

    const QFont title = titleFont();
    const QFontMetrics titleMetrics(title);
    const QString name = fitted(title, content.cardName, Width - 40);
    drawText(painter, title, Width / 2 - titleMetrics.horizontalAdvance(name) / 2 - 10, 20, name);
    const int y1 = 20 + titleMetrics.height() + 10;
    drawRule(painter, y1);

    const int titleCount = static_cast<int>(content.columnTitles.size());
    const int step = (Width - 20) / std::max(titleCount, 1);
    // A column's text stops short of the next column; the last one 20 pixels from the edge.
    const auto columnWidth = [step](int column, int columns) {
        return column + 1 < columns ? step - 8 : Width - 20 - (20 + column * step);
    };
    int y2 = y1;
    // Without column titles the page has no title row.
    if (titleCount > 0) {
        const QFont columnTitle = columnTitleFont();
        for (int i = 0; i < titleCount; ++i)
            drawText(painter, columnTitle, 20 + i * step, y1 + 10,
                     fitted(columnTitle, content.columnTitles.at(i), columnWidth(i, titleCount)));
        y2 = y1 + 10 + QFontMetrics(columnTitle).height() + 10;
        drawRule(painter, y2);
    }

    const QFont body = bodyFont();
    const int lineHeight = QFontMetrics(body).height();
    int maxY = 0;
    for (int column = 0; column < content.shownColumns; ++column) {
        int y = y2 + 15;
        const int width = columnWidth(column, std::max(titleCount, content.shownColumns));
        for (const QStringList& row : content.shownRows) {
            drawText(painter, body, 20 + column * step, y, fitted(body, row.value(column), width));
            y += lineHeight;
        }
        maxY = std::max(maxY, y);
    }
    const int y3 = maxY + 10 + content.shownColumns * lineHeight;
    drawRule(painter, y3);

    const QFont footer = footerFont();
    const QFontMetrics footerMetrics(footer);
    const int footerTop = Height - footerMetrics.height() - 10;

    int y = y3 + 10;
    // The note's lines stop above the footer; the last one shown ends with "…" when more follow.
    const int linesOnPage = std::max(0, (footerTop - y) / lineHeight);
    QStringList lines = noteLines(linesOnPage + 1);
    const bool noteCut = lines.size() > linesOnPage;
    if (noteCut) {
        lines = lines.mid(0, linesOnPage);
        if (!lines.isEmpty())
            lines.last() = fitted(body, lines.last().trimmed() + u'…', NoteWidth);
    }
    for (const QString& line : lines) {
        drawText(painter, body, 20, y, line);
        y += lineHeight;
    }
    // A note cut short still pushes the rest of the page off its bottom, as the whole note would.
    if (noteCut)
        y = Height;
    const int y4 = y + 10 + lineHeight;
    drawRule(painter, y4);

    if (content.printPicture && !content.picture.isNull()) {
        const QRect frame(20, y4 + 10, 320, 240);
        if (grayPicture) {
            QImage picture = content.picture;
            convertToGray(picture);
            painter.drawImage(frame, picture);
        } else {
            painter.drawImage(frame, content.picture);
        }
    }

    const QString address = ProgramInfo::webAddressText();
    drawText(painter, footer, Width - footerMetrics.horizontalAdvance(address) - 10,
             Height - footerMetrics.height() - 10, address);
    painter.restore();
}

QImage CardPage::render() const {
    QImage page(Width, Height, QImage::Format_RGB32);
    QPainter painter(&page);
    paint(painter);
    painter.end();
    if (content_.printGray)
        convertToGray(page);
    return page;
}

QImage cardPagePreview(const QImage& page) {
    return page.scaled(210, 297, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}
