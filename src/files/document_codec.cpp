#include "files/document_codec.h"

#include <QtGlobal>

#include <algorithm>
#include <cerrno>
#include <iconv.h>

namespace mh
{

namespace
{

// glibc's CP932 is the Windows mapping (81 60 is U+FF5E, 5C the backslash,
// the NEC and IBM extensions included); its SHIFT_JIS is not.
constexpr const char* kCodePage = "CP932";
constexpr const char* kUtf16 = Q_BYTE_ORDER == Q_LITTLE_ENDIAN ? "UTF-16LE" : "UTF-16BE";
constexpr size_t kFailed = size_t(-1);

class Converter
{
public:
    Converter(const char* to, const char* from) : m_cd(iconv_open(to, from)) {}
    ~Converter()
    {
        if (isValid())
            iconv_close(m_cd);
    }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    bool isValid() const { return m_cd != iconv_t(-1); }
    size_t convert(const char*& in, size_t& inLeft, char*& out, size_t& outLeft)
    {
        return iconv(m_cd, const_cast<char**>(&in), &inLeft, &out, &outLeft);
    }

private:
    iconv_t m_cd;
};

bool isLeadByte(unsigned char byte)
{
    return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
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

const char16_t* unitsOf(const QString& text)
{
    return reinterpret_cast<const char16_t*>(text.utf16());
}

CodecError characterError(const QString& text, qsizetype position)
{
    const char16_t* units = unitsOf(text);
    const qsizetype size = text.size();
    // Name the whole character when the position falls inside a pair.
    if (position > 0 && position < size && QChar::isLowSurrogate(units[position]) &&
        QChar::isHighSurrogate(units[position - 1]))
        --position;
    CodecError error;
    error.position = position;
    error.line = lineAt(units, size, position);
    if (position < size) {
        error.character = units[position];
        if (QChar::isHighSurrogate(units[position]) && position + 1 < size &&
            QChar::isLowSurrogate(units[position + 1]))
            error.character = QChar::surrogateToUcs4(units[position], units[position + 1]);
    }
    return error;
}

CodecError byteError(const QByteArray& bytes, qsizetype position)
{
    CodecError error;
    error.position = position;
    error.line = lineAt(bytes.constData(), bytes.size(), position);
    const bool pair = isLeadByte(uchar(bytes.at(position))) && position + 1 < bytes.size();
    error.bytes = bytes.mid(position, pair ? 2 : 1);
    return error;
}

CodecError converterMissing()
{
    CodecError error;
    error.position = -1;
    error.line = 0;
    return error;
}

// Decodes the encoder's own bytes chunk by chunk and compares them with the
// text: iconv maps some characters to a look-alike without an error (U+00A5
// becomes 5C, which reads back as a backslash). Returns where the text and
// its read-back part ways, if they do.
std::optional<qsizetype> firstDifference(const char* bytes, size_t size, const QString& text)
{
    Converter decoder(kUtf16, kCodePage);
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
        const bool chunkFull = status == kFailed && errno == E2BIG;
        const qsizetype produced = qsizetype(reinterpret_cast<char16_t*>(out) - chunk);
        const qsizetype comparable = std::min(produced, expectedSize - compared);
        const auto [got, want] = std::mismatch(chunk, chunk + comparable, expected + compared);
        if (got != chunk + comparable || comparable < produced)
            return compared + (got - chunk);
        compared += produced;
        if (status == kFailed && !chunkFull)
            return compared;
        if (!chunkFull)
            break;
    }
    if (compared != expectedSize)
        return compared;
    return std::nullopt;
}

// The page is the file's lines joined with CR LF: the break that ends the last
// line goes, and a lone CR or LF becomes CR LF.
QString joinLines(QString text)
{
    const char16_t* units = unitsOf(text);
    qsizetype end = text.size();
    if (end > 0 && units[end - 1] == u'\n') {
        --end;
        if (end > 0 && units[end - 1] == u'\r')
            --end;
    } else if (end > 0 && units[end - 1] == u'\r') {
        --end;
    }
    qsizetype lone = 0;
    for (qsizetype i = 0; i < end; ++i) {
        if (units[i] == u'\r') {
            if (i + 1 < end && units[i + 1] == u'\n')
                ++i;
            else
                ++lone;
        } else if (units[i] == u'\n') {
            ++lone;
        }
    }
    if (lone == 0) {
        text.truncate(end);
        return text;
    }
    QString joined(end + lone, Qt::Uninitialized);
    char16_t* out = reinterpret_cast<char16_t*>(joined.data());
    for (qsizetype i = 0; i < end; ++i) {
        const char16_t unit = units[i];
        if (unit == u'\r' && i + 1 < end && units[i + 1] == u'\n') {
            *out++ = u'\r';
            *out++ = u'\n';
            ++i;
        } else if (unit == u'\r' || unit == u'\n') {
            *out++ = u'\r';
            *out++ = u'\n';
        } else {
            *out++ = unit;
        }
    }
    return joined;
}

} // namespace

EncodedDocument encodeDocument(const QString& text)
{
    EncodedDocument result;
    Converter encoder(kCodePage, kUtf16);
    if (!encoder.isValid()) {
        result.error = converterMissing();
        return result;
    }
    const char* begin = reinterpret_cast<const char*>(text.utf16());
    const char* in = begin;
    size_t inLeft = size_t(text.size()) * 2;
    // No character of the code page takes more than two bytes; two more for
    // the closing CR LF.
    const size_t capacity = size_t(text.size()) * 2;
    result.bytes.resize(qsizetype(capacity + 2));
    char* out = result.bytes.data();
    size_t outLeft = capacity;
    if (encoder.convert(in, inLeft, out, outLeft) == kFailed) {
        result.bytes.clear();
        result.error = characterError(text, qsizetype(in - begin) / 2);
        return result;
    }
    const size_t written = capacity - outLeft;
    if (const auto difference = firstDifference(result.bytes.constData(), written, text)) {
        result.bytes.clear();
        result.error = characterError(text, *difference);
        return result;
    }
    out[0] = '\r';
    out[1] = '\n';
    result.bytes.truncate(qsizetype(written + 2));
    return result;
}

DecodedDocument decodeDocument(const QByteArray& bytes)
{
    DecodedDocument result;
    Converter decoder(kUtf16, kCodePage);
    if (!decoder.isValid()) {
        result.error = converterMissing();
        return result;
    }
    // Every character of the code page is one UTF-16 unit of at least one byte.
    QString text(bytes.size(), Qt::Uninitialized);
    const char* in = bytes.constData();
    size_t inLeft = size_t(bytes.size());
    char* begin = reinterpret_cast<char*>(text.data());
    char* out = begin;
    size_t outLeft = size_t(bytes.size()) * 2;
    if (decoder.convert(in, inLeft, out, outLeft) == kFailed) {
        result.error = byteError(bytes, qsizetype(in - bytes.constData()));
        return result;
    }
    text.truncate(qsizetype(out - begin) / 2);
    result.text = joinLines(std::move(text));
    return result;
}

} // namespace mh
