#include "files/file_source.h"

#include <QMutexLocker>
#include <algorithm>

namespace mh
{

namespace
{

constexpr int kCacheSize = 16;

bool isUtf16Encoding(TextEncoding encoding)
{
    return encoding == TextEncoding::Utf16Le || encoding == TextEncoding::Utf16Be;
}

uchar byteAt(QByteArrayView bytes, qsizetype at)
{
    return static_cast<uchar>(bytes[at]);
}

char16_t unitAt(TextEncoding encoding, QByteArrayView bytes, qsizetype at)
{
    const uchar a = byteAt(bytes, at);
    const uchar b = byteAt(bytes, at + 1);
    return char16_t(encoding == TextEncoding::Utf16Be ? (a << 8 | b) : (b << 8 | a));
}

// Where the chunk that starts at `start` ends: after the last line feed in
// its second half when there is one, else at the last character boundary
// that keeps it within the store's chunk length.
qsizetype cutEnd(TextEncoding encoding, QByteArrayView bytes, qsizetype start)
{
    const bool utf16 = isUtf16Encoding(encoding);
    // Every character of an ASCII-based encoding reads as no more units than
    // it has bytes, so a chunk of at most kChunkLength bytes fits; UTF-16
    // has two bytes a unit.
    const qsizetype limit = store::Source::kChunkLength * (utf16 ? 2 : 1);
    if (bytes.size() - start <= limit)
        return bytes.size();
    if (utf16) {
        for (qsizetype at = start + limit - 2; at >= start + limit / 2; at -= 2) {
            if (unitAt(encoding, bytes, at) == u'\n')
                return at + 2;
        }
        qsizetype end = start + limit;
        // Never part a surrogate pair.
        if (QChar::isHighSurrogate(unitAt(encoding, bytes, end - 2)))
            end -= 2;
        return end;
    }
    for (qsizetype at = start + limit - 1; at >= start + limit / 2; --at) {
        if (bytes[at] == '\n')
            return at + 1;
    }
    // No line feed near: walk the characters from the chunk's start, the
    // one place known to be a boundary.
    qsizetype at = start;
    while (at < bytes.size()) {
        const qsizetype next = at + characterLength(encoding, bytes, at);
        if (next - start > limit)
            break;
        at = next;
    }
    return at;
}

// The same, stepping back before a CR whose LF would start the next chunk:
// the two are one line break.
qsizetype chunkEnd(TextEncoding encoding, QByteArrayView bytes, qsizetype start)
{
    const qsizetype end = cutEnd(encoding, bytes, start);
    const qsizetype unit = isUtf16Encoding(encoding) ? 2 : 1;
    if (end < bytes.size() && end - unit > start && crLfAt(encoding, bytes, end - unit))
        return end - unit;
    return end;
}

} // namespace

bool crLfAt(TextEncoding encoding, QByteArrayView bytes, qsizetype at)
{
    if (isUtf16Encoding(encoding))
        return at + 4 <= bytes.size() && unitAt(encoding, bytes, at) == u'\r' &&
               unitAt(encoding, bytes, at + 2) == u'\n';
    return at + 2 <= bytes.size() && bytes[at] == '\r' && bytes[at + 1] == '\n';
}

qsizetype characterLength(TextEncoding encoding, QByteArrayView bytes, qsizetype at)
{
    const uchar lead = byteAt(bytes, at);
    qsizetype length = 1;
    switch (encoding) {
    case TextEncoding::Utf8:
        length = lead < 0xc0 ? 1 : lead < 0xe0 ? 2 : lead < 0xf0 ? 3 : 4;
        break;
    case TextEncoding::ShiftJis:
        length = ((lead >= 0x81 && lead <= 0x9f) || (lead >= 0xe0 && lead <= 0xfc)) ? 2 : 1;
        break;
    case TextEncoding::EucJp:
        length = lead == 0x8f ? 3 : (lead == 0x8e || (lead >= 0xa1 && lead <= 0xfe)) ? 2 : 1;
        break;
    case TextEncoding::Utf16Le:
    case TextEncoding::Utf16Be:
        length = 2;
        break;
    case TextEncoding::Iso2022Jp:
        length = 1;
        break;
    }
    return std::min(length, bytes.size() - at);
}

int unitsOfCharacter(TextEncoding encoding, QByteArrayView bytes, qsizetype at)
{
    if (encoding == TextEncoding::Utf8 && byteAt(bytes, at) >= 0xf0)
        return 2;
    return 1;
}

std::shared_ptr<FileSource> FileSource::index(const QByteArray& bytes, const Layout& layout,
                                              const PageFormat& format, Decoder decoder,
                                              Failure* failure,
                                              const std::function<bool()>& cancelled)
{
    std::shared_ptr<FileSource> source(new FileSource);
    source->m_bytes = bytes;
    source->m_layout = layout;
    source->m_format = format;
    source->m_decoder = std::move(decoder);
    const TextEncoding encoding = format.encoding;
    // The text alone: the chunks never reach into the closing break.
    const QByteArrayView all = QByteArrayView(bytes).first(bytes.size() - layout.tail);
    store::Position units = 0;
    for (qsizetype start = layout.head; start < all.size();) {
        if (cancelled && cancelled())
            return nullptr;
        const qsizetype end = chunkEnd(encoding, all, start);
        const std::optional<QString> text = source->m_decoder(all.sliced(start, end - start));
        if (!text) {
            if (failure)
                failure->chunkByte = start;
            return nullptr;
        }
        Chunk chunk;
        chunk.start = units;
        count(chunk, *text);
        units += chunk.length;
        source->m_chunks.push_back(chunk);
        source->m_byteStarts.push_back(start);
        start = end;
    }
    source->m_byteStarts.push_back(all.size());
    return source;
}

QString FileSource::chunkText(int index) const
{
    {
        QMutexLocker lock(&m_cacheLock);
        const auto found = std::find_if(m_cache.begin(), m_cache.end(), [index](const auto& entry) {
            return entry.first == index;
        });
        if (found != m_cache.end()) {
            std::rotate(m_cache.begin(), found, found + 1);
            return m_cache.front().second;
        }
    }
    const QByteArrayView all(m_bytes);
    const qsizetype start = m_byteStarts[index];
    // The chunk decoded when it was indexed; the bytes have not changed since.
    const QString text =
        m_decoder(all.sliced(start, m_byteStarts[index + 1] - start)).value_or(QString());
    QMutexLocker lock(&m_cacheLock);
    m_cache.insert(m_cache.begin(), {index, text});
    if (m_cache.size() > kCacheSize)
        m_cache.pop_back();
    return text;
}

std::optional<qsizetype> FileSource::byteOffsetIn(int chunk, int units) const
{
    const qsizetype start = m_byteStarts[chunk];
    const qsizetype end = m_byteStarts[chunk + 1];
    if (units == 0)
        return start;
    if (units == m_chunks[chunk].length)
        return end;
    const TextEncoding encoding = m_format.encoding;
    if (isUtf16Encoding(encoding) && !m_layout.crLfIsOneUnit)
        return start + 2 * qsizetype(units);
    const QByteArrayView all = QByteArrayView(m_bytes).first(end);
    qsizetype at = start;
    int counted = 0;
    while (at < end && counted < units) {
        if (m_layout.crLfIsOneUnit && crLfAt(encoding, all, at)) {
            counted += 1;
            at += isUtf16Encoding(encoding) ? 4 : 2;
            continue;
        }
        counted += unitsOfCharacter(encoding, all, at);
        at += characterLength(encoding, all, at);
    }
    if (counted != units)
        return std::nullopt; // inside a character that reads as two units
    return at;
}

std::optional<QByteArrayView> FileSource::bytesOf(store::Position start,
                                                  store::Position length) const
{
    if (m_chunks.empty() || length <= 0)
        return QByteArrayView();
    auto chunkOf = [this](store::Position position) {
        const auto after =
            std::upper_bound(m_chunks.begin(), m_chunks.end(), position,
                             [](store::Position p, const Chunk& chunk) { return p < chunk.start; });
        return static_cast<int>(after - m_chunks.begin()) - 1;
    };
    const int first = chunkOf(start);
    const int last = chunkOf(start + length - 1);
    const std::optional<qsizetype> from =
        byteOffsetIn(first, static_cast<int>(start - m_chunks[first].start));
    const std::optional<qsizetype> to =
        byteOffsetIn(last, static_cast<int>(start + length - m_chunks[last].start));
    if (!from || !to)
        return std::nullopt;
    return QByteArrayView(m_bytes).sliced(*from, *to - *from);
}

std::optional<QByteArray> pageBytes(const store::Snapshot& page, const FileSource& source,
                                    const RunEncoder& encode, store::Position* failedAt)
{
    QByteArray bytes;
    bytes.reserve(source.bytes().size() + 64);
    bytes.append(source.head());
    store::Position position = 0;
    bool failed = false;
    page.forEachPiece([&](const store::Snapshot::Piece& piece) {
        std::optional<QByteArrayView> kept;
        // A run cut inside a surrogate pair holds half a character: its
        // bytes alone would not read back, so it is encoded like new text.
        const bool whole = !piece.text.isEmpty() && !piece.text.front().isLowSurrogate() &&
                           !piece.text.back().isHighSurrogate();
        if (piece.fromSource && whole)
            kept = source.bytesOf(piece.sourceStart, piece.text.size());
        if (kept) {
            bytes.append(*kept);
        } else {
            const std::optional<QByteArray> encoded = encode(piece.text);
            if (!encoded) {
                failed = true;
                if (failedAt)
                    *failedAt = position;
                return false;
            }
            bytes.append(*encoded);
        }
        position += piece.text.size();
        return true;
    });
    if (failed)
        return std::nullopt;
    return bytes;
}

} // namespace mh
