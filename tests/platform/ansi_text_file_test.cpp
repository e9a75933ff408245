/*
 * Tests for the Windows-1250 text layer and the file helpers around it. They cover encodeAnsi and
 * decodeAnsi against fixed bytes, whole-file reading and writing with their error messages, the
 * line reader and line writer, a write interrupted by a file-size limit, and parseInteger on
 * accepted and rejected text. The parameterised suites give each case a name, which is used both
 * as the generated test name and by PrintTo.
 */
#include "platform/ansi_text_file.h"

#include "platform/app_error.h"
#include "temp_folder.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <sys/resource.h>

namespace {

QByteArray bytesOf(const std::string& s) {
    // The explicit length keeps embedded NUL bytes, which a plain char pointer would cut off.
    return QByteArray(s.data(), static_cast<qsizetype>(s.size()));
}

QString pathOf(const std::filesystem::path& p) {
    return QString::fromStdString(p.string());
}

// Returns the AppError message, or a marker that cannot equal any expected message when nothing is
// thrown. Any other exception type escapes and fails the test.
std::string errorText(const std::function<void()>& action) {
    try {
        action();
    } catch (const AppError& error) {
        return error.what();
    }
    return "(no error)";
}

// Bytes taken from Python's cp1250 codec, an encoder independent of ours.
struct CodePageCase {
    const char* name;
    QString text;
    std::string bytes;
};

// GoogleTest finds this through argument-dependent lookup and prints only the case name instead of
// the raw bytes.
void PrintTo(const CodePageCase& c, std::ostream* os) {
    *os << c.name;
}

class CodePage : public ::testing::TestWithParam<CodePageCase> {};

// Each case is checked in both directions, so an encoder and a decoder that err in the same way
// cannot hide each other.
TEST_P(CodePage, EncodesAndDecodesTheSameBytes) {
    const CodePageCase& c = GetParam();
    EXPECT_EQ(encodeAnsi(c.text), bytesOf(c.bytes));
    EXPECT_EQ(decodeAnsi(bytesOf(c.bytes)), c.text);
}

// The last argument names every generated test after its case, so case names must be unique
// identifiers. NulInside passes explicit lengths because a literal would stop at the NUL. The
// undefined-byte case expects 0x81 and 0x98 to decode to the code points of the same value.
INSTANTIATE_TEST_SUITE_P(
    Windows1250, CodePage,
    ::testing::Values(
        CodePageCase{"Pangram", QStringLiteral("Příliš žluťoučký kůň úpěl ďábelské ódy"),
                     "P\xf8\xedli\x9a \x9elu\x9do\x75\xe8k\xfd k\xf9\xf2 \xfap\xecl "
                     "\xef\xe1\x62\x65lsk\xe9 \xf3\x64y"},
        CodePageCase{"Capitals", QStringLiteral("ŘŠŽÝÁÍÉŮÚĎŤŇĚ"),
                     "\xd8\x8a\x8e\xdd\xc1\xcd\xc9\xd9\xda\xcf\x8d\xd2\xcc"},
        CodePageCase{"EuroAndNoBreakSpace", QStringLiteral("€\u00a0"), "\x80\xa0"},
        CodePageCase{"NulInside", QString::fromUtf16(u"a\0b", 3), std::string("a\0b", 3)},
        CodePageCase{"UndefinedBytesKeepTheirValue", QString::fromUtf16(u"\u0081\u0098", 2),
                     "\x81\x98"},
        CodePageCase{"Empty", QString(), ""}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(CodePage, EveryByteSurvivesDecodeAndEncode) {
    QByteArray all;
    // Decoding all 256 bytes to 256 characters and encoding them back unchanged shows the mapping
    // is one-to-one for every byte.
    for (int b = 0; b < 256; ++b)
        all.append(static_cast<char>(b));
    const QString text = decodeAnsi(all);
    EXPECT_EQ(text.size(), 256);
    EXPECT_EQ(encodeAnsi(text), all);
}

TEST(CodePage, CharactersOutsideTheCodePageBecomeOneQuestionMarkEach) {
    // Each unmappable character yields a single question mark, whatever its UTF-8 length.
    EXPECT_EQ(encodeAnsi(QStringLiteral("Жa日本")), QByteArray("?a??"));
    // U+1F600 is a surrogate pair in QString and still one character.
    EXPECT_EQ(encodeAnsi(QStringLiteral("x\U0001F600y")), QByteArray("x?y"));
    // A lone surrogate is no character at all; it must not swallow its neighbour.
    EXPECT_EQ(encodeAnsi(QString::fromUtf16(u"\xd800z", 2)), QByteArray("?z"));

    // The same characters are named, each once, before a save would store them so.
    EXPECT_EQ(charactersOutsideAnsi(QStringLiteral("Жa日本Ж x\U0001F600y")),
              (QStringList{QStringLiteral("Ж"), QStringLiteral("日"), QStringLiteral("本"),
                           QStringLiteral("\U0001F600")}));
    // Czech quotes, the en dash and the euro sign are all in the code page, so nothing is
    // reported.
    EXPECT_TRUE(
        charactersOutsideAnsi(QStringLiteral("Příliš žluťoučký kůň „úpěl“ – 5 €")).isEmpty());
}

TEST(WholeFile, WritesReplacingLongerContentAndReadsBack) {
    TempFolder folder;
    // The old content is longer than the new, so the check passes only if writeWholeFile truncates
    // the file.
    const QString path = pathOf(folder.write("f.bin", "a much longer old content"));
    // NUL, CR LF and 0xFF show that the bytes are stored without any text translation.
    const QByteArray bytes("x\0\r\n\xff", 5);
    writeWholeFile(path, bytes);
    EXPECT_EQ(readWholeFile(path), bytes);
    EXPECT_EQ(TempFolder::read(path.toStdString()), std::string("x\0\r\n\xff", 5));
}

TEST(WholeFile, FailuresNameTheFileAndTheReason) {
    TempFolder folder;
    const std::string base = folder.withSlash();
    const QString missing = QString::fromStdString(base + "missing.ini");
    // Messages quote the path in English and end with the system reason in Czech.
    EXPECT_EQ(errorText([&] { readWholeFile(missing); }),
              "Cannot open file \"" + base + "missing.ini\". Soubor nebo složka neexistuje");
    // A folder path fails at reading rather than opening, which gives a different message from a
    // missing file.
    EXPECT_EQ(errorText([&] { readWholeFile(QString::fromStdString(base)); }),
              "Cannot read file \"" + base + "\". Jde o složku, ne o soubor");
    EXPECT_EQ(errorText([&] {
                  writeWholeFile(QString::fromStdString(base + "no/such/folder.ini"), "x");
              }),
              "Cannot create file \"" + base +
                  "no/such/folder.ini\". Soubor nebo složka neexistuje");
    EXPECT_EQ(errorText([&] { writeWholeFile(QString::fromStdString(base), "x"); }),
              "Cannot create file \"" + base + "\". Jde o složku, ne o soubor");
}

TEST(WholeFile, NonAsciiFileNamesAreUtf8) {
    TempFolder folder;
    // Non-ASCII characters in the name are checked against the file's UTF-8 name on disk.
    const QString path = QString::fromStdString(folder.withSlash()) + QStringLiteral("Přítel.tbl");
    writeWholeFile(path, "x");
    EXPECT_EQ(TempFolder::read(folder.path() / "P\xc5\x99\xc3\xadtel.tbl"), "x");
}

struct LineCase {
    const char* name;
    std::string bytes;
    std::vector<QString> lines;
};

void PrintTo(const LineCase& c, std::ostream* os) {
    *os << c.name;
}

class LineReading : public ::testing::TestWithParam<LineCase> {};

// Past the end, readLine keeps returning an empty QString without throwing, and atEnd stays true.
TEST_P(LineReading, GivesTheLinesThenEmptyLinesPastTheEnd) {
    const LineCase& c = GetParam();
    TempFolder folder;
    AnsiLineReader reader(pathOf(folder.write("config.ini", c.bytes)));
    for (const QString& expected : c.lines) {
        EXPECT_FALSE(reader.atEnd());
        EXPECT_EQ(reader.readLine(), expected);
    }
    EXPECT_TRUE(reader.atEnd());
    EXPECT_EQ(reader.readLine(), QString());
    EXPECT_EQ(reader.readLine(), QString());
    EXPECT_TRUE(reader.atEnd());
}

// Only CR LF or a lone LF ends a line, and a lone CR stays inside the line. A final line without a
// break is still returned. A file of just CR LF holds one empty line, and an empty file holds
// none.
INSTANTIATE_TEST_SUITE_P(
    Cases, LineReading,
    ::testing::Values(
        LineCase{"Empty", "", {}},
        LineCase{"CrLf",
                 "V\xec\x63;Hodnota\r\n12639424\r\n1\r\n",
                 {QStringLiteral("Věc;Hodnota"), QStringLiteral("12639424"), QStringLiteral("1")}},
        LineCase{"CzechCrLf",
                 "P\xf8\x65\x64m\xect\r\n-16777201\r\n1\r\n",
                 {QStringLiteral("Předmět"), QStringLiteral("-16777201"), QStringLiteral("1")}},
        LineCase{"LoneLfAndNoFinalBreak", "a\nb", {QStringLiteral("a"), QStringLiteral("b")}},
        LineCase{
            "LoneCrStaysInTheLine", "a\rb\r\nc", {QStringLiteral("a\rb"), QStringLiteral("c")}},
        LineCase{"OnlyABreak", "\r\n", {QString()}},
        LineCase{"EmptyLinesInside",
                 "1\r\n\r\n\n2\r\n",
                 {QStringLiteral("1"), QString(), QString(), QStringLiteral("2")}},
        LineCase{"TrailingCrBeforeEnd", "x\r", {QStringLiteral("x\r")}}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(LineReading, UnreadableFileThrowsAtConstruction) {
    TempFolder folder;
    // Errors surface in the constructor, before any readLine call.
    EXPECT_THROW(AnsiLineReader(QString::fromStdString(folder.withSlash() + "missing")), AppError);
    // A folder opens but cannot be read as a file.
    EXPECT_THROW(AnsiLineReader(QString::fromStdString(folder.withSlash())), AppError);
}

TEST(LineWriting, EachLineGetsCrLfInWindows1250) {
    TempFolder folder;
    const QString path = QString::fromStdString(folder.withSlash() + "colw.ini");
    // An empty string still gets its own CR LF. An empty list writes a zero-byte file, replacing
    // the old content.
    writeAnsiLines(path, {QStringLiteral("Předmět"), QString(), QStringLiteral("400")});
    EXPECT_EQ(TempFolder::read(path.toStdString()), "P\xf8\x65\x64m\xect\r\n\r\n400\r\n");
    writeAnsiLines(path, {});
    EXPECT_EQ(TempFolder::read(path.toStdString()), "");
}

// config.ini, colw.ini and last.file: a write cut short by the file-size limit (as a full disk
// would cut it) leaves the old file whole and no scrap beside it.
TEST(LineWriting, AFailedWriteLeavesTheOldFileWhole) {
    TempFolder folder;
    const QString path = QString::fromStdString(folder.withSlash() + "config.ini");
    writeAnsiLines(path, {QStringLiteral("Předmět;Hodnota"), QStringLiteral("12639424")});
    // The old file is 27 bytes, under the 64-byte limit set below.
    const std::string before = TempFolder::read(path.toStdString());

    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    // Without ignoring SIGXFSZ, going over the limit would kill the process; ignored, the write
    // fails with an error instead.
    const auto oldSignal = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    small.rlim_cur = 64;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    std::string error;
    try {
        // 40 lines of 14 bytes each (560 bytes) exceed the 64-byte limit.
        writeAnsiLines(path, QStringList(40, QStringLiteral("dlouhý řádek")));
    } catch (const AppError& e) {
        error = e.what();
    }
    // The limit and the signal are restored before any expectation, so later tests in the process
    // write normally.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldSignal);

    // The reason after the quoted path comes from the system, so only the prefix is compared.
    EXPECT_EQ(error.rfind("Cannot write file \"" + path.toStdString() + "\". ", 0), 0u) << error;
    EXPECT_EQ(TempFolder::read(path.toStdString()), before);
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder.path()))
        names.push_back(entry.path().filename().string());
    // A single entry shows that no partial or temporary file remains beside config.ini.
    EXPECT_EQ(names, std::vector<std::string>{"config.ini"});
}

struct IntegerCase {
    const char* text;
    int value;
};

void PrintTo(const IntegerCase& c, std::ostream* os) {
    *os << c.text;
}

class IntegerParsing : public ::testing::TestWithParam<IntegerCase> {};

TEST_P(IntegerParsing, Accepts) {
    EXPECT_EQ(parseInteger(QString::fromUtf8(GetParam().text)), GetParam().value);
}

// Hexadecimal, written after $ or 0x, takes all 32 bits as two's complement, so $ff00000f is
// -16777201 and $FFFFFFFF is -1. The minimum is written as -2147483647 - 1 because 2147483648 does
// not fit in an int literal.
INSTANTIATE_TEST_SUITE_P(
    Valid, IntegerParsing,
    ::testing::Values(IntegerCase{"0", 0}, IntegerCase{"12639424", 12639424},
                      IntegerCase{"-16777201", -16777201}, IntegerCase{"+167", 167},
                      IntegerCase{"   400", 400}, IntegerCase{"007", 7}, IntegerCase{"-0", 0},
                      IntegerCase{"2147483647", 2147483647},
                      IntegerCase{"-2147483648", -2147483647 - 1}, IntegerCase{"$C0DCC0", 12639424},
                      IntegerCase{"$ff00000f", -16777201}, IntegerCase{"$FFFFFFFF", -1},
                      IntegerCase{"0x10", 16}, IntegerCase{"-$10", -16}));

class IntegerRejection : public ::testing::TestWithParam<const char*> {};

// The rejected text is quoted with single quotes in the message.
TEST_P(IntegerRejection, ThrowsNamingTheText) {
    const QString text = QString::fromUtf8(GetParam());
    EXPECT_EQ(errorText([&] { parseInteger(text); }),
              "'" + text.toStdString() + "' is not a valid integer value");
}

// Leading spaces are accepted but a trailing space or a leading tab is not. Decimal values outside
// the int range, hex wider than 32 bits, prefixes with no digits and non-ASCII digits are all
// rejected.
INSTANTIATE_TEST_SUITE_P(Invalid, IntegerRejection,
                         ::testing::Values("", " ", "1 ", "12a", "1.5", "--1", "+", "- 1", "\t1",
                                           "2147483648", "-2147483649", "99999999999999999999999",
                                           "$", "0x", "$100000000", "$G", "١٢", "１２", "Předmět"));

} // namespace
