#pragma once

#include <QByteArray>
#include <QString>
#include <QStringView>

#include <functional>
#include <memory>

// Conversion between text and the bytes of a single-byte code page (Windows-1250, CP852) through
// glibc's iconv. Each object converts one way; it is cheap to reuse and must stay on one thread.
class CodePage {
public:
    // codePage is iconv's name for it ("WINDOWS-1250", "CP852"). Throws AppError when the system
    // does not have it.
    explicit CodePage(const char* codePage);
    ~CodePage();
    CodePage(const CodePage&) = delete;
    CodePage& operator=(const CodePage&) = delete;

    // Bytes -> text. A byte the code page leaves undefined becomes the character of the same
    // number, as Windows has it, so that encode() gives it back.
    QString decode(const QByteArray& bytes);
    // Text -> bytes. Each character the code page cannot hold (a surrogate pair is one character,
    // a lone surrogate too) becomes one "?", and is handed to outside when one is given.
    QByteArray encode(QStringView text,
                      const std::function<void(QStringView character)>& outside = {});

private:
    struct Converters;
    std::unique_ptr<Converters> converters_;
};
