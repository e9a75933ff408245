#pragma once

#include "printing/print_source.h"

class CardList;
class CardTable;
class QLabel;
class QPlainTextEdit;
struct AppState;

// The main window's card as printing sees it: the table as far as it shows in full, the note's
// text and the picture shown.
class WindowPrintSource final : public PrintSource {
public:
    WindowPrintSource(const AppState& state, const CardTable& table, const QPlainTextEdit& note,
                      const QLabel& picture, const CardList& cards);

    CardPageContent cardPageContent() const override;
    QStringList cardFileNames() const override;

private:
    const AppState& state_;
    const CardTable& table_;
    const QPlainTextEdit& note_;
    const QLabel& picture_;
    const CardList& cards_;
};
