/*
 * Tests the Czech texts shown for failures coming from the system, the archive engine, libjpeg,
 * bitmap reading and CUPS printing. Each mapper looks the code up in a table. For a code the table
 * lacks, the mappers tested here keep the library's own text or name the code by its number.
 */
#include "platform/ansi_text_file.h"
#include "platform/app_error.h"
#include "platform/result_text.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <string>

#include <cstdio>
#include <cups/ipp.h>
#include <jerror.h>
#include <jpeglib.h>

namespace {

// The reasons a user meets when a card or a picture cannot be opened, created, written,
// renamed or deleted: each in Czech, and the engine's form of the errno reads the same.
struct ErrnoCase {
    // An errno value and the Czech text expected for it.
    int error;
    const char* text;
};

TEST(ResultText, FileSystemReasonsAreCzech) {
    const ErrnoCase cases[] = {
        {ENOSPC, "Na disku není dost místa"},
        {EDQUOT, "Byla překročena kvóta místa na disku"},
        {EROFS, "Systém souborů je pouze pro čtení"},
        {EACCES, "Přístup byl odepřen"},
        {EPERM, "Operace není povolena"},
        {ENOENT, "Soubor nebo složka neexistuje"},
        {EEXIST, "Soubor již existuje"},
        {ENOTDIR, "Část cesty není složka"},
        {EISDIR, "Jde o složku, ne o soubor"},
        {ENAMETOOLONG, "Název souboru je příliš dlouhý"},
        {EMLINK, "Příliš mnoho odkazů"},
        {EBUSY, "Zařízení nebo prostředek se právě používá"},
        {EIO, "Chyba vstupu nebo výstupu zařízení"},
        {EMFILE, "Program má otevřeno příliš mnoho souborů"},
        {ENFILE, "V systému je otevřeno příliš mnoho souborů"},
        {ETXTBSY, "Soubor se právě používá"},
        {ENOTEMPTY, "Složka není prázdná"},
        {EXDEV, "Soubor nelze přesunout na jiný disk"},
    };
    for (const ErrnoCase& c : cases) {
        // The system's own text for the errno labels a failing case.
        SCOPED_TRACE(std::strerror(c.error));
        EXPECT_EQ(systemErrorText(c.error), c.text);
        // The same errno wrapped as an engine result code must give the same text.
        EXPECT_EQ(resultCodeText(ResultCode::fromErrno(c.error)), c.text);
    }
    // A code outside the table keeps the system's own text rather than none.
    EXPECT_EQ(systemErrorText(EHOSTDOWN), std::strerror(EHOSTDOWN));
    EXPECT_EQ(resultCodeText(ResultCode::fromErrno(EHOSTDOWN)), std::strerror(EHOSTDOWN));
}

// The real system call's error, through the file layer every card and setting goes through: a
// write to a full device reads Czech, inside the fixed English frame.
TEST(ResultText, AFullDeviceReadsCzechInsideTheFixedFrame) {
    try {
        // On Linux, writing to /dev/full fails with ENOSPC, which gives a real system error
        // without filling a disk.
        writeWholeFile(QStringLiteral("/dev/full"), QByteArray(100, 'x'));
        ADD_FAILURE() << "no error";
    } catch (const AppError& error) {
        // The reason is appended after ". " and gets no full stop of its own.
        EXPECT_STREQ(error.what(), "Cannot write file \"/dev/full\". Na disku není dost místa");
    }
}

TEST(ResultText, EngineCodesAndEntryResults) {
    EXPECT_EQ(resultCodeText(ResultCode::Ok), "Operace byla úspěšně dokončena");
    EXPECT_EQ(resultCodeText(ResultCode::NoInterface), "Rozhraní není podporováno");
    // A code the table lacks is shown as eight upper-case hexadecimal digits.
    EXPECT_EQ(resultCodeText(static_cast<std::int32_t>(0x80071128u)), "Chyba 0x80071128");

    const std::pair<int, const char*> entries[] = {
        {1, "nepodporovaná metoda komprese"},
        {2, "chyba dat"},
        {3, "chyba CRC"},
        {4, "data nejsou k dispozici"},
        {5, "neočekávaný konec dat"},
        {6, "data za koncem"},
        {7, "nejde o archiv"},
        {8, "chyba hlaviček"},
        {9, "nesprávné heslo"},
        {42, "chyba 42"},
    };
    // Results 1 to 9 have their own texts; 42 has none, so it is named by its number.
    for (const auto& [result, text] : entries)
        EXPECT_EQ(archiveEntryResultText(result), text) << result;

    EXPECT_EQ(archiveFaultsText(1u << 5), "neočekávaný konec archivu");
    // Several faults are joined; bits the table does not know are named by number.
    EXPECT_EQ(archiveFaultsText((1u << 9) | (1u << 10) | (1u << 20)),
              "chyba dat, chyba CRC, chybové příznaky 0x100000");
    EXPECT_EQ(encryptedArchiveText(), "Archiv je zašifrovaný a heslo nebylo zadáno");
}

TEST(ResultText, JpegMessagesWithTheirNumbers) {
    // Message parameters, in the shape of libjpeg's array of eight ints; this one has none set.
    const int none[8] = {};
    EXPECT_EQ(jpegMessageText(JWRN_JPEG_EOF, none, "Premature end of JPEG file"),
              "Předčasný konec souboru JPEG");
    // The two parameters are printed as upper-case hexadecimal bytes, while libjpeg's own text
    // uses lower case.
    const int start[8] = {0x42, 0x4d};
    EXPECT_EQ(jpegMessageText(JERR_NO_SOI, start, "Not a JPEG file: starts with 0x42 0x4d"),
              "Nejde o soubor JPEG: začíná bajty 0x42 0x4D");
    // Both parameters go into the Czech text: the count that was found, then the largest allowed.
    const int components[8] = {11, 10};
    EXPECT_EQ(jpegMessageText(JERR_COMPONENT_COUNT, components, ""),
              "Příliš mnoho barevných složek: 11, nejvýše 10");
    EXPECT_EQ(jpegMessageText(JWRN_HUFF_BAD_CODE, none, ""),
              "Poškozená data JPEG: chybný Huffmanův kód");
    // A message the table lacks keeps libjpeg's text.
    EXPECT_EQ(jpegMessageText(JERR_TFILE_SEEK, none, "Seek failed on temporary file"),
              "Seek failed on temporary file");
}

TEST(ResultText, BitmapFaultsNameWhatTheFileClaims) {
    EXPECT_EQ(bitmapFaultText(BitmapFault::Truncated),
              "Obrázek BMP je poškozený: soubor je zkrácený");
    // The extra numbers are the width and height the file claims; for DataTooShort they are the
    // bytes needed and the bytes present.
    EXPECT_EQ(bitmapFaultText(BitmapFault::TooLarge, 2000000, 3),
              "Tento druh obrázku BMP není podporován: obrázek o 2000000 × 3 bodů");
    EXPECT_EQ(bitmapFaultText(BitmapFault::DataTooShort, 1629, 1622),
              "Obrázek BMP je poškozený: soubor je zkrácený: data obrázku potřebují 1629 bajtů, "
              "soubor jich obsahuje 1622");
}

TEST(ResultText, PrintJobRefusals) {
    EXPECT_EQ(printJobErrorText(IPP_STATUS_ERROR_NOT_ACCEPTING_JOBS,
                                "Destination \"X\" is not accepting jobs."),
              "Tiskárna nepřijímá úlohy");
    EXPECT_EQ(printJobErrorText(IPP_STATUS_ERROR_NOT_FOUND, "The printer or class does not exist."),
              "Tiskárna nebyla nalezena");
    EXPECT_EQ(printJobErrorText(IPP_STATUS_ERROR_SERVICE_UNAVAILABLE, "Connection refused"),
              "Tisková služba není dostupná");
    // A status without a Czech text keeps the message CUPS gave.
    EXPECT_EQ(printJobErrorText(IPP_STATUS_ERROR_CUPS_PKI, "Something new"), "Something new");
}

} // namespace
