#pragma once

#include "app/card_list.h"
#include "app/main_window.h"
#include "card_files.h"
#include "cards/app_state.h"
#include "control.h"

#include <QApplication>
#include <QTest>
#include <gtest/gtest.h>

// Shows the window and makes it the active one, so the focus, the keys and the menus' shortcuts
// work as for a user.
inline void showActive(MainWindow& form) {
    form.show();
    QApplication::setActiveWindow(&form);
    EXPECT_TRUE(QTest::qWaitForWindowActive(&form));
}

// Writes the card NAME.krt into the window's card folder, lists it and opens it as a double-click
// on its entry would; state is the core's.
inline void openNewCard(MainWindow& form, const AppState& state, const QString& name,
                        const CardContent& content) {
    writeCardFile(state.cardFolder + name + QStringLiteral(".krt"), name, content);
    control<CardList>(form, "cardList")->reread();
    EXPECT_TRUE(control<CardList>(form, "cardList")->selectName(name + QStringLiteral(".krt")));
    form.openSelectedCard();
    EXPECT_TRUE(state.cardOpen);
    EXPECT_FALSE(state.modified);
}
