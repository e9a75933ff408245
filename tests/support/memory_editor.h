#pragma once

#include "cards/app_state.h"
#include "cards/card_editor.h"
#include "platform/ansi_text_file.h"
#include "platform/app_error.h"

#include <QDir>
#include <QStringList>

// The editor of the open card without widgets: it holds what a window would show. Loading the
// table or the note marks the card modified, as the window's change events do. The card list
// is the card folder's *.krt files as they are when asked.
class MemoryEditor final : public CardEditor {
public:
    explicit MemoryEditor(AppState& state) : state_(state) {}

    QList<TableLine> tableLines() const override { return lines; }
    void setTableLines(const QList<TableLine>& newLines) override {
        lines = newLines;
        state_.modified = true;
    }
    QString noteText() const override { return note; }
    void setNoteText(const QString& text) override {
        note = text;
        state_.modified = true;
    }
    // Keeps the bitmap's bytes; a file that is not a bitmap cannot be shown.
    void showPictureFile(const QString& path) override {
        const QByteArray bytes = readWholeFile(path);
        if (!bytes.startsWith("BM"))
            throw AppError("\"" + path.toStdString() + "\" is not a bitmap");
        picture = bytes;
        showsPlaceholder = false;
    }
    void showPlaceholderPicture() override {
        picture.clear();
        showsPlaceholder = true;
    }
    void setCaption(const QString& text) override { caption = text; }
    void applyCardUiState() override { shownOpen = state_.cardOpen; }
    QList<int> columnWidths() const override { return widths; }

    QString selectedCardPath() const override {
        return selected.isEmpty() ? QString() : state_.cardFolder + selected;
    }
    bool selectCardEntry(const QString& fileName) override {
        selected.clear();
        const QStringList names =
            QDir(state_.cardFolder).entryList({QStringLiteral("*.krt")}, QDir::Files);
        for (const QString& name : names) {
            if (name.compare(fileName, Qt::CaseInsensitive) == 0) {
                selected = name;
                return true;
            }
        }
        return false;
    }
    void rereadCardList() override { listedFolder = state_.cardFolder; }

    QList<TableLine> lines;
    QString note;
    QByteArray picture;
    bool showsPlaceholder = false;
    QString caption;
    bool shownOpen = false;
    QList<int> widths{167, 400};
    QString selected;     // the selected list entry's file name
    QString listedFolder; // the folder the list was last read from

private:
    AppState& state_;
};
