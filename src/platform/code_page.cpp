#include "platform/code_page.h"

#include "platform/app_error.h"
#include "platform/result_text.h"

#include <QtEndian>

#include <cerrno>
#include <cstdint>
#include <iconv.h>

namespace {

// QString's UTF-16 in the machine's byte order, as iconv names it.
constexpr const char* Utf16 =
    QSysInfo::ByteOrder == QSysInfo::LittleEndian ? "UTF-16LE" : "UTF-16BE";

const iconv_t NoConverter = reinterpret_cast<iconv_t>(static_cast<std::intptr_t>(-1));

// One direction of iconv, opened once and reset before each conversion.
class Converter {
public:
    Converter(const char* to, const char* from, const char* codePage)
        : handle_(iconv_open(to, from)) {
        if (handle_ == NoConverter)
            throw AppError(std::string("Kódová stránka ") + codePage +
                           " není v systému k dispozici: " + systemErrorText(errno));
    }
    ~Converter() { iconv_close(handle_); }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    // Converts as far as it can; returns 0, or errno at the input that stopped it (EILSEQ for
    // input it cannot convert, EINVAL for an incomplete sequence at the end, E2BIG for a full
    // output).
    int convert(const char*& in, size_t& inLeft, char*& out, size_t& outLeft) {
        char* input = const_cast<char*>(in);
        const size_t result = iconv(handle_, &input, &inLeft, &out, &outLeft);
        in = input;
        return result == static_cast<size_t>(-1) ? errno : 0;
    }
    void reset() { iconv(handle_, nullptr, nullptr, nullptr, nullptr); }

private:
    iconv_t handle_;
};

} // namespace

struct CodePage::Converters {
    Converters(const char* codePage)
        : toText(Utf16, codePage, codePage), toBytes(codePage, Utf16, codePage) {}
    Converter toText;
    Converter toBytes;
};

CodePage::CodePage(const char* codePage) : converters_(std::make_unique<Converters>(codePage)) {}

CodePage::~CodePage() = default;

QString CodePage::decode(const QByteArray& bytes) {
    Converter& converter = converters_->toText;
    converter.reset();
    // A single-byte code page gives one UTF-16 unit a byte (all of these lie in the BMP).
    QString text(bytes.size(), Qt::Uninitialized);
    const char* in = bytes.constData();
    size_t inLeft = static_cast<size_t>(bytes.size());
    char* out = reinterpret_cast<char*>(text.data());
    size_t outLeft = static_cast<size_t>(text.size()) * 2;
    while (inLeft > 0) {
        const int error = converter.convert(in, inLeft, out, outLeft);
        if (error == 0)
            break;
        if ((error != EILSEQ && error != EINVAL) || outLeft < 2)
            throw AppError("Text v kódové stránce nelze převést: " + systemErrorText(error));
        // An undefined byte: its own number, as Windows decodes it.
        const char16_t unit = static_cast<unsigned char>(*in);
        qToUnaligned(unit, out);
        out += 2;
        outLeft -= 2;
        ++in;
        --inLeft;
        converter.reset();
    }
    text.truncate(text.size() - static_cast<qsizetype>(outLeft / 2));
    return text;
}

QByteArray CodePage::encode(QStringView text,
                            const std::function<void(QStringView character)>& outside) {
    Converter& converter = converters_->toBytes;
    converter.reset();
    // A single-byte code page gives at most one byte a UTF-16 unit.
    QByteArray bytes(text.size(), Qt::Uninitialized);
    const char* const start = reinterpret_cast<const char*>(text.utf16());
    const char* in = start;
    size_t inLeft = static_cast<size_t>(text.size()) * 2;
    char* out = bytes.data();
    size_t outLeft = static_cast<size_t>(bytes.size());
    while (inLeft > 0) {
        const int error = converter.convert(in, inLeft, out, outLeft);
        if (error == 0)
            break;
        if ((error != EILSEQ && error != EINVAL) || outLeft < 1)
            throw AppError("Text nelze převést do kódové stránky: " + systemErrorText(error));
        const qsizetype at = (in - start) / 2;
        const char16_t unit = text.at(at).unicode();
        const qsizetype length =
            QChar::isHighSurrogate(unit) && at + 1 < text.size() && text.at(at + 1).isLowSurrogate()
                ? 2
                : 1;
        // A character below 256 that decode() makes of its own byte is an undefined byte of the
        // code page: it goes back as that byte. Anything else outside the code page is a "?".
        if (unit < 0x100 && decode(QByteArray(1, static_cast<char>(unit))).front() == unit) {
            *out = static_cast<char>(unit);
        } else {
            *out = '?';
            if (outside)
                outside(text.mid(at, length));
        }
        ++out;
        --outLeft;
        in += length * 2;
        inLeft -= static_cast<size_t>(length) * 2;
        converter.reset();
    }
    bytes.truncate(bytes.size() - static_cast<qsizetype>(outLeft));
    return bytes;
}
