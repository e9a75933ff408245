/*
 * Turns error codes into Czech sentences for the user: system error numbers, result codes, archive
 * results and error flags, libjpeg messages, bitmap faults and CUPS print statuses. Each function
 * is a switch from known codes to fixed text, with a fallback for the rest: the English text
 * passed in, a hex or decimal number, or the C library's own text. resultCodeText passes codes
 * that carry a system error number on to systemErrorText. hexByte formats the markers, bytes and
 * table numbers that the JPEG messages quote.
 */
#include "platform/result_text.h"

#include "platform/plain_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

// Only the codes' names are taken from these headers; nothing of the libraries is called here.
#include <cups/ipp.h>
#include <jpeglib.h>
// jerror.h after jpeglib.h, which it builds on.
#include <jerror.h>

namespace {

// Masks to the low byte, so wider or negative values still print as two digits: 255 and -1 both
// give "0xFF", and 10 gives "0x0A".
std::string hexByte(int value) {
    char text[8];
    std::snprintf(text, sizeof text, "0x%02X", static_cast<unsigned>(value) & 0xFFu);
    return text;
}

} // namespace

// Known errno values and the program's own NotAPlainFile code get fixed Czech text. Any other
// value falls through to the C library's text for it.
std::string systemErrorText(int error) {
    switch (error) {
    // NotAPlainFile shares this switch with the errno values, so it must differ from each of them;
    // a duplicate case label would not compile.
    case NotAPlainFile:
        return notAPlainFileReason();
    case ENOSPC:
        return "Na disku není dost místa";
    case EDQUOT:
        return "Byla překročena kvóta místa na disku";
    case EROFS:
        return "Systém souborů je pouze pro čtení";
    case EACCES:
        return "Přístup byl odepřen";
    case EPERM:
        return "Operace není povolena";
    case ENOENT:
        return "Soubor nebo složka neexistuje";
    case EEXIST:
        return "Soubor již existuje";
    case ENOTDIR:
        return "Část cesty není složka";
    case EISDIR:
        return "Jde o složku, ne o soubor";
    case ENAMETOOLONG:
        return "Název souboru je příliš dlouhý";
    case EMLINK:
        return "Příliš mnoho odkazů";
    case ELOOP:
        return "Příliš mnoho úrovní symbolických odkazů";
    case EBUSY:
        return "Zařízení nebo prostředek se právě používá";
    case ETXTBSY:
        return "Soubor se právě používá";
    case EIO:
        return "Chyba vstupu nebo výstupu zařízení";
    case EMFILE:
        return "Program má otevřeno příliš mnoho souborů";
    case ENFILE:
        return "V systému je otevřeno příliš mnoho souborů";
    case ENOTEMPTY:
        return "Složka není prázdná";
    case EXDEV:
        return "Soubor nelze přesunout na jiný disk";
    case EFBIG:
        return "Soubor je příliš velký";
    case ENOMEM:
        return "Nedostatek paměti";
    case EINVAL:
        return "Neplatný argument";
    case ENODEV:
    // ENODEV and ENXIO both read as a missing device.
    case ENXIO:
        return "Zařízení neexistuje";
    case ESTALE:
        return "Soubor na síťovém disku již není dostupný";
    case ETIMEDOUT:
        return "Časový limit operace vypršel";
    case ECONNREFUSED:
        return "Spojení bylo odmítnuto";
    case EAGAIN:
        return "Prostředek je dočasně nedostupný";
    default:
        break;
    }
    // strerror_r's GNU form may answer a static text instead of filling the buffer.
    char buffer[256];
    // The pointer returned, whether into buffer or to a static text, is copied into the string
    // before buffer goes out of scope.
    return strerror_r(error, buffer, sizeof buffer);
}

// Known ResultCode values get fixed text. A code whose upper 16 bits are 0x8800 carries a system
// error number in its lower 16 bits. Any other code is printed in hex.
std::string resultCodeText(std::int32_t code) {
    switch (code) {
    case ResultCode::Ok:
        return "Operace byla úspěšně dokončena";
    case ResultCode::False:
        return "Data nejsou v očekávaném formátu";
    case ResultCode::NotImplemented:
        return "Není implementováno";
    case ResultCode::NoInterface:
        return "Rozhraní není podporováno";
    case ResultCode::Abort:
        return "Operace byla přerušena";
    case ResultCode::Fail:
        return "Neurčená chyba";
    case ResultCode::ClassNotAvailable:
        return "Třída není k dispozici";
    case ResultCode::OutOfMemory:
        return "Nedostatek paměti";
    case ResultCode::InvalidArgument:
        return "Neplatný argument";
    default:
        break;
    }
    // Made unsigned so that the mask and the %08X format see the same bits, negative codes
    // included.
    const auto bits = static_cast<std::uint32_t>(code);
    // For example, 0x88000002 has 0x8800 as its upper half and is answered by systemErrorText(2).
    if ((bits & 0xFFFF0000u) == 0x88000000u)
        return systemErrorText(static_cast<int>(bits & 0xFFFFu));
    char text[32];
    // For example, a code 0xABCD that matched no case above prints as "Chyba 0x0000ABCD".
    std::snprintf(text, sizeof text, "Chyba 0x%08X", bits);
    return text;
}

// Codes 1 to 9 name why the entry failed. Any other number, 0 included, comes back as "chyba"
// followed by the number, as in "chyba 12".
std::string archiveEntryResultText(std::int32_t operationResult) {
    switch (operationResult) {
    case 1:
        return "nepodporovaná metoda komprese";
    case 2:
        return "chyba dat";
    case 3:
        return "chyba CRC";
    case 4:
        return "data nejsou k dispozici";
    case 5:
        return "neočekávaný konec dat";
    case 6:
        return "data za koncem";
    case 7:
        return "nejde o archiv";
    case 8:
        return "chyba hlaviček";
    case 9:
        return "nesprávné heslo";
    default:
        return "chyba " + std::to_string(operationResult);
    }
}

// Names each set bit the table knows, in table order and joined by commas, then adds all the bits
// left over as one hex number. For example, flags 0x1202 give "chyba hlaviček, chyba dat, chybové
// příznaky 0x1000". Flags of 0 give an empty string.
std::string archiveFaultsText(std::uint32_t errorFlags) {
    static constexpr struct {
        std::uint32_t flag;
        const char* text;
    } faults[] = {
        {1u << 0, "nejde o archiv"},
        {1u << 1, "chyba hlaviček"},
        {1u << 2, "chyba zašifrovaných hlaviček"},
        {1u << 3, "chybí začátek archivu"},
        {1u << 4, "začátek archivu nelze ověřit"},
        {1u << 5, "neočekávaný konec archivu"},
        {1u << 6, "data za koncem archivu"},
        {1u << 7, "nepodporovaná metoda komprese"},
        {1u << 8, "nepodporovaná vlastnost"},
        {1u << 9, "chyba dat"},
        {1u << 10, "chyba CRC"},
    };
    std::string text;
    // named collects the bits the table covered, so errorFlags & ~named is what remains unnamed.
    std::uint32_t named = 0;
    for (const auto& fault : faults) {
        if ((errorFlags & fault.flag) == 0)
            continue;
        named |= fault.flag;
        // The comma goes only between items, never before the first one.
        text += text.empty() ? "" : ", ";
        text += fault.text;
    }
    if ((errorFlags & ~named) != 0) {
        char rest[48];
        // The leading comma is left off when no known bit was named. The text plus eight hex
        // digits stays well within the 48 bytes of rest.
        std::snprintf(rest, sizeof rest, "%schybové příznaky 0x%X", text.empty() ? "" : ", ",
                      errorFlags & ~named);
        text += rest;
    }
    return text;
}

std::string encryptedArchiveText() {
    return "Archiv je zašifrovaný a heslo nebylo zadáno";
}

// Maps libjpeg message codes to Czech text. Each case reads only the parameters it quotes, at
// index 0 or 1, so parameters must hold those values for the code given. Codes without a case
// return the English text passed in, unchanged.
std::string jpegMessageText(int code, const int* parameters, const std::string& english) {
    // number is called only by the cases that quote a decimal value.
    const auto number = [parameters](int index) { return std::to_string(parameters[index]); };
    switch (code) {
    case JWRN_JPEG_EOF:
        return "Předčasný konec souboru JPEG";
    case JERR_INPUT_EOF:
        return "Předčasný konec vstupního souboru";
    case JERR_INPUT_EMPTY:
        return "Vstupní soubor je prázdný";
    case JERR_FILE_READ:
        return "Chyba při čtení vstupního souboru";
    case JERR_NO_SOI:
        // For example, a file starting with bytes 0x12 and 0x34 gives "…začíná bajty 0x12 0x34".
        return "Nejde o soubor JPEG: začíná bajty " + hexByte(parameters[0]) + " " +
               hexByte(parameters[1]);
    case JWRN_HIT_MARKER:
        return "Poškozená data JPEG: předčasný konec datového úseku";
    case JWRN_HUFF_BAD_CODE:
        return "Poškozená data JPEG: chybný Huffmanův kód";
    case JWRN_ARITH_BAD_CODE:
        return "Poškozená data JPEG: chybný aritmetický kód";
    case JWRN_MUST_RESYNC:
        // The first parameter prints in hex and the second in decimal after "RST": parameters
        // {0xD5, 3} give "značka 0xD5 místo RST3".
        return "Poškozená data JPEG: značka " + hexByte(parameters[0]) + " místo RST" + number(1);
    case JWRN_EXTRANEOUS_DATA:
        // Only the second parameter is quoted; the first is not shown.
        return "Poškozená data JPEG: nadbytečné bajty před značkou " + hexByte(parameters[1]);
    case JERR_BAD_LENGTH:
        return "Chybná délka značky JPEG";
    case JERR_UNKNOWN_MARKER:
        return "Nepodporovaný typ značky JPEG " + hexByte(parameters[0]);
    case JERR_SOF_UNSUPPORTED:
        return "Nepodporovaný způsob kódování JPEG: SOF typu " + hexByte(parameters[0]);
    case JERR_SOI_DUPLICATE:
        return "Chybná stavba souboru JPEG: dvě značky SOI";
    case JERR_SOF_DUPLICATE:
        return "Chybná stavba souboru JPEG: dvě značky SOF";
    case JERR_SOF_NO_SOS:
        return "Chybná stavba souboru JPEG: chybí značka SOS";
    case JERR_SOS_NO_SOF:
        return "Chybná stavba souboru JPEG: SOS před SOF";
    case JERR_NO_IMAGE:
        return "Soubor JPEG neobsahuje žádný obrázek";
    case JERR_EMPTY_IMAGE:
        return "Prázdný obrázek JPEG (DNL není podporováno)";
    case JERR_BAD_PRECISION:
        return "Nepodporovaná přesnost dat JPEG: " + number(0) + " bitů";
    case JERR_IMAGE_TOO_BIG:
        return "Rozměr obrázku JPEG může být nejvýše " + number(0) + " bodů";
    case JERR_WIDTH_OVERFLOW:
        return "Obrázek JPEG je příliš široký";
    case JERR_COMPONENT_COUNT:
        return "Příliš mnoho barevných složek: " + number(0) + ", nejvýše " + number(1);
    case JERR_BAD_COMPONENT_ID:
        return "Chybné číslo barevné složky " + number(0) + " v SOS";
    case JERR_BAD_SAMPLING:
    // Both sampling codes share one text, as do the related Huffman, table and corrupt-data codes
    // below.
    case JERR_BAD_MCU_SIZE:
        return "Chybné vzorkování barevných složek JPEG";
    case JERR_BAD_J_COLORSPACE:
        return "Chybný barevný prostor JPEG";
    case JERR_CONVERSION_NOTIMPL:
        return "Nepodporovaný převod barev JPEG";
    case JERR_BAD_HUFF_TABLE:
    case JERR_HUFF_CLEN_OVERFLOW:
    case JERR_HUFF_MISSING_CODE:
        return "Chybná Huffmanova tabulka JPEG";
    case JERR_NO_HUFF_TABLE:
        return "Huffmanova tabulka " + hexByte(parameters[0]) + " nebyla definována";
    case JERR_NO_QUANT_TABLE:
        return "Kvantizační tabulka " + hexByte(parameters[0]) + " nebyla definována";
    case JERR_NO_ARITH_TABLE:
        return "Aritmetická tabulka " + hexByte(parameters[0]) + " nebyla definována";
    case JERR_DHT_INDEX:
    case JERR_DQT_INDEX:
    case JERR_DAC_INDEX:
    case JERR_DAC_VALUE:
        return "Chybná tabulka v souboru JPEG";
    case JERR_BAD_PROGRESSION:
    case JERR_BAD_DCT_COEF:
    case JERR_MISMATCHED_QUANT_TABLE:
        return "Poškozená data JPEG";
    case JERR_OUT_OF_MEMORY:
        return "Nedostatek paměti pro obrázek JPEG";
    case JERR_ARITH_NOTIMPL:
    case JERR_NOT_COMPILED:
    case JERR_NOTIMPL:
        return "Tento druh souboru JPEG není podporován";
    default:
        return english;
    }
}

// The meaning of a, b and c depends on the fault: a single number, a width and a height, or a
// needed and an available byte count. Faults that use fewer of them ignore the rest. For example,
// InvalidSize with 0 and 40 gives "Obrázek BMP je poškozený: obrázek má 0 × 40 bodů".
std::string bitmapFaultText(BitmapFault fault, long long a, long long b, long long c) {
    const std::string invalid = "Obrázek BMP je poškozený: ";
    const std::string unsupported = "Tento druh obrázku BMP není podporován: ";
    const auto size = [](long long width, long long height) {
        return std::to_string(width) + " × " + std::to_string(height) + " bodů";
    };
    switch (fault) {
    case BitmapFault::Truncated:
        return invalid + "soubor je zkrácený";
    case BitmapFault::NoSignature:
        return invalid + "soubor nezačíná znaky \"BM\"";
    case BitmapFault::UnknownHeaderSize:
        return invalid + "neznámá velikost hlavičky " + std::to_string(a);
    case BitmapFault::InvalidSize:
        return invalid + "obrázek má " + size(a, b);
    case BitmapFault::TooLarge:
        return unsupported + "obrázek o " + size(a, b);
    case BitmapFault::UnsupportedBitCount:
        return unsupported + std::to_string(a) + " bitů na bod";
    case BitmapFault::RunLengthBitCount:
        return invalid + "komprese RLE s " + std::to_string(a) + " bity na bod";
    case BitmapFault::RunLengthTopDown:
        return invalid + "obrázek s kompresí RLE uložený shora dolů";
    case BitmapFault::MaskBitCount:
        return invalid + "barevné masky s " + std::to_string(a) + " bity na bod";
    case BitmapFault::UnsupportedCompression:
        return unsupported + "komprese " + std::to_string(a);
    case BitmapFault::DataInsideHeader:
        return invalid + "data obrázku začínají uvnitř hlavičky";
    // The only fault that uses all three values: the size from a and b, and the RLE data length in
    // bytes from c.
    case BitmapFault::ClaimsTooMuch:
        return invalid + "obrázek o " + size(a, b) + " se nevejde do " + std::to_string(c) +
               " bajtů dat RLE";
    case BitmapFault::DataTooShort:
        return invalid + "soubor je zkrácený: data obrázku potřebují " + std::to_string(a) +
               " bajtů, soubor jich obsahuje " + std::to_string(b);
    case BitmapFault::MaskTakesWholePixel:
        return invalid + "barevná maska zabírá celý bod";
    case BitmapFault::MaskNotOneRun:
        return invalid + "barevná maska není souvislá řada bitů";
    case BitmapFault::RunPastRow:
        return invalid + "úsek RLE přesahuje konec řádku";
    case BitmapFault::MoveOutside:
        return invalid + "posun RLE vede mimo obrázek";
    case BitmapFault::RunLengthEndsEarly:
        return invalid + "data RLE končí předčasně";
    }
    // Reached only for a value outside the enumerators listed, since every case returns. It gives
    // the bare "corrupt" prefix with no reason after it.
    return invalid;
}

std::string pictureMemoryText(long long width, long long height) {
    return "Pro obrázek o " + std::to_string(width) + " × " + std::to_string(height) +
           " bodech není dost paměti";
}

std::string noPictureToWriteText() {
    return "Není žádný obrázek k uložení";
}

// Maps an IPP status from CUPS to Czech text, and statuses with the same meaning share one text.
// Any other status, successful ones included, returns the English text passed in.
std::string printJobErrorText(int ippStatus, const std::string& english) {
    switch (ippStatus) {
    case IPP_STATUS_ERROR_NOT_ACCEPTING_JOBS:
        return "Tiskárna nepřijímá úlohy";
    case IPP_STATUS_ERROR_PRINTER_IS_DEACTIVATED:
        return "Tiskárna je vypnutá";
    case IPP_STATUS_ERROR_NOT_FOUND:
    case IPP_STATUS_ERROR_GONE:
        return "Tiskárna nebyla nalezena";
    case IPP_STATUS_ERROR_FORBIDDEN:
    case IPP_STATUS_ERROR_NOT_AUTHORIZED:
        return "Tisk na tuto tiskárnu není povolen";
    case IPP_STATUS_ERROR_NOT_AUTHENTICATED:
    case IPP_STATUS_ERROR_CUPS_AUTHENTICATION_CANCELED:
        return "Tisk vyžaduje přihlášení";
    case IPP_STATUS_ERROR_BUSY:
    case IPP_STATUS_ERROR_TEMPORARY:
        return "Tiskárna je zaneprázdněná, zkuste to později";
    case IPP_STATUS_ERROR_SERVICE_UNAVAILABLE:
        return "Tisková služba není dostupná";
    case IPP_STATUS_ERROR_DEVICE:
        return "Chyba tiskového zařízení";
    case IPP_STATUS_ERROR_TIMEOUT:
        return "Časový limit tiskové úlohy vypršel";
    case IPP_STATUS_ERROR_REQUEST_ENTITY:
        return "Tisková úloha je příliš velká";
    case IPP_STATUS_ERROR_DOCUMENT_FORMAT_NOT_SUPPORTED:
    case IPP_STATUS_ERROR_DOCUMENT_FORMAT_ERROR:
        return "Tiskárna nepodporuje formát tiskové úlohy";
    case IPP_STATUS_ERROR_TOO_MANY_JOBS:
        return "Tiskárna má ve frontě příliš mnoho úloh";
    case IPP_STATUS_ERROR_JOB_CANCELED:
        return "Tisková úloha byla zrušena";
    case IPP_STATUS_ERROR_ACCOUNT_LIMIT_REACHED:
    case IPP_STATUS_ERROR_CUPS_ACCOUNT_LIMIT_REACHED:
        return "Byl vyčerpán limit tisku";
    case IPP_STATUS_ERROR_INTERNAL:
        return "Vnitřní chyba tiskové služby";
    case IPP_STATUS_ERROR_BAD_REQUEST:
    // Requests the printer rejects for their content all read as a job it will not accept with
    // these settings.
    case IPP_STATUS_ERROR_NOT_POSSIBLE:
    case IPP_STATUS_ERROR_ATTRIBUTES_OR_VALUES:
    case IPP_STATUS_ERROR_CONFLICTING:
    case IPP_STATUS_ERROR_OPERATION_NOT_SUPPORTED:
        return "Tiskárna úlohu s těmito vlastnostmi nepřijme";
    default:
        return english;
    }
}
