#pragma once

#include "editor/page_format.h"

#include <QByteArray>
#include <QString>
#include <optional>

namespace mh
{

// Where a conversion stopped, and in which encoding. For encoding, position
// counts UTF-16 units of the text, column counts the characters of its line
// from 1, and character is the code point that has no byte form; for
// decoding, position counts bytes of the file, bytes holds the ones that do
// not form a character, and column counts from 1 the characters of its line
// before them. Lines count from 1; CR LF, a lone CR and a lone LF
// each end a line. A position of -1 means the converter itself is missing.
// When declaredName is not empty, the file declares an encoding that is not
// ours (by its label, as the file wrote it) and nothing else is set.
struct CodecError {
    TextEncoding encoding = TextEncoding::ShiftJis;
    qsizetype position = 0;
    qsizetype line = 1;
    qsizetype column = 1;
    char32_t character = 0;
    QByteArray bytes;
    QByteArray declaredName;
};

struct EncodedDocument {
    QByteArray bytes;
    std::optional<CodecError> error;
};

struct DecodedDocument {
    QString text;
    PageFormat format;
    // The file had more than one form of line break; the format has the most
    // common one, in which the page will be written.
    bool mixedLineBreaks = false;
    // Some character came in more than one of its byte forms (code page 932
    // and EUC-JP); the page will be written with its standard one.
    bool mixedByteForms = false;
    // The file declares, by this label, an encoding that is not ours, but
    // holds only ASCII, which reads alike in it: it was read as code page 932.
    QByteArray readAlikeLabel;
    std::optional<CodecError> error;
};

// The page text as the bytes of its file in the given format: the byte-order
// mark when a UTF-8 or UTF-16 page has one, the text with each CR LF written as the
// format's line break, and the closing line break when the file had one or
// the page ends with a break. Every character must read back as itself: one
// the encoding lacks, or one the converter would write as a look-alike, is
// an error at its line and column, never a substitute, and no bytes are
// returned. In code page 932 and EUC-JP, a character with more than one byte
// form is written in the one the format's byte forms give, else in the
// standard one. ISO-2022-JP is stateful: its bytes are decoded again and must
// give the page back.
EncodedDocument encodeDocument(const QString& text, const PageFormat& format = PageFormat());

// The same from the editing area's own form of the page, with U+2029 between
// its lines: each separator is written as the format's line break, and an
// error's position counts it as the two units of a CR LF.
EncodedDocument encodeParagraphs(QStringView text, const PageFormat& format = PageFormat());

// A run of text inside a file of the given format, as the bytes that stand
// for it there: no byte-order mark and no closing line break, and each line
// break of the run written as it stands (the caller writes the file's own).
// A character the encoding lacks is an error, as for a whole page. Only the
// stateless encodings can be written a run at a time: ISO-2022-JP gives an
// error whose position is -1.
EncodedDocument encodeRun(QStringView text, const PageFormat& format);

// The file's bytes as page text, with the format they were found in. The
// encoding is detected (see detectEncoding); the page is the lines of the
// file joined with CR LF, so the break that ends the last line is not part of
// it. U+2028, U+2029, U+FDD0 and U+FDD1 come as their placeholders (see
// editor/held_characters.h), which the encoding writes back as the
// characters; a file that holds a placeholder itself cannot be read. Any byte
// sequence that the encoding cannot decode is an error; so is a
// declaration of an encoding that is not ours. Without a mark or a
// declaration, the first encoding in which the whole file decodes is kept.
DecodedDocument decodeDocument(const QByteArray& bytes);

// The file's bytes read in the encoding the user chose, whatever they declare;
// a UTF-8 or UTF-16 file's own mark is honoured.
DecodedDocument decodeDocumentAs(const QByteArray& bytes, TextEncoding encoding);

// The units of a line break of that form: "\r\n", "\n" or "\r".
QString lineBreakUnits(LineEnding lineEnding);

// How many bytes the format's byte-order mark takes at the start of a file:
// none without one, 3 for UTF-8, 2 for UTF-16.
qsizetype byteOrderMarkLength(const PageFormat& format);

// A run of the editing area's own form of the page (U+2029 between lines,
// held characters as their placeholders) as bytes in the format: no mark, and
// no closing break but the run's own. What a save writes for the text a user
// typed into a page whose other runs keep the bytes they were read from.
EncodedDocument encodePageRun(QStringView run, const PageFormat& format);

// Bytes of whole characters in an encoding, without a mark, in the editing
// area's own form: each line break (CR LF, LF or a CR alone) one U+2029,
// held characters as their placeholders. Nothing when they do not decode.
std::optional<QString> decodePageRun(QByteArrayView bytes, TextEncoding encoding);

} // namespace mh
