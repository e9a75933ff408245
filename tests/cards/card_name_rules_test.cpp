/*
 * Checks CardManagement::cardNameProblem against the exact refusal text: empty for an accepted
 * name, otherwise a message that quotes the name and gives the reason. Names are refused when they
 * hold a slash, a backslash or a NUL, or are exactly "." or "..", and when their UTF-8 form
 * exceeds 250 bytes. When both rules apply, the folder rule is the one reported.
 */
#include "cards/card_management.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace {

// Which refusal, if any, a name should draw; refusal turns it into the expected text.
enum class Verdict { Fine, LeavesTheFolder, TooLong };

// The label names the generated test and is all PrintTo shows.
struct NameCase {
    const char* label;
    QString name;
    Verdict verdict;
    friend void PrintTo(const NameCase& c, std::ostream* out) { *out << c.label; }
};

// The refusal a user reads for the name, word for word.
QString refusal(const QString& name, Verdict verdict) {
    switch (verdict) {
    case Verdict::Fine:
        return QString();
    case Verdict::LeavesTheFolder:
        return QStringLiteral("Název \"") + name +
               QStringLiteral("\" nelze použít. Název nesmí obsahovat lomítko \"/\" ani \"\\\", a "
                              "nesmí být \".\" ani \"..\".");
    case Verdict::TooLong:
        return QStringLiteral("Název \"") + name +
               QStringLiteral("\" je příliš dlouhý. Název karty může mít nejvýš 250 bajtů "
                              "(písmeno s háčkem či čárkou zabere dva).");
    }
    // Reached only for a value outside the three enumerators, and then answers as Fine does.
    return QString();
}

QString repeated(const QString& part, int times) {
    QString result;
    for (int i = 0; i < times; ++i)
        result += part;
    return result;
}

// U+1F600, four bytes in a file name.
const QString FourByteLetter = QString::fromUtf8("\xF0\x9F\x98\x80");

class CardNameRulesTest : public ::testing::TestWithParam<NameCase> {};

// A Fine case expects an empty string, so acceptance is checked as strictly as refusal. Worked
// limits: 250 "A"s are 250 bytes and pass, while 251 fail. "ř" takes two bytes, so 125 of them
// reach exactly 250 and one more letter fails. 62 four-byte letters make 248 bytes, so two ASCII
// letters reach 250 and a third fails. "a.b..c", "..." and " ." pass, since only "." and ".."
// alone are refused.
TEST_P(CardNameRulesTest, NameIsTakenOrRefusedWithItsReason) {
    const NameCase& c = GetParam();
    EXPECT_EQ(CardManagement::cardNameProblem(c.name), refusal(c.name, c.verdict));
}

// The limit counts the bytes of the name's file name (UTF-8), not its letters.
INSTANTIATE_TEST_SUITE_P(
    Names, CardNameRulesTest,
    ::testing::Values(
        NameCase{"Plain", QStringLiteral("Jan"), Verdict::Fine},
        NameCase{"CzechLettersAndSpaces", QStringLiteral("Jiří Novák, Žďár"), Verdict::Fine},
        NameCase{"DotsInside", QStringLiteral("a.b..c"), Verdict::Fine},
        NameCase{"ThreeDots", QStringLiteral("..."), Verdict::Fine},
        NameCase{"DotAfterSpace", QStringLiteral(" ."), Verdict::Fine},
        NameCase{"Slash", QStringLiteral("a/b"), Verdict::LeavesTheFolder},
        NameCase{"SlashAlone", QStringLiteral("/"), Verdict::LeavesTheFolder},
        NameCase{"ParentFolderPath", QStringLiteral("../Jan"), Verdict::LeavesTheFolder},
        NameCase{"Backslash", QStringLiteral("a\\b"), Verdict::LeavesTheFolder},
        NameCase{"NulCharacter", QStringLiteral("Jan") + QChar(0) + QStringLiteral("x"),
                 Verdict::LeavesTheFolder},
        NameCase{"Dot", QStringLiteral("."), Verdict::LeavesTheFolder},
        NameCase{"TwoDots", QStringLiteral(".."), Verdict::LeavesTheFolder},
        NameCase{"LongestPlain", QString(250, u'A'), Verdict::Fine},
        NameCase{"OneByteTooLong", QString(251, u'A'), Verdict::TooLong},
        NameCase{"LongestCzech", QString(125, u'ř'), Verdict::Fine},
        NameCase{"CzechOneByteTooLong", QString(125, u'ř') + u'x', Verdict::TooLong},
        NameCase{"CzechLetterPastTheLimit", QString(124, u'ř') + QStringLiteral("xř"),
                 Verdict::TooLong},
        NameCase{"LongestOfFourByteLetters", repeated(FourByteLetter, 62) + QStringLiteral("ab"),
                 Verdict::Fine},
        NameCase{"FourByteLetterPastTheLimit", repeated(FourByteLetter, 62) + QStringLiteral("abc"),
                 Verdict::TooLong},
        // A name both too long and with a slash is refused for the slash.
        NameCase{"TooLongWithSlash", QString(300, u'A') + u'/', Verdict::LeavesTheFolder}),
    [](const ::testing::TestParamInfo<NameCase>& test) { return std::string(test.param.label); });

} // namespace
