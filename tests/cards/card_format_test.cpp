/*
 * Checks how a card's text members move between bytes and text in both directions. parseTable and
 * parseNote read bytes in Windows-1250. serializeTable and serializeNote write them back with CR
 * LF breaks, and the file helpers do the same on disk. Each parameterised case is read, saved,
 * then read again from the saved bytes, so the saved form must parse to the very same value. A
 * separate suite checks parseDroppedText, which reads a whole byte run as UTF-8 only when all of
 * it is valid UTF-8, and as Windows-1250 otherwise.
 */
#include "cards/card_format.h"

#include "platform/app_error.h"
#include "temp_folder.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

// Lets gtest show a TableLine as a quoted key and value pair in failure messages; it sits outside
// the anonymous namespace so gtest can find it for TableLine.
void PrintTo(const TableLine& line, std::ostream* os) {
    *os << "{\"" << line.key.toStdString() << "\", \"" << line.value.toStdString() << "\"}";
}

namespace {

// Builds the array from the string's size rather than stopping at a NUL, so cases with embedded
// NUL bytes keep every byte.
QByteArray bytesOf(const std::string& s) {
    return QByteArray(s.data(), static_cast<qsizetype>(s.size()));
}

TableLine line(const QString& key, const QString& value) {
    return TableLine{key, value};
}

// The member's bytes as found in a card, the lines they give, and the bytes a save writes.
struct TableCase {
    const char* name;
    std::string bytes;
    QList<TableLine> lines;
    // The canonical bytes serializeTable must produce; they can differ from bytes, for example
    // lone LF breaks come back as CR LF and a missing final break is added.
    std::string saved;
};

// Prints only the case name, so gtest does not dump raw code-page bytes into test names or
// failures.
void PrintTo(const TableCase& c, std::ostream* os) {
    *os << c.name;
}

class TableMember : public ::testing::TestWithParam<TableCase> {};

// Three checks per case: parse the found bytes, serialize the expected lines, then parse the saved
// bytes, which proves the canonical form reads back to the same lines.
TEST_P(TableMember, ReadsTheLinesAndSavesThemInCanonicalForm) {
    const TableCase& c = GetParam();
    EXPECT_EQ(parseTable(bytesOf(c.bytes)), c.lines);
    EXPECT_EQ(serializeTable(c.lines), bytesOf(c.saved));
    EXPECT_EQ(parseTable(bytesOf(c.saved)), c.lines);
}

// The cases pin the parser's rules. CR LF, lone LF and lone CR each end a line, while LF then CR
// counts as two breaks and yields an empty line, saved as "=". The key ends at the first "=", and
// a line without "=" has an empty key with the whole line as its value. Blanks and duplicate keys
// stay in order. A NUL ends the text, even at the first byte. Bytes the code page leaves undefined
// come back as characters of the same number and save unchanged.
INSTANTIATE_TEST_SUITE_P(
    Cases, TableMember,
    ::testing::Values(
        TableCase{"Empty", "", {}, ""},
        TableCase{"CrLf",
                  "Jm\xe9no=Jan\r\nV\xec\x6b=42\r\n",
                  {line(QStringLiteral("Jméno"), QStringLiteral("Jan")),
                   line(QStringLiteral("Věk"), QStringLiteral("42"))},
                  "Jm\xe9no=Jan\r\nV\xec\x6b=42\r\n"},
        TableCase{"CzechLetters",
                  "P\xf8\xedli\x9a=\x9elu\x9dou\xe8k\xfd k\xf9\xf2\r\n",
                  {line(QStringLiteral("Příliš"), QStringLiteral("žluťoučký kůň"))},
                  "P\xf8\xedli\x9a=\x9elu\x9dou\xe8k\xfd k\xf9\xf2\r\n"},
        TableCase{"NoFinalBreak",
                  "a=1\r\nb=2",
                  {line(QStringLiteral("a"), QStringLiteral("1")),
                   line(QStringLiteral("b"), QStringLiteral("2"))},
                  "a=1\r\nb=2\r\n"},
        TableCase{"LoneLf",
                  "a=1\nb=2\n",
                  {line(QStringLiteral("a"), QStringLiteral("1")),
                   line(QStringLiteral("b"), QStringLiteral("2"))},
                  "a=1\r\nb=2\r\n"},
        TableCase{"LoneCr",
                  "a=1\rb=2\r",
                  {line(QStringLiteral("a"), QStringLiteral("1")),
                   line(QStringLiteral("b"), QStringLiteral("2"))},
                  "a=1\r\nb=2\r\n"},
        TableCase{"LfCrIsTwoBreaks",
                  "a=1\n\rb=2",
                  {line(QStringLiteral("a"), QStringLiteral("1")), line(QString(), QString()),
                   line(QStringLiteral("b"), QStringLiteral("2"))},
                  "a=1\r\n=\r\nb=2\r\n"},
        TableCase{"OnlyABreak", "\r\n", {line(QString(), QString())}, "=\r\n"},
        TableCase{"KeyBeforeTheFirstEquals",
                  "a=b=c\r\n",
                  {line(QStringLiteral("a"), QStringLiteral("b=c"))},
                  "a=b=c\r\n"},
        TableCase{"LineWithoutEquals",
                  "just text\r\n",
                  {line(QString(), QStringLiteral("just text"))},
                  "=just text\r\n"},
        TableCase{"EmptyKeyAndEmptyValue",
                  "=v\r\nk=\r\n",
                  {line(QString(), QStringLiteral("v")), line(QStringLiteral("k"), QString())},
                  "=v\r\nk=\r\n"},
        TableCase{"BlanksKept",
                  " k = v \r\n",
                  {line(QStringLiteral(" k "), QStringLiteral(" v "))},
                  " k = v \r\n"},
        TableCase{"NulEndsTheText",
                  std::string("a=1\r\nb=2\0c=3\r\n", 14),
                  {line(QStringLiteral("a"), QStringLiteral("1")),
                   line(QStringLiteral("b"), QStringLiteral("2"))},
                  "a=1\r\nb=2\r\n"},
        TableCase{"NulFirst", std::string("\0a=1\r\n", 6), {}, ""},
        TableCase{"DuplicateKeysInOrder",
                  "k=2\r\nk=1\r\n",
                  {line(QStringLiteral("k"), QStringLiteral("2")),
                   line(QStringLiteral("k"), QStringLiteral("1"))},
                  "k=2\r\nk=1\r\n"},
        TableCase{"BytesUndefinedInTheCodePageSurvive",
                  "k=\x81\x98\r\n",
                  {line(QStringLiteral("k"), QString::fromUtf16(u"\u0081\u0098", 2))},
                  "k=\x81\x98\r\n"}),
    [](const auto& p) { return std::string(p.param.name); });

// Each character the code page lacks becomes one "?", so the three-letter key gives three and the
// two Japanese characters give two. The space and the euro sign, which the code page holds, are
// written as bytes.
TEST(TableMember, CharactersOutsideTheCodePageAreSavedAsQuestionMarks) {
    EXPECT_EQ(serializeTable({line(QStringLiteral("Жук"), QStringLiteral("日本 €"))}),
              QByteArray("???"
                         "=?? \x80\r\n"));
}

// One note case: the bytes found in a card, the text they give with "\n" breaks, and the bytes a
// save writes.
struct NoteCase {
    const char* name;
    std::string bytes;
    QString text;
    std::string saved;
};

void PrintTo(const NoteCase& c, std::ostream* os) {
    *os << c.name;
}

class NoteMember : public ::testing::TestWithParam<NoteCase> {};

// The same read, save and read-back round trip as for the table. Unlike the table, a note adds no
// final break and treats "=" as plain text.
TEST_P(NoteMember, ReadsTheTextAndSavesItWithCrLf) {
    const NoteCase& c = GetParam();
    EXPECT_EQ(parseNote(bytesOf(c.bytes)), c.text);
    EXPECT_EQ(serializeNote(c.text), bytesOf(c.saved));
    EXPECT_EQ(parseNote(bytesOf(c.saved)), c.text);
}

// Every kind of break reads as one "\n", and LF then CR is two. A final break is kept but none is
// added, and a NUL ends the text.
INSTANTIATE_TEST_SUITE_P(
    Cases, NoteMember,
    ::testing::Values(
        NoteCase{"Empty", "", QString(), ""},
        NoteCase{"ThreeLinesNoFinalBreak", "a\r\nb\r\nc", QStringLiteral("a\nb\nc"), "a\r\nb\r\nc"},
        NoteCase{"LoneLfSavedAsCrLf", "a\nb\nc", QStringLiteral("a\nb\nc"), "a\r\nb\r\nc"},
        NoteCase{"LoneCrSavedAsCrLf", "a\rb", QStringLiteral("a\nb"), "a\r\nb"},
        NoteCase{"FinalBreakKept", "a\r\n", QStringLiteral("a\n"), "a\r\n"},
        NoteCase{"LfCrIsTwoBreaks", "a\n\rb", QStringLiteral("a\n\nb"), "a\r\n\r\nb"},
        NoteCase{"EmptyLines", "\r\n\r\n", QStringLiteral("\n\n"), "\r\n\r\n"},
        NoteCase{"CzechLetters", "P\xf8\xedli\x9a\r\n\x9elu\x9dou\xe8k\xfd k\xf9\xf2",
                 QStringLiteral("Příliš\nžluťoučký kůň"),
                 "P\xf8\xedli\x9a\r\n\x9elu\x9dou\xe8k\xfd k\xf9\xf2"},
        NoteCase{"NulEndsTheText", std::string("a\r\nb\0c", 6), QStringLiteral("a\nb"), "a\r\nb"},
        NoteCase{"EqualsSignsAreText", "a=b", QStringLiteral("a=b"), "a=b"}),
    [](const auto& p) { return std::string(p.param.name); });

// Besides CR LF and lone CR, the Unicode paragraph and line separators also save as CR LF, so each
// break in the text becomes exactly one CR LF in the file.
TEST(NoteMember, EveryKindOfBreakInTheTextIsSavedAsOneCrLf) {
    EXPECT_EQ(serializeNote(QStringLiteral("a\r\nb\rc\u2029d\u2028e")),
              QByteArray("a\r\nb\r\nc\r\nd\r\ne"));
}

QString pathIn(const TempFolder& folder, const QString& name) {
    return QString::fromStdString(folder.withSlash()) + name;
}

// Saves both members under a file name with Czech letters and checks the raw bytes on disk:
// Windows-1250, CR LF, and no final break after the note. It then loads both back. The second "="
// stays in the value because only the first one splits.
TEST(MemberFiles, SaveAndLoadBackUnderACzechName) {
    TempFolder folder;
    const QString table = pathIn(folder, QStringLiteral("Přítel.tbl"));
    const QString note = pathIn(folder, QStringLiteral("Přítel.txt"));
    const QList<TableLine> lines{line(QStringLiteral("Věc"), QStringLiteral("kůň=zvíře"))};
    saveTableFile(table, lines);
    saveNoteFile(note, QStringLiteral("řádek 1\nřádek 2"));
    EXPECT_EQ(TempFolder::read(table.toStdString()), "V\xec\x63=k\xf9\xf2=zv\xed\xf8\x65\r\n");
    EXPECT_EQ(TempFolder::read(note.toStdString()), "\xf8\xe1\x64\x65k 1\r\n\xf8\xe1\x64\x65k 2");
    EXPECT_EQ(loadTableFile(table), lines);
    EXPECT_EQ(loadNoteFile(note), QStringLiteral("řádek 1\nřádek 2"));
}

// The table file is first written with old content, so the test proves that saving no lines
// truncates it rather than leaving the old bytes.
TEST(MemberFiles, EmptyMembersAreEmptyFiles) {
    TempFolder folder;
    const QString table = pathIn(folder, QStringLiteral("K.tbl"));
    const QString note = pathIn(folder, QStringLiteral("K.txt"));
    folder.write("K.tbl", "old=content\r\n");
    saveTableFile(table, {});
    saveNoteFile(note, QString());
    EXPECT_EQ(TempFolder::read(table.toStdString()), "");
    EXPECT_EQ(TempFolder::read(note.toStdString()), "");
}

// Reading a file that does not exist and writing into a subfolder that was never made both throw
// AppError instead of giving empty results.
TEST(MemberFiles, InputAndOutputErrorsThrow) {
    TempFolder folder;
    EXPECT_THROW(loadTableFile(pathIn(folder, QStringLiteral("missing.tbl"))), AppError);
    EXPECT_THROW(loadNoteFile(pathIn(folder, QStringLiteral("missing.txt"))), AppError);
    EXPECT_THROW(saveTableFile(pathIn(folder, QStringLiteral("no/K.tbl")), {}), AppError);
    EXPECT_THROW(saveNoteFile(pathIn(folder, QStringLiteral("no/K.txt")), QString()), AppError);
}

} // namespace

// A dropped text file: today's desktops write UTF-8, files from Windows Windows-1250.
namespace dropped_text {

struct DroppedCase {
    const char* name;
    QByteArray bytes;
    QString note;
};

// SCOPED_TRACE names the failing case. The byte-order mark is dropped. A lead byte without its
// continuation, an overlong form or an encoded surrogate makes the whole run Windows-1250. CR LF
// and lone CR become "\n", and a NUL ends the text.
TEST(DroppedText, Utf8IsReadAsUtf8AndAnythingElseAsWindows1250) {
    const DroppedCase cases[] = {
        {"UTF-8",
         QByteArray("Pozn\xC3\xA1mka z e-mailu: \xC4\x8E\xC3\xA1"
                    "belsk\xC3\xA1\r\n"),
         QString::fromUtf8("Poznámka z e-mailu: Ďábelská\n")},
        {"UTF-8 with its byte-order mark",
         QByteArray("\xEF\xBB\xBF\xC5\xBEluv\xC3\xBD k\xC5\xAF\xC5\x88"),
         QString::fromUtf8("žluvý kůň")},
        {"Windows-1250", QByteArray("\x8Elu\x9Dou\xE8k\xFD k\xF9\xF2\r\n\xFAp\xECl"),
         QString::fromUtf8("Žluťoučký kůň\núpěl")},
        // "Čí" in Windows-1250 is C8 ED: a lead byte with no continuation, so not UTF-8.
        {"Windows-1250 that starts like UTF-8", QByteArray("\xC3\xA1 \xC8\xED"),
         QString::fromUtf8("Ăˇ Čí")},
        // An overlong form and an encoded surrogate are no UTF-8 either.
        {"overlong", QByteArray("\xC0\xAF"), QString::fromUtf8("ŔŻ")},
        {"surrogate", QByteArray("\xED\xA0\x80"), QString::fromUtf8("í\u00A0€")},
        {"plain ASCII", QByteArray("abc\rdef"), QStringLiteral("abc\ndef")},
        // A NUL ends the text, as in the note member.
        {"NUL",
         QByteArray("\xC5\xBE"
                    "a\0b",
                    4),
         QString::fromUtf8("ža")},
    };
    for (const DroppedCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(parseDroppedText(c.bytes), c.note);
    }
}

// Bytes of Windows-1250 that happen to form UTF-8 all through cannot be told from UTF-8, and are
// read as it: "Ĺ" followed by "ľ" (C5 BE) is "ž". Such Czech text is rare; mixed with any
// ordinary Windows-1250 letter the whole file is Windows-1250 again.
TEST(DroppedText, Windows1250ThatLooksLikeUtf8) {
    // A two-byte run that is valid UTF-8 reads as UTF-8. Adding one byte that breaks UTF-8
    // switches the whole text, the first two bytes included, to Windows-1250.
    EXPECT_EQ(parseDroppedText(QByteArray("\xC5\xBE")), QString::fromUtf8("ž"));
    EXPECT_EQ(parseDroppedText(QByteArray("\xC5\xBE \xE8")), QString::fromUtf8("Ĺľ č"));
}

} // namespace dropped_text
