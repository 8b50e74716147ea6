#include "files/document_codec.h"

#include "files/encoding_detection.h"
#include "files/iconv_converter.h"
#include "files/line_endings.h"
#include "files/round_trip_table.h"

#include <QStringDecoder>

#include <algorithm>

namespace mh
{

namespace
{

constexpr char kByteOrderMark[] = "\xEF\xBB\xBF";
constexpr qsizetype kByteOrderMarkSize = 3;

// The most bytes one UTF-16 unit of the text can take in the encoding: a
// character outside the BMP is two units and at most four bytes.
size_t maxBytesPerUnit(TextEncoding encoding)
{
    return encoding == TextEncoding::ShiftJis ? 2 : 3;
}

constexpr char16_t kParagraphSeparator = u'\u2029';

// The line that holds the unit at position: CR LF, a lone CR and a lone LF
// each end one, and so does U+2029 where it separates the lines.
template <typename Unit>
qsizetype lineAt(const Unit* data, qsizetype size, qsizetype position, bool paragraphs = false)
{
    qsizetype line = 1;
    for (qsizetype i = 0; i < position; ++i) {
        if (data[i] == Unit('\n'))
            ++line;
        else if (data[i] == Unit('\r') && (i + 1 >= size || data[i + 1] != Unit('\n')))
            ++line;
        else if (paragraphs && char32_t(data[i]) == kParagraphSeparator)
            ++line;
    }
    return line;
}

// Where the line that holds position starts.
qsizetype lineStart(const char16_t* units, qsizetype position, bool paragraphs)
{
    while (position > 0) {
        const char16_t before = units[position - 1];
        if (before == u'\n' || before == u'\r' || (paragraphs && before == kParagraphSeparator))
            break;
        --position;
    }
    return position;
}

const char16_t* unitsOf(QStringView text)
{
    return reinterpret_cast<const char16_t*>(text.utf16());
}

// The character at position, for a message. With paragraphs, the text has
// U+2029 between its lines, and the position is given as in the page's own
// form, where each of them is CR LF.
CodecError characterError(QStringView text, qsizetype position, TextEncoding encoding,
                          bool paragraphs = false)
{
    const char16_t* units = unitsOf(text);
    const qsizetype size = text.size();
    // Name the whole character when the position falls inside a pair.
    if (position > 0 && position < size && QChar::isLowSurrogate(units[position]) &&
        QChar::isHighSurrogate(units[position - 1]))
        --position;
    CodecError error;
    error.encoding = encoding;
    error.line = lineAt(units, size, position, paragraphs);
    error.position = paragraphs ? position + error.line - 1 : position;
    // A pair of surrogates is one character of the line.
    qsizetype column = 1;
    for (qsizetype i = lineStart(units, position, paragraphs); i < position; ++i) {
        if (!(QChar::isLowSurrogate(units[i]) && i > 0 && QChar::isHighSurrogate(units[i - 1])))
            ++column;
    }
    error.column = column;
    if (position < size) {
        error.character = units[position];
        if (QChar::isHighSurrogate(units[position]) && position + 1 < size &&
            QChar::isLowSurrogate(units[position + 1]))
            error.character = QChar::surrogateToUcs4(units[position], units[position + 1]);
    }
    return error;
}

// How many bytes from position belong to the sequence that failed to decode.
qsizetype badSequenceLength(const QByteArray& bytes, qsizetype position, TextEncoding encoding)
{
    const uchar lead = uchar(bytes.at(position));
    qsizetype length = 1;
    if (encoding == TextEncoding::ShiftJis) {
        if ((lead >= 0x81 && lead <= 0x9F) || (lead >= 0xE0 && lead <= 0xFC))
            length = 2;
    } else if (encoding == TextEncoding::EucJp) {
        if (lead == 0x8F)
            length = 3;
        else if (lead == 0x8E || (lead >= 0xA1 && lead <= 0xFE))
            length = 2;
    }
    return std::min(length, bytes.size() - position);
}

CodecError byteError(const QByteArray& bytes, qsizetype position, qsizetype length,
                     TextEncoding encoding)
{
    CodecError error;
    error.encoding = encoding;
    error.position = position;
    error.line = lineAt(bytes.constData(), bytes.size(), position);
    error.bytes = bytes.mid(position, length);
    return error;
}

CodecError converterMissing(TextEncoding encoding)
{
    CodecError error;
    error.encoding = encoding;
    error.position = -1;
    error.line = 0;
    return error;
}

// Decodes code page 932 or EUC-JP; every character of both is one UTF-16
// unit of at least one byte.
std::optional<CodecError> decodeWithIconv(const QByteArray& bytes, TextEncoding encoding,
                                          QString& text)
{
    IconvConverter decoder(iconvTextName(), iconvName(encoding));
    if (!decoder.isValid())
        return converterMissing(encoding);
    text = QString(bytes.size(), Qt::Uninitialized);
    const char* in = bytes.constData();
    size_t inLeft = size_t(bytes.size());
    char* begin = reinterpret_cast<char*>(text.data());
    char* out = begin;
    size_t outLeft = size_t(bytes.size()) * 2;
    if (decoder.convert(in, inLeft, out, outLeft) == kIconvFailed) {
        text.clear();
        const qsizetype position = qsizetype(in - bytes.constData());
        return byteError(bytes, position, badSequenceLength(bytes, position, encoding), encoding);
    }
    text.truncate(qsizetype(out - begin) / 2);
    return std::nullopt;
}

// Writes a character outside the BMP as UTF-8.
char* writeUtf8Pair(char* out, char16_t high, char16_t low)
{
    const char32_t code = QChar::surrogateToUcs4(high, low);
    *out++ = char(0xF0 | (code >> 18));
    *out++ = char(0x80 | ((code >> 12) & 0x3F));
    *out++ = char(0x80 | ((code >> 6) & 0x3F));
    *out++ = char(0x80 | (code & 0x3F));
    return out;
}

// Encodes the text character by character from the encoding's table, which
// holds only characters that read back as themselves: a character the
// encoding lacks, or one the converter would turn into a look-alike (U+00A5
// into 5C, which reads back as a backslash), stops the encoding where it
// stands. With paragraphs, each U+2029 is written as the format's line break.
EncodedDocument encode(QStringView text, const PageFormat& format, bool paragraphs)
{
    EncodedDocument result;
    const TextEncoding encoding = format.encoding;
    const RoundTripTable* table = RoundTripTable::of(encoding);
    if (!table) {
        result.error = converterMissing(encoding);
        return result;
    }
    const qsizetype head =
        encoding == TextEncoding::Utf8 && format.byteOrderMark ? kByteOrderMarkSize : 0;
    // A separator is one unit and its line break at most two bytes.
    const qsizetype capacity = text.size() * qsizetype(maxBytesPerUnit(encoding));
    // Room for the mark, the text and the closing CR LF.
    result.bytes.resize(head + capacity + 2);
    char* const body = result.bytes.data() + head;
    std::copy(kByteOrderMark, kByteOrderMark + head, result.bytes.data());
    const bool crLf = format.lineEnding == LineEnding::CrLf;

    const char16_t* const units = unitsOf(text);
    const qsizetype size = text.size();
    char* out = body;
    for (qsizetype i = 0; i < size; ++i) {
        const char16_t unit = units[i];
        const RoundTripTable::Bytes& bytes = table->bytesOf(unit);
        if (bytes.size == 1) {
            *out++ = bytes.bytes[0];
            continue;
        }
        // UTF-8 has a form of U+2029 of its own; here it separates lines.
        if (paragraphs && unit == kParagraphSeparator) {
            if (crLf)
                *out++ = '\r';
            *out++ = '\n';
            continue;
        }
        if (bytes.size != 0) {
            out = std::copy(bytes.bytes, bytes.bytes + bytes.size, out);
            continue;
        }
        if (encoding == TextEncoding::Utf8 && QChar::isHighSurrogate(unit) && i + 1 < size &&
            QChar::isLowSurrogate(units[i + 1])) {
            out = writeUtf8Pair(out, unit, units[i + 1]);
            ++i;
            continue;
        }
        result.bytes.clear();
        result.error = characterError(text, i, encoding, paragraphs);
        return result;
    }
    qsizetype written = qsizetype(out - body);
    if (!paragraphs && !crLf)
        written = crLfToLf(body, written);
    // A page that ends with a line break needs the closing one after it even
    // when its file had none, or reading the file back loses its last line.
    const bool endsWithBreak = size > 0 && (units[size - 1] == u'\n' || units[size - 1] == u'\r' ||
                                            (paragraphs && units[size - 1] == kParagraphSeparator));
    if (format.finalLineBreak || endsWithBreak) {
        if (crLf)
            body[written++] = '\r';
        body[written++] = '\n';
    }
    result.bytes.truncate(head + written);
    return result;
}

} // namespace

EncodedDocument encodeDocument(const QString& text, const PageFormat& format)
{
    return encode(text, format, false);
}

EncodedDocument encodeParagraphs(QStringView text, const PageFormat& format)
{
    return encode(text, format, true);
}

DecodedDocument decodeDocument(const QByteArray& bytes)
{
    DecodedDocument result;
    const Detection detection = detectEncoding(bytes);
    result.format.encoding = detection.encoding;
    result.format.byteOrderMark = detection.byteOrderMark;
    const qsizetype head = detection.byteOrderMark ? kByteOrderMarkSize : 0;

    QString text;
    if (detection.encoding == TextEncoding::Utf8) {
        const QByteArrayView body = QByteArrayView(bytes).sliced(head);
        if (!detection.validated) {
            const Utf8Scan scan = scanUtf8(body);
            if (!scan.isValid()) {
                result.error =
                    byteError(bytes, head + scan.invalidAt, scan.invalidLength, TextEncoding::Utf8);
                return result;
            }
        }
        // Known to be well-formed, so nothing is replaced; a second mark
        // after the first one is a character of the page.
        QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
        text = decoder(body);
    } else if (const auto error = decodeWithIconv(bytes, detection.encoding, text)) {
        result.error = error;
        return result;
    }
    result.format.finalLineBreak =
        !text.isEmpty() && (text.back() == u'\n' || text.back() == u'\r');
    result.format.lineEnding = joinLines(text);
    result.text = std::move(text);
    return result;
}

} // namespace mh
