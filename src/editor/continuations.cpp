/*
 * Lets the editor hold a very long page line as several text blocks: a line over kSplitLength is
 * cut, each later piece's block format carries a continuation property, and a short continuation
 * is merged back. ContinuationIndex follows every document change, keeping the sorted numbers of
 * continuation blocks, the dirty range and the formats to repair. It translates between Qt
 * positions, which count a separator before each continuation, and page positions, which do not.
 * The free functions read page text without those separators, map lines and offsets, and insert
 * text; settleContinuations then plans cuts and merges over the dirty range as part of the
 * previous undo step.
 */
#include "editor/continuations.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>

namespace mh
{

namespace
{
// A block whose format holds true under this key continues the line of the block before it.
constexpr int kContinuationProperty = QTextFormat::UserProperty + 0x4d48;

bool isBreak(QChar c)
{
    // U+2029 counts because Qt's raw and selected text put it between blocks.
    return c == u'\n' || c == u'\r' || c == QChar::ParagraphSeparator;
}
} // namespace

namespace continuation
{

// Prefers to cut just after the last '>' or space in the upper half of the limit. Otherwise it
// cuts at the limit, moved back so the next piece does not begin with a low surrogate or a
// combining mark. Example: with limit 10 and a '>' at index 6 but none at 7 to 9, the cut is at 7.
qsizetype cutAt(QStringView text, qsizetype limit)
{
    if (text.size() <= limit)
        return text.size();
    for (qsizetype at = limit; at > limit / 2; --at) {
        const QChar c = text[at - 1];
        if (c == u'>' || c == u' ')
            return at;
    }
    qsizetype at = limit;
    while (at > 1 && (text[at].isLowSurrogate() || text[at].isMark()))
        --at;
    return at;
}

bool hasLongLine(QStringView text)
{
    qsizetype from = 0;
    while (from < text.size()) {
        const qsizetype lf = text.indexOf(u'\n', from);
        const qsizetype end = lf < 0 ? text.size() : lf;
        // Only stretches between LFs that are longer than the limit are counted character by
        // character.
        if (end - from > kSplitLength) {
            // Rare: a stretch without LF may still be broken by CR or U+2029.
            qsizetype run = 0;
            for (qsizetype i = from; i < end; ++i) {
                run = isBreak(text[i]) ? 0 : run + 1;
                if (run > kSplitLength)
                    return true;
            }
        }
        from = end + 1;
    }
    return false;
}

bool isContinuation(const QTextBlock& block)
{
    // The first block continues nothing, so a stray property on it is ignored.
    return block.isValid() && block.blockFormat().boolProperty(kContinuationProperty) &&
           block.position() > 0;
}

QTextBlockFormat continuationFormat()
{
    QTextBlockFormat format;
    format.setProperty(kContinuationProperty, true);
    return format;
}

} // namespace continuation

ContinuationIndex::ContinuationIndex(QTextDocument* document)
    : QObject(document), m_document(document)
{
    // Seeded so that the first change can tell how many blocks it added or removed.
    m_blockCount = document->blockCount();
    connect(document, &QTextDocument::contentsChange, this, &ContinuationIndex::contentsChanged);
}

const ContinuationIndex* ContinuationIndex::of(const QTextDocument* document)
{
    // The constructor makes the index a direct child of its document; null comes back when none
    // was made or no document is given.
    return document ? document->findChild<const ContinuationIndex*>(QString(),
                                                                    Qt::FindDirectChildrenOnly)
                    : nullptr;
}

ContinuationIndex* ContinuationIndex::of(QTextDocument* document)
{
    return document ? document->findChild<ContinuationIndex*>(QString(), Qt::FindDirectChildrenOnly)
                    : nullptr;
}

bool ContinuationIndex::contains(int blockNumber) const
{
    return std::binary_search(m_blocks.begin(), m_blocks.end(), blockNumber);
}

// Counts the continuations numbered at or below the block. Example: with {3, 7}, block 7 gives 2
// and block 6 gives 1.
int ContinuationIndex::countUpTo(int blockNumber) const
{
    if (m_blocks.empty())
        return 0;
    return int(std::upper_bound(m_blocks.begin(), m_blocks.end(), blockNumber) - m_blocks.begin());
}

int ContinuationIndex::firstBlockOfLine(int line) const
{
    // The first block of line L is L plus the continuations before it; the
    // m-th continuation (from 0) comes before it when its number minus m is at
    // most L, and that difference never falls as m grows.
    int low = 0;
    int high = int(m_blocks.size());
    while (low < high) {
        const int mid = (low + high) / 2;
        if (m_blocks[mid] - mid <= line)
            low = mid + 1;
        else
            high = mid;
    }
    return line + low;
}

int ContinuationIndex::lineCount() const
{
    // Each continuation block extends a line instead of starting one.
    return m_document->blockCount() - count();
}

int ContinuationIndex::toPagePosition(int qtPosition) const
{
    if (m_blocks.empty())
        return qtPosition;
    // Example: with one continuation starting at Qt position 50, position 50 becomes page position
    // 49, the same as position 49 at the end of the block before it.
    return qtPosition - countUpTo(m_document->findBlock(qtPosition).blockNumber());
}

int ContinuationIndex::toQtPosition(int pagePosition) const
{
    // Positions at or before the start map to 0.
    if (m_blocks.empty() || pagePosition <= 0)
        return qMax(0, pagePosition);
    // Continuation m (from 0) starts at page position p(m) = its Qt position
    // minus m + 1; the position lies after the last one with p(m) <= it.
    int low = 0;
    int high = int(m_blocks.size());
    while (low < high) {
        const int mid = (low + high) / 2;
        const int start = m_document->findBlockByNumber(m_blocks[mid]).position() - (mid + 1);
        if (start <= pagePosition)
            low = mid + 1;
        else
            high = mid;
    }
    // Example: with one continuation starting at Qt position 50, p(0) is 49, so page position 49
    // maps to Qt position 50 at the start of the continuation, and 48 maps to 48.
    return pagePosition + low;
}

void ContinuationIndex::contentsChanged(int position, int removed, int added)
{
    const int blockCount = m_document->blockCount();
    const int grown = blockCount - m_blockCount;
    m_blockCount = blockCount;

    if (m_dirtyFrom < 0) {
        m_dirtyFrom = position;
        m_dirtyTo = position + added;
    } else {
        // When the earlier dirty range reaches this change, its end moves by the net growth but
        // still covers the inserted text; otherwise the range is stretched to the end of the
        // insertion.
        if (m_dirtyTo >= position)
            m_dirtyTo = qMax(m_dirtyTo + added - removed, position + added);
        else
            m_dirtyTo = position + added;
        m_dirtyFrom = qMin(m_dirtyFrom, position);
    }

    // With no continuation known and no watching asked for, page and Qt positions agree, so the
    // change is kept as it came and no blocks are scanned.
    if (m_blocks.empty() && !m_watching) {
        m_lastChange = {position, removed, added};
        return;
    }
    // The last valid position; clamping keeps findBlock inside the document after text at the end
    // was removed.
    const int last = m_document->characterCount() - 1;
    QTextBlock first = m_document->findBlock(qMin(position, last));
    const int b0 = first.blockNumber();
    const int b1 = m_document->findBlock(qMin(position + added, last)).blockNumber();
    // The number the last touched block had before the change. Example: an edit inside block 5
    // that adds two blocks gives b0 5, b1 7 and b1Old 5.
    const int b1Old = qMax(b0, b1 - grown);

    // Entries after b0 up to b1Old are the ones the change can have removed; they are erased and
    // found again by the scan, while later entries shift by the block growth. The entry for b0
    // stays, because its boundary lies before the change.
    const auto from = std::upper_bound(m_blocks.begin(), m_blocks.end(), b0);
    const auto to = std::upper_bound(from, m_blocks.end(), b1Old);
    const int before = int(from - m_blocks.begin());
    const int removedBoundaries = int(to - from);
    const bool firstWasContinuation = before > 0 && m_blocks[before - 1] == b0;
    const auto kept = m_blocks.erase(from, to);
    if (grown != 0) {
        for (auto it = kept; it != m_blocks.end(); ++it)
            *it += grown;
    }

    std::vector<int> found;
    QTextBlock block = first.next();
    // Scans the changed blocks in their new numbering; the block before them is not scanned.
    for (int number = b0 + 1; number <= b1 && block.isValid(); ++number, block = block.next()) {
        if (continuation::isContinuation(block))
            found.push_back(number);
    }
    m_blocks.insert(m_blocks.begin() + before, found.begin(), found.end());

    // The boundary before the first block changed was not touched: what the
    // index knew of it stands, and a format that says otherwise is repaired.
    if (first.blockFormat().boolProperty(kContinuationProperty) != firstWasContinuation)
        m_repairs.push_back(b0);

    // Restates the change in page terms: each continuation before it drops one character from the
    // position, and the separators of removed or found continuations were never page characters.
    m_lastChange = {position - before, removed - removedBoundaries, added - int(found.size())};
}

namespace
{

// raw must be the document's text from Qt position from. For each continuation after the range's
// first block whose separator falls inside raw, the separator is turned into kMark or squeezed out
// in place. A unit that is not U+2029 at that spot is left alone.
void editDropping(QString& raw, const QTextDocument& document, int from, bool mark)
{
    const ContinuationIndex* index = ContinuationIndex::of(&document);
    if (!index || index->isEmpty() || raw.isEmpty())
        return;
    const std::vector<int>& blocks = index->blocks();
    const int firstNumber = document.findBlock(from).blockNumber();
    const int end = from + int(raw.size());
    // Writing through raw.data() detaches raw from any shared copy first.
    char16_t* units = reinterpret_cast<char16_t*>(raw.data());
    qsizetype write = 0;
    qsizetype read = 0;
    for (auto it = std::upper_bound(blocks.begin(), blocks.end(), firstNumber); it != blocks.end();
         ++it) {
        const int separator = document.findBlockByNumber(*it).position() - 1;
        if (separator >= end)
            break;
        const qsizetype at = separator - from;
        if (at < 0 || units[at] != QChar::ParagraphSeparator)
            continue;
        if (mark) {
            units[at] = continuation::kMark;
            continue;
        }
        std::copy(units + read, units + at, units + write);
        write += at - read;
        read = at + 1;
    }
    if (mark)
        return;
    std::copy(units + read, units + raw.size(), units + write);
    write += raw.size() - read;
    raw.truncate(write);
}

// One planned edit at a Qt position: Cut opens a continuation block there, Merge deletes the
// separator there, and Mark or Unmark sets the format of the block holding the position.
struct Operation {
    int position;
    enum Kind { Cut, Merge, Mark, Unmark } kind;
};

void planBlock(const QTextBlock& block, const ContinuationIndex* index,
               std::vector<Operation>& plan)
{
    // The length without the block's separator.
    const int length = block.length() - 1;
    // Only a short block can merge, so only then is its format read.
    if (length <= continuation::kMergeLength) {
        const QTextBlock previous = block.previous();
        // An empty continuation always merges; any other short one merges only if it fits with the
        // block before it into kMergeLength.
        const bool small = length == 0 || (previous.isValid() && previous.length() - 1 + length <=
                                                                     continuation::kMergeLength);
        if (small &&
            (index ? index->contains(block.blockNumber()) : continuation::isContinuation(block)))
            plan.push_back({block.position() - 1, Operation::Merge});
        return;
    }
    if (length <= continuation::kSplitLength)
        return;
    const QString text = block.text();
    qsizetype start = 0;
    while (text.size() - start > continuation::kSplitLength) {
        // Each cut is measured from the previous one and moves on by at least one character, until
        // the rest fits within kSplitLength.
        start += qMax<qsizetype>(1, continuation::cutAt(QStringView(text).mid(start)));
        plan.push_back({block.position() + int(start), Operation::Cut});
    }
}

// The blocks of the Qt range [from, to], and the one after it, which may
// merge with the range's last block.
void planRange(const QTextDocument* document, int from, int to, const ContinuationIndex* index,
               std::vector<Operation>& plan)
{
    // Clamped so that a dirty range that later removals left past the end still names a block.
    const int last = document->characterCount() - 1;
    QTextBlock block = document->findBlock(qBound(0, from, last));
    const QTextBlock end = document->findBlock(qBound(0, to, last)).next();
    // The loop stops after the block that follows the range, so that block is planned too.
    const QTextBlock stop = end.isValid() ? end.next() : end;
    for (; block.isValid() && block != stop; block = block.next())
        planBlock(block, index, plan);
}

bool apply(QTextDocument* document, std::vector<Operation>& plan, bool joinPrevious)
{
    if (plan.empty())
        return false;
    // Edits run from the back, so each one leaves the positions of the operations still waiting
    // unchanged.
    std::sort(plan.begin(), plan.end(),
              [](const Operation& a, const Operation& b) { return a.position > b.position; });
    if (ContinuationIndex* index = ContinuationIndex::of(document))
        index->expectContinuations();
    QTextCursor cursor(document);
    // Joining the previous edit block makes the settling undo together with the edit that caused
    // it.
    if (joinPrevious)
        cursor.joinPreviousEditBlock();
    else
        cursor.beginEditBlock();
    for (const Operation& op : plan) {
        cursor.setPosition(op.position);
        switch (op.kind) {
        case Operation::Cut:
            cursor.insertBlock(continuation::continuationFormat());
            break;
        case Operation::Merge:
            cursor.deleteChar();
            break;
        case Operation::Mark:
            cursor.setBlockFormat(continuation::continuationFormat());
            break;
        case Operation::Unmark:
            cursor.setBlockFormat(QTextBlockFormat());
            break;
        }
    }
    cursor.endEditBlock();
    return true;
}

bool settleRange(QTextDocument* document, int from, int to, bool joinPrevious,
                 const std::vector<int>& repairs)
{
    const ContinuationIndex* index = ContinuationIndex::of(document);
    std::vector<Operation> plan;
    for (const int number : repairs) {
        const QTextBlock block = document->findBlockByNumber(number);
        if (!block.isValid())
            continue;
        // Block 0 is never marked; any other block must match what the index holds.
        const bool wanted = number > 0 && index && index->contains(number);
        if (block.blockFormat().boolProperty(kContinuationProperty) != wanted)
            plan.push_back({block.position(), wanted ? Operation::Mark : Operation::Unmark});
    }
    // A negative start means there is no dirty range, so only repairs are planned.
    if (from >= 0)
        planRange(document, from, to, index, plan);
    return apply(document, plan, joinPrevious);
}

} // namespace

void dropContinuations(QString& raw, const QTextDocument& document, int from)
{
    // Removes the separators of continuations from text copied at Qt position from.
    editDropping(raw, document, from, false);
}

void markContinuations(QString& raw, const QTextDocument& document, int from)
{
    // Keeps the length and turns each continuation separator into kMark.
    editDropping(raw, document, from, true);
}

QString pageRawText(const QTextDocument& document)
{
    QString raw = document.toRawText();
    dropContinuations(raw, document, 0);
    return raw;
}

QString pageTextBetween(const QTextDocument& document, int from, int to)
{
    // QTextCursor needs a non-const document, but this cursor only selects and reads.
    QTextCursor cursor(const_cast<QTextDocument*>(&document));
    cursor.setPosition(from);
    cursor.setPosition(to, QTextCursor::KeepAnchor);
    QString text = cursor.selectedText();
    // The selection may run backwards, so the text starts at the smaller position.
    dropContinuations(text, document, qMin(from, to));
    return text;
}

int pageLineCount(const QTextDocument& document)
{
    const ContinuationIndex* index = ContinuationIndex::of(&document);
    return index ? index->lineCount() : document.blockCount();
}

int qtPositionInLine(const QTextDocument& document, int line, int offset)
{
    const ContinuationIndex* index = ContinuationIndex::of(&document);
    const int lines = pageLineCount(document);
    // The line is clamped to the existing lines, and a negative offset becomes 0.
    line = qBound(0, line, lines - 1);
    offset = qMax(0, offset);
    if (!index || index->isEmpty()) {
        const QTextBlock block = document.findBlockByNumber(line);
        // Without continuations the block number is the line number, and the offset stops at the
        // end of the block.
        return block.position() + qMin(offset, block.length() - 1);
    }
    const QTextBlock first = document.findBlockByNumber(index->firstBlockOfLine(line));
    const QTextBlock last = line + 1 < lines
                                ? document.findBlockByNumber(index->firstBlockOfLine(line + 1) - 1)
                                : document.lastBlock();
    // The line runs from its first block up to the block before the next line starts, or to the
    // last block.
    const int lineEnd = last.position() + last.length() - 1;
    const int start = index->toPagePosition(first.position());
    // The offset is added in page positions, mapped back and capped at the line's end.
    return qMin(lineEnd, index->toQtPosition(start + offset));
}

std::pair<int, int> lineAndOffset(const QTextDocument& document, int qtPosition)
{
    const QTextBlock block = document.findBlock(qtPosition);
    const ContinuationIndex* index = ContinuationIndex::of(&document);
    if (!index || index->isEmpty())
        return {block.blockNumber(), qtPosition - block.position()};
    const int line = index->lineOfBlock(block.blockNumber());
    const QTextBlock first = document.findBlockByNumber(index->firstBlockOfLine(line));
    // The offset counts page characters from the line's first block, so separators of
    // continuations inside the line are not counted.
    return {line, index->toPagePosition(qtPosition) - index->toPagePosition(first.position())};
}

void insertPageText(QTextCursor& cursor, const QString& text)
{
    QTextDocument* document = cursor.document();
    // The insertion and its planned cuts form one undo step.
    cursor.beginEditBlock();
    if (cursor.hasSelection()) {
        // Taking a selection that starts at a block's start and takes its
        // separator gives the block the next one's format, though the
        // boundary before it stays: that format is put back.
        const bool continues =
            continuation::isContinuation(document->findBlock(cursor.selectionStart()));
        cursor.removeSelectedText();
        if (cursor.blockFormat().boolProperty(kContinuationProperty) != continues)
            cursor.setBlockFormat(continues ? continuation::continuationFormat()
                                            : QTextBlockFormat());
    }
    const int start = cursor.position();
    const auto breakAt = std::find_if(text.cbegin(), text.cend(), isBreak);
    // Text without a break, or a caret outside a continuation, is inserted as it is.
    if (breakAt == text.cend() || !continuation::isContinuation(cursor.block())) {
        cursor.insertText(text);
    } else {
        // The first line finishes the continuation; what follows the break
        // starts a line of its own, in a block of the plain format.
        const qsizetype at = breakAt - text.cbegin();
        cursor.insertText(text.left(at));
        cursor.insertBlock(QTextBlockFormat());
        const qsizetype rest =
            at + (text[at] == u'\r' && at + 1 < text.size() && text[at + 1] == u'\n' ? 2 : 1);
        cursor.insertText(text.mid(rest));
    }
    const int end = cursor.position();
    // Inside this edit block the index has not seen the insertion yet, so the
    // range is given as it stands.
    std::vector<Operation> plan;
    // Without an index, planBlock reads the block formats themselves.
    planRange(document, start, end, nullptr, plan);
    apply(document, plan, true);
    cursor.endEditBlock();
}

bool settleContinuations(QTextDocument* document)
{
    ContinuationIndex* index = ContinuationIndex::of(document);
    if (!index)
        return false;
    const std::pair<int, int> range = index->dirtyRange();
    const std::vector<int> repairs = index->repairs();
    // Both are taken and cleared before editing, so whatever the settling edits record is kept
    // apart from what is being settled now.
    index->clearDirty();
    index->clearRepairs();
    if (range.first < 0 && repairs.empty())
        return false;
    // Returns whether any operation was applied.
    return settleRange(document, range.first, range.second, true, repairs);
}

} // namespace mh
