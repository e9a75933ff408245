/*
 * Shows each prompt as a modal Qt box or dialog, parented to the active window. The plain message
 * boxes go through showBox, which titles them with the program title and fixes their frame with
 * makeFixedDialog before running them. askChoice builds its own box with buttons captioned by the
 * caller, and askText fixes its input dialog at the size it first lays out. The file dialogs
 * convert the ';'-separated filters through qtFilter. chooseOpenFile writes the chosen folder and
 * file back into the caller's dialog state, so the next call with that state starts where this one
 * ended.
 */
#include "platform/qt/qt_prompts.h"

#include "platform/program_info.h"
#include "platform/qt/fixed_dialog.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QLayout>
#include <QMessageBox>
#include <QPushButton>

namespace {

// Returns whatever exec gives. For standard buttons that is the button's own value, which is why
// askQuestion compares the result with QMessageBox::Yes.
int showBox(QMessageBox::Icon icon, const QString& text, QMessageBox::StandardButtons buttons,
            QMessageBox::StandardButton defaultButton) {
    QMessageBox box(icon, ProgramInfo::title(), text, buttons, QApplication::activeWindow());
    makeFixedDialog(box);
    box.setDefaultButton(defaultButton);
    return box.exec();
}

// Qt's file dialog takes "Description (*.a *.b)"; our filters keep the ";"-separated form.
QString qtFilter(const FileFilter& filter) {
    QString patterns = filter.patterns;
    // For example, description "Pictures" with patterns "*.jpg;*.jpeg" becomes "Pictures (*.jpg
    // *.jpeg)".
    patterns.replace(u';', u' ');
    return filter.description + QStringLiteral(" (") + patterns + u')';
}

} // namespace

void QtPrompts::showMessage(const QString& text) {
    showBox(QMessageBox::NoIcon, text, QMessageBox::Ok, QMessageBox::Ok);
}

bool QtPrompts::askQuestion(const QString& text) {
    return showBox(QMessageBox::NoIcon, text, QMessageBox::Yes | QMessageBox::No,
                   QMessageBox::Yes) == QMessageBox::Yes;
}

int QtPrompts::askChoice(const QString& text, const QStringList& buttons, int defaultAnswer,
                         int escapeAnswer) {
    QMessageBox box(QMessageBox::NoIcon, ProgramInfo::title(), text, QMessageBox::NoButton,
                    QApplication::activeWindow());
    makeFixedDialog(box);
    QList<QAbstractButton*> added;
    // One role for all keeps the buttons in the order the question gives them.
    for (const QString& caption : buttons)
        added << box.addButton(caption, QMessageBox::ActionRole);
    // An index outside the buttons, such as -1, sets no default button, and the same holds for the
    // escape button below.
    if (defaultAnswer >= 0 && defaultAnswer < added.size())
        box.setDefaultButton(qobject_cast<QPushButton*>(added.at(defaultAnswer)));
    if (escapeAnswer >= 0 && escapeAnswer < added.size())
        box.setEscapeButton(added.at(escapeAnswer));
    box.exec();
    // When the box closes without a click on one of the added buttons, indexOf finds nothing and
    // gives -1. The caller then gets escapeAnswer back, whatever value it passed, -1 included.
    const qsizetype chosen = added.indexOf(box.clickedButton());
    return chosen >= 0 ? static_cast<int>(chosen) : escapeAnswer;
}

void QtPrompts::showErrorBox(const QString& text) {
    showBox(QMessageBox::Critical, text, QMessageBox::Ok, QMessageBox::Ok);
}

std::optional<QString> QtPrompts::askText(const QString& caption, const QString& prompt,
                                          const QString& initialText) {
    QInputDialog box(QApplication::activeWindow());
    box.setWindowTitle(caption);
    box.setLabelText(prompt);
    box.setTextValue(initialText);
    makeFixedDialog(box);
    // Asking for its size builds the box's layout, which then keeps that size.
    box.sizeHint();
    box.layout()->setSizeConstraint(QLayout::SetFixedSize);
    // Cancelling or closing gives nullopt, so an accepted empty text stays distinct from no
    // answer.
    if (box.exec() != QDialog::Accepted)
        return std::nullopt;
    return box.textValue();
}

std::optional<QString> QtPrompts::chooseOpenFile(OpenFileDialog& dialog) {
    QFileDialog fileDialog(QApplication::activeWindow(), dialog.title, dialog.folder);
    fileDialog.setFileMode(QFileDialog::ExistingFile);
    fileDialog.setAcceptMode(QFileDialog::AcceptOpen);
    QStringList filters;
    for (const FileFilter& filter : dialog.filters)
        filters << qtFilter(filter);
    fileDialog.setNameFilters(filters);
    // filterIndex counts in the order of dialog.filters. Out of that range, the choice of filter
    // is left to the dialog.
    if (dialog.filterIndex >= 0 && dialog.filterIndex < filters.size())
        fileDialog.selectNameFilter(filters.at(dialog.filterIndex));
    if (!dialog.fileName.isEmpty())
        fileDialog.selectFile(dialog.fileName);
    // On cancel, or when nothing is selected, the caller's dialog state is left unchanged.
    if (fileDialog.exec() != QDialog::Accepted || fileDialog.selectedFiles().isEmpty())
        return std::nullopt;
    const QString chosen = fileDialog.selectedFiles().constFirst();
    // Stored back so that the next chooseOpenFile with the same state opens in this folder with
    // this file selected.
    dialog.folder = QFileInfo(chosen).absolutePath();
    dialog.fileName = chosen;
    return chosen;
}

std::optional<QString> QtPrompts::chooseFolder(const QString& caption, const QString& startFolder) {
    QString folder =
        QFileDialog::getExistingDirectory(QApplication::activeWindow(), caption, startFolder);
    // getExistingDirectory answers an empty string when the user cancels, so empty means no
    // choice.
    if (folder.isEmpty())
        return std::nullopt;
    return folder;
}

std::optional<QString> QtPrompts::chooseSaveFile(const QString& caption,
                                                 const QString& suggestedPath,
                                                 const FileFilter& filter) {
    QFileDialog fileDialog(QApplication::activeWindow(), caption);
    fileDialog.setFileMode(QFileDialog::AnyFile);
    fileDialog.setAcceptMode(QFileDialog::AcceptSave);
    fileDialog.setNameFilter(qtFilter(filter));
    // A name typed without its ending gets the filter's, as the suggested name has it.
    const QString suffix = QFileInfo(suggestedPath).suffix();
    // For example, a suggested "notes/list.csv" gives the suffix "csv", so a typed "report" is
    // saved as "report.csv". A suggested name without an ending sets no default suffix.
    if (!suffix.isEmpty())
        fileDialog.setDefaultSuffix(suffix);
    // The starting folder is made absolute even for a relative suggested path; selectFile then
    // puts the suggested name in the dialog.
    fileDialog.setDirectory(QFileInfo(suggestedPath).absolutePath());
    fileDialog.selectFile(suggestedPath);
    if (fileDialog.exec() != QDialog::Accepted || fileDialog.selectedFiles().isEmpty())
        return std::nullopt;
    return fileDialog.selectedFiles().constFirst();
}
