#include "encodings/document_codec.h"

#include "editor/held_characters.h"
#include "encodings/byte_form_table.h"
#include "encodings/encoding_detection.h"
#include "encodings/iconv_converter.h"
#include "encodings/line_endings.h"
#include "encodings/round_trip_table.h"
#include "encodings/sequence_table.h"

#include <QStringDecoder>

#include <algorithm>
#include <cstring>
#include <vector>

namespace mh
{

namespace
{

constexpr char kByteOrderMark[] = "\xEF\xBB\xBF";
constexpr qsizetype kByteOrderMarkSize = 3;
constexpr qsizetype kUtf16MarkSize = 2;

bool isUtf16(TextEncoding encoding)
{
    return encoding == TextEncoding::Utf16Le || encoding == TextEncoding::Utf16Be;
}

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
        // A placeholder is named as the character it stands for.
        error.character = heldCharacter(units[position]);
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

// Decodes code page 932, EUC-JP or ISO-2022-JP; every character of them is
// one UTF-16 unit of at least one byte. A sequence that EUC-JP refuses is
// read by its extension when the table writes that character back as the
// same bytes (NEC row 13, the IBM extensions), or when it is another form of
// a character that has several (the page remembers which form it came in).
std::optional<CodecError> decodeWithIconv(const QByteArray& bytes, TextEncoding encoding,
                                          QString& text)
{
    IconvConverter decoder(iconvTextName(), iconvName(encoding));
    if (!decoder.isValid())
        return converterMissing(encoding);
    const bool eucJp = encoding == TextEncoding::EucJp;
    IconvConverter extension(iconvTextName(),
                             eucJp ? iconvEucJpExtensionName() : iconvName(encoding));
    text = QString(bytes.size(), Qt::Uninitialized);
    const char* in = bytes.constData();
    size_t inLeft = size_t(bytes.size());
    char* begin = reinterpret_cast<char*>(text.data());
    char* out = begin;
    size_t outLeft = size_t(bytes.size()) * 2;
    while (decoder.convert(in, inLeft, out, outLeft) == kIconvFailed) {
        const qsizetype position = qsizetype(in - bytes.constData());
        const qsizetype length = badSequenceLength(bytes, position, encoding);
        const std::optional<char16_t> unit =
            readRefusedSequence(QByteArrayView(in, length), encoding, extension);
        if (!unit) {
            text.clear();
            return byteError(bytes, position, length, encoding);
        }
        std::memcpy(out, &*unit, sizeof *unit);
        out += sizeof *unit;
        outLeft -= sizeof *unit;
        in += length;
        inLeft -= size_t(length);
    }
    text.truncate(qsizetype(out - begin) / 2);
    return std::nullopt;
}

// Decodes UTF-16 after its mark, if any. A lone surrogate, or a last byte
// without its pair, is an error at its bytes.
std::optional<CodecError> decodeUtf16(const QByteArray& bytes, qsizetype head, bool bigEndian,
                                      TextEncoding encoding, QString& text)
{
    const auto* data = reinterpret_cast<const uchar*>(bytes.constData()) + head;
    const qsizetype units = (bytes.size() - head) / 2;
    text = QString(units, Qt::Uninitialized);
    char16_t* out = reinterpret_cast<char16_t*>(text.data());
    for (qsizetype i = 0; i < units; ++i) {
        const uchar first = data[2 * i];
        const uchar second = data[2 * i + 1];
        out[i] = bigEndian ? char16_t(first << 8 | second) : char16_t(second << 8 | first);
    }
    qsizetype bad = -1;
    qsizetype badLength = 2;
    for (qsizetype i = 0; i < units && bad < 0; ++i) {
        if (QChar::isHighSurrogate(out[i]) && i + 1 < units && QChar::isLowSurrogate(out[i + 1]))
            ++i;
        else if (QChar::isSurrogate(out[i]))
            bad = i;
    }
    if (bad < 0 && (bytes.size() - head) % 2 != 0) {
        bad = units;
        badLength = 1;
    }
    if (bad < 0)
        return std::nullopt;
    CodecError error;
    error.encoding = encoding;
    error.position = head + 2 * bad;
    error.line = lineAt(out, units, bad);
    error.bytes = bytes.mid(error.position, badLength);
    text.clear();
    return error;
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

// Whether the page ends with a line break, which then needs the closing one
// after it even when its file had none, or reading the file back loses its
// last line.
bool endsWithBreak(QStringView text, bool paragraphs)
{
    if (text.isEmpty())
        return false;
    const QChar last = text.back();
    return last == u'\n' || last == u'\r' || (paragraphs && last == kParagraphSeparator);
}

} // namespace

QString lineBreakUnits(LineEnding lineEnding)
{
    switch (lineEnding) {
    case LineEnding::Lf:
        return QStringLiteral("\n");
    case LineEnding::Cr:
        return QStringLiteral("\r");
    case LineEnding::CrLf:
        break;
    }
    return QStringLiteral("\r\n");
}

qsizetype byteOrderMarkLength(const PageFormat& format)
{
    if (!format.byteOrderMark)
        return 0;
    return isUtf16(format.encoding) ? 2 : kByteOrderMarkSize;
}

namespace
{

QByteArray lineBreakBytes(LineEnding lineEnding)
{
    return lineBreakUnits(lineEnding).toLatin1();
}

// The page as the units of its file: each separator (with paragraphs) or
// CR LF written as the format's line break, and the closing break.
QString fileUnits(QStringView text, const PageFormat& format, bool paragraphs)
{
    const QString lineBreak = lineBreakUnits(format.lineEnding);
    QString units;
    units.reserve(text.size() + text.size() / 8 + 2);
    const char16_t* data = unitsOf(text);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t unit = data[i];
        if (paragraphs && unit == kParagraphSeparator) {
            units += lineBreak;
        } else if (!paragraphs && unit == u'\r' && i + 1 < text.size() && data[i + 1] == u'\n') {
            units += lineBreak;
            ++i;
        } else {
            units += QChar(heldCharacter(unit));
        }
    }
    if (format.finalLineBreak || endsWithBreak(text, paragraphs))
        units += lineBreak;
    return units;
}

// Where the unit at index of fileUnits(text, ...) came from in the text.
qsizetype textPosition(QStringView text, const PageFormat& format, bool paragraphs, qsizetype index)
{
    const bool crLf = format.lineEnding == LineEnding::CrLf;
    const char16_t* data = unitsOf(text);
    qsizetype written = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        qsizetype width = 1;
        if (paragraphs && data[i] == kParagraphSeparator)
            width = crLf ? 2 : 1;
        else if (!paragraphs && !crLf && data[i] == u'\r' && i + 1 < text.size() &&
                 data[i + 1] == u'\n')
            width = 0; // the one unit of the break is counted at its LF
        written += width;
        if (index < written)
            return i;
    }
    return text.size();
}

// UTF-16 in either byte order: every unit as it is, but a lone surrogate,
// which has no form that reads back.
EncodedDocument encodeUtf16(QStringView text, const PageFormat& format, bool paragraphs)
{
    EncodedDocument result;
    const char16_t* data = unitsOf(text);
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (QChar::isHighSurrogate(data[i]) && i + 1 < text.size() &&
            QChar::isLowSurrogate(data[i + 1])) {
            ++i;
        } else if (QChar::isSurrogate(data[i])) {
            result.error = characterError(text, i, format.encoding, paragraphs);
            return result;
        }
    }
    const QString units = fileUnits(text, format, paragraphs);
    const bool bigEndian = format.encoding == TextEncoding::Utf16Be;
    const qsizetype head = format.byteOrderMark ? kUtf16MarkSize : 0;
    result.bytes.resize(head + units.size() * 2);
    auto* out = reinterpret_cast<uchar*>(result.bytes.data());
    if (head) {
        out[0] = bigEndian ? 0xFE : 0xFF;
        out[1] = bigEndian ? 0xFF : 0xFE;
        out += head;
    }
    for (const QChar unit : units) {
        const char16_t value = unit.unicode();
        *out++ = uchar(bigEndian ? value >> 8 : value & 0xFF);
        *out++ = uchar(bigEndian ? value & 0xFF : value >> 8);
    }
    return result;
}

// Converts all of units with iconv, ending in the encoding's initial state;
// nothing when the converter refuses.
std::optional<QByteArray> convertWhole(IconvConverter& converter, const char* data, size_t size,
                                       size_t capacity)
{
    QByteArray bytes(qsizetype(capacity), Qt::Uninitialized);
    const char* in = data;
    size_t inLeft = size;
    char* out = bytes.data();
    size_t outLeft = capacity;
    if (converter.convert(in, inLeft, out, outLeft) == kIconvFailed || inLeft != 0 ||
        converter.finish(out, outLeft) == kIconvFailed)
        return std::nullopt;
    bytes.truncate(qsizetype(out - bytes.constData()));
    return bytes;
}

// ISO-2022-JP: each character must read back alone, and the converter's bytes
// for the whole page, with their escapes, must decode to the page again.
EncodedDocument encodeIso2022Jp(QStringView text, const PageFormat& format, bool paragraphs)
{
    EncodedDocument result;
    const TextEncoding encoding = format.encoding;
    const RoundTripTable* table = RoundTripTable::of(encoding);
    IconvConverter encoder(iconvName(encoding), iconvTextName());
    IconvConverter decoder(iconvTextName(), iconvName(encoding));
    if (!table || !encoder.isValid() || !decoder.isValid()) {
        result.error = converterMissing(encoding);
        return result;
    }
    const char16_t* data = unitsOf(text);
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (!(paragraphs && data[i] == kParagraphSeparator) && !table->survives(data[i])) {
            result.error = characterError(text, i, encoding, paragraphs);
            return result;
        }
    }
    const QString units = fileUnits(text, format, paragraphs);
    const auto* unitBytes = reinterpret_cast<const char*>(units.utf16());
    const size_t unitSize = size_t(units.size()) * 2;
    // Two bytes a character and an escape at each change of set.
    const auto bytes = convertWhole(encoder, unitBytes, unitSize, size_t(units.size()) * 5 + 8);
    const auto back =
        bytes ? convertWhole(decoder, bytes->constData(), size_t(bytes->size()), unitSize + 8)
              : std::nullopt;
    if (bytes && back && back->size() == qsizetype(unitSize) &&
        std::memcmp(back->constData(), unitBytes, unitSize) == 0) {
        result.bytes = *bytes;
        return result;
    }
    // The first unit that did not come back names the character.
    qsizetype same = 0;
    const qsizetype backUnits = back ? back->size() / 2 : 0;
    while (same < units.size() && same < backUnits &&
           std::memcmp(back->constData() + 2 * same, unitBytes + 2 * same, 2) == 0)
        ++same;
    result.error = characterError(text,
                                  std::min(textPosition(text, format, paragraphs, same),
                                           std::max<qsizetype>(text.size() - 1, 0)),
                                  encoding, paragraphs);
    return result;
}

// UTF-8 through QString's own conversion, then one pass over the bytes for
// what it must not write as it stands: a separator (with paragraphs),
// written as the line break, and a placeholder, written as the character it
// holds. Both are three bytes in UTF-8 and what replaces them at most three,
// so the pass works in place. Every other character of UTF-8 reads back as
// itself but a lone surrogate; with one, nothing is written and the caller
// names it.
std::optional<QByteArray> encodeUtf8Whole(QStringView text, const PageFormat& format,
                                          bool paragraphs)
{
    const LineEnding lineEnding = format.lineEnding;
    // QString's own conversion is the fast one, but it writes a lone
    // surrogate as a replacement: look for one first.
    const char16_t* const units = unitsOf(text);
    const qsizetype size = text.size();
    for (qsizetype i = 0; i < size; ++i) {
        if (!QChar::isSurrogate(units[i]))
            continue;
        if (!QChar::isHighSurrogate(units[i]) || i + 1 == size ||
            !QChar::isLowSurrogate(units[i + 1]))
            return std::nullopt;
        ++i;
    }
    // Worked on where QString wrote it: a fresh buffer costs its page faults.
    QByteArray bytes = text.toUtf8();
    char* const out = bytes.data();
    char* const end = out + bytes.size();
    // U+2029 is E2 80 A9; the placeholders U+FDD2 to U+FDD5 are EF B7 92 to 95.
    // memchr finds each kind of lead far faster than a loop over the bytes;
    // the next of each is kept until the pass goes beyond it.
    const auto find = [end](const char* from, char byte) {
        const void* at = std::memchr(from, byte, size_t(end - from));
        return at ? static_cast<const char*>(at) : static_cast<const char*>(end);
    };
    const char* read = out;
    char* write = out;
    const char* nextE2 = find(read, '\xE2');
    const char* nextEF = find(read, '\xEF');
    while (read < end) {
        if (nextE2 < read)
            nextE2 = find(read, '\xE2');
        if (nextEF < read)
            nextEF = find(read, '\xEF');
        const char* next = std::min(nextE2, nextEF);
        if (write != read)
            std::memmove(write, read, size_t(next - read));
        write += next - read;
        read = next;
        if (read == end || end - read < 3)
            break;
        const auto second = uchar(read[1]);
        const auto third = uchar(read[2]);
        if (paragraphs && read[0] == '\xE2' && second == 0x80 && third == 0xA9) {
            if (lineEnding != LineEnding::Lf)
                *write++ = '\r';
            if (lineEnding != LineEnding::Cr)
                *write++ = '\n';
            read += 3;
        } else if (read[0] == '\xEF' && second == 0xB7 &&
                   isPlaceholder(char16_t(0xFDC0 | (third & 0x3F)))) {
            const char16_t held = heldCharacter(char16_t(0xFDC0 | (third & 0x3F)));
            *write++ = char(0xE0 | (held >> 12));
            *write++ = char(0x80 | ((held >> 6) & 0x3F));
            *write++ = char(0x80 | (held & 0x3F));
            read += 3;
        } else {
            *write++ = *read++;
        }
    }
    // The last bytes hold no lead of three.
    if (write != read)
        std::memmove(write, read, size_t(end - read));
    qsizetype written = qsizetype(write + (end - read) - out);
    if (!paragraphs && lineEnding == LineEnding::Lf)
        written = crLfToLf(out, written);
    else if (!paragraphs && lineEnding == LineEnding::Cr)
        written = crLfToCr(out, written);
    bytes.truncate(written);
    if (format.finalLineBreak || endsWithBreak(text, paragraphs))
        bytes += lineBreakBytes(lineEnding);
    if (format.byteOrderMark)
        bytes.prepend(kByteOrderMark, kByteOrderMarkSize);
    return bytes;
}

// Encodes the text character by character from the encoding's table, which
// holds only characters that read back as themselves: a character the
// encoding lacks, or one the converter would turn into a look-alike (U+00A5
// into 5C, which reads back as a backslash), stops the encoding where it
// stands. With paragraphs, each U+2029 is written as the format's line break.
EncodedDocument encode(QStringView text, const PageFormat& format, bool paragraphs)
{
    if (isUtf16(format.encoding))
        return encodeUtf16(text, format, paragraphs);
    if (format.encoding == TextEncoding::Iso2022Jp)
        return encodeIso2022Jp(text, format, paragraphs);
    EncodedDocument result;
    const TextEncoding encoding = format.encoding;
    // With a lone surrogate, the table's pass below names it.
    if (encoding == TextEncoding::Utf8) {
        if (std::optional<QByteArray> bytes = encodeUtf8Whole(text, format, paragraphs)) {
            result.bytes = std::move(*bytes);
            return result;
        }
    }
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
    const LineEnding lineEnding = format.lineEnding;
    // The characters written in another form than the standard one: those
    // the file had so, and new ones of the kinds it uses.
    const ByteFormTable* forms = format.byteForms.isEmpty() ? nullptr : ByteFormTable::of(encoding);
    const auto otherForms =
        forms ? forms->overrides(format.byteForms) : std::unordered_map<char16_t, QByteArray>();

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
            if (lineEnding != LineEnding::Lf)
                *out++ = '\r';
            if (lineEnding != LineEnding::Cr)
                *out++ = '\n';
            continue;
        }
        // A character may have no standard form at all (EUC-JP's ￢ from
        // the NEC-selected rows), only the file's own.
        if (!otherForms.empty()) {
            const auto other = otherForms.find(unit);
            if (other != otherForms.end()) {
                out = std::copy(other->second.cbegin(), other->second.cend(), out);
                continue;
            }
        }
        if (bytes.size != 0) {
            // UTF-8 writes the character a placeholder stands for.
            if (encoding == TextEncoding::Utf8 && isPlaceholder(unit)) {
                const RoundTripTable::Bytes& held = table->bytesOf(heldCharacter(unit));
                out = std::copy(held.bytes, held.bytes + held.size, out);
                continue;
            }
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
    if (!paragraphs && lineEnding == LineEnding::Lf)
        written = crLfToLf(body, written);
    else if (!paragraphs && lineEnding == LineEnding::Cr)
        written = crLfToCr(body, written);
    if (format.finalLineBreak || endsWithBreak(text, paragraphs)) {
        if (lineEnding != LineEnding::Lf)
            body[written++] = '\r';
        if (lineEnding != LineEnding::Cr)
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

EncodedDocument encodeRun(QStringView text, const PageFormat& format)
{
    if (format.encoding == TextEncoding::Iso2022Jp) {
        EncodedDocument refused;
        refused.error = converterMissing(format.encoding);
        return refused;
    }
    PageFormat inside = format;
    inside.byteOrderMark = false;
    inside.finalLineBreak = false;
    // Breaks are written as they stand: no CR LF is turned into another form.
    inside.lineEnding = LineEnding::CrLf;
    // A closing character keeps a run that ends in a break from getting the
    // page's closing break; its bytes are cut off again.
    QString closed = text.toString();
    closed += u'x';
    EncodedDocument result = encode(closed, inside, false);
    if (!result.error)
        result.bytes.chop(isUtf16(format.encoding) ? 2 : 1);
    return result;
}

namespace
{

// The file's text in one encoding, its line breaks as they are, with the
// byte forms it used; validated says that UTF-8 bytes are already known to
// be well-formed.
std::optional<CodecError> decodeText(const QByteArray& bytes, TextEncoding encoding, bool mark,
                                     bool validated, QString& text, DecodedDocument& result)
{
    if (encoding == TextEncoding::Utf8) {
        const qsizetype head = mark ? kByteOrderMarkSize : 0;
        const QByteArrayView body = QByteArrayView(bytes).sliced(head);
        if (!validated) {
            const Utf8Scan scan = scanUtf8(body);
            if (!scan.isValid())
                return byteError(bytes, head + scan.invalidAt, scan.invalidLength,
                                 TextEncoding::Utf8);
        }
        // Known to be well-formed, so nothing is replaced; a second mark
        // after the first one is a character of the page.
        QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
        text = decoder(body);
        const qsizetype held = holdCharacters(text);
        if (held >= 0) {
            const qsizetype at = head + QStringView(text).first(held).toUtf8().size();
            return byteError(bytes, at, 3, TextEncoding::Utf8);
        }
    } else if (isUtf16(encoding)) {
        if (const auto error = decodeUtf16(bytes, mark ? kUtf16MarkSize : 0,
                                           encoding == TextEncoding::Utf16Be, encoding, text))
            return error;
        const qsizetype held = holdCharacters(text);
        if (held >= 0) {
            CodecError error;
            error.encoding = encoding;
            error.position = (mark ? kUtf16MarkSize : 0) + 2 * held;
            error.line = lineAt(reinterpret_cast<const char16_t*>(text.constData()), held, held);
            error.bytes = bytes.mid(error.position, 2);
            return error;
        }
    } else if (const auto error = decodeWithIconv(bytes, encoding, text)) {
        return error;
    } else if (const ByteFormTable* forms = ByteFormTable::of(encoding)) {
        result.format.byteForms = forms->formsUsedIn(bytes, text, result.mixedByteForms);
    }
    return std::nullopt;
}

// The reading with the column of its error, if any, counted: the characters
// of its line before the bad bytes, which decode, plus one. Only the reading
// that is reported pays for it.
DecodedDocument withColumn(const QByteArray& bytes, DecodedDocument decoded)
{
    CodecError* error = decoded.error ? &*decoded.error : nullptr;
    if (!error || error->position < 0 || !error->declaredName.isEmpty())
        return decoded;
    QString before;
    DecodedDocument unused;
    if (decodeText(bytes.first(error->position), error->encoding, decoded.format.byteOrderMark,
                   false, before, unused))
        return decoded;
    const qsizetype start = std::max(before.lastIndexOf(u'\n'), before.lastIndexOf(u'\r')) + 1;
    qsizetype column = 1;
    for (qsizetype i = start; i < before.size(); ++i) {
        if (!(before[i].isLowSurrogate() && i > start && before[i - 1].isHighSurrogate()))
            ++column;
    }
    error->column = column;
    return decoded;
}

// The file read in one encoding; validated says that UTF-8 bytes are already
// known to be well-formed.
DecodedDocument decodeAs(const QByteArray& bytes, TextEncoding encoding, bool mark,
                         bool validated = false)
{
    DecodedDocument result;
    result.format.encoding = encoding;
    result.format.byteOrderMark = mark;
    QString text;
    if (auto error = decodeText(bytes, encoding, mark, validated, text, result)) {
        result.error = error;
        return result;
    }
    result.format.finalLineBreak =
        !text.isEmpty() && (text.back() == u'\n' || text.back() == u'\r');
    const FileLineBreaks lineBreaks = joinLines(text);
    result.format.lineEnding = lineBreaks.lineEnding;
    result.mixedLineBreaks = lineBreaks.mixed;
    result.text = std::move(text);
    return result;
}

// Whether a guessed reading is text: EUC-JP's converter takes the C1 bytes
// 80-8D and 90-A0 as control characters, which no page holds and browsers
// refuse, so a guess that gives one is not kept.
bool isPlausible(const DecodedDocument& decoded)
{
    if (decoded.format.encoding != TextEncoding::EucJp)
        return true;
    return std::none_of(decoded.text.cbegin(), decoded.text.cend(),
                        [](QChar c) { return c.unicode() >= 0x80 && c.unicode() <= 0x9F; });
}

// The file read in the encoding its bytes show.
DecodedDocument detectAndDecode(const QByteArray& bytes)
{
    const Detection detection = detectEncoding(bytes);
    if (!detection.unreadDeclaration.isEmpty()) {
        DecodedDocument result;
        CodecError error;
        error.declaredName = detection.unreadDeclaration;
        result.error = error;
        return result;
    }
    if (detection.certain) {
        DecodedDocument decoded = decodeAs(bytes, detection.encoding, detection.byteOrderMark);
        decoded.readAlikeLabel = detection.readAlikeLabel;
        return decoded;
    }

    std::vector<TextEncoding> tried;
    const auto untried = [&tried](TextEncoding encoding) {
        if (std::find(tried.begin(), tried.end(), encoding) != tried.end())
            return false;
        tried.push_back(encoding);
        return true;
    };
    std::optional<DecodedDocument> shiftJisFailure;
    const auto keep = [&shiftJisFailure](DecodedDocument decoded, TextEncoding encoding) {
        if (decoded.error && encoding == TextEncoding::ShiftJis)
            shiftJisFailure = decoded;
        return decoded;
    };
    for (const TextEncoding guess : detection.guesses) {
        if (!untried(guess))
            continue;
        DecodedDocument decoded = keep(decodeAs(bytes, guess, false), guess);
        if (!decoded.error && isPlausible(decoded))
            return decoded;
    }
    if (untried(TextEncoding::Utf8)) {
        const Utf8Scan scan = scanUtf8(bytes);
        if (scan.isValid() && scan.nonAscii)
            return decodeAs(bytes, TextEncoding::Utf8, false, true);
    }
    for (const TextEncoding fallback : {TextEncoding::ShiftJis, TextEncoding::EucJp}) {
        if (!untried(fallback))
            continue;
        DecodedDocument decoded = keep(decodeAs(bytes, fallback, false), fallback);
        if (!decoded.error && isPlausible(decoded))
            return decoded;
    }
    // Nothing held: say where code page 932, the default, fails.
    return shiftJisFailure ? *shiftJisFailure : decodeAs(bytes, TextEncoding::ShiftJis, false);
}

} // namespace

DecodedDocument decodeDocument(const QByteArray& bytes)
{
    return withColumn(bytes, detectAndDecode(bytes));
}

DecodedDocument decodeDocumentAs(const QByteArray& bytes, TextEncoding encoding)
{
    bool mark = false;
    if (encoding == TextEncoding::Utf8)
        mark = bytes.startsWith(kByteOrderMark);
    else if (encoding == TextEncoding::Utf16Le)
        mark = bytes.startsWith("\xFF\xFE");
    else if (encoding == TextEncoding::Utf16Be)
        mark = bytes.startsWith("\xFE\xFF");
    return withColumn(bytes, decodeAs(bytes, encoding, mark));
}

EncodedDocument encodePageRun(QStringView run, const PageFormat& format)
{
    PageFormat plain = format;
    plain.byteOrderMark = false;
    // A page ending in a break gets a closing break of its own; a run that
    // ends in one is written as its text before it plus that closing break.
    const bool endsInBreak = !run.isEmpty() && run.back() == kParagraphSeparator;
    plain.finalLineBreak = endsInBreak;
    return encode(endsInBreak ? run.chopped(1) : run, plain, true);
}

std::optional<QString> decodePageRun(QByteArrayView bytes, TextEncoding encoding)
{
    const QByteArray raw = QByteArray::fromRawData(bytes.data(), bytes.size());
    // Read as a file of its own: lines joined by CR LF, the last break not
    // part of the text. A run that starts with what looks like a mark would
    // lose it; the caller compares the text with the page and finds that.
    const DecodedDocument decoded = decodeAs(raw, encoding, false);
    if (decoded.error)
        return std::nullopt;
    QString text = decoded.text;
    text.replace(QStringLiteral("\r\n"), QString(kParagraphSeparator));
    if (decoded.format.finalLineBreak)
        text += kParagraphSeparator;
    return text;
}

} // namespace mh
