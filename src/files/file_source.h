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

    // Cuts and decodes the bytes after `head` (a byte-order mark) once, to
    // count each chunk's text; `cancelled`, asked between chunks, stops it.
    // Runs on any thread. UTF-16 is cut between units; the other encodings
    // between characters, which requires a stateless encoding (not
    // ISO-2022-JP, whose escapes carry state from chunk to chunk).
    static std::shared_ptr<FileSource> index(const QByteArray& bytes, qsizetype head,
                                             TextEncoding encoding, Decoder decoder,
                                             Failure* failure = nullptr,
                                             const std::function<bool()>& cancelled = {});

    const std::vector<Chunk>& chunks() const override { return m_chunks; }
    QString chunkText(int index) const override;

    const QByteArray& bytes() const { return m_bytes; }
    TextEncoding encoding() const { return m_encoding; }
    qsizetype head() const { return m_head; }

    // The file's bytes of a run of the source, when its ends fall between
    // characters; nothing otherwise (the caller then encodes the text).
    std::optional<QByteArrayView> bytesOf(store::Position start, store::Position length) const;

    // Where a chunk starts and ends in the file's bytes.
    qsizetype chunkByteStart(int index) const { return m_byteStarts[index]; }
    qsizetype chunkByteEnd(int index) const { return m_byteStarts[index + 1]; }

private:
    FileSource() = default;
    // The byte offset of a UTF-16 offset inside one chunk, when it falls
    // between characters.
    std::optional<qsizetype> byteOffsetIn(int chunk, int units) const;

    QByteArray m_bytes;
    qsizetype m_head = 0;
    TextEncoding m_encoding = TextEncoding::Utf8;
    Decoder m_decoder;
    std::vector<Chunk> m_chunks;
    std::vector<qsizetype> m_byteStarts; // one more than the chunks: the end
    // A few decoded chunks, most recent first: the screen and the caret's
    // neighbourhood are read again and again.
    mutable QMutex m_cacheLock;
    mutable std::vector<std::pair<int, QString>> m_cache;
};

// The bytes of a page held in a store over `source`: the source's runs that
// nobody touched as the very bytes they were read from, everything else
// through `encode`. Nothing when `encode` refuses a run; `failedAt` then
// holds the page position of that run.
using RunEncoder = std::function<std::optional<QByteArray>(QStringView)>;
std::optional<QByteArray> pageBytes(const store::Snapshot& page, const FileSource& source,
                                    const RunEncoder& encode, store::Position* failedAt = nullptr);

// How many bytes the character starting at `at` takes in a stateless
// encoding (at least one, never past the end): what cutting into chunks and
// mapping positions to bytes walk by.
qsizetype characterLength(TextEncoding encoding, QByteArrayView bytes, qsizetype at);

// How many UTF-16 units that character reads as.
int unitsOfCharacter(TextEncoding encoding, QByteArrayView bytes, qsizetype at);

} // namespace mh
