#include "files/file_source.h"

#include <QMutexLocker>
#include <algorithm>
#include <array>

namespace mh
{

namespace
{

constexpr int kCacheSize = 16;
// How the page's text separates its lines.
constexpr char16_t kSeparator = u'\u2029';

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

// ISO-2022-JP's character sets, as its escapes choose them.
enum class IsoSet { Ascii, Roman, Double };

// The length of the escape at `at` (ESC ( B, ESC ( J, ESC $ @, ESC $ B) and
// the set it chooses; 0 when no escape starts there.
qsizetype isoEscapeAt(QByteArrayView bytes, qsizetype at, IsoSet* chosen)
{
    if (at + 3 > bytes.size() || bytes[at] != '\x1b')
        return 0;
    const char kind = bytes[at + 1];
    const char set = bytes[at + 2];
    if (kind == '(' && (set == 'B' || set == 'J')) {
        *chosen = set == 'B' ? IsoSet::Ascii : IsoSet::Roman;
        return 3;
    }
    if (kind == '$' && (set == '@' || set == 'B')) {
        *chosen = IsoSet::Double;
        return 3;
    }
    return 0;
}

// Where an ISO-2022-JP chunk that starts at `start` (in ASCII, as a chunk is
// decoded on its own) ends: with the bytes when the rest fits, else after the
// last line feed read in ASCII within the chunk length; -1 when there is none.
qsizetype isoChunkEnd(QByteArrayView bytes, qsizetype start)
{
    const qsizetype limit = std::min(bytes.size(), start + store::Source::kChunkLength);
    IsoSet set = IsoSet::Ascii;
    qsizetype lastFeed = -1;
    qsizetype at = start;
    while (at < limit) {
        IsoSet chosen = set;
        if (const qsizetype escape = isoEscapeAt(bytes, at, &chosen)) {
            set = chosen;
            at += escape;
            continue;
        }
        const bool feed = bytes[at] == '\n';
        at += set == IsoSet::Double && !feed && bytes[at] != '\r' ? 2 : 1;
        if (feed && set == IsoSet::Ascii)
            lastFeed = at;
    }
    return at >= bytes.size() ? bytes.size() : lastFeed;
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
                                              const std::function<bool()>& cancelled, int maxChunks)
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
    qsizetype start = layout.head;
    while (start < all.size()) {
        if (cancelled && cancelled())
            return nullptr;
        if (maxChunks > 0 && int(source->m_chunks.size()) >= maxChunks)
            break;
        const qsizetype end = encoding == TextEncoding::Iso2022Jp ? isoChunkEnd(all, start)
                                                                  : chunkEnd(encoding, all, start);
        if (end <= start) {
            // No place to cut where the escapes leave ASCII.
            if (failure)
                failure->chunkByte = start;
            return nullptr;
        }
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
    source->m_byteStarts.push_back(std::min(start, all.size()));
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
    const TextEncoding encoding = m_format.encoding;
    // The last chunk of ISO-2022-JP may end outside ASCII.
    if (encoding == TextEncoding::Iso2022Jp)
        return isoByteOffsetIn(chunk, units);
    if (units == m_chunks[chunk].length)
        return end;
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

std::optional<qsizetype> FileSource::isoByteOffsetIn(int chunk, int units) const
{
    // A run's bytes are copied alone, after text encoded from ASCII and
    // before text that starts in ASCII, so a run starts and ends where the
    // escapes leave ASCII: at the position itself, or after the escapes
    // there that return to ASCII (they end the run before; the one after
    // starts behind them).
    const QByteArrayView all = QByteArrayView(m_bytes).first(m_byteStarts[chunk + 1]);
    IsoSet set = IsoSet::Ascii;
    qsizetype at = m_byteStarts[chunk];
    int counted = 0;
    while (at < all.size()) {
        IsoSet chosen = set;
        if (const qsizetype escape = isoEscapeAt(all, at, &chosen)) {
            if (counted == units && set == IsoSet::Ascii)
                break;
            set = chosen;
            at += escape;
            continue;
        }
        if (counted == units)
            break;
        if (m_layout.crLfIsOneUnit && crLfAt(TextEncoding::Iso2022Jp, all, at))
            at += 2;
        else
            at += set == IsoSet::Double && all[at] != '\n' && all[at] != '\r' ? 2 : 1;
        ++counted;
    }
    if (counted != units)
        return std::nullopt;
    // The end of the page is the end of the file's text, whatever set it
    // is left in; text encoded after it is read again by the caller.
    if (set != IsoSet::Ascii && !(chunk + 1 == int(m_chunks.size()) && at == all.size()))
        return std::nullopt;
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
    if (isUtf16Encoding(m_format.encoding)) {
        // Never half of a surrogate pair at either end.
        const auto unitAt = [this](qsizetype at) {
            const uchar a = uchar(m_bytes[at]);
            const uchar b = uchar(m_bytes[at + 1]);
            return QChar(m_format.encoding == TextEncoding::Utf16Be ? char16_t(a << 8 | b)
                                                                    : char16_t(b << 8 | a));
        };
        if ((*from + 1 < m_bytes.size() && unitAt(*from).isLowSurrogate()) ||
            (*to >= 2 && *to > *from && unitAt(*to - 2).isHighSurrogate()))
            return std::nullopt;
    }
    return QByteArrayView(m_bytes).sliced(*from, *to - *from);
}

bool writePageBytes(const store::Snapshot& page, const FileSource& source, const RunEncoder& encode,
                    const ByteSink& sink, store::Position* failedAt)
{
    const auto append = [&sink](QByteArrayView run) { return run.isEmpty() || sink(run); };
    if (!append(source.head()))
        return false;

    store::Position position = 0;
    // Text to encode is gathered until a kept run or the end, and encoded as
    // one run: a stateful encoding then changes sets only where it must, and
    // a pair cut between two pieces is whole again.
    QString pending;
    store::Position pendingAt = 0;
    const auto flush = [&] {
        if (pending.isEmpty())
            return true;
        const std::optional<QByteArray> encoded = encode(pending);
        if (!encoded) {
            if (failedAt)
                *failedAt = pendingAt;
            return false;
        }
        pending.clear();
        return append(*encoded);
    };
    bool failed = false;
    // Runs of the source are copied without decoding them; only a run whose
    // bytes cannot be copied is read as text.
    page.forEachRun([&](const store::Snapshot::Piece& run) {
        const std::optional<QByteArrayView> copied =
            run.fromSource ? source.bytesOf(run.sourceStart, run.length) : std::nullopt;
        if (copied) {
            if (!flush()) {
                failed = true;
                return false;
            }
            if (!append(*copied)) {
                failed = true;
                return false;
            }
            position += run.length;
            return true;
        }
        QString read;
        store::Snapshot::Piece piece = run;
        if (run.fromSource) {
            read = page.text(position, run.length);
            piece.text = read;
        }
        // A run cut inside a surrogate pair holds half a character: its
        // bytes alone would not read back, so it is encoded like new text.
        const bool whole = !piece.text.isEmpty() && !piece.text.front().isLowSurrogate() &&
                           !piece.text.back().isHighSurrogate();
        const auto keep = [&](QByteArrayView kept) { return flush() && append(kept); };
        const auto put = [&](QStringView part, store::Position at) {
            if (pending.isEmpty())
                pendingAt = at;
            pending.append(part);
        };
        const std::optional<QByteArrayView> kept =
            piece.fromSource && whole ? source.bytesOf(piece.sourceStart, piece.text.size())
                                      : std::nullopt;
        const qsizetype first =
            kept || !piece.fromSource || !whole ? -1 : piece.text.indexOf(kSeparator);
        if (kept) {
            if (!keep(*kept)) {
                failed = true;
                return false;
            }
        } else if (first < 0) {
            put(piece.text, position);
        } else {
            // A run that cannot be copied whole (ISO-2022-JP cut outside
            // ASCII) is tried as its first partial line, its whole lines
            // and its last partial line, so the lines nobody touched keep
            // their bytes.
            const qsizetype last = piece.text.lastIndexOf(kSeparator);
            const std::array<qsizetype, 4> cuts = {0, first + 1, last + 1, piece.text.size()};
            for (std::size_t i = 0; i + 1 < cuts.size(); ++i) {
                const QStringView part = piece.text.sliced(cuts[i], cuts[i + 1] - cuts[i]);
                if (part.isEmpty())
                    continue;
                if (const auto partKept =
                        source.bytesOf(piece.sourceStart + cuts[i], part.size())) {
                    if (!keep(*partKept)) {
                        failed = true;
                        return false;
                    }
                } else {
                    put(part, position + cuts[i]);
                }
            }
        }
        position += piece.text.size();
        return true;
    });
    return !failed && flush();
}

std::optional<QByteArray> pageBytes(const store::Snapshot& page, const FileSource& source,
                                    const RunEncoder& encode, store::Position* failedAt)
{
    QByteArray bytes;
    bytes.reserve(source.bytes().size() + 64);
    const bool written = writePageBytes(
        page, source, encode,
        [&bytes](QByteArrayView run) {
            bytes.append(run);
            return true;
        },
        failedAt);
    if (!written)
        return std::nullopt;
    return bytes;
}

} // namespace mh
