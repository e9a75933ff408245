/*
 * Runs the settings dialog. The constructor fills the colour chooser from colorBoxEntries and
 * wires the buttons. prepare loads the current settings into the fields before each showing, and
 * applySettings gathers the fields into a SettingsChoice for ::applySettings along with the
 * config.ini path. A colour picked in the chooser is written into state_.backgroundColor at once
 * by colorChosen, before anything is applied. The dialog closes only when the guarded apply
 * reports success.
 */
#include "dialogs/settings_dialog.h"

#include "core/program_core.h"
#include "dialogs/dialog_button.h"
#include "platform/qt/window_font.h"
#include "printing/printer_setup.h"
#include "settings/color_value.h"
#include "settings/delimited_titles.h"
#include "settings/settings_apply.h"
#include "ui_settings_dialog.h"

#include <QKeyEvent>
#include <QPainter>
#include <QPixmap>

SettingsDialog::SettingsDialog(ProgramCore& core, QWidget* mainWindow, SettingsTarget& target)
    : AppDialog(core, mainWindow), ui_(std::make_unique<Ui::SettingsDialog>()), target_(target) {
    setFont(windowFont());
    ui_->setupUi(this);
    fixFormSize();
    setModal(true);
    showNoDot(ui_->cancelButton);
    showYesDot(ui_->applyButton);
    // Each item carries its colour value, and item order follows colorBoxEntries. colorChosen and
    // applySettings rely on this to map an index back to its entry.
    for (const NamedColorValue& entry : colorBoxEntries())
        ui_->colorBox->addItem(entry.name, entry.value);
    paintSwatches();

    connect(ui_->colorBox, &QComboBox::activated, this, &SettingsDialog::colorChosen);
    connect(ui_->printerSetupButton, &QToolButton::clicked, this, &SettingsDialog::setUpPrinter);
    connect(ui_->cancelButton, &QToolButton::clicked, this, &QDialog::reject);
    connect(ui_->applyButton, &QToolButton::clicked, this, &SettingsDialog::applySettings);
}

void SettingsDialog::paintSwatches() {
    const QList<NamedColorValue>& entries = colorBoxEntries();
    const QSize size = ui_->colorBox->iconSize();
    for (int index = 0; index < entries.size(); ++index) {
        QPixmap swatch(size);
        // The pixmap has the chooser's icon size. The outline rectangle is shrunk by one pixel on
        // the right and bottom so that it lies wholly inside the pixmap.
        swatch.fill(colorFromValue(entries[index].value));
        QPainter painter(&swatch);
        painter.setPen(Qt::black);
        painter.drawRect(swatch.rect().adjusted(0, 0, -1, -1));
        painter.end();
        ui_->colorBox->setItemIcon(index, QIcon(swatch));
    }
}

void SettingsDialog::prepare() {
    paintSwatches();
    ui_->colorBox->setCurrentIndex(colorBoxIndexOf(state_.backgroundColor));
    ui_->titlesEdit->setText(joinDelimitedTitles(target_.columnTitles()));
    (state_.autoSave ? ui_->autoSaveYes : ui_->autoSaveNo)->setChecked(true);
    centreOnMainWindow();
}

void SettingsDialog::showSettings() {
    prepare();
    exec();
}

void SettingsDialog::colorChosen(int index) {
    // An index of −1 (no item) leaves the background colour as it was.
    if (index >= 0)
        state_.backgroundColor = QString::number(colorBoxEntries().at(index).value);
}

void SettingsDialog::applySettings() {
    const int index = ui_->colorBox->currentIndex();
    SettingsChoice choice;
    choice.titlesText = ui_->titlesEdit->text();
    // Without a current item, choice.color keeps the default that SettingsChoice gives it.
    if (index >= 0)
        choice.color = colorBoxEntries().at(index).value;
    choice.autoSave = ui_->autoSaveYes->isChecked();
    // The path is the program folder with config.ini appended directly, so the folder string must
    // end in a separator. accept runs only when run reports success.
    const bool applied = guard_.run([&]() {
        ::applySettings(choice, platform_.programFolder + QStringLiteral("config.ini"), target_,
                        state_.backgroundColor, state_.autoSave);
    });
    if (applied)
        accept();
}

void SettingsDialog::setUpPrinter() {
    showPrinterSetup(platform_.printers, platform_.prompts);
}

void SettingsDialog::keyPressEvent(QKeyEvent* event) {
    // Return and Enter apply the settings instead of pressing a default button.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        applySettings();
        return;
    }
    AppDialog::keyPressEvent(event); // Escape closes
}

SettingsDialog::~SettingsDialog() = default;
