#pragma once

#include "editor/page_format.h"
#include "editor/text_store.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QMutex>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace mh
{

// The page as its file's bytes: the store's source, cut into chunks at
// character boundaries (after a line break where one is near), each decoded
// when read. The bytes stay as they were read, so a run of the page nobody
// touched is written back as those very bytes.
class FileSource final : public store::Source
{
public:
    // Decodes the bytes of whole characters; nothing when they do not decode.
    using Decoder = std::function<std::optional<QString>(QByteArrayView)>;

    struct Failure {
        qsizetype chunkByte = 0; // where the chunk that did not decode starts
    };

    // Where the text lies in the bytes, and how its line breaks count.
    struct Layout {
        qsizetype head = 0; // a byte-order mark before the text
        qsizetype tail = 0; // a closing line break after it
        // The text has one unit for a CR LF (the editing area's form); else
        // the decoder keeps both.
        bool crLfIsOneUnit = false;
    };

    // Cuts and decodes the bytes between head and tail once, to count each
    // chunk's text; `cancelled`, asked between chunks, stops it. Runs on any
    // thread. UTF-16 is cut between units, the other encodings between
    // characters, never between a CR and its LF; ISO-2022-JP, whose escapes
    // carry a state, only after a line feed read in ASCII, and its runs are
    // copied only where they start and end in ASCII. With `maxChunks`, only
    // that many chunks from the start: the page's beginning, cut as the
    // whole page is, to show while the rest is indexed (`bytes` may then be
    // the file's beginning only).
    static std::shared_ptr<FileSource> index(const QByteArray& bytes, const Layout& layout,
                                             const PageFormat& format, Decoder decoder,
                                             Failure* failure = nullptr,
                                             const std::function<bool()>& cancelled = {},
                                             int maxChunks = 0);

    const std::vector<Chunk>& chunks() const override { return m_chunks; }
    QString chunkText(int index) const override;

    const QByteArray& bytes() const { return m_bytes; }
    TextEncoding encoding() const { return m_format.encoding; }
    // The format the bytes were read in.
    const PageFormat& format() const { return m_format; }
    QByteArrayView head() const { return QByteArrayView(m_bytes).first(m_layout.head); }
    QByteArrayView tail() const { return QByteArrayView(m_bytes).last(m_layout.tail); }

    // The file's bytes of a run of the source, when its ends fall between
    // characters; nothing otherwise (the caller then encodes the text).
    std::optional<QByteArrayView> bytesOf(store::Position start, store::Position length) const;

    // Where a chunk starts and ends in the file's bytes.
    qsizetype chunkByteStart(int index) const { return m_byteStarts[index]; }
    qsizetype chunkByteEnd(int index) const { return m_byteStarts[index + 1]; }

private:
    FileSource() = default;
    // The byte offset of a UTF-16 offset inside one chunk, when it falls
    // between characters (for ISO-2022-JP, where its escapes leave ASCII).
    std::optional<qsizetype> byteOffsetIn(int chunk, int units) const;
    std::optional<qsizetype> isoByteOffsetIn(int chunk, int units) const;

    QByteArray m_bytes;
    Layout m_layout;
    PageFormat m_format;
    Decoder m_decoder;
    std::vector<Chunk> m_chunks;
    std::vector<qsizetype> m_byteStarts; // one more than the chunks: the end
    // A few decoded chunks, most recent first: the screen and the caret's
    // neighbourhood are read again and again.
    mutable QMutex m_cacheLock;
    mutable std::vector<std::pair<int, QString>> m_cache;
};

// The bytes of a page held in a store over `source`: the mark, then the
// source's runs that nobody touched as the very bytes they were read from,
// everything else through `encode` (the closing break is the caller's). Nothing when `encode`
// refuses a run; `failedAt` then holds the page position of that run.
using RunEncoder = std::function<std::optional<QByteArray>(QStringView)>;
// The same bytes handed out run by run as they are found, so a page of a
// gigabyte is written without a second gigabyte in memory. False when the
// sink refused a run, or when `encode` refused one (`failedAt` then holds
// its page position).
using ByteSink = std::function<bool(QByteArrayView)>;
bool writePageBytes(const store::Snapshot& page, const FileSource& source, const RunEncoder& encode,
                    const ByteSink& sink, store::Position* failedAt = nullptr);
std::optional<QByteArray> pageBytes(const store::Snapshot& page, const FileSource& source,
                                    const RunEncoder& encode, store::Position* failedAt = nullptr);

// How many bytes the character starting at `at` takes in a stateless
// encoding (at least one, never past the end): what cutting into chunks and
// mapping positions to bytes walk by.
qsizetype characterLength(TextEncoding encoding, QByteArrayView bytes, qsizetype at);

// How many UTF-16 units that character reads as.
int unitsOfCharacter(TextEncoding encoding, QByteArrayView bytes, qsizetype at);

// Whether a CR LF starts at `at`, in the encoding's units.
bool crLfAt(TextEncoding encoding, QByteArrayView bytes, qsizetype at);

} // namespace mh
