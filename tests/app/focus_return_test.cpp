#include "main_window_fixture.h"
#include "modal_box_closer.h"
#include "open_card.h"
#include "platform/qt/qt_prompts.h"

#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// A window with the real boxes and dialogs, closed by a timer as a person would close them: a
// scripted answer runs no modal loop and so moves no focus.
class FocusReturnTest : public MainWindowTest {
protected:
    MainWindow& openCardWithRealBoxes() {
        window = std::make_unique<MainWindow>(platform, state);
        showActive(*window);
        openNewCard(*window, QStringLiteral("Jan"),
                    {{{QStringLiteral("Rok"), QStringLiteral("1936")},
                      {QStringLiteral("Město"), QStringLiteral("Praha")}},
                     QStringLiteral("Pozn"),
                     std::nullopt});
        return *window;
    }

    // Waits for the main window to be active again and answers whether the keyboard is inside
    // the widget.
    bool focusIsIn(MainWindow& form, const QWidget* widget) {
        QApplication::setActiveWindow(&form);
        if (!QTest::qWaitFor([&]() { return QApplication::focusWidget() != nullptr; }, 500))
            return false;
        const QWidget* focused = QApplication::focusWidget();
        return focused != nullptr && (focused == widget || widget->isAncestorOf(focused));
    }

    QtPrompts realPrompts;
    const Platform platform{realPrompts, scripted.shell, scripted.processEnd, scripted.printers,
                            programFolder};
};

// The table's context menu opened with the keyboard, "Vybrat obrázek" chosen with Enter: the menu
// takes the keyboard from the cell editor, which closes, and after the picture dialog the
// keyboard went to the card list, where the next Down or Enter opens another card.
TEST_F(FocusReturnTest, AfterThePictureDialogFromTheTablesMenuTheKeyboardIsBackInTheTable) {
    MainWindow& form = openCardWithRealBoxes();
    form.cardTable->setFocus();
    form.cardTable->setCurrentCell(1, 0);
    ASSERT_NE(form.cardTable->cellEditor(), nullptr);
    ASSERT_TRUE(form.cardTable->cellEditor()->hasFocus());
    ModalBoxCloser closer;

    QContextMenuEvent menuKey(QContextMenuEvent::Keyboard, QPoint(5, 5),
                              form.cardTable->cellEditor()->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(form.cardTable->cellEditor(), &menuKey);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.pictureMenu));
    QTest::keyClick(form.pictureMenu, Qt::Key_Down);
    ASSERT_EQ(form.pictureMenu->activeAction(), form.popupChoosePictureAction);
    QTest::keyClick(form.pictureMenu, Qt::Key_Return);

    EXPECT_EQ(closer.texts, QStringList{QStringLiteral("Vyberte obrázek")});
    ASSERT_TRUE(focusIsIn(form, form.cardTable));
    // On the cell it left, with its editor open again.
    EXPECT_EQ(form.cardTable->currentRow(), 1);
    EXPECT_NE(form.cardTable->cellEditor(), nullptr);
}

// Each way into a box or a dialog gives the keyboard back to the control that had it.
TEST_F(FocusReturnTest, AfterABoxFromAShortcutOrTheMenuBarTheKeyboardIsBackWhereItWas) {
    MainWindow& form = openCardWithRealBoxes();
    ModalBoxCloser closer;
    // Rename asks for the new name in a box; F9 shows the picture dialog.
    form.noteEditor->setFocus();
    form.renameAction->trigger();
    EXPECT_TRUE(focusIsIn(form, form.noteEditor));

    form.cardTable->setFocus();
    form.cardTable->setCurrentCell(0, 1);
    QTest::keyClick(form.cardTable->cellEditor(), Qt::Key_F9);
    EXPECT_TRUE(focusIsIn(form, form.cardTable));

    form.fileMenu->popup(form.mapToGlobal(QPoint(10, 10)));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.fileMenu));
    form.fileMenu->setActiveAction(form.renameAction);
    QTest::keyClick(form.fileMenu, Qt::Key_Return);
    EXPECT_TRUE(focusIsIn(form, form.cardTable));
    EXPECT_EQ(closer.texts.size(), 3) << closer.texts.join(u'|').toStdString();
}

} // namespace
