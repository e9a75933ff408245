#include "app/card_table.h"
#include "app/note_editor.h"
#include "control.h"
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
        realWindow = std::make_unique<MainWindow>(realCore);
        showActive(*realWindow);
        openNewCard(*realWindow, realCore.state(), QStringLiteral("Jan"),
                    {{{QStringLiteral("Rok"), QStringLiteral("1936")},
                      {QStringLiteral("Město"), QStringLiteral("Praha")}},
                     QStringLiteral("Pozn"),
                     std::nullopt});
        return *realWindow;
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
    ProgramCore realCore{platform};
    std::unique_ptr<MainWindow> realWindow;
};

// The table's context menu opened with the keyboard, "Vybrat obrázek" chosen with Enter: the menu
// takes the keyboard from the cell editor, which closes, and after the picture dialog the
// keyboard went to the card list, where the next Down or Enter opens another card.
TEST_F(FocusReturnTest, AfterThePictureDialogFromTheTablesMenuTheKeyboardIsBackInTheTable) {
    MainWindow& form = openCardWithRealBoxes();
    control<CardTable>(form, "cardTable")->setFocus();
    control<CardTable>(form, "cardTable")->setCurrentCell(1, 0);
    ASSERT_NE(control<CardTable>(form, "cardTable")->cellEditor(), nullptr);
    ASSERT_TRUE(control<CardTable>(form, "cardTable")->cellEditor()->hasFocus());
    ModalBoxCloser closer;

    QContextMenuEvent menuKey(
        QContextMenuEvent::Keyboard, QPoint(5, 5),
        control<CardTable>(form, "cardTable")->cellEditor()->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(control<CardTable>(form, "cardTable")->cellEditor(), &menuKey);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(control<QMenu>(form, "pictureMenu")));
    QTest::keyClick(control<QMenu>(form, "pictureMenu"), Qt::Key_Down);
    ASSERT_EQ(control<QMenu>(form, "pictureMenu")->activeAction(),
              control<QAction>(form, "popupChoosePictureAction"));
    QTest::keyClick(control<QMenu>(form, "pictureMenu"), Qt::Key_Return);

    EXPECT_EQ(closer.texts, QStringList{QStringLiteral("Vyberte obrázek")});
    ASSERT_TRUE(focusIsIn(form, control<CardTable>(form, "cardTable")));
    // On the cell it left, with its editor open again.
    EXPECT_EQ(control<CardTable>(form, "cardTable")->currentRow(), 1);
    EXPECT_NE(control<CardTable>(form, "cardTable")->cellEditor(), nullptr);
}

// Each way into a box or a dialog gives the keyboard back to the control that had it.
TEST_F(FocusReturnTest, AfterABoxFromAShortcutOrTheMenuBarTheKeyboardIsBackWhereItWas) {
    MainWindow& form = openCardWithRealBoxes();
    ModalBoxCloser closer;
    // Rename asks for the new name in a box; F9 shows the picture dialog.
    control<NoteEditor>(form, "noteEditor")->setFocus();
    control<QAction>(form, "renameAction")->trigger();
    EXPECT_TRUE(focusIsIn(form, control<NoteEditor>(form, "noteEditor")));

    control<CardTable>(form, "cardTable")->setFocus();
    control<CardTable>(form, "cardTable")->setCurrentCell(0, 1);
    QTest::keyClick(control<CardTable>(form, "cardTable")->cellEditor(), Qt::Key_F9);
    EXPECT_TRUE(focusIsIn(form, control<CardTable>(form, "cardTable")));

    control<QMenu>(form, "fileMenu")->popup(form.mapToGlobal(QPoint(10, 10)));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(control<QMenu>(form, "fileMenu")));
    control<QMenu>(form, "fileMenu")->setActiveAction(control<QAction>(form, "renameAction"));
    QTest::keyClick(control<QMenu>(form, "fileMenu"), Qt::Key_Return);
    EXPECT_TRUE(focusIsIn(form, control<CardTable>(form, "cardTable")));
    EXPECT_EQ(closer.texts.size(), 3) << closer.texts.join(u'|').toStdString();
}

} // namespace
