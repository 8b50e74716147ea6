#pragma once

#include <QString>
#include <QStringView>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace mh::store
{

// Positions and lengths in the store are UTF-16 code units of the page, as
// Qt counts them. A line break is "\n", "\r\n", a "\r" alone or U+2029 (the
// editing area's page text has one U+2029 for every break, whatever the
// file's bytes were; the bytes themselves stay with the source).
using Position = std::int64_t;

// The page's text as it was read: cut into chunks of at most kChunkLength
// code units, each decoded only when read. What the chunks came from (a
// file's bytes in their encoding, or a string) is the source's business;
// the store only asks for a chunk's text, from any thread.
class Source
{
public:
    static constexpr int kChunkLength = 64 * 1024;

    struct Chunk {
        Position start = 0; // of its text in the whole source
        int length = 0;
        // Its line breaks as the store counts them, when the source counted
        // them while reading (so building the store reads no chunk again).
        bool counted = false;
        std::int64_t breaks = 0;
        bool startsWithLf = false;
        bool endsWithCr = false;
    };

    // Fills a chunk's length and line figures from its text.
    static void count(Chunk& chunk, QStringView text);

    virtual ~Source() = default;
    virtual const std::vector<Chunk>& chunks() const = 0;
    // Thread-safe; the text of one chunk, `chunks()[index].length` long.
    virtual QString chunkText(int index) const = 0;
};

// A source over text already in memory (a new page, a test, a pasted page).
std::shared_ptr<const Source> sourceFromText(const QString& text);

// The text typed or pasted since the page was read: an append-only list of
// blocks that never move once written, so a snapshot may read what it saw
// while the window goes on appending after it.
class AddedText
{
public:
    static constexpr int kBlockLength = 64 * 1024;

    struct Run {
        int block = 0;
        int offset = 0;
        int length = 0;
    };

    // Appends text and returns where it went, in runs that each lie in one
    // block. Only the window's thread appends.
    std::vector<Run> append(QStringView text);
    std::vector<const char16_t*> blockAddresses() const;

private:
    struct Block {
        std::unique_ptr<char16_t[]> units{new char16_t[kBlockLength]};
        int used = 0;
    };
    // Blocks are held by pointer and never freed while the store lives, so
    // the list may grow while readers hold views into blocks. A snapshot
    // keeps the whole AddedText alive; it reads only what was written
    // before it was taken, which no later append touches.
    std::vector<std::unique_ptr<Block>> m_blocks;
};

struct Node;
using NodePtr = std::shared_ptr<const Node>;

// One state of the page, immutable: any thread may read it while the window
// edits the store. Taking one costs a pointer copy.
class Snapshot
{
public:
    Snapshot() = default;

    Position length() const;
    // Lines are counted as breaks plus one: an empty page has one line.
    std::int64_t lineCount() const;

    QString text(Position from, Position count) const;
    QString text() const { return text(0, length()); }
    QChar at(Position position) const;

    // The position where a line (0-based) starts; lineCount() gives length().
    Position lineStart(std::int64_t line) const;
    // The line holding a position; a position between "\r" and "\n" belongs
    // to the line they end.
    std::int64_t lineOf(Position position) const;
    // A line's text without its break.
    QString lineText(std::int64_t line) const;

    // A piece of the page: either a run of the source (`fromSource`, its
    // position in the source) or text added since.
    struct Piece {
        bool fromSource = false;
        Position sourceStart = 0;
        Position length = 0;
        QStringView text; // empty for a source run given by forEachRun
    };
    // Visits the pieces of [from, from + count) in page order, cut to that
    // range; each view lives until the visitor returns. Visiting stops when
    // the visitor returns false.
    void forEachPiece(Position from, Position count,
                      const std::function<bool(const Piece&)>& visit) const;
    void forEachPiece(const std::function<bool(const Piece&)>& visit) const
    {
        forEachPiece(0, length(), visit);
    }
    // The same pieces, without reading the source: a run of the source
    // comes with its place and length only (its text is not decoded), text
    // added since with its text. What a save that copies untouched runs as
    // their bytes needs.
    void forEachRun(const std::function<bool(const Piece&)>& visit) const;
    std::size_t pieceCount() const;

private:
    friend class TextStore;
    NodePtr m_root;
    std::shared_ptr<const Source> m_source;
    // Keeps the added blocks alive; the snapshot reads them through its own
    // list of their addresses, which later appends never touch.
    std::shared_ptr<const AddedText> m_added;
    std::vector<const char16_t*> m_blocks;
    template <typename Visit> void withText(const Node& node, Visit&& visit) const;
    template <typename Visit>
    bool walk(const Node* node, Position offset, Position from, Position to, Visit& visit,
              bool sourceText = true) const;
};

// The page: a balanced tree of pieces over the source and the added text,
// each node knowing the length and line breaks below it. Every edit makes a
// new tree that shares all but one path with the old one, so snapshots stay
// as they were. Edits run on the window's thread only.
class TextStore
{
public:
    TextStore();
    explicit TextStore(std::shared_ptr<const Source> source);

    Snapshot snapshot() const;
    Position length() const;
    std::int64_t lineCount() const;
    // What the store was built over: the runs of it no edit touched are its
    // pieces with `fromSource` set.
    const std::shared_ptr<const Source>& source() const { return m_source; }

    void insert(Position at, QStringView text);
    void remove(Position from, Position count);
    void replace(Position from, Position count, QStringView text);

private:
    std::shared_ptr<const Source> m_source;
    std::shared_ptr<AddedText> m_added;
    NodePtr m_root;
};

} // namespace mh::store
