#include "app/application_setup.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

void setUpApplication(QTranslator& qtTexts) {
    QApplication::setApplicationName(QStringLiteral("kartoteka"));
    // No display name: Qt would append it to every window title on the desktop ("Nový soubor —
    // Vorkelund Kartotéka"). Each window sets its whole caption, the boxes the program's title.
    if (qtTexts.load(QLocale(QLocale::Czech), QStringLiteral("qtbase"), QStringLiteral("_"),
                     QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(&qtTexts);
}
