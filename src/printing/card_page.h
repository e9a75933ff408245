#pragma once

#include <QFont>
#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>

class QPainter;

// What the main window shows of the open card at the moment it is printed.
struct CardPageContent {
    QString cardName;
    QStringList columnTitles;
    // The columns and data rows that the table shows in full; each row holds the texts of the
    // first shownColumns columns, and the rows are the table's first ones.
    int shownColumns = 0;
    QList<QStringList> shownRows;
    QString note;
    QImage picture;
    bool printPicture = false;
    bool printGray = false;
};

// The card page: an A4 sheet at 2.5 pixels a millimetre, 525 x 742 pixels.
class CardPage {
public:
    static constexpr int Width = 525;
    static constexpr int Height = 742;
    // The note, like the table, keeps 20 pixels from each side of the page.
    static constexpr int NoteWidth = Width - 40;

    explicit CardPage(CardPageContent content);

    // Draws the page in its own pixels (0, 0)-(Width, Height) on any painter; a scaled painter
    // gets the same layout at its own resolution, with the text drawn as text. grayPicture
    // draws the picture in shades of grey, as the grey page has it.
    void paint(QPainter& painter, bool grayPicture = false) const;
    // The page as a 525 x 742 image, in shades of grey when the content asks for it.
    QImage render() const;

    const CardPageContent& content() const { return content_; }

    // The fonts of the page, given by the height of a line (cell height) in pixels.
    static QFont titleFont();       // 16, bold
    static QFont columnTitleFont(); // 13, bold
    static QFont bodyFont();        // 13
    static QFont footerFont();      // 10
    // The note broken into lines of at most NoteWidth in the body font, at most maxLines of them.
    QStringList noteLines(int maxLines) const;

private:
    CardPageContent content_;
};

// The page stretched into the 210 x 297 preview.
QImage cardPagePreview(const QImage& page);
