/*
 * Holds a page as a persistent treap of pieces, each a run of one source chunk or of one block of
 * typed text, kept in text order with node priorities in heap order. Every node caches Stats for
 * its piece and for its whole subtree, so length, line count, lineStart and lineOf walk down the
 * tree and read the text of at most one piece. TextStore::replace appends new text to AddedText,
 * cuts the tree at both ends of the edit with Cutter::split, and merges the parts back. Nodes are
 * rebuilt, never changed in place, so a Snapshot taken earlier keeps its own tree.
 */
#include "editor/text_store.h"

#include <algorithm>
#include <cstring>

namespace mh::store
{

// What a run of text adds to the line count, so that two runs side by side
// combine without reading them again: a "\r" counts as a break, a "\n" only
// when no "\r" is before it, so "\r" + "\n" across two runs is one break.
struct Stats {
    Position length = 0;
    std::int64_t breaks = 0;
    // The two flags combine needs to spot a CR LF split between two runs.
    bool startsWithLf = false;
    bool endsWithCr = false;
};

namespace
{

// A CR always counts, an LF only when the unit before it in this text is not a CR, and each
// paragraph separator counts. An LF at the very start is counted here; combine takes it back if
// the run before ends in a CR.
Stats statsOf(QStringView text)
{
    Stats stats;
    stats.length = text.size();
    if (text.isEmpty())
        return stats;
    // Text without a CR, the usual case: every LF is a break, counted by
    // Qt's vectorised search.
    if (!text.contains(u'\r')) {
        // With no CR, no LF follows one, and endsWithCr stays false.
        stats.breaks = text.count(u'\n') + text.count(QChar::ParagraphSeparator);
        stats.startsWithLf = text.front() == u'\n';
        return stats;
    }
    bool previousCr = false;
    for (const QChar c : text) {
        if (c == u'\r') {
            ++stats.breaks;
            previousCr = true;
        } else {
            if ((c == u'\n' && !previousCr) || c == QChar::ParagraphSeparator)
                ++stats.breaks;
            previousCr = false;
        }
    }
    stats.startsWithLf = text.front() == u'\n';
    stats.endsWithCr = previousCr;
    return stats;
}

Stats combine(const Stats& a, const Stats& b)
{
    // An empty side is skipped whole: its false flags must not replace the other side's, or a CR
    // ending a would be lost.
    if (a.length == 0)
        return b;
    if (b.length == 0)
        return a;
    Stats s;
    s.length = a.length + b.length;
    // A CR ending a and an LF starting b were each counted but make one break: "x\r" (1) with
    // "\ny" (1) gives 1.
    s.breaks = a.breaks + b.breaks - ((a.endsWithCr && b.startsWithLf) ? 1 : 0);
    s.startsWithLf = a.startsWithLf;
    s.endsWithCr = b.endsWithCr;
    return s;
}

// A small deterministic generator: the tree's shape depends only on the
// edits, so a benchmark or a failing test repeats exactly.
std::uint32_t nextPriority()
{
    // thread_local: each thread steps its own state, so threads never race on it.
    thread_local std::uint32_t state = 0x9e3779b9u;
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return state;
}

} // namespace

// A treap node holding one piece of the page; its left subtree is the text before the piece, its
// right subtree the text after.
struct Node {
    NodePtr left;
    NodePtr right;
    std::uint32_t priority = 0;
    // The piece: a run of one source chunk or of one added block.
    bool fromSource = false;
    // The chunk's index in the source when fromSource, else the block's index in the added text.
    int index = 0;
    // Where the piece starts inside that chunk or block.
    int offset = 0;
    Stats own;
    Stats total; // of the subtree, in order
};

namespace
{

// A missing subtree counts as empty text, so callers need not test for null.
const Stats& totalOf(const NodePtr& node)
{
    static const Stats none;
    return node ? node->total : none;
}

// Builds a new node instead of changing one; the code here changes no node after make, which is
// what lets earlier trees and snapshots share them.
NodePtr make(const Node& piece, NodePtr left, NodePtr right)
{
    auto node = std::make_shared<Node>(piece);
    node->left = std::move(left);
    node->right = std::move(right);
    node->total = combine(combine(totalOf(node->left), node->own), totalOf(node->right));
    return node;
}

// Joins two trees whose pieces all lie in order, a before b: the root with the higher priority
// stays on top, a winning ties, and the other tree is merged into its inner side, keeping both
// text order and heap order.
NodePtr merge(const NodePtr& a, const NodePtr& b)
{
    if (!a)
        return b;
    if (!b)
        return a;
    if (a->priority >= b->priority)
        return make(*a, a->left, merge(a->right, b));
    return make(*b, merge(a, b->left), b->right);
}

} // namespace

// Reads a piece's text; a source chunk is held for as long as the visitor runs.
template <typename Visit> void Snapshot::withText(const Node& node, Visit&& visit) const
{
    // The chunk is fetched as a QString and held in `chunk` while visit runs; the view passed must
    // not be kept past the call.
    if (node.fromSource) {
        const QString chunk = m_source->chunkText(node.index);
        visit(QStringView(chunk).mid(node.offset, node.own.length));
    } else {
        // Typed text is read in place, through the block address taken with the snapshot.
        visit(QStringView(m_blocks[node.index] + node.offset, node.own.length));
    }
}

namespace
{

// The tree and the readers it needs to cut a piece: cutting recomputes the
// two halves' line figures from their text.
struct Cutter {
    // Given by the caller, which knows how to read a piece's text.
    std::function<Stats(const Node&, int, int)> statsOfPart;

    Node part(const Node& node, int from, int length) const
    {
        Node piece = node;
        piece.left.reset();
        piece.right.reset();
        piece.offset = node.offset + from;
        piece.own = statsOfPart(node, from, length);
        // The head stays where the node stood, above its left subtree, so keeping the priority
        // keeps heap order; the tail is merged again and takes a fresh one.
        piece.priority = from == 0 ? node.priority : nextPriority();
        return piece;
    }

    // The first `at` code units and the rest.
    std::pair<NodePtr, NodePtr> split(const NodePtr& node, Position at) const
    {
        if (!node)
            return {};
        const Position leftLength = totalOf(node->left).length;
        // A cut at a piece's start goes into the left subtree, which splits off whole, so the
        // piece starts the second tree uncut.
        if (at <= leftLength) {
            auto [a, b] = split(node->left, at);
            return {a, make(*node, b, node->right)};
        }
        const Position inPiece = at - leftLength;
        if (inPiece >= node->own.length) {
            auto [a, b] = split(node->right, inPiece - node->own.length);
            return {make(*node, node->left, a), b};
        }
        // Inside the piece: a piece of 10 units cut 3 in gives a head of 3 and a tail of 7, each
        // with line figures counted from its own text.
        const int cut = static_cast<int>(inPiece);
        const Node head = part(*node, 0, cut);
        const Node tail = part(*node, cut, static_cast<int>(node->own.length) - cut);
        // The tail has a fresh priority, so it is merged with the right side, not hung under a
        // node.
        return {make(head, node->left, nullptr), merge(make(tail, nullptr, nullptr), node->right)};
    }
};

} // namespace

void Source::count(Chunk& chunk, QStringView text)
{
    const Stats stats = statsOf(text);
    chunk.length = static_cast<int>(stats.length);
    chunk.breaks = stats.breaks;
    chunk.startsWithLf = stats.startsWithLf;
    chunk.endsWithCr = stats.endsWithCr;
    chunk.counted = true;
}

// ---- AddedText

std::vector<AddedText::Run> AddedText::append(QStringView text)
{
    // Copies text into fixed-size blocks, filling the last before opening another, and returns one
    // run per block written: 10 units with 4 units of room give a run of 4 in the old block and a
    // run of 6 in a new one.
    std::vector<Run> runs;
    while (!text.isEmpty()) {
        // Blocks are held through pointers, so adding one never moves units whose addresses were
        // already given out.
        if (m_blocks.empty() || m_blocks.back()->used == kBlockLength)
            m_blocks.push_back(std::make_unique<Block>());
        Block& block = *m_blocks.back();
        const int room = kBlockLength - block.used;
        const int take = static_cast<int>(std::min<qsizetype>(room, text.size()));
        std::memcpy(block.units.get() + block.used, text.utf16(), take * sizeof(char16_t));
        runs.push_back({static_cast<int>(m_blocks.size()) - 1, block.used, take});
        block.used += take;
        text = text.mid(take);
    }
    return runs;
}

std::vector<const char16_t*> AddedText::blockAddresses() const
{
    std::vector<const char16_t*> addresses;
    addresses.reserve(m_blocks.size());
    for (const auto& block : m_blocks)
        addresses.push_back(block->units.get());
    return addresses;
}

// ---- A source over a string

namespace
{

class TextSource final : public Source
{
public:
    explicit TextSource(const QString& text)
    {
        // Cuts the string into chunks of kChunkLength units, the last one maybe shorter, counting
        // each at once; an empty string gives no chunks.
        for (qsizetype start = 0; start < text.size(); start += kChunkLength) {
            const QString chunk = text.mid(start, kChunkLength);
            Chunk figures;
            figures.start = start;
            count(figures, chunk);
            m_chunks.push_back(figures);
            m_texts.push_back(chunk);
        }
    }
    const std::vector<Chunk>& chunks() const override { return m_chunks; }
    QString chunkText(int index) const override { return m_texts[index]; }

private:
    std::vector<Chunk> m_chunks;
    std::vector<QString> m_texts;
};

} // namespace

std::shared_ptr<const Source> sourceFromText(const QString& text)
{
    return std::make_shared<TextSource>(text);
}

// ---- Snapshot

Position Snapshot::length() const
{
    return totalOf(m_root).length;
}

// One line more than breaks: an empty page has one line, "a\n" has two.
std::int64_t Snapshot::lineCount() const
{
    return totalOf(m_root).breaks + 1;
}

std::size_t Snapshot::pieceCount() const
{
    std::size_t count = 0;
    forEachPiece([&count](const Piece&) {
        ++count;
        return true;
    });
    return count;
}

// Visits in order the parts of pieces inside [from, to) under node, whose subtree starts at
// offset. Once visit returns false, every level returns false and the walk stops.
template <typename Visit>
bool Snapshot::walk(const Node* node, Position offset, Position from, Position to, Visit& visit,
                    bool sourceText) const
{
    if (!node || from >= to)
        return true;
    const Position leftLength = totalOf(node->left).length;
    const Position pieceStart = offset + leftLength;
    const Position pieceEnd = pieceStart + node->own.length;
    if (from < pieceStart && !walk(node->left.get(), offset, from, to, visit, sourceText))
        return false;
    if (from < pieceEnd && to > pieceStart) {
        const Position begin = std::max(from, pieceStart) - pieceStart;
        const Position end = std::min(to, pieceEnd) - pieceStart;
        Piece piece;
        piece.fromSource = node->fromSource;
        piece.sourceStart =
            node->fromSource ? m_source->chunks()[node->index].start + node->offset + begin : 0;
        piece.length = end - begin;
        bool goOn = true;
        // Without sourceText a source piece is given by position only, and its chunk is never
        // fetched; typed pieces always carry their text, which costs no copy.
        if (node->fromSource && !sourceText) {
            goOn = visit(piece);
        } else {
            withText(*node, [&](QStringView text) {
                piece.text = text.mid(begin, end - begin);
                goOn = visit(piece);
            });
        }
        if (!goOn)
            return false;
    }
    if (to > pieceEnd)
        return walk(node->right.get(), pieceEnd, from, to, visit, sourceText);
    return true;
}

void Snapshot::forEachRun(const std::function<bool(const Piece&)>& visit) const
{
    auto call = [&visit](const Piece& piece) { return visit(piece); };
    // Source text is not asked for, so runs are listed without fetching chunks.
    walk(m_root.get(), 0, 0, length(), call, false);
}

void Snapshot::forEachPiece(Position from, Position count,
                            const std::function<bool(const Piece&)>& visit) const
{
    const Position begin = std::clamp<Position>(from, 0, length());
    // A negative count reads nothing; the end is clamped between begin and the page's end.
    const Position end = std::clamp<Position>(from + std::max<Position>(count, 0), begin, length());
    auto call = [&visit](const Piece& piece) { return visit(piece); };
    walk(m_root.get(), 0, begin, end, call);
}

QString Snapshot::text(Position from, Position count) const
{
    QString result;
    const Position begin = std::clamp<Position>(from, 0, length());
    const Position end = std::clamp<Position>(from + std::max<Position>(count, 0), begin, length());
    result.reserve(end - begin);
    auto append = [&result](const Piece& piece) {
        result.append(piece.text);
        return true;
    };
    walk(m_root.get(), 0, begin, end, append);
    return result;
}

QChar Snapshot::at(Position position) const
{
    const QString one = text(position, 1);
    // Past the end, a null QChar.
    return one.isEmpty() ? QChar() : one.front();
}

Position Snapshot::lineStart(std::int64_t line) const
{
    if (line <= 0)
        return 0;
    if (line >= lineCount())
        return length();
    // Find the shortest prefix that holds `line` breaks when read alone
    // (a "\r" at its end counting as one), then step over a "\n" that makes
    // that "\r" one break with it.
    Stats before;
    const Node* node = m_root.get();
    Position offset = 0;
    Position found = length();
    // `before` holds the figures of all text left of the current subtree, so each step reads only
    // cached totals until the piece holding the break.
    while (node) {
        const Stats withLeft = combine(before, totalOf(node->left));
        if (withLeft.breaks >= line) {
            node = node->left.get();
            continue;
        }
        const Stats withPiece = combine(withLeft, node->own);
        const Position pieceStart = offset + totalOf(node->left).length;
        if (withPiece.breaks >= line) {
            withText(*node, [&](QStringView text) {
                std::int64_t breaks = withLeft.breaks;
                bool previousCr = withLeft.endsWithCr;
                const bool hasLf = text.contains(u'\n');
                const bool hasPs = text.contains(QChar::ParagraphSeparator);
                // The quick path needs no CR carried in or inside the piece and one break kind at
                // most, so each match of `mark` is one break.
                if (!previousCr && !text.contains(u'\r') && !(hasLf && hasPs)) {
                    // Breaks of one kind: step from one to the next.
                    const QChar mark = hasPs ? QChar::ParagraphSeparator : QChar(u'\n');
                    for (qsizetype at = text.indexOf(mark); at >= 0;
                         at = text.indexOf(mark, at + 1)) {
                        if (++breaks >= line) {
                            found = pieceStart + at + 1;
                            return;
                        }
                    }
                    return;
                }
                for (qsizetype i = 0; i < text.size(); ++i) {
                    const QChar c = text[i];
                    if (c == u'\r' || (c == u'\n' && !previousCr) || c == QChar::ParagraphSeparator)
                        ++breaks;
                    previousCr = c == u'\r';
                    if (breaks >= line) {
                        found = pieceStart + i + 1;
                        return;
                    }
                }
            });
            break;
        }
        before = withPiece;
        offset = pieceStart + node->own.length;
        node = node->right.get();
    }
    if (found < length() && at(found) == u'\n' && at(found - 1) == u'\r')
        ++found;
    return found;
}

std::int64_t Snapshot::lineOf(Position position) const
{
    position = std::clamp<Position>(position, 0, length());
    Stats before;
    const Node* node = m_root.get();
    Position offset = 0;
    while (node) {
        const Position pieceStart = offset + totalOf(node->left).length;
        // A position at a piece's start is counted with the text on its left.
        if (position <= pieceStart) {
            node = node->left.get();
            continue;
        }
        const Stats withLeft = combine(before, totalOf(node->left));
        const Position pieceEnd = pieceStart + node->own.length;
        if (position < pieceEnd) {
            withText(*node, [&](QStringView text) {
                // Only the piece holding the position is read, and only up to it.
                before = combine(withLeft, statsOf(text.first(position - pieceStart)));
            });
            break;
        }
        before = combine(withLeft, node->own);
        offset = pieceEnd;
        node = node->right.get();
    }
    // Between a "\r" and its "\n" the "\r" was counted, but the line ends
    // only after the "\n".
    if (before.endsWithCr && position < length() && at(position) == u'\n')
        return before.breaks - 1;
    return before.breaks;
}

QString Snapshot::lineText(std::int64_t line) const
{
    if (line < 0 || line >= lineCount())
        return {};
    const Position start = lineStart(line);
    Position end = lineStart(line + 1);
    // Each line but the last ends in a break, left out of the text: one unit, or two for CR LF.
    if (line + 1 < lineCount()) {
        --end;
        if (end > start && at(end) == u'\n' && at(end - 1) == u'\r')
            --end;
    }
    return text(start, end - start);
}

// ---- TextStore

namespace
{

NodePtr buildBalanced(std::vector<Node>& pieces, std::size_t from, std::size_t to, int depth)
{
    // A perfectly balanced tree whose priorities fall with depth keeps the
    // heap order later merges rely on.
    if (from >= to)
        return nullptr;
    const std::size_t middle = from + (to - from) / 2;
    // Priorities fall by one per level, so each parent outranks its children, as merge requires.
    pieces[middle].priority = 0xffffffffu - static_cast<std::uint32_t>(depth);
    NodePtr left = buildBalanced(pieces, from, middle, depth + 1);
    NodePtr right = buildBalanced(pieces, middle + 1, to, depth + 1);
    return make(pieces[middle], std::move(left), std::move(right));
}

} // namespace

TextStore::TextStore() : TextStore(sourceFromText(QString())) {}

TextStore::TextStore(std::shared_ptr<const Source> source)
    : m_source(std::move(source)), m_added(std::make_shared<AddedText>())
{
    std::vector<Node> pieces;
    const auto& chunks = m_source->chunks();
    pieces.reserve(chunks.size());
    for (int i = 0; i < static_cast<int>(chunks.size()); ++i) {
        // An empty chunk gives no piece.
        if (chunks[i].length == 0)
            continue;
        Node piece;
        piece.fromSource = true;
        piece.index = i;
        piece.offset = 0;
        // Figures the source already counted are reused, so those chunks are not read while
        // building.
        if (chunks[i].counted) {
            piece.own.length = chunks[i].length;
            piece.own.breaks = chunks[i].breaks;
            piece.own.startsWithLf = chunks[i].startsWithLf;
            piece.own.endsWithCr = chunks[i].endsWithCr;
        } else {
            piece.own = statsOf(m_source->chunkText(i));
        }
        pieces.push_back(piece);
    }
    m_root = buildBalanced(pieces, 0, pieces.size(), 0);
}

Snapshot TextStore::snapshot() const
{
    Snapshot snapshot;
    snapshot.m_root = m_root;
    snapshot.m_source = m_source;
    snapshot.m_added = m_added;
    // The snapshot reads typed text through these addresses; its tree only uses blocks that exist
    // now.
    snapshot.m_blocks = m_added->blockAddresses();
    return snapshot;
}

Position TextStore::length() const
{
    return totalOf(m_root).length;
}

std::int64_t TextStore::lineCount() const
{
    return totalOf(m_root).breaks + 1;
}

void TextStore::insert(Position at, QStringView text)
{
    replace(at, 0, text);
}

void TextStore::remove(Position from, Position count)
{
    replace(from, count, {});
}

void TextStore::replace(Position from, Position count, QStringView text)
{
    // from and count are clamped to the page; an edit that removes and inserts nothing leaves the
    // tree as it is.
    from = std::clamp<Position>(from, 0, length());
    count = std::clamp<Position>(count, 0, length() - from);
    if (count == 0 && text.isEmpty())
        return;

    // The text is appended first, so the reader and `blocks` below include the blocks it went
    // into.
    const std::vector<AddedText::Run> runs = m_added->append(text);
    const Snapshot reader = snapshot();
    const Cutter cutter{[&reader](const Node& node, int from, int length) {
        Stats stats;
        reader.withText(node, [&](QStringView text) { stats = statsOf(text.mid(from, length)); });
        return stats;
    }};

    // `before` is [0, from) and `after` what follows the removed units; the removed part is
    // dropped.
    auto [before, rest] = cutter.split(m_root, from);
    NodePtr after = cutter.split(rest, count).second;

    const std::vector<const char16_t*> blocks = m_added->blockAddresses();
    NodePtr middle;
    std::size_t firstRun = 0;
    // Typing appends to the added text right after the piece it typed into
    // last: that piece grows instead of a new one following it.
    if (!runs.empty() && before) {
        const Position beforeLength = totalOf(before).length;
        const Node* last = before.get();
        while (last->right)
            last = last->right.get();
        const AddedText::Run& run = runs.front();
        // The piece grows only when it is typed text in the same block and ends exactly where the
        // first new run starts, so one piece holds both.
        if (!last->fromSource && last->index == run.block &&
            last->offset + last->own.length == run.offset &&
            last->own.length + run.length <= AddedText::kBlockLength) {
            // A split at the last piece's start leaves it whole as `tail`, the rest in `head`.
            auto [head, tail] = cutter.split(before, beforeLength - last->own.length);
            Node grown = *tail;
            grown.left.reset();
            grown.right.reset();
            // Line figures are counted again over the longer text, as the run may carry a break.
            grown.own = statsOf(
                QStringView(blocks[run.block] + grown.offset, grown.own.length + run.length));
            before = merge(head, make(grown, nullptr, nullptr));
            firstRun = 1;
        }
    }
    for (std::size_t i = firstRun; i < runs.size(); ++i) {
        Node piece;
        piece.fromSource = false;
        piece.index = runs[i].block;
        piece.offset = runs[i].offset;
        // Each new piece gets a fresh priority; merging them in turn keeps them in the order
        // appended.
        piece.priority = nextPriority();
        piece.own = statsOf(QStringView(blocks[runs[i].block] + runs[i].offset, runs[i].length));
        middle = merge(middle, make(piece, nullptr, nullptr));
    }
    // Rejoined in text order into a new root.
    m_root = merge(merge(before, middle), after);
}

} // namespace mh::store
