#pragma once

#include <QObject>
#include <QString>
#include <QStringView>
#include <QTextBlockFormat>
#include <vector>

class QTextBlock;
class QTextCursor;
class QTextDocument;

namespace mh
{

// Long lines are held as several blocks. Qt lays out a whole block again on
// every change to it, which makes a key on a line of megabytes cost seconds;
// a line longer than kSplitLength characters is therefore held as a first
// block followed by continuation blocks, cut where a '>' or a space allows.
// The separator before a continuation block is no character of the page:
// positions, the text read out, the save, the search and the journal all
// skip it, and the file gets its one line back.
//
// Page positions count every character of the page and one for each real
// line break, none for a continuation boundary; Qt positions (the document's
// own) count one for every block separator.
namespace continuation
{
// The longest block a cut leaves: about what Qt lays out for a key on a
// short page.
constexpr int kSplitLength = 1024;
// A continuation block and the block before it are merged again when
// together they are no longer than this.
constexpr int kMergeLength = 256;
// U+FDD0 never stands in the page's text (the editing area holds it as a
// placeholder), so copies that keep positions mark a continuation boundary
// with it.
constexpr char16_t kMark = 0xFDD0;

// Where the first piece of text (a line or the rest of one) ends when cut to
// at most limit characters: after the last '>' or space in its second half,
// or else at the limit, moved back so that neither a surrogate pair nor a
// character and its combining marks are parted. Returns text.size() when the
// text fits.
qsizetype cutAt(QStringView text, qsizetype limit = kSplitLength);

// Whether some line of the text (broken by CR, LF or U+2029) is longer than
// kSplitLength.
bool hasLongLine(QStringView text);

bool isContinuation(const QTextBlock& block);
QTextBlockFormat continuationFormat();
} // namespace continuation

// Keeps, for one document, the sorted numbers of its continuation blocks,
// and with them the way between Qt and page positions and lines. It follows
// every change of the document (it must be the document's first listener, so
// that others can ask it about the change in their own handlers) and keeps
// the range changed since the last settle.
class ContinuationIndex final : public QObject
{
    Q_OBJECT
public:
    explicit ContinuationIndex(QTextDocument* document);

    // The index of a document; nullptr when it has none (no long lines can
    // be held by it then).
    static const ContinuationIndex* of(const QTextDocument* document);
    static ContinuationIndex* of(QTextDocument* document);

    bool isEmpty() const { return m_blocks.empty(); }
    int count() const { return int(m_blocks.size()); }
    const std::vector<int>& blocks() const { return m_blocks; }
    bool contains(int blockNumber) const;
    // How many continuation blocks have a number up to and including this one.
    int countUpTo(int blockNumber) const;

    // Lines of the page, from 0.
    int lineOfBlock(int blockNumber) const { return blockNumber - countUpTo(blockNumber); }
    int firstBlockOfLine(int line) const;
    int lineCount() const;

    int toPagePosition(int qtPosition) const;
    int toQtPosition(int pagePosition) const;

    // The last change as the page saw it: where, how many characters went
    // and how many came, not counting continuation boundaries.
    struct PageChange {
        int position = 0;
        int removed = 0;
        int added = 0;
    };
    PageChange lastChange() const { return m_lastChange; }

    // Long lines may come: the blocks' formats are read from now on.
    void expectContinuations() { m_watching = true; }

    // Qt range [from, to] changed since the last settle; from is -1 when none.
    std::pair<int, int> dirtyRange() const { return {m_dirtyFrom, m_dirtyTo}; }
    void clearDirty() { m_dirtyFrom = m_dirtyTo = -1; }
    // Blocks whose format says otherwise than the index: Qt gives a block
    // the format of the next one when a selection from its start takes its
    // separator, though the boundary before it was not touched.
    const std::vector<int>& repairs() const { return m_repairs; }
    void clearRepairs() { m_repairs.clear(); }

private:
    void contentsChanged(int position, int removed, int added);

    QTextDocument* m_document;
    std::vector<int> m_blocks;
    std::vector<int> m_repairs;
    int m_blockCount = 1;
    bool m_watching = false;
    int m_dirtyFrom = -1;
    int m_dirtyTo = -1;
    PageChange m_lastChange;
};

// Text of the document read in Qt positions, turned into page text.
// raw: the document's raw text (U+2029 between blocks) from Qt position
// from on. Each continuation boundary in it is dropped, in place.
void dropContinuations(QString& raw, const QTextDocument& document, int from = 0);
// The same, with each continuation boundary replaced by continuation::kMark
// so that positions stay the document's own.
void markContinuations(QString& raw, const QTextDocument& document, int from = 0);
// The whole page: toRawText without continuation boundaries.
QString pageRawText(const QTextDocument& document);
// The page's text between two Qt positions.
QString pageTextBetween(const QTextDocument& document, int from, int to);

// Lines of the page (from 0) and places in them, in code units from the
// line's start, for any document (one without an index has one block a line).
int pageLineCount(const QTextDocument& document);
// The Qt position of a place; past the line's end, its end. A line past the
// last is the last.
int qtPositionInLine(const QTextDocument& document, int line, int offset);
// The line and offset of a Qt position.
std::pair<int, int> lineAndOffset(const QTextDocument& document, int qtPosition);

// Inserts text at the cursor (replacing its selection): a line break in it
// always starts a real line, even inside a continuation block, where Qt would
// give the new block the continuation's format.
void insertPageText(QTextCursor& cursor, const QString& text);

// Puts the range changed since the last settle in order, in the same undo
// step as the change: blocks longer than kSplitLength are cut, small
// neighbours merged, wrong formats repaired. Text inserted through
// insertPageText is in order already. Returns whether the document changed.
bool settleContinuations(QTextDocument* document);

} // namespace mh
