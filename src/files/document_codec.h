#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

namespace mh
{

// Where a conversion stopped. For encoding, position counts UTF-16 units of
// the text and character is the code point that has no byte form; for
// decoding, position counts bytes of the file and bytes holds the ones that
// do not form a character. Lines count from 1; CR LF, a lone CR and a lone
// LF each end a line.
struct CodecError {
    qsizetype position = 0;
    qsizetype line = 1;
    char32_t character = 0;
    QByteArray bytes;
};

struct EncodedDocument {
    QByteArray bytes;
    std::optional<CodecError> error;
};

struct DecodedDocument {
    QString text;
    std::optional<CodecError> error;
};

// The page text as the bytes of its file: code page 932 (the Windows mapping),
// followed by one CR LF. A character that would not read back as itself is an
// error, never a substitute.
EncodedDocument encodeDocument(const QString& text);

// The file's bytes as page text: the lines of the file joined with CR LF, so
// the break that ends the last line is not part of the page. Any byte sequence
// that is not code page 932 is an error.
DecodedDocument decodeDocument(const QByteArray& bytes);

} // namespace mh
