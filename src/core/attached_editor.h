#pragma once

#include "cards/card_editor.h"

// The editor the card operations talk to: it passes each call on to the window attached at the
// moment. The operations are made before any window, and a window attaches itself once it is
// built and detaches before it goes.
class AttachedEditor final : public CardEditor {
public:
    void attach(CardEditor& editor) { editor_ = &editor; }
    void detach() { editor_ = nullptr; }

    QList<TableLine> tableLines() const override { return editor().tableLines(); }
    void setTableLines(const QList<TableLine>& lines) override { editor().setTableLines(lines); }
    QString noteText() const override { return editor().noteText(); }
    void setNoteText(const QString& text) override { editor().setNoteText(text); }
    void showPictureFile(const QString& path) override { editor().showPictureFile(path); }
    void showPlaceholderPicture() override { editor().showPlaceholderPicture(); }
    void setCaption(const QString& caption) override { editor().setCaption(caption); }
    void applyCardUiState() override { editor().applyCardUiState(); }
    QList<int> columnWidths() const override { return editor().columnWidths(); }
    QString selectedCardPath() const override { return editor().selectedCardPath(); }
    bool selectCardEntry(const QString& fileName) override {
        return editor().selectCardEntry(fileName);
    }
    void rereadCardList() override { editor().rereadCardList(); }

private:
    // A card operation without a window to show it is a fault of the program, never of a user.
    CardEditor& editor() const;

    CardEditor* editor_ = nullptr;
};
