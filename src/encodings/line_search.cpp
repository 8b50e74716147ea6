#include "encodings/line_search.h"

#include "editor/held_characters.h"
#include "encodings/byte_form_table.h"
#include "encodings/encoding_detection.h"
#include "encodings/round_trip_table.h"
#include "encodings/sequence_table.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace mh
{

namespace
{
constexpr char kUtf8Mark[] = "\xEF\xBB\xBF";

uchar lowerAscii(uchar byte)
{
    return byte >= 'A' && byte <= 'Z' ? uchar(byte + ('a' - 'A')) : byte;
}

// The text's bytes in the page's encoding, when each of its characters has
// exactly one byte form there.
std::optional<QByteArray> bytesOfText(const QString& text, TextEncoding encoding)
{
    if (encoding == TextEncoding::Utf8)
        return text.toUtf8();
    const RoundTripTable* table = RoundTripTable::of(encoding);
    const ByteFormTable* forms = ByteFormTable::of(encoding);
    if (!table || !forms)
        return std::nullopt;
    QByteArray bytes;
    for (const QChar c : text) {
        const RoundTripTable::Bytes& form = table->bytesOf(c.unicode());
        if (form.size == 0 || forms->hasForms(c.unicode()))
            return std::nullopt;
        bytes.append(form.bytes, form.size);
    }
    return bytes;
}

// Whether the page's text reads: every sequence decodes, and a UTF-8 page
// holds none of the editor's own placeholders, which the page codec refuses.
bool pageReads(QByteArrayView body, TextEncoding encoding)
{
    if (encoding == TextEncoding::Utf8) {
        if (!scanUtf8(body).isValid())
            return false;
        // U+FDD2 to U+FDD5 are EF B7 92 to EF B7 95.
        const char* data = body.data();
        const char* end = data + body.size();
        for (auto* at = static_cast<const char*>(std::memchr(data, '\xEF', size_t(body.size())));
             at; at = static_cast<const char*>(std::memchr(at + 1, '\xEF', size_t(end - at - 1)))) {
            if (end - at >= 3 && uchar(at[1]) == 0xB7 && uchar(at[2]) >= 0x92 &&
                uchar(at[2]) <= 0x95)
                return false;
        }
        return true;
    }
    const SequenceTable* table = SequenceTable::of(encoding);
    return table && table->firstUnreadable(body) < 0;
}

QString lineText(QByteArrayView line, TextEncoding encoding)
{
    if (encoding != TextEncoding::Utf8)
        return SequenceTable::of(encoding)->read(line);
    QString text = QString::fromUtf8(line);
    holdIncoming(text);
    return text;
}

bool isBreak(char byte)
{
    return byte == '\n' || byte == '\r';
}

// How many times `byte` is in [from, end): one library search a time,
// which steps over a line in a few wide compares.
int countOf(const char* from, const char* end, char byte)
{
    int count = 0;
    for (auto* at = static_cast<const char*>(std::memchr(from, byte, size_t(end - from))); at;
         at = static_cast<const char*>(std::memchr(at + 1, byte, size_t(end - at - 1))))
        ++count;
    return count;
}

// The line breaks in [from, to) as the page reads them: CR LF is one, so a
// CR is a break of its own only when no line feed follows it.
int breaksIn(QByteArrayView bytes, qsizetype from, qsizetype to)
{
    const char* data = bytes.data();
    const char* end = data + to;
    int breaks = countOf(data + from, end, '\n');
    for (auto* cr = static_cast<const char*>(std::memchr(data + from, '\r', size_t(to - from))); cr;
         cr = static_cast<const char*>(std::memchr(cr + 1, '\r', size_t(end - cr - 1)))) {
        if (cr + 1 == data + bytes.size() || cr[1] != '\n')
            ++breaks;
    }
    return breaks;
}
} // namespace

std::optional<FoundLines> linesHolding(QByteArrayView bytes, const QString& text,
                                       bool ignoreAsciiCase)
{
    const Detection detection = detectEncoding(bytes);
    if (!detection.certain || !detection.unreadDeclaration.isEmpty())
        return std::nullopt;
    const TextEncoding encoding = detection.encoding;
    if (encoding != TextEncoding::Utf8 && encoding != TextEncoding::ShiftJis &&
        encoding != TextEncoding::EucJp)
        return std::nullopt;
    const qsizetype head = detection.byteOrderMark && bytes.startsWith(kUtf8Mark)
                               ? qsizetype(sizeof kUtf8Mark - 1)
                               : 0;
    const QByteArrayView body = bytes.sliced(head);
    std::optional<QByteArray> needle = bytesOfText(text, encoding);
    if (!needle || needle->isEmpty() || !pageReads(body, encoding))
        return std::nullopt;

    FoundLines found;
    found.encoding = encoding;
    const char* begin = body.data();
    const char* end = begin + body.size();
    // Boyer-Moore-Horspool over bytes; with ignoreAsciiCase, ASCII letters
    // are compared in lower case and the other bytes as they are (a letter
    // byte inside a character gives a line that the caller's search then
    // turns down).
    const bool fold = ignoreAsciiCase;
    const auto key = [fold](char byte) { return fold ? lowerAscii(uchar(byte)) : uchar(byte); };
    const qsizetype length = needle->size();
    std::array<qsizetype, 256> shift;
    shift.fill(length);
    for (qsizetype i = 0; i + 1 < length; ++i)
        shift[key((*needle)[i])] = length - 1 - i;
    QByteArray pattern = *needle;
    if (fold)
        std::transform(pattern.begin(), pattern.end(), pattern.begin(),
                       [&key](char byte) { return char(key(byte)); });
    const auto next = [&](const char* from) -> const char* {
        for (const char* at = from; end - at >= length;) {
            const uchar last = key(at[length - 1]);
            if (last == uchar(pattern[length - 1])) {
                qsizetype i = 0;
                while (i + 1 < length && key(at[i]) == uchar(pattern[i]))
                    ++i;
                if (i + 1 == length)
                    return at;
            }
            at += shift[last];
        }
        return end;
    };
    int line = 1;
    qsizetype counted = 0;
    for (const char* hit = next(begin); hit != end;) {
        qsizetype start = hit - begin;
        while (start > 0 && !isBreak(body[start - 1]))
            --start;
        qsizetype stop = hit - begin;
        while (stop < body.size() && !isBreak(body[stop]))
            ++stop;
        line += breaksIn(body, counted, start);
        counted = start;
        found.lines.push_back({line, lineText(body.sliced(start, stop - start), encoding)});
        hit = stop < body.size() ? next(begin + stop) : end;
    }
    return found;
}

} // namespace mh
