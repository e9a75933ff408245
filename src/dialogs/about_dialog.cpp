#include "dialogs/about_dialog.h"

#include "dialogs/dialog_button.h"
#include "platform/program_info.h"
#include "platform/qt/window_font.h"

#include <QKeyEvent>
#include <QMouseEvent>

AboutDialog::AboutDialog(const Platform& platform, AppState& state, QWidget* mainWindow)
    : AppDialog(platform, state, mainWindow) {
    setFont(windowFont());
    setupUi(this);
    fixFormSize();
    setModal(true);
    QFont title = titleLabel->font();
    title.setPixelSize(13);
    titleLabel->setFont(title);
    // The note lies on the dialog's own colour, whatever colour the settings give it.
    note->viewport()->setBackgroundRole(QPalette::Window);
    // The form places the text itself; no extra margin inside the box. The five paragraphs fit
    // the box at 11 pixels; DejaVu Sans is wider than the font the note was written for, so it
    // is drawn narrower (its condensed face where installed), or the last word of "…pomožte s
    // jejím vývojem" would wrap alone onto a line of its own.
    note->document()->setDocumentMargin(0);
    QFont noteFont = note->font();
    noteFont.setPixelSize(11);
    noteFont.setStretch(80);
    note->setFont(noteFont);
    webLink->setText(ProgramInfo::webAddressText());
    webLink->setToolTip(ProgramInfo::webAddressText());
    webLink->adjustSize();
    webLink->installEventFilter(this);
    showYesDot(okButton);
    connect(okButton, &QToolButton::clicked, this, &QDialog::accept);
}

void AboutDialog::showAbout() {
    centreOnMainWindow();
    exec();
}

void AboutDialog::openWebPage() {
    // What the browser makes of the address is its own affair: nothing is reported.
    platform_.shell.openAddress(ProgramInfo::webPage());
}

void AboutDialog::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        accept();
        return;
    }
    AppDialog::keyPressEvent(event); // Escape closes
}

bool AboutDialog::eventFilter(QObject* watched, QEvent* event) {
    if (watched == webLink && event->type() == QEvent::MouseButtonRelease) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::LeftButton &&
            webLink->rect().contains(mouse->position().toPoint()))
            openWebPage();
    }
    return AppDialog::eventFilter(watched, event);
}
