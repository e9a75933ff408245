/*
 * Tests that the program's card operations drop the search TextCache entries of exactly the card
 * files they touch. keep stores entries under a stamp that no real file has, so an entry
 * disappears only when upkeep removes it. kept reports which of four fixed names still have an
 * entry. The steps run in order on shared state, and each step's expected list assumes the ones
 * before it ran.
 */
#include "core/program_core.h"

#include "card_files.h"
#include "memory_editor.h"
#include "scripted_platform.h"
#include "search/text_cache.h"
#include "temp_folder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <set>
#include <string>

namespace {

// The program's own saves, new cards, renames and deletes drop the search's kept text of the
// card files they touch, and only of those.
class TextCacheUpkeepTest : public ::testing::Test {
protected:
    TextCacheUpkeepTest() {
        core.attachEditor(editor);
        core.startUp(2, nullptr);
    }
    ~TextCacheUpkeepTest() override { core.detachEditor(); }

    // Kept texts for the names, under a stamp no file has, so only upkeep can remove them.
    void keep(const QStringList& names) {
        // prepare must succeed for the card folder before a session can be had. flush writes the
        // entries out so that later sessions see them, and each entry is given a time one hour
        // ahead.
        TextCache& cache = *core.textCache();
        ASSERT_TRUE(cache.prepare(state.cardFolder));
        const std::unique_ptr<TextCache::Session> session = cache.session();
        ASSERT_TRUE(session);
        for (const QString& name : names)
            session->keep(name, Stamp, {QByteArray("praha"), std::nullopt},
                          std::chrono::system_clock::now() + std::chrono::hours(1));
        session->flush();
    }
    // The names whose kept text is still there.
    QStringList kept() {
        QStringList names;
        // Without a session the list comes back empty, so an expectation of kept names fails
        // rather than crashes.
        const std::unique_ptr<TextCache::Session> session = core.textCache()->session();
        if (!session)
            return names;
        for (const char* name : {"Anna.krt", "Boris.krt", "Cyril.krt", "Dana.krt"})
            if (session->find(QString::fromLatin1(name), Stamp))
                names << QString::fromLatin1(name);
        return names;
    }
    void open(const QString& fileName) {
        ASSERT_TRUE(editor.selectCardEntry(fileName));
        core.workspace().openSelectedCard();
        ASSERT_TRUE(state.cardOpen);
    }

    static constexpr CardFileStamp Stamp{1, 2, 3, 4, 5, 6, 7};
    TempFolder root;
    const QString program = QString::fromStdString(root.withSlash());
    ScriptedPlatform scripted{program};
    ProgramCore core{scripted.platform};
    AppState& state = core.state();
    MemoryEditor editor{state};
};

// Only Anna and Boris get card files. Cyril and Dana have cache entries without files, so creating
// Cyril and renaming to Dana aim at names that already have entries.
TEST_F(TextCacheUpkeepTest, SavingMakingRenamingAndDeletingDropTheTouchedCardsTexts) {
    ASSERT_TRUE(core.textCache());
    for (const char* name : {"Anna", "Boris"})
        writeCardFile(state.cardFolder + QString::fromLatin1(name) + QStringLiteral(".krt"),
                      QString::fromLatin1(name),
                      {{{QStringLiteral("Město"), QStringLiteral("Praha")}},
                       QStringLiteral("praha"),
                       std::nullopt});
    keep({QStringLiteral("Anna.krt"), QStringLiteral("Boris.krt"), QStringLiteral("Cyril.krt"),
          QStringLiteral("Dana.krt")});
    ASSERT_EQ(kept().size(), 4);

    const struct {
        const char* operation;
        std::function<void()> run;
        QStringList left;
    } steps[] = {
        {"a save",
         [&] {
             open(QStringLiteral("Anna.krt"));
             editor.setNoteText(QStringLiteral("Brno"));
             ASSERT_TRUE(core.workspace().saveCard());
         },
         {QStringLiteral("Boris.krt"), QStringLiteral("Cyril.krt"), QStringLiteral("Dana.krt")}},
        {"a new card",
         [&] { ASSERT_TRUE(core.management().createNewCard(QStringLiteral("Cyril"))); },
         {QStringLiteral("Boris.krt"), QStringLiteral("Dana.krt")}},
        {"a rename",
         [&] {
             // The save already dropped Anna's entry, so it is kept again; the rename must then
             // drop both the old name and the new one, leaving only Boris.
             keep({QStringLiteral("Anna.krt")});
             open(QStringLiteral("Anna.krt"));
             // The queued text answers renameCard's question for the new name.
             scripted.prompts.textAnswers.push_back(QStringLiteral("Dana"));
             core.management().renameCard();
             ASSERT_EQ(state.currentCardName, QStringLiteral("Dana"));
         },
         {QStringLiteral("Boris.krt")}},
        {"a delete",
         [&] {
             open(QStringLiteral("Boris.krt"));
             ASSERT_TRUE(core.management().deleteOpenCard([] {}));
         },
         {}},
    };
    // The steps must run in this order, since each one starts from the files and entries the
    // previous step left.
    for (const auto& [operation, run, left] : steps) {
        run();
        EXPECT_EQ(kept(), left) << operation;
    }
}

} // namespace
