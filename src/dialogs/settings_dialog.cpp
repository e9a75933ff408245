#include "dialogs/settings_dialog.h"

#include "dialogs/dialog_button.h"
#include "platform/qt/window_font.h"
#include "printing/printer_setup.h"
#include "settings/color_value.h"
#include "settings/delimited_titles.h"
#include "settings/settings_apply.h"

#include <QKeyEvent>
#include <QPainter>
#include <QPixmap>

SettingsDialog::SettingsDialog(const Platform& platform, AppState& state, QWidget* mainWindow,
                               SettingsTarget& target)
    : AppDialog(platform, state, mainWindow), target_(target) {
    setFont(windowFont());
    setupUi(this);
    fixFormSize();
    setModal(true);
    showNoDot(cancelButton);
    showYesDot(applyButton);
    for (const NamedColorValue& entry : colorBoxEntries())
        colorBox->addItem(entry.name, entry.value);
    paintSwatches();

    connect(colorBox, &QComboBox::activated, this, &SettingsDialog::colorChosen);
    connect(printerSetupButton, &QToolButton::clicked, this, &SettingsDialog::setUpPrinter);
    connect(cancelButton, &QToolButton::clicked, this, &QDialog::reject);
    connect(applyButton, &QToolButton::clicked, this, &SettingsDialog::applySettings);
}

void SettingsDialog::paintSwatches() {
    const QList<NamedColorValue>& entries = colorBoxEntries();
    const QSize size = colorBox->iconSize();
    for (int index = 0; index < entries.size(); ++index) {
        QPixmap swatch(size);
        swatch.fill(colorFromValue(entries[index].value));
        QPainter painter(&swatch);
        painter.setPen(Qt::black);
        painter.drawRect(swatch.rect().adjusted(0, 0, -1, -1));
        painter.end();
        colorBox->setItemIcon(index, QIcon(swatch));
    }
}

void SettingsDialog::prepare() {
    paintSwatches();
    colorBox->setCurrentIndex(colorBoxIndexOf(state_.backgroundColor));
    titlesEdit->setText(joinDelimitedTitles(target_.columnTitles()));
    (state_.autoSave ? autoSaveYes : autoSaveNo)->setChecked(true);
    centreOnMainWindow();
}

void SettingsDialog::showSettings() {
    prepare();
    exec();
}

void SettingsDialog::colorChosen(int index) {
    if (index >= 0)
        state_.backgroundColor = QString::number(colorBoxEntries().at(index).value);
}

void SettingsDialog::applySettings() {
    const int index = colorBox->currentIndex();
    SettingsChoice choice;
    choice.titlesText = titlesEdit->text();
    if (index >= 0)
        choice.color = colorBoxEntries().at(index).value;
    choice.autoSave = autoSaveYes->isChecked();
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
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        applySettings();
        return;
    }
    AppDialog::keyPressEvent(event); // Escape closes
}
