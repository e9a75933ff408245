/*
 * Moves text between Qt strings and Windows-1250 bytes through one CodePage per thread, and reads
 * and writes whole files with POSIX calls, turning failures into errors built by fileError.
 * AnsiLineReader decodes a whole file at once and hands it out line by line; writeAnsiLines
 * encodes lines and passes them to replaceWholeFile. charactersOutsideAnsiRefusal builds the Czech
 * message for text the code page cannot hold, and parseInteger reads decimal or hexadecimal 32-bit
 * integers.
 */
#include "platform/ansi_text_file.h"

#include "platform/app_error.h"
#include "platform/code_page.h"
#include "platform/file_descriptor.h"
#include "platform/file_error.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cerrno>
#include <cstdint>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// One converter a thread: the content search decodes cards on several.
CodePage& windows1250() {
    // Created on a thread's first call and kept for that thread's life.
    thread_local CodePage codePage("WINDOWS-1250");
    return codePage;
}

[[noreturn]] void throwFileError(const char* what, const QString& path, int error) {
    throw fileError(what, path.toStdString(), error);
}

[[noreturn]] void throwNotInteger(const QString& text) {
    throw AppError("'" + text.toStdString() + "' is not a valid integer value");
}

int hexDigit(char16_t c) {
    if (c >= u'0' && c <= u'9')
        return c - u'0';
    if (c >= u'a' && c <= u'f')
        return c - u'a' + 10;
    if (c >= u'A' && c <= u'F')
        return c - u'A' + 10;
    return -1;
}

} // namespace

QByteArray encodeAnsi(const QString& text) {
    return windows1250().encode(text);
}

QStringList charactersOutsideAnsi(const QString& text) {
    QStringList found;
    // Each character the encoder reports is kept once, in the order first met.
    windows1250().encode(text, [&found](QStringView character) {
        if (!found.contains(character))
            found << character.toString();
    });
    return found;
}

QString charactersOutsideAnsiRefusal(const QString& text, const QString& containsWord,
                                     const QString& holder) {
    const QStringList outside = charactersOutsideAnsi(text);
    if (outside.isEmpty())
        return QString();
    // A few are enough to find them; a pasted foreign text may hold hundreds.
    constexpr qsizetype shown = 10;
    // With 12 such characters the list shows the first 10, then " …".
    QString list = outside.mid(0, shown).join(u' ');
    if (outside.size() > shown)
        list += QStringLiteral(" …");
    return containsWord + QStringLiteral(" znaky, které ") + holder +
           QStringLiteral(" neumí uložit: ") + list +
           QStringLiteral(". Odstraňte je nebo je nahraďte, jinak by se uložily jako otazníky.");
}

QString decodeAnsi(const QByteArray& bytes) {
    return windows1250().decode(bytes);
}

QByteArray readWholeFile(const QString& path) {
    const QByteArray name = QFile::encodeName(path);
    FileDescriptor file(::open(name.constData(), O_RDONLY | O_CLOEXEC));
    if (file.get() < 0)
        throwFileError("Cannot open file", path, errno);
    QByteArray result;
    struct stat info {};
    // Reserves only for a regular file that states a size above zero; any other file is simply
    // read to its end.
    if (::fstat(file.get(), &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0)
        result.reserve(static_cast<qsizetype>(info.st_size));
    char buffer[65536];
    for (;;) {
        const ssize_t count = ::read(file.get(), buffer, sizeof buffer);
        if (count < 0) {
            // A read broken by a signal is retried; a count of 0 is the end of the file.
            if (errno == EINTR)
                continue;
            throwFileError("Cannot read file", path, errno);
        }
        if (count == 0)
            break;
        result.append(buffer, static_cast<qsizetype>(count));
    }
    return result;
}

void writeWholeFile(const QString& path, const QByteArray& bytes) {
    const QByteArray name = QFile::encodeName(path);
    FileDescriptor file(::open(name.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666));
    if (file.get() < 0)
        throwFileError("Cannot create file", path, errno);
    const char* data = bytes.constData();
    qsizetype left = bytes.size();
    // write may take fewer bytes than asked, so the loop moves on by what it took until nothing is
    // left.
    while (left > 0) {
        const ssize_t count = ::write(file.get(), data, static_cast<size_t>(left));
        if (count < 0) {
            if (errno == EINTR)
                continue;
            throwFileError("Cannot write file", path, errno);
        }
        data += count;
        left -= count;
    }
    // An error the system reports only on closing counts as a failed write too.
    if (const int error = file.closeNow(); error != 0)
        throwFileError("Cannot write file", path, error);
}

AnsiLineReader::AnsiLineReader(const QString& path) : text_(decodeAnsi(readWholeFile(path))) {}

QString AnsiLineReader::readLine() {
    if (atEnd())
        return {};
    // Example: "a\r\nb" gives "a", then "b", then atEnd(); a final line feed adds no empty line
    // after it.
    const qsizetype lineFeed = text_.indexOf(u'\n', position_);
    if (lineFeed < 0) {
        QString line = text_.mid(position_);
        position_ = text_.size();
        return line;
    }
    qsizetype end = lineFeed;
    // Only one carriage return before the line feed is dropped; end > position_ keeps an empty
    // first line from reading before index 0.
    if (end > position_ && text_.at(end - 1) == u'\r')
        --end;
    QString line = text_.mid(position_, end - position_);
    position_ = lineFeed + 1;
    return line;
}

bool AnsiLineReader::atEnd() const {
    return position_ >= text_.size();
}

void replaceWholeFile(const QString& path, const QByteArray& bytes) {
    // QSaveFile would refuse a folder in English; the system's reason reads as every other.
    if (QFileInfo(path).isDir())
        throwFileError("Cannot create file", path, EISDIR);
    // QSaveFile writes to a temporary file and puts it in place only on commit, so after any
    // failure the old file is left as it was.
    QSaveFile file(path);
    // The system's reason when the failed call left one, Qt's text otherwise.
    const auto fail = [&](const char* what) {
        const int error = errno;
        if (error != 0)
            throwFileError(what, path, error);
        throw fileError(what, path.toStdString(), file.errorString().toStdString());
    };
    // errno is cleared before each step so fail reports only a reason that step left.
    errno = 0;
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        fail("Cannot create file");
    errno = 0;
    if (file.write(bytes) != bytes.size())
        fail("Cannot write file");
    errno = 0;
    if (!file.commit())
        fail("Cannot write file");
}

void writeAnsiLines(const QString& path, const QStringList& lines) {
    QByteArray bytes;
    for (const QString& line : lines) {
        bytes += encodeAnsi(line);
        // Every line, the last too, ends in CR LF; an empty list gives an empty file.
        bytes += "\r\n";
    }
    replaceWholeFile(path, bytes);
}

int parseInteger(const QString& text) {
    const qsizetype size = text.size();
    qsizetype i = 0;
    // Only spaces are skipped before the number; anything after the digits, trailing spaces
    // included, is refused.
    while (i < size && text.at(i) == u' ')
        ++i;
    bool negative = false;
    if (i < size && (text.at(i) == u'-' || text.at(i) == u'+')) {
        negative = text.at(i) == u'-';
        ++i;
    }
    bool hexadecimal = false;
    if (i < size && text.at(i) == u'$') {
        hexadecimal = true;
        ++i;
    } else if (i + 1 < size && text.at(i) == u'0' &&
               (text.at(i + 1) == u'x' || text.at(i + 1) == u'X')) {
        hexadecimal = true;
        i += 2;
    }
    // A sign or prefix with no digit after it, such as "-" or "0x", is refused; a lone "0" is a
    // digit, since "0x" needs two characters.
    if (i >= size)
        throwNotInteger(text);

    std::uint64_t value = 0;
    // Hexadecimal spans all 32 bits (so "$FFFFFFFF" is -1); decimal must fit the signed range.
    const std::uint64_t limit =
        hexadecimal ? 0xFFFFFFFFull : (negative ? 0x80000000ull : 0x7FFFFFFFull);
    for (; i < size; ++i) {
        const char16_t c = text.at(i).unicode();
        const int digit = hexadecimal ? hexDigit(c) : (c >= u'0' && c <= u'9' ? c - u'0' : -1);
        if (digit < 0)
            throwNotInteger(text);
        // Checking after each digit keeps value at most 0xFFFFFFFF before the next multiply, so
        // the 64-bit value cannot overflow.
        value = value * (hexadecimal ? 16 : 10) + static_cast<std::uint64_t>(digit);
        if (value > limit)
            throwNotInteger(text);
    }
    std::uint32_t bits = static_cast<std::uint32_t>(value);
    // Negation happens in 32 bits: "-2147483648" reaches 0x80000000, which stays 0x80000000 and
    // reads back as -2147483648; "-$10" gives -16.
    if (negative)
        bits = 0u - bits;
    return static_cast<std::int32_t>(bits);
}
