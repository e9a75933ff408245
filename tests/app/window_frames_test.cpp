/*
 * Checks the frames the window manager is asked for by the main window's two card dialogs and by
 * each kind of box QtPrompts shows. Each must carry its expected caption and a title bar with only
 * a close button. Its minimum and maximum sizes must be equal.
 */
#include "dialogs/delete_card_dialog.h"
#include "dialogs/new_card_dialog.h"
#include "main_window_fixture.h"
#include "platform/qt/qt_prompts.h"

#include <QApplication>
#include <QDialog>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

namespace {

// What the window manager is asked for: a title bar with a close box and no minimise or maximise
// button, and a size the user cannot change.
void expectFixedDialogFrame(const QWidget& dialog) {
    // The type bits are masked so only the window type is compared; the hint bits are tested one
    // by one below.
    const Qt::WindowFlags flags = dialog.windowFlags();
    EXPECT_EQ(flags & Qt::WindowType_Mask, Qt::Dialog);
    EXPECT_TRUE(flags & Qt::WindowTitleHint);
    EXPECT_TRUE(flags & Qt::WindowCloseButtonHint);
    EXPECT_FALSE(flags & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(flags & Qt::WindowMaximizeButtonHint);
    // Equal minimum and maximum sizes are what keep the user from resizing the dialog.
    EXPECT_EQ(dialog.minimumSize(), dialog.maximumSize());
}

} // namespace

TEST_F(MainWindowTest, DialogsHaveFixedFramesTitledByTheirCaptions) {
    MainWindow& form = createWindow();
    // Each dialog paired with the caption it must show.
    const std::pair<const QDialog*, QString> dialogs[] = {
        {&dialogOf<NewCardDialog>(form), QStringLiteral("Nový soubor")},
        {&dialogOf<DeleteCardDialog>(form), QStringLiteral("Odstranit ?")}};
    for (const auto& [dialog, caption] : dialogs) {
        // Names the dialog in any failure message from the loop.
        SCOPED_TRACE(caption.toStdString());
        EXPECT_EQ(dialog->windowTitle(), caption);
        expectFixedDialogFrame(*dialog);
    }
}

// The real boxes, looked at inside their own modal loop and closed from there. The test program,
// like the program itself, sets no application display name.
struct BoxCase {
    const char* name;
    std::function<void(QtPrompts&)> show;
    const char* caption;
    friend void PrintTo(const BoxCase& c, std::ostream* out) { *out << c.name; }
};

class PromptBoxes : public ::testing::TestWithParam<BoxCase> {};

TEST_P(PromptBoxes, AreTitledByTheirCaptionInAFixedFrame) {
    QtPrompts prompts;
    bool looked = false;
    // The boxes run their own modal loop, so the check is queued on the event loop before the box
    // is shown. It runs once the box is the active modal widget, then closes it with Rejected so
    // that show() returns.
    QTimer::singleShot(0, [&looked]() {
        auto* box = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        looked = true;
        EXPECT_EQ(box->windowTitle(), QString::fromUtf8(GetParam().caption));
        expectFixedDialogFrame(*box);
        box->done(QDialog::Rejected);
    });
    GetParam().show(prompts);
    // Confirms the queued check ran; without this, a box that never appeared would pass.
    EXPECT_TRUE(looked);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, PromptBoxes,
    ::testing::Values(
        BoxCase{"Message", [](QtPrompts& p) { p.showMessage(QStringLiteral("Zpráva")); },
                "Vorkelund Kartotéka"},
        BoxCase{"Question", [](QtPrompts& p) { p.askQuestion(QStringLiteral("Otázka?")); },
                "Vorkelund Kartotéka"},
        BoxCase{"Error", [](QtPrompts& p) { p.showError(QStringLiteral("Chyba")); },
                "Vorkelund Kartotéka"},
        BoxCase{"RenameInput",
                [](QtPrompts& p) {
                    // The input box is titled by the caption passed to askText, not by the caption
                    // the other boxes share.
                    p.askText(QStringLiteral("Přejmenovat"),
                              QStringLiteral("Prosím napište nový název"), QStringLiteral("Jan"));
                },
                "Přejmenovat"}),
    [](const ::testing::TestParamInfo<BoxCase>& test) { return std::string(test.param.name); });
