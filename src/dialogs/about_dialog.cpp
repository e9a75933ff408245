#include "dialogs/about_dialog.h"

#include "dialogs/dialog_button.h"
#include "platform/program_info.h"
#include "ui_about_dialog.h"

#include <QKeyEvent>
#include <QMouseEvent>

AboutDialog::AboutDialog(const Platform& platform, AppState& state, QWidget* mainWindow)
    : AppDialog(platform, state, mainWindow, QStringLiteral("aboutDialog"),
                QStringLiteral("O Kartotéce"), QSize(329, 319)),
      ui_(std::make_unique<Ui::AboutDialog>()) {
    ui_->setupUi(this);
    setModal(true);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(12);
    setFont(font);
    QFont title = ui_->titleLabel->font();
    title.setPixelSize(13);
    ui_->titleLabel->setFont(title);
    // The note lies on the dialog's own colour, whatever colour the settings give it.
    ui_->note->viewport()->setBackgroundRole(QPalette::Window);
    ui_->webLink->setText(ProgramInfo::webAddressText());
    ui_->webLink->setToolTip(ProgramInfo::webAddressText());
    ui_->webLink->adjustSize();
    ui_->webLink->installEventFilter(this);
    ui_->okButton->setIcon(dialogButtonDot(yesDotColor()));
    connect(ui_->okButton, &QToolButton::clicked, this, &QDialog::accept);
}

AboutDialog::~AboutDialog() = default;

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
    if (watched == ui_->webLink && event->type() == QEvent::MouseButtonRelease) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::LeftButton &&
            ui_->webLink->rect().contains(mouse->position().toPoint()))
            openWebPage();
    }
    return AppDialog::eventFilter(watched, event);
}
