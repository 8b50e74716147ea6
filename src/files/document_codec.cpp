#include "files/document_codec.h"

#include "files/encoding_detection.h"
#include "files/iconv_converter.h"
#include "files/line_endings.h"

#include <QStringDecoder>

#include <algorithm>
#include <cerrno>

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

// The line that holds the unit at position: CR LF, a lone CR and a lone LF
// each end one.
template <typename Unit> qsizetype lineAt(const Unit* data, qsizetype size, qsizetype position)
{
    qsizetype line = 1;
    for (qsizetype i = 0; i < position; ++i) {
        if (data[i] == Unit('\n'))
            ++line;
        else if (data[i] == Unit('\r') && (i + 1 >= size || data[i + 1] != Unit('\n')))
            ++line;
    }
    return line;
}

// Where the line that holds position starts.
qsizetype lineStart(const char16_t* units, qsizetype position)
{
    while (position > 0 && units[position - 1] != u'\n' && units[position - 1] != u'\r')
        --position;
    return position;
}

const char16_t* unitsOf(const QString& text)
{
    return reinterpret_cast<const char16_t*>(text.utf16());
}

CodecError characterError(const QString& text, qsizetype position, TextEncoding encoding)
{
    const char16_t* units = unitsOf(text);
    const qsizetype size = text.size();
    // Name the whole character when the position falls inside a pair.
    if (position > 0 && position < size && QChar::isLowSurrogate(units[position]) &&
        QChar::isHighSurrogate(units[position - 1]))
        --position;
    CodecError error;
    error.encoding = encoding;
    error.position = position;
    error.line = lineAt(units, size, position);
    // A pair of surrogates is one character of the line.
    qsizetype column = 1;
    for (qsizetype i = lineStart(units, position); i < position; ++i) {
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

// Decodes the encoder's own bytes chunk by chunk and compares them with the
// text: iconv maps some characters to a look-alike without an error (U+00A5
// becomes 5C, which reads back as a backslash). Returns where the text and
// its read-back part ways, if they do.
std::optional<qsizetype> firstDifference(TextEncoding encoding, const char* bytes, size_t size,
                                         const QString& text)
{
    IconvConverter decoder(iconvTextName(), iconvName(encoding));
    if (!decoder.isValid())
        return 0;
    const char16_t* expected = unitsOf(text);
    const qsizetype expectedSize = text.size();
    char16_t chunk[8192];
    const char* in = bytes;
    size_t inLeft = size;
    qsizetype compared = 0;
    for (;;) {
        char* out = reinterpret_cast<char*>(chunk);
        size_t outLeft = sizeof chunk;
        const size_t status = decoder.convert(in, inLeft, out, outLeft);
        const bool chunkFull = status == kIconvFailed && errno == E2BIG;
        const qsizetype produced = qsizetype(reinterpret_cast<char16_t*>(out) - chunk);
        const qsizetype comparable = std::min(produced, expectedSize - compared);
        const auto [got, want] = std::mismatch(chunk, chunk + comparable, expected + compared);
        if (got != chunk + comparable || comparable < produced)
            return compared + (got - chunk);
        compared += produced;
        if (status == kIconvFailed && !chunkFull)
            return compared;
        if (!chunkFull)
            break;
    }
    if (compared != expectedSize)
        return compared;
    return std::nullopt;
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

} // namespace

EncodedDocument encodeDocument(const QString& text, const PageFormat& format)
{
    EncodedDocument result;
    const TextEncoding encoding = format.encoding;
    IconvConverter encoder(iconvName(encoding), iconvTextName());
    if (!encoder.isValid()) {
        result.error = converterMissing(encoding);
        return result;
    }
    const qsizetype head =
        encoding == TextEncoding::Utf8 && format.byteOrderMark ? kByteOrderMarkSize : 0;
    const size_t capacity = size_t(text.size()) * maxBytesPerUnit(encoding);
    // Room for the mark, the text and the closing CR LF.
    result.bytes.resize(head + qsizetype(capacity) + 2);
    char* const body = result.bytes.data() + head;
    std::copy(kByteOrderMark, kByteOrderMark + head, result.bytes.data());

    const char* begin = reinterpret_cast<const char*>(text.utf16());
    const char* in = begin;
    size_t inLeft = size_t(text.size()) * 2;
    char* out = body;
    size_t outLeft = capacity;
    if (encoder.convert(in, inLeft, out, outLeft) == kIconvFailed) {
        result.bytes.clear();
        result.error = characterError(text, qsizetype(in - begin) / 2, encoding);
        return result;
    }
    qsizetype written = qsizetype(capacity - outLeft);
    if (const auto difference = firstDifference(encoding, body, size_t(written), text)) {
        result.bytes.clear();
        result.error = characterError(text, *difference, encoding);
        return result;
    }
    if (format.lineEnding == LineEnding::Lf)
        written = crLfToLf(body, written);
    if (format.finalLineBreak) {
        if (format.lineEnding == LineEnding::CrLf)
            body[written++] = '\r';
        body[written++] = '\n';
    }
    result.bytes.truncate(head + written);
    return result;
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
