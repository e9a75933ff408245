/*
 * Checks how a failed command reaches the user. withFullStop ends a message with "." only when the
 * code of its last character is above that of ".". CommandGuard runs a command, stops it at the
 * first thrown value, passes that value's message to the prompts and returns whether the command
 * finished.
 */
#include "platform/app_error.h"
#include "platform/command_guard.h"
#include "scripted_platform.h"

#include <gtest/gtest.h>
#include <new>
#include <stdexcept>

TEST(FullStop, AppendsOnlyAfterCharactersAboveTheFullStop) {
    const struct {
        const char* text;
        const char* shown;
    } cases[] = {
        {"File access denied", "File access denied."},
        {"'' is not a valid integer value", "'' is not a valid integer value."},
        {"Soubor: \"a.krt\" již existuje!", "Soubor: \"a.krt\" již existuje!"},
        {"chyba (kód 5)", "chyba (kód 5)"},
        {"Konec.", "Konec."},
        {"Soubor \"a.krt\"", "Soubor \"a.krt\""}, // a closing quote is below "."
        {"řádek 5", "řádek 5."},                  // digits come after "." in the code table
        {"Příliš žluťoučký kůň", "Příliš žluťoučký kůň."},
        {"", ""},
    };
    // Worked: "denied" ends in 'd', which is above '.', so a full stop is added. ')', '!' and '"'
    // are below it, and "Konec." already ends in '.', so those texts stay as they are. The empty
    // text stays empty.
    for (const auto& c : cases)
        EXPECT_EQ(withFullStop(QString::fromUtf8(c.text)), QString::fromUtf8(c.shown)) << c.text;
}

TEST(CommandGuard, ShowsTheErrorAndSkipsTheRestOfTheCommand) {
    ScriptedPrompts prompts;
    CommandGuard guard(prompts);
    int stepsDone = 0;
    const bool succeeded = guard.run([&]() {
        ++stepsDone;
        throw AppError("Cannot open file \"x.krt\". No such file or directory");
        ++stepsDone; // never reached
    });
    EXPECT_FALSE(succeeded);
    EXPECT_EQ(stepsDone, 1);
    EXPECT_EQ(prompts.errors, QStringList{QStringLiteral(
                                  "Cannot open file \"x.krt\". No such file or directory.")});
}

TEST(CommandGuard, CatchesEveryKindOfErrorSoNoneLeavesASlot) {
    ScriptedPrompts prompts;
    CommandGuard guard(prompts);
    // Only a thrown std::exception has a text of its own. A thrown int and bad_alloc get fixed
    // Czech texts, and the run that throws nothing returns true and adds no message.
    EXPECT_FALSE(guard.run([]() { throw std::runtime_error("boom"); }));
    EXPECT_FALSE(guard.run([]() { throw 42; }));
    EXPECT_FALSE(guard.run([]() { throw std::bad_alloc(); }));
    EXPECT_TRUE(guard.run([]() {}));
    // What has no message of its own is still told in Czech.
    EXPECT_EQ(prompts.errors,
              (QStringList{QStringLiteral("boom."), QStringLiteral("Neznámá chyba."),
                           QStringLiteral("Nedostatek paměti.")}));
}
