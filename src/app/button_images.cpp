#include "app/button_images.h"

#include <QPainter>
#include <QPixmap>
#include <QString>
#include <QSvgRenderer>

#include <initializer_list>

// The images live in the program's resources (resources/images.qrc); a static library's
// resources must be registered by hand before their first use (outside any namespace).
static void registerImages() {
    static const bool registered = [] {
        Q_INIT_RESOURCE(images);
        return true;
    }();
    (void)registered;
}

namespace {

// The SVG picture drawn at each of the sizes; Qt derives a disabled button's greyed image.
// Rendered here rather than through Qt's SVG icon plugin, so a missing plugin cannot leave a
// button blank.
QIcon renderedIcon(const QString& name, std::initializer_list<int> sizes) {
    registerImages();
    QSvgRenderer renderer(QStringLiteral(":/") + name);
    QIcon icon;
    for (const int size : sizes) {
        QPixmap pixmap(size, size);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        renderer.render(&painter);
        painter.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

QIcon buttonIcon(const char* name, int size = 24) {
    return renderedIcon(
        QStringLiteral("buttons/") + QString::fromLatin1(name) + QStringLiteral(".svg"), {size});
}

} // namespace

namespace ButtonImages {

QIcon newCard() {
    return buttonIcon("new_card");
}

QIcon deleteCard() {
    return buttonIcon("delete_card");
}

QIcon findCard() {
    return buttonIcon("find_card");
}

QIcon addLine() {
    return buttonIcon("add_line");
}

QIcon removeLine() {
    return buttonIcon("remove_line");
}

QIcon saveCard() {
    return buttonIcon("save_card");
}

QIcon exitProgram() {
    return buttonIcon("exit_program");
}

QIcon previousCard() {
    return buttonIcon("previous_card", 16);
}

QIcon nextCard() {
    return buttonIcon("next_card", 16);
}

QIcon windowIcon() {
    return renderedIcon(QStringLiteral("desktop/kartoteka.svg"), {16, 32, 48});
}

} // namespace ButtonImages
