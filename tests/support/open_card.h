#pragma once

#include "app/card_list.h"
#include "app/main_window.h"
#include "card_files.h"

#include <QApplication>
#include <QTest>
#include <gtest/gtest.h>

// Shows the window and makes it the active one, so the focus, the keys and the menus' shortcuts
// work as for a user.
inline void showActive(TForm1& form) {
    form.show();
    QApplication::setActiveWindow(&form);
    EXPECT_TRUE(QTest::qWaitForWindowActive(&form));
}

// Writes the card NAME.krt into the window's card folder, lists it and opens it as a double-click
// on its entry would.
inline void openNewCard(TForm1& form, const QString& name, const CardContent& content) {
    writeCardFile(form.state().CardFolder + name + QStringLiteral(".krt"), name, content);
    form.List->reread();
    EXPECT_TRUE(form.List->selectName(name + QStringLiteral(".krt")));
    form.ListDblClick();
    EXPECT_TRUE(form.state().CardOpen);
    EXPECT_EQ(form.state().Modified, 0);
}
