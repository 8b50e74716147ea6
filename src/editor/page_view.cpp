/*
 * A scrolling widget that shows and edits a page held in a TextStore, with PageHistory for undo.
 * Lines are measured on demand and cached by index. A short line is laid out whole in one
 * QTextLayout; a line longer than kLongLine gets a LongLine for its geometry and is laid out a
 * row, or an on-screen window, at a time. Places on screen are (line, row) pairs: stepRows walks
 * them, m_topLine and m_topRow mark the top. Every change goes through applyEdit or the history,
 * which update the store, trim the caches, bump the revision and emit edited.
 */
#include "editor/page_view.h"

#include "editor/held_characters.h"
#include "toolkit/clipboard.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDateTime>
#include <QDrag>
#include <QDragEnterEvent>
#include <QDragLeaveEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QIcon>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QPointer>
#include <QScrollBar>
#include <QStyleHints>
#include <QTextBoundaryFinder>
#include <QTextLayout>
#include <algorithm>
#include <cmath>

namespace mh
{

namespace
{

// Width of a tab in spaces, used both by the font's widths for long lines and by the layouts' tab
// stops.
constexpr int kTabSpaces = 8;
// How far past the screen's edges a long line's window is laid out, so a
// character cut by the edge is drawn whole.
constexpr store::Position kWindowMargin = 64;
// In wrap mode the vertical bar follows the page's positions; this many
// steps at most.
constexpr qint64 kBarSteps = 1 << 24;
// One notch of a wheel, in eighths of a degree.
constexpr int kWheelStep = 120;

// Widths measured with the widget's font, one code point at a time, for LongLine; rebuilt when the
// font changes.
class FontWidths final : public view::CharWidths
{
public:
    explicit FontWidths(const QFont& font) : m_metrics(font) {}

protected:
    float measure(char32_t c) const override
    {
        // A tab is a fixed eight spaces wide here, wherever it stands.
        if (c == U'\t')
            return float(m_metrics.horizontalAdvance(QLatin1Char(' ')) * kTabSpaces);
        const char32_t one[] = {c};
        return float(m_metrics.horizontalAdvance(QString::fromUcs4(one, 1)));
    }

private:
    QFontMetricsF m_metrics;
};

// What a layout shows for the page's text: separators that Qt would break
// a line at are drawn as signs of the same length.
QString shown(QString text)
{
    // One unit becomes one unit, so a position in a layout's text is the same offset in the page.
    for (QChar& c : text) {
        if (c == QChar::LineSeparator)
            c = QChar(0x21B5);
        else if (c == QChar::ParagraphSeparator)
            c = QChar(0x00B6);
    }
    return text;
}

// A unit that may begin or end a line; an edit touching one can change how the page splits into
// lines.
bool isBreakUnit(QChar c)
{
    return c == u'\n' || c == u'\r' || c == QChar::ParagraphSeparator;
}

// What a drop or a paste can put in: text, and some of it.
bool carriesText(const QMimeData* data)
{
    return data && data->hasText() && !data->text().isEmpty();
}

// A context menu entry's text as Qt's own text boxes show it: their
// translated words, and the key after a tab unless the application hides
// keys in context menus.
QString entryText(const char* words, QKeySequence::StandardKey key = QKeySequence::UnknownKey)
{
    // Translated in Qt's own context, so the entries read as the words a stock text box shows.
    QString text = QCoreApplication::translate("QWidgetTextControl", words);
    if (key != QKeySequence::UnknownKey &&
        !QCoreApplication::testAttribute(Qt::AA_DontShowShortcutsInContextMenus))
        text += u'\t' + QKeySequence(key).toString(QKeySequence::NativeText);
    return text;
}

} // namespace

PageView::PageView(QWidget* parent) : QAbstractScrollArea(parent)
{
    setAttribute(Qt::WA_InputMethodEnabled);
    setFocusPolicy(Qt::StrongFocus);
    setAcceptDrops(true);
    viewport()->setAcceptDrops(true);
    // While a drag hovers near an edge, the view scrolls one row every 50 ms.
    m_dragScroll.setInterval(50);
    connect(&m_dragScroll, &QTimer::timeout, this, &PageView::dragScrollStep);
    viewport()->setCursor(Qt::IBeamCursor);
    viewport()->setAutoFillBackground(false);
    m_widths = std::make_unique<FontWidths>(font());
    // Half the flash time per toggle, never faster than 100 ms: a flash time of 1000 ms toggles
    // every 500 ms.
    m_blink.setInterval(std::max(QGuiApplication::styleHints()->cursorFlashTime() / 2, 100));
    connect(&m_blink, &QTimer::timeout, this, [this] {
        // Only the caret's rect, a pixel wider each way, is drawn again on each toggle.
        m_caretShown = !m_caretShown;
        viewport()->update(caretRect().adjusted(-1, -1, 1, 1));
    });
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int value) {
        // Set while updateScrollBars moves the bars, so setting a bar's value does not move the
        // view back.
        if (m_settingBars)
            return;
        const Position length = m_store.length();
        // Counting lines, the value is the top line. Counting positions, the value is scaled back:
        // with 100,000,000 units the bar has 16,777,216 steps, so value 8,388,608 puts position
        // 50,000,000 on top, with its line and row.
        if (barByLines() || length == 0) {
            m_topLine = value;
            m_topRow = 0;
        } else {
            const qint64 steps = std::min<qint64>(length, kBarSteps);
            const Position at = Position((long double)value * length / steps);
            const Line line = lineHolding(at);
            m_topLine = line.index;
            m_topRow = rowHolding(line, at - line.start);
        }
        viewport()->update();
        emit viewMoved();
    });
    connect(horizontalScrollBar(), &QScrollBar::valueChanged, this, [this](int value) {
        if (m_settingBars)
            return;
        m_scrollX = value;
        viewport()->update();
    });
    updateScrollBars();
}

PageView::~PageView() = default;

// ---- the page

void PageView::setSource(std::shared_ptr<const store::Source> source)
{
    // Length and undo state before the change, so pageReplaced and the history signals report what
    // changed.
    const Position before = m_store.length();
    const bool couldUndo = canUndo();
    const bool couldRedo = canRedo();
    m_store = store::TextStore(std::move(source));
    ++m_revision;
    // Old edits are dropped with the old text, so undo never reaches past the new one.
    m_history.clear();
    emit pageReplaced(before, m_store.length());
    tellHistory(couldUndo, couldRedo);
    m_caret = m_anchor = 0;
    m_topLine = m_topRow = 0;
    m_scrollX = 0;
    m_widestSeen = 0;
    // Every cache is keyed by line index or length, so none holds for the new text.
    forgetLayouts();
    updateScrollBars();
    viewport()->update();
    emit textChanged();
    emit caretMoved();
}

bool PageView::extendSource(std::shared_ptr<const store::Source> whole)
{
    // The length of the source the page was held over, taken from its last chunk; the page's own
    // length may differ after edits.
    const std::shared_ptr<const store::Source>& shown = m_store.source();
    const Position shownLength = shown && !shown->chunks().empty()
                                     ? shown->chunks().back().start + shown->chunks().back().length
                                     : 0;
    const Position wholeLength =
        whole->chunks().empty() ? 0 : whole->chunks().back().start + whole->chunks().back().length;
    // A source shorter than the shown one can't be its extension.
    if (wholeLength < shownLength)
        return false;
    // The page now is runs of the beginning, in order, and typed text
    // between them: the same runs of the whole source, with what was
    // deleted from the beginning deleted again and the typed text typed
    // again, and the rest of the whole source after them.
    store::TextStore rebuilt(std::move(whole));
    // at walks the rebuilt text; sourceNext is the first position of the shown source not yet met
    // in the page's pieces.
    Position at = 0;
    Position sourceNext = 0;
    m_store.snapshot().forEachPiece([&](const store::Snapshot::Piece& piece) {
        if (piece.fromSource) {
            // A gap between source pieces is text deleted from the source. With "ABCDEF" shown, a
            // page of "AB", typed "x", "EF" and a whole of "ABCDEFGH": "x" goes in at 2, "CD" goes
            // at 3, leaving "ABxEFGH".
            if (piece.sourceStart > sourceNext)
                rebuilt.remove(at, piece.sourceStart - sourceNext);
            sourceNext = piece.sourceStart + piece.text.size();
        } else {
            rebuilt.insert(at, piece.text);
        }
        at += piece.text.size();
        return true;
    });
    // Source text past the page's last source piece was deleted at the end; it goes again.
    if (shownLength > sourceNext)
        rebuilt.remove(at, shownLength - sourceNext);
    // Unlike setSource, the history and the caret are kept.
    const Position before = m_store.length();
    m_store = std::move(rebuilt);
    ++m_revision;
    emit pageReplaced(before, m_store.length());
    forgetLayouts();
    updateScrollBars();
    viewport()->update();
    return true;
}

void PageView::setText(const QString& text)
{
    setSource(store::sourceFromText(text));
}

PageView::Line PageView::lineAt(std::int64_t index) const
{
    // Any index is clamped onto a real line.
    index = std::clamp<std::int64_t>(index, 0, m_store.lineCount() - 1);
    if (const auto found = m_lines.find(index); found != m_lines.end())
        return found->second;
    // Past 4096 lines the whole cache is dropped and refilled from what is asked next.
    if (m_lines.size() > 4096)
        m_lines.clear();
    return m_lines[index] = measureLine(index);
}

PageView::Line PageView::measureLine(std::int64_t index) const
{
    const store::Snapshot page = m_store.snapshot();
    Line line;
    line.index = index;
    line.start = page.lineStart(line.index);
    line.next = page.lineStart(line.index + 1);
    Position end = line.next;
    // The last line has no break; every other line's length leaves out its CR LF, LF, CR or
    // paragraph separator.
    if (line.index + 1 < page.lineCount()) {
        // Reads at most the two units before the next line: "ab\r\n" from 10 gives end 12, length
        // 2; an empty line of "\n" reads one unit and gets length 0.
        const QString tail =
            page.text(std::max(line.start, end - 2), std::min<Position>(2, end - line.start));
        end -= (tail.size() == 2 && tail == QLatin1String("\r\n")) ? 2 : 1;
    }
    line.length = end - line.start;
    return line;
}

PageView::Line PageView::lineHolding(Position position) const
{
    // Most questions are about the caret's line or one beside it.
    if (m_lastLine >= 0) {
        // The last line answered and its two neighbours are tried first, so a caret moving within
        // a screen rarely asks the snapshot.
        const Line last = lineAt(m_lastLine);
        for (const std::int64_t index : {last.index, last.index + 1, last.index - 1}) {
            if (index < 0 || index >= m_store.lineCount())
                continue;
            const Line line = lineAt(index);
            // A position belongs to a line from its start up to the next line's start; the last
            // line takes every position from its start on.
            if (position >= line.start &&
                (position < line.next || index + 1 == m_store.lineCount() ||
                 position <= line.start + line.length)) {
                m_lastLine = index;
                return line;
            }
        }
    }
    // Otherwise the snapshot finds the line, which becomes the next first guess.
    const Line line = lineAt(m_store.snapshot().lineOf(position));
    m_lastLine = line.index;
    return line;
}

void PageView::linesEdited(const Line& line, Position delta, bool breaks)
{
    // A break in the edit renumbers lines, so every cached line is dropped.
    if (breaks) {
        m_lines.clear();
        m_lastLine = -1;
        return;
    }
    for (auto& [index, cached] : m_lines) {
        if (index == line.index) {
            cached.length += delta;
            cached.next += delta;
        } else if (index > line.index) {
            cached.start += delta;
            cached.next += delta;
        }
    }
}

QString PageView::lineSlice(const Line& line, Position from, Position count) const
{
    // Both are clamped to the line's text, so a slice never includes the break or reads into the
    // next line.
    from = std::clamp<Position>(from, 0, line.length);
    count = std::clamp<Position>(count, 0, line.length - from);
    return m_store.snapshot().text(line.start + from, count);
}

view::LineReader PageView::readerOf(const Line& line) const
{
    const store::Snapshot page = m_store.snapshot();
    // The reader holds its own snapshot and line, as they were when it was made.
    return [page, line](Position from, Position count) {
        from = std::clamp<Position>(from, 0, line.length);
        count = std::clamp<Position>(count, 0, line.length - from);
        return page.text(line.start + from, count);
    };
}

view::LongLine& PageView::longLine(const Line& line)
{
    // A geometry kept for a line whose length has changed is replaced by a fresh one that knows
    // nothing yet.
    auto& slot = m_longLines[line.index];
    if (!slot || slot->length() != line.length) {
        slot = std::make_unique<view::LongLine>(*m_widths);
        slot->reset(line.length);
    }
    // Set on every use; 0 when wrapping is off, else the viewport's width less 4 pixels, at least
    // 16.
    slot->setWrapWidth(m_wrap ? std::max(viewport()->width() - 4, 16) : 0);
    return *slot;
}

std::shared_ptr<QTextLayout>
PageView::layoutOf(const QString& text, bool wrap,
                   const QList<QTextLayout::FormatRange>& formats) const
{
    auto layout = std::make_shared<QTextLayout>(shown(text), font());
    if (!formats.isEmpty())
        layout->setFormats(QList<QTextLayout::FormatRange>(formats));
    QTextOption option;
    // Without wrapping the width is 1e9 pixels, so the text stays one row.
    option.setWrapMode(wrap ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::NoWrap);
    option.setTabStopDistance(QFontMetricsF(font()).horizontalAdvance(QLatin1Char(' ')) *
                              kTabSpaces);
    layout->setTextOption(option);
    layout->setCacheEnabled(true);
    const double width = wrap ? std::max(viewport()->width() - 4, 16) : 1e9;
    layout->beginLayout();
    double y = 0;
    // Each row is placed rowHeight below the last, so row n sits at n times rowHeight; painting
    // subtracts the row's y.
    for (;;) {
        QTextLine row = layout->createLine();
        if (!row.isValid())
            break;
        row.setLineWidth(width);
        row.setPosition(QPointF(0, y));
        y += rowHeight();
    }
    layout->endLayout();
    return layout;
}

PageView::Row PageView::rowOf(const Line& line, std::int64_t index)
{
    Row row;
    row.line = line;
    row.row = index;
    // A short line: one layout of the whole line, cached by line index and shared by all its rows.
    if (line.length <= kLongLine) {
        if (m_lineLayouts.size() > 4096)
            m_lineLayouts.clear(); // lines scrolled past long ago
        auto& cached = m_lineLayouts[line.index];
        if (!cached) {
            const QString text = lineSlice(line, 0, line.length);
            cached = layoutOf(text, m_wrap,
                              m_lineFormats ? m_lineFormats(line.index, text)
                                            : QList<QTextLayout::FormatRange>());
        }
        // At least one, so an empty line still has row 0; the row asked for is clamped to those
        // laid out.
        const int count = std::max(cached->lineCount(), 1);
        row.row = std::clamp<std::int64_t>(index, 0, count - 1);
        row.layout = cached;
        row.layoutLine = int(row.row);
        const QTextLine drawn = cached->lineAt(row.layoutLine);
        row.from = drawn.isValid() ? drawn.textStart() : 0;
        row.to = drawn.isValid() ? drawn.textStart() + drawn.textLength() : line.length;
        row.last = row.row == count - 1;
        return row;
    }
    // A long line: its geometry finds rows and columns without laying out the whole line.
    view::LongLine& geometry = longLine(line);
    const view::LineReader read = readerOf(line);
    if (m_wrap) {
        row.from = geometry.rowStart(index, read);
        // Row starts at or past the line's end mean the row asked for doesn't exist; the line's
        // last row is returned instead.
        if (row.from >= line.length && index > 0) {
            // Past the last row: the last one.
            const std::int64_t last = geometry.rowOf(line.length, read);
            return rowOf(line, last);
        }
        row.to = geometry.rowStart(index + 1, read);
        // The row is last when the next row would start at or past the line's end.
        row.last = row.to >= line.length;
        row.layoutStart = row.from;
        if (m_rowLayouts.size() > 4096)
            m_rowLayouts.clear(); // rows scrolled past long ago
        // Wrapped rows are keyed by their row index, from 0 up.
        const auto key = qMakePair(line.index, index);
        auto& cached = m_rowLayouts[key];
        if (!cached)
            cached = layoutOf(lineSlice(line, row.from, row.to - row.from), false);
        row.layout = cached;
        return row;
    }
    // Without wrapping: a window of the line around what the screen shows.
    const Position first =
        std::max<Position>(0, geometry.columnAt(m_scrollX, read) - kWindowMargin);
    const Position last = std::min(
        line.length, geometry.columnAt(m_scrollX + viewport()->width(), read) + kWindowMargin);
    Position from = first;
    // A window starting on a low surrogate starts one unit earlier, so a pair is never split.
    if (from > 0 && QChar(lineSlice(line, from, 1).at(0)).isLowSurrogate())
        --from;
    // Unwrapped, the whole line is one row; the layout covers only the window, drawn from the
    // window start's x.
    row.from = 0;
    row.to = line.length;
    row.layoutStart = from;
    row.originX = geometry.xAt(from, read);
    // Windows are keyed by -1 - from, always negative: from 0 gives -1, so no window takes a
    // wrapped row's key.
    const auto key = qMakePair(line.index, -1 - from);
    auto& cached = m_rowLayouts[key];
    if (!cached)
        cached = layoutOf(lineSlice(line, from, last - from), false);
    row.layout = cached;
    return row;
}

bool PageView::hasRow(const Line& line, std::int64_t index)
{
    // Row 0 always exists; a negative row never does.
    if (index <= 0)
        return index == 0;
    if (!m_wrap)
        return false;
    if (line.length <= kLongLine)
        return index < rowOf(line, 0).layout->lineCount();
    // A long line has a row when that row starts before the line's end.
    return longLine(line).rowStart(index, readerOf(line)) < line.length;
}

std::int64_t PageView::rowHolding(const Line& line, Position column)
{
    if (!m_wrap)
        return 0;
    if (line.length <= kLongLine) {
        const Row first = rowOf(line, 0);
        // A column past the layout's text gives no line, and the line's last row is used.
        const QTextLine row = first.layout->lineForTextPosition(int(column));
        return row.isValid() ? row.lineNumber() : std::max(first.layout->lineCount() - 1, 0);
    }
    return longLine(line).rowOf(column, readerOf(line));
}

double PageView::xOf(Row& row, Position column)
{
    const QTextLine drawn = row.layout->lineAt(row.layoutLine);
    // The column counted from the layout's first unit: a window from 5000 places column 5010 at
    // 10, measured from the window's x.
    const Position inLayout = column - row.layoutStart;
    if (drawn.isValid() && inLayout >= 0 && inLayout <= row.layout->text().size()) {
        int cursor = int(inLayout);
        return row.originX + drawn.cursorToX(&cursor);
    }
    // A long line's column outside the window on screen.
    return longLine(row.line).xAt(column, readerOf(row.line));
}

store::Position PageView::columnAt(Row& row, double x)
{
    const QTextLine drawn = row.layout->lineAt(row.layoutLine);
    const double inLayout = x - row.originX;
    const double layoutWidth = drawn.isValid() ? drawn.naturalTextWidth() : 0;
    // Without wrapping, an x left of the window, or right of a window that stops before the line's
    // end, is found by the long line's geometry instead.
    if (!m_wrap && row.line.length > kLongLine &&
        (inLayout < 0 ||
         (inLayout > layoutWidth && row.layoutStart + row.layout->text().size() < row.line.length)))
        return longLine(row.line).columnAt(x, readerOf(row.line));
    if (!drawn.isValid())
        return row.from;
    Position column = row.layoutStart + drawn.xToCursor(inLayout);
    // A click past the end of a row that wrapped stays on that row.
    if (!row.last && column >= row.to && row.to > row.from)
        column = previousCharacter(row.line.start + row.to) - row.line.start;
    return std::clamp(column, row.from, row.to);
}

int PageView::rowHeight() const
{
    // The font's line spacing rounded up, at least 1 pixel.
    return std::max(1, int(std::ceil(QFontMetricsF(font()).lineSpacing())));
}

int PageView::visibleRowCount() const
{
    // Only full rows count, at least one.
    return std::max(1, viewport()->height() / rowHeight());
}

bool PageView::stepRows(std::int64_t& line, std::int64_t& row, std::int64_t delta)
{
    const std::int64_t lines = m_store.lineCount();
    if (!m_wrap) {
        const std::int64_t target = std::clamp<std::int64_t>(line + delta, 0, lines - 1);
        const bool all = target == line + delta;
        line = target;
        row = 0;
        return all;
    }
    // Wrapped, rows are stepped one at a time, so the cost grows with the distance.
    while (delta > 0) {
        const Line current = lineAt(line);
        if (hasRow(current, row + 1)) {
            ++row;
        } else if (line + 1 < lines) {
            ++line;
            row = 0;
        } else {
            return false;
        }
        --delta;
    }
    while (delta < 0) {
        if (row > 0) {
            --row;
        } else if (line > 0) {
            --line;
            const Line previous = lineAt(line);
            // Stepping up into a line lands on its last row.
            row = rowHolding(previous, previous.length);
        } else {
            return false;
        }
        ++delta;
    }
    return true;
}

std::vector<PageView::Row> PageView::visibleRows()
{
    std::vector<Row> rows;
    // One more row than fits, for the partly shown row at the bottom.
    const int wanted = viewport()->height() / rowHeight() + 1;
    std::int64_t line = m_topLine;
    std::int64_t row = m_topRow;
    const std::int64_t lines = m_store.lineCount();
    while (int(rows.size()) < wanted && line < lines) {
        const Line current = lineAt(line);
        rows.push_back(rowOf(current, row));
        // The page ends before the screen does.
        if (!stepRows(line, row, 1))
            break;
    }
    return rows;
}

// ---- the caret

QRect PageView::caretRect() const
{
    // caretArea may lay out rows and fill caches, so it is not const.
    return const_cast<PageView*>(this)->caretArea(m_caret);
}

QRect PageView::caretArea(Position position)
{
    QRect rect = rowRect(position);
    // An off-screen rect has height 0 and is returned as is.
    if (!m_overwrite || rect.height() <= 0)
        return rect;
    const Line line = lineHolding(position);
    const Position column = position - line.start;
    double width = 0;
    // In overwrite the caret covers the character after it; at a line's end, or over a zero-width
    // character, it is a space wide.
    if (column < line.length) {
        Row row = rowOf(line, rowHolding(line, column));
        width = xOf(row, nextCharacter(position) - line.start) - xOf(row, column);
    }
    if (width <= 0)
        width = QFontMetricsF(font()).horizontalAdvance(QLatin1Char(' '));
    rect.setWidth(std::max(rect.width(), int(std::ceil(width))));
    return rect;
}

QRect PageView::rowRect(Position position)
{
    const Line line = lineHolding(position);
    const std::int64_t index = rowHolding(line, position - line.start);
    // Two rows past a screen are enough to tell the position is off it.
    const int limit = visibleRowCount() + 2;
    // Rows between the top and the position, counted a line at a time
    // within a screen: a row of a long line is found without stepping over
    // the rows before it.
    std::int64_t rows = -1;
    if (line.index == m_topLine) {
        rows = index - m_topRow;
    } else if (line.index > m_topLine) {
        rows = rowsInLine(lineAt(m_topLine), m_topRow, limit);
        for (std::int64_t l = m_topLine + 1; l < line.index && rows <= limit; ++l)
            rows += rowsInLine(lineAt(l), 0, limit);
        rows += index;
    }
    // A position above the top line keeps -1 and, like one too far down, gets a height-0 rect off
    // the viewport.
    if (rows < 0 || rows > limit)
        return QRect(-10, -10, 0, 0);
    Row row = rowOf(line, index);
    // Pixel x on screen: the 2-pixel margin in, less the horizontal scroll.
    const double x = xOf(row, position - line.start) - m_scrollX + 2;
    return QRect(int(std::floor(x)), int(rows) * rowHeight(), 2, rowHeight());
}

std::int64_t PageView::rowsInLine(const Line& line, std::int64_t from, int limit)
{
    // Unwrapped, a line has one row; from row 0 that is 1.
    if (!m_wrap)
        return 1 - from;
    if (line.length <= kLongLine)
        return std::max(rowOf(line, 0).layout->lineCount(), 1) - from;
    // A long line: its rows from `from` on, only as far as a screen needs.
    std::int64_t rows = 1;
    // A long line's rows are counted only to limit plus one, without walking its whole length.
    while (rows <= limit && hasRow(line, from + rows))
        ++rows;
    return rows;
}

int PageView::rowsBetween(std::int64_t fromLine, std::int64_t fromRow, std::int64_t toLine,
                          std::int64_t toRow, int limit)
{
    // The walk always goes down from the earlier place; the sign gives the direction.
    const bool down = fromLine < toLine || (fromLine == toLine && fromRow < toRow);
    std::int64_t line = down ? fromLine : toLine;
    std::int64_t row = down ? fromRow : toRow;
    const std::int64_t endLine = down ? toLine : fromLine;
    const std::int64_t endRow = down ? toRow : fromRow;
    for (int count = 0; count <= limit; ++count) {
        if (line == endLine && row == endRow)
            return down ? count : -count;
        if (!stepRows(line, row, 1))
            break;
    }
    // Farther apart than limit rows, or past the page's end.
    return INT_MIN;
}

void PageView::scrollRows(std::int64_t rows)
{
    const std::int64_t line = m_topLine;
    const std::int64_t row = m_topRow;
    stepRows(m_topLine, m_topRow, rows);
    // Up to a screen less a row, the pixels already drawn are moved and only the exposed rows are
    // painted; farther, the whole viewport is.
    const int moved = rowsBetween(line, row, m_topLine, m_topRow, visibleRowCount() - 1);
    if (moved == INT_MIN)
        viewport()->update();
    else if (moved != 0)
        viewport()->scroll(0, -moved * rowHeight());
    updateScrollBars();
}

int PageView::rowTop(Position position)
{
    const QRect caret = rowRect(position);
    // -1 when the position's row is not on screen.
    return caret.height() > 0 ? caret.y() : -1;
}

store::Position PageView::positionAt(const QPoint& point)
{
    std::int64_t line = m_topLine;
    std::int64_t row = m_topRow;
    // A point above the viewport counts as its top row.
    stepRows(line, row, std::max(0, point.y()) / rowHeight());
    const Line current = lineAt(line);
    Row drawn = rowOf(current, row);
    // The 2-pixel margin is taken off and the horizontal scroll added, giving x within the line.
    return current.start + columnAt(drawn, point.x() - 2 + m_scrollX);
}

store::Position PageView::previousCharacter(Position from) const
{
    if (from <= 0)
        return 0;
    const QString before =
        m_store.snapshot().text(std::max<Position>(0, from - 2), std::min<Position>(2, from));
    // A CR LF or a surrogate pair is stepped over as one character.
    if (before.size() == 2 && ((before[0] == u'\r' && before[1] == u'\n') ||
                               (before[0].isHighSurrogate() && before[1].isLowSurrogate())))
        return from - 2;
    return from - 1;
}

store::Position PageView::nextCharacter(Position from) const
{
    const Position length = m_store.length();
    if (from >= length)
        return length;
    const QString after = m_store.snapshot().text(from, 2);
    if (after.size() == 2 && ((after[0] == u'\r' && after[1] == u'\n') ||
                              (after[0].isHighSurrogate() && after[1].isLowSurrogate())))
        return from + 2;
    return from + 1;
}

store::Position PageView::wordBoundary(Position from, bool forward) const
{
    const Line line = lineHolding(from);
    const Position column = from - line.start;
    // Forward at a line's end goes to the next line's start, past the break.
    if (forward && column >= line.length)
        return line.next;
    // Backward at column 0 goes to the end of the previous line's text, before its break.
    if (!forward && column == 0)
        return line.index > 0 ? lineAt(line.index - 1).start + lineAt(line.index - 1).length : 0;
    // The finder sees at most 1024 units, 512 before the column: at column 2000 the window starts
    // at 1488 and the finder at 512.
    const Position windowStart = std::max<Position>(0, column - 512);
    const QString text = lineSlice(line, windowStart, 1024);
    QTextBoundaryFinder finder(QTextBoundaryFinder::Word, text);
    finder.setPosition(int(column - windowStart));
    for (;;) {
        const qsizetype next = forward ? finder.toNextBoundary() : finder.toPreviousBoundary();
        // No boundary left in the window: the move stops at the window's edge, or the line's end
        // when that comes first.
        if (next < 0)
            return forward ? line.start + std::min<Position>(line.length, windowStart + text.size())
                           : line.start + windowStart;
        // Stop at the start of a word (or at the line's end).
        if (forward
                ? (finder.boundaryReasons() & QTextBoundaryFinder::StartOfItem) ||
                      next == text.size()
                : bool(finder.boundaryReasons() & QTextBoundaryFinder::StartOfItem) || next == 0)
            return line.start + windowStart + next;
    }
}

void PageView::setSelection(Position anchor, Position caret)
{
    auto fit = [this](Position p) {
        // Clamped into the page; a position between CR and LF or inside a surrogate pair moves
        // back onto its first unit, so 11 in a CR LF at 10 becomes 10.
        p = std::clamp<Position>(p, 0, m_store.length());
        if (p > 0 && p < m_store.length()) {
            const QString pair = m_store.snapshot().text(p - 1, 2);
            if ((pair[0] == u'\r' && pair[1] == u'\n') ||
                (pair[0].isHighSurrogate() && pair[1].isLowSurrogate()))
                --p;
        }
        return p;
    };
    // The old caret rect, selection and scroll, kept to draw only what changed.
    const QRect caretRect0 = caretRect();
    const Position oldFrom = std::min(m_anchor, m_caret);
    const Position oldTo = std::max(m_anchor, m_caret);
    const auto top = std::make_pair(m_topLine, m_topRow);
    const double scrollX = m_scrollX;
    m_anchor = fit(anchor);
    m_caret = fit(caret);
    // The x kept for moves up and down is forgotten, and the next typed key starts its own undo
    // step.
    m_desiredX = -1;
    m_history.breakMerge();
    ensureCaretVisible();
    // Only the rows that changed are drawn again: the caret's old and new
    // place, and the rows between them when a selection grew or shrank.
    QRect before = caretRect0;
    const QRect after = caretRect();
    bool scrolled = top != std::make_pair(m_topLine, m_topRow) || scrollX != m_scrollX;
    // A vertical scroll of less than a screen moves the pixels; the old caret rect moves with
    // them.
    if (scrolled && scrollX == m_scrollX && before.y() >= 0) {
        // A few rows up or down: the pixels move, only the new rows are drawn.
        const int moved =
            rowsBetween(top.first, top.second, m_topLine, m_topRow, visibleRowCount() - 1);
        if (moved != 0 && moved != INT_MIN) {
            viewport()->scroll(0, -moved * rowHeight());
            before.translate(0, -moved * rowHeight());
            scrolled = false;
        }
    }
    // Four cases: scrolled or off screen repaints all; an unchanged selection, or none before and
    // after, repaints the two caret rects; one end moved repaints the rows between; anything else
    // repaints all.
    const bool selectionSame =
        oldFrom == std::min(m_anchor, m_caret) && oldTo == std::max(m_anchor, m_caret);
    if (scrolled || before.y() < 0 || after.y() < 0) {
        viewport()->update();
    } else if (selectionSame || (oldFrom == oldTo && m_anchor == m_caret)) {
        viewport()->update(before.adjusted(-2, 0, 2, 0));
        viewport()->update(after.adjusted(-2, 0, 2, 0));
    } else if (oldFrom == oldTo || m_anchor == m_caret ||
               m_anchor == (oldFrom == m_caret ? oldTo : oldFrom)) {
        // One end moved: the rows between its old and new place.
        const int topY = std::min(before.top(), after.top());
        // A full-width strip from the higher rect's top to the lower one's bottom.
        const int bottomY = std::max(before.bottom(), after.bottom());
        viewport()->update(QRect(0, topY, viewport()->width(), bottomY - topY + 1));
    } else {
        viewport()->update();
    }
    emit caretMoved();
}

void PageView::moveCaret(Position to, bool extend)
{
    // A move across forgets the place kept for moves up and down; those set
    // it again after this.
    const Position anchor = extend ? m_anchor : to;
    // Extending keeps the anchor; otherwise the selection collapses onto the new place.
    setSelection(anchor, to);
}

void PageView::moveVertically(std::int64_t rows, bool extend)
{
    const Line line = lineHolding(m_caret);
    const std::int64_t index = rowHolding(line, m_caret - line.start);
    Row here = rowOf(line, index);
    // Successive moves keep the first move's x, so passing a short line does not pull the caret
    // left for good.
    const double x = m_desiredX >= 0 ? m_desiredX : xOf(here, m_caret - line.start);
    std::int64_t l = line.index;
    std::int64_t r = index;
    Position to;
    // When no row could be stepped, from the first or last row, the caret goes to the page's start
    // or end.
    if (!stepRows(l, r, rows) && l == line.index && r == index) {
        to = rows < 0 ? 0 : m_store.length();
    } else {
        const Line target = lineAt(l);
        Row row = rowOf(target, r);
        to = target.start + columnAt(row, x);
    }
    moveCaret(to, extend);
    // Set again after moveCaret cleared it, for the next up or down move.
    m_desiredX = x;
}

QString PageView::selectedText() const
{
    const Position from = std::min(m_anchor, m_caret);
    return m_store.snapshot().text(from, std::abs(m_caret - m_anchor));
}

void PageView::ensureCaretVisible()
{
    // A viewport with no height has no rows to bring the caret into.
    if (viewport()->height() <= 0)
        return;
    const Line line = lineHolding(m_caret);
    const std::int64_t row = rowHolding(line, m_caret - line.start);
    const auto before = [](std::int64_t l1, std::int64_t r1, std::int64_t l2, std::int64_t r2) {
        return l1 < l2 || (l1 == l2 && r1 < r2);
    };
    // Caret above the top: its row becomes the top.
    if (before(line.index, row, m_topLine, m_topRow)) {
        m_topLine = line.index;
        m_topRow = row;
    } else {
        // The top as far up as leaves the caret's row on the last full row.
        std::int64_t l = line.index;
        std::int64_t r = row;
        // The lowest top that still shows the caret, a screen less a row above it; the top moves
        // down only when it is above that.
        stepRows(l, r, -(visibleRowCount() - 1));
        if (before(m_topLine, m_topRow, l, r)) {
            m_topLine = l;
            m_topRow = r;
        }
    }
    if (!m_wrap) {
        Row drawn = rowOf(line, 0);
        const double x = xOf(drawn, m_caret - line.start);
        const double width = viewport()->width() - 4;
        // The caret leaving the view sets it a third in from the edge it passed: with 600 pixels
        // and the caret at 1000, scroll becomes 600.
        if (x < m_scrollX)
            m_scrollX = std::max(0.0, x - width / 3);
        else if (x > m_scrollX + width - 2)
            m_scrollX = x - width * 2 / 3;
        // The widest x seen bounds the horizontal bar, since long lines are never measured whole.
        m_widestSeen = std::max(m_widestSeen, x + width / 3);
    }
    updateScrollBars();
}

void PageView::updateScrollBars()
{
    m_settingBars = true;
    QScrollBar* vertical = verticalScrollBar();
    const Position length = m_store.length();
    if (barByLines()) {
        const std::int64_t lines = m_store.lineCount();
        // Range and value are capped at INT_MAX lines.
        vertical->setRange(
            0, int(std::min<std::int64_t>(std::max<std::int64_t>(0, lines - 1), INT_MAX)));
        vertical->setPageStep(visibleRowCount());
        vertical->setSingleStep(1);
        vertical->setValue(int(std::min<std::int64_t>(m_topLine, INT_MAX)));
    } else {
        // A few lines of many rows: the bar follows the page's positions, so
        // it reaches into a line of millions of characters.
        const qint64 steps = std::min<qint64>(std::max<Position>(length, 1), kBarSteps);
        const Line top = lineAt(m_topLine);
        Row row = rowOf(top, m_topRow);
        const Position at = top.start + row.from;
        vertical->setRange(0, int(steps));
        // About 80 positions per row: 1,000,000 units give a step of 80; 100,000,000 give
        // 16,777,216 times 80 over 100,000,000, 13.
        const qint64 perRow = std::max<qint64>(1, steps * 80 / std::max<Position>(length, 1));
        vertical->setSingleStep(int(std::min<qint64>(perRow, steps)));
        vertical->setPageStep(int(std::min<qint64>(perRow * visibleRowCount(), steps)));
        // The top row's first position, scaled onto the steps.
        vertical->setValue(length ? int((long double)at * steps / length) : 0);
    }
    if (!m_wrap) {
        QScrollBar* horizontal = horizontalScrollBar();
        // The range grows as wider x is seen, less the viewport's width and the 4-pixel margins.
        horizontal->setRange(0, int(std::max(0.0, m_widestSeen - viewport()->width() + 4)));
        horizontal->setPageStep(viewport()->width());
        horizontal->setSingleStep(QFontMetrics(font()).averageCharWidth() * 2);
        horizontal->setValue(int(m_scrollX));
    } else {
        horizontalScrollBar()->setRange(0, 0);
        // Wrapped rows never scroll sideways.
        m_scrollX = 0;
    }
    m_settingBars = false;
    emit viewMoved();
}

bool PageView::barByLines() const
{
    // Lines enough to fill the screen: the bar counts lines, as a text box's
    // does.
    return !m_wrap || m_store.lineCount() >= visibleRowCount();
}

void PageView::forgetLayouts()
{
    // Every cache of lines, layouts and long-line geometry; the next paint rebuilds what it needs.
    m_lines.clear();
    m_lastLine = -1;
    m_lineLayouts.clear();
    m_rowLayouts.clear();
    m_longLines.clear();
}

// ---- editing

void PageView::applyEdit(Position from, Position count, const QString& text,
                         store::PageHistory::Kind kind)
{
    // Clamped into the page, so any range maps onto real text.
    from = std::clamp<Position>(from, 0, m_store.length());
    count = std::clamp<Position>(count, 0, m_store.length() - from);
    const store::Snapshot before = m_store.snapshot();
    // The removed text is read before the change, for the history and the edited signal.
    QString removed = before.text(from, count);
    if (removed.isEmpty() && text.isEmpty())
        return;
    // Lines are renumbered when either text holds a break, or the edit lies just after a CR or
    // just before an LF, where it can split or join a CR LF: "x" between CR and LF makes two
    // breaks of one.
    const bool breaks = std::any_of(removed.begin(), removed.end(), isBreakUnit) ||
                        std::any_of(text.begin(), text.end(), isBreakUnit) ||
                        (from > 0 && before.at(from - 1) == u'\r') ||
                        (from + count < before.length() && before.at(from + count) == u'\n');
    // The line, the top, the edited row's y and, for a long wrapped line, the edited row are all
    // taken on the text before the change.
    const Line line = lineHolding(from);
    const auto top = std::make_pair(m_topLine, m_topRow);
    const int editedY = rowTop(from);
    const std::int64_t editedRow =
        m_wrap && line.length > kLongLine ? rowHolding(line, from - line.start) : 0;
    m_store.replace(from, count, text);
    // Cached lines shift by the change, or are dropped when it touches a break.
    linesEdited(line, text.size() - count, breaks);
    if (breaks) {
        forgetLayouts();
    } else {
        // Only the edited line's layouts go: its unwrapped windows, and its rows from the one
        // before the edit, which may take text from the edited one.
        m_lineLayouts.remove(line.index);
        // Rows of the edited line from the one before the edit on are laid
        // out again; every other row keeps its layout.
        for (auto it = m_rowLayouts.begin(); it != m_rowLayouts.end();) {
            if (it.key().first == line.index &&
                (it.key().second < 0 || it.key().second >= editedRow - 1))
                it = m_rowLayouts.erase(it);
            else
                ++it;
        }
        auto it = m_longLines.find(line.index);
        if (it != m_longLines.end()) {
            // The geometry takes the edit while the line stays long; a line now short is laid out
            // whole instead.
            if (line.length + text.size() - count > kLongLine)
                it->second->edited(from - line.start, removed, text);
            else
                m_longLines.erase(it);
        }
    }
    // The revision and the signal come before the history records the edit.
    ++m_revision;
    emit edited(from, removed, text);
    const bool couldUndo = canUndo();
    const bool couldRedo = canRedo();
    m_history.record(store::Edit{from, std::move(removed), text}, kind);
    tellHistory(couldUndo, couldRedo);
    const bool hadSelection = m_anchor != m_caret;
    // The caret lands after the inserted text, with no selection.
    m_anchor = m_caret = from + text.size();
    m_desiredX = -1;
    // When this leaves the top where it was and nothing was selected, only the edited row and
    // those below are repainted; else the whole viewport.
    ensureCaretVisible();
    // What is above the edited row stays as it was.
    if (top == std::make_pair(m_topLine, m_topRow) && editedY >= 0 && !hadSelection)
        viewport()->update(QRect(0, editedY, viewport()->width(), viewport()->height() - editedY));
    else
        viewport()->update();
    emit textChanged();
    emit caretMoved();
}

void PageView::replace(Position from, Position count, const QString& text)
{
    applyEdit(from, count, text, store::PageHistory::Kind::Other);
}

void PageView::replaceSelection(const QString& text)
{
    const Position from = std::min(m_anchor, m_caret);
    replace(from, std::abs(m_caret - m_anchor), text);
}

void PageView::typed(const QString& text)
{
    if (m_readOnly)
        return;
    Position from = std::min(m_anchor, m_caret);
    Position count = std::abs(m_caret - m_anchor);
    // In overwrite with no selection, the character after the caret is replaced, unless the caret
    // is at the line's end, where the break stays.
    if (m_overwrite && count == 0) {
        const Line line = lineHolding(from);
        if (from - line.start < line.length)
            count = nextCharacter(from) - from;
    }
    if (count > 0 && m_overwrite) {
        // Overwriting is one step per key, as is typing over a selection.
        applyEdit(from, count, text, store::PageHistory::Kind::Other);
        return;
    }
    // Typing over a selection is a group of its own, a step that later keys don't merge into.
    if (count > 0) {
        m_history.beginGroup();
        applyEdit(from, count, text, store::PageHistory::Kind::Other);
        m_history.endGroup();
        return;
    }
    // Plain typing may merge into the last typed step.
    applyEdit(from, 0, text, store::PageHistory::Kind::Typing);
}

void PageView::undo()
{
    stepHistory(true);
}

void PageView::redo()
{
    stepHistory(false);
}

void PageView::stepHistory(bool back)
{
    const bool couldUndo = canUndo();
    const bool couldRedo = canRedo();
    // Each edit the history makes bumps the revision and is told on, in the order the store takes
    // them.
    const auto told = [this](const store::Edit& edit) {
        ++m_revision;
        emit edited(edit.at, edit.removed, edit.inserted);
    };
    const auto caret = back ? m_history.undo(m_store, told) : m_history.redo(m_store, told);
    if (!caret)
        return;
    // A step may touch any lines, so every cache goes.
    forgetLayouts();
    m_anchor = m_caret = *caret;
    ensureCaretVisible();
    viewport()->update();
    emit textChanged();
    emit caretMoved();
    tellHistory(couldUndo, couldRedo);
}

void PageView::tellHistory(bool couldUndo, bool couldRedo)
{
    // A signal only when availability changed.
    if (couldUndo != canUndo())
        emit undoAvailable(canUndo());
    if (couldRedo != canRedo())
        emit redoAvailable(canRedo());
}

bool PageView::rebase(std::shared_ptr<const store::Source> source, quint64 revision)
{
    // Refused when the page changed since that revision, or there is no source.
    if (revision != m_revision || !source)
        return false;
    const std::vector<store::Source::Chunk>& chunks = source->chunks();
    const Position length = chunks.empty() ? 0 : chunks.back().start + chunks.back().length;
    // A source of another length can't hold the same text.
    if (length != m_store.length())
        return false;
    // The same text over other runs: the history's positions and texts hold.
    m_store = store::TextStore(std::move(source));
    return true;
}

void PageView::centerCaret()
{
    const Line line = lineHolding(m_caret);
    std::int64_t l = line.index;
    std::int64_t r = rowHolding(line, m_caret - line.start);
    // The top goes half a screen of rows above the caret's row, or as far as the page's start
    // allows.
    stepRows(l, r, -(visibleRowCount() / 2));
    m_topLine = l;
    m_topRow = r;
    updateScrollBars();
    viewport()->update();
}

void PageView::setWordWrap(bool on)
{
    if (on == m_wrap)
        return;
    m_wrap = on;
    // Rows renumber when wrapping changes; the top goes to its line's first row and horizontal
    // scroll to 0.
    m_topRow = 0;
    m_scrollX = 0;
    forgetLayouts();
    ensureCaretVisible();
    updateScrollBars();
    viewport()->update();
}

void PageView::setOverwrite(bool on)
{
    if (on == m_overwrite)
        return;
    const QRect before = caretRect();
    m_overwrite = on;
    // The caret's width differs between modes, so both its old and new rect are repainted.
    viewport()->update(before.adjusted(-2, 0, 2, 0));
    viewport()->update(caretRect().adjusted(-2, 0, 2, 0));
}

void PageView::copySelection() const
{
    // Nothing selected leaves the clipboard as it was.
    if (m_caret != m_anchor)
        QGuiApplication::clipboard()->setText(textForOutside(selectedText()));
}

void PageView::selectWordAt(Position position)
{
    const Line line = lineHolding(position);
    const Position column = position - line.start;
    // The same 1024-unit window around the column as wordBoundary, so the finder never sees a
    // whole long line.
    const Position windowStart = std::max<Position>(0, column - 512);
    const QString text = lineSlice(line, windowStart, 1024);
    if (text.isEmpty())
        return setSelection(position, position);
    QTextBoundaryFinder finder(QTextBoundaryFinder::Word, text);
    // A press at the line's end selects the word before it.
    const int at = int(std::min<Position>(column - windowStart, text.size() - 1));
    finder.setPosition(at);
    qsizetype start = at;
    // A position inside a word starts at the word's start; one on a boundary starts there.
    if (!finder.isAtBoundary())
        start = finder.toPreviousBoundary();
    finder.setPosition(at);
    const qsizetype end = finder.toNextBoundary();
    // No boundary ahead: the selection runs to the window's end.
    setSelection(line.start + windowStart + std::max<qsizetype>(start, 0),
                 line.start + windowStart + (end < 0 ? text.size() : end));
}

void PageView::selectLineAt(Position position)
{
    const Line line = lineHolding(position);
    // From the line's start to the next line's start, the break included.
    setSelection(line.start, line.next);
}

// ---- events

void PageView::paintEvent(QPaintEvent* event)
{
    QPainter painter(viewport());
    painter.fillRect(event->rect(), palette().base());
    painter.setPen(palette().text().color());
    const Position selFrom = std::min(m_anchor, m_caret);
    const Position selTo = std::max(m_anchor, m_caret);
    // The caret shown: where a drag over the view would drop, else the
    // caret while it blinks on. In overwrite it is the character under it
    // drawn in reverse, where there is one.
    const bool dropping = m_dropCaret >= 0;
    // While a drag hovers over the view, the drop caret is drawn in the caret's place.
    const Position shownCaret = dropping ? m_dropCaret : m_caret;
    // The caret shows only with focus, during the blink's on phase and with no composition drawn.
    const bool caretOn = dropping || (hasFocus() && m_caretShown && m_preedit.isEmpty());
    Position blockFrom = -1;
    Position blockTo = -1;
    std::int64_t blockLine = -1;
    std::int64_t blockRow = -1;
    // In overwrite with a character under the caret, the caret is that character drawn in reverse,
    // on its row only.
    if (caretOn && m_overwrite) {
        const Line line = lineHolding(shownCaret);
        if (shownCaret - line.start < line.length) {
            blockFrom = shownCaret;
            blockTo = nextCharacter(shownCaret);
            blockLine = line.index;
            blockRow = rowHolding(line, shownCaret - line.start);
        }
    }
    const int height = rowHeight();
    int y = 0;
    // Rows outside the area to paint are skipped but still advance y.
    for (Row& row : visibleRows()) {
        const QRectF clip(0, y, viewport()->width(), height);
        if (clip.intersects(event->rect())) {
            QList<QTextLayout::FormatRange> selections;
            // Page positions of the layout's first and last units, so marks and selection become
            // offsets in this layout.
            const Position layoutFrom = row.line.start + row.layoutStart;
            const Position layoutTo = layoutFrom + row.layout->text().size();
            // Marks outside the layout are skipped; the rest are cut to its text.
            for (const Mark& mark : m_marks) {
                if (mark.start >= layoutTo || mark.start + mark.length <= layoutFrom)
                    continue;
                QTextLayout::FormatRange range;
                range.start = int(std::max(mark.start, layoutFrom) - layoutFrom);
                range.length =
                    int(std::min(mark.start + mark.length, layoutTo) - layoutFrom) - range.start;
                range.format.setBackground(mark.background);
                selections.push_back(range);
            }
            // Tested against layoutTo plus one, so a selection starting at a row's end still
            // reaches the break's box below.
            if (selFrom < layoutTo + 1 && selTo > layoutFrom) {
                QTextLayout::FormatRange range;
                range.start = int(std::max(selFrom, layoutFrom) - layoutFrom);
                range.length = int(std::min(selTo, layoutTo) - layoutFrom) - range.start;
                range.format.setBackground(palette().highlight());
                range.format.setForeground(palette().highlightedText());
                if (range.length > 0)
                    selections.push_back(range);
                // The line's break, when selected, shows as a little space.
                if (row.last && selTo > row.line.start + row.line.length &&
                    selFrom <= row.line.start + row.line.length &&
                    row.line.next > row.line.start + row.line.length) {
                    // Only a selection that crosses the line's end and a line with a break draws
                    // the break's box, an average character wide, after its text.
                    Row end = row;
                    const double x = xOf(end, row.line.length) - m_scrollX + 2;
                    painter.fillRect(QRectF(x, y, QFontMetricsF(font()).averageCharWidth(), height),
                                     palette().highlight());
                }
            }
            // The block is drawn only in the layout that holds the whole character.
            if (row.line.index == blockLine && row.row == blockRow && blockFrom >= layoutFrom &&
                blockTo <= layoutTo) {
                QTextLayout::FormatRange block;
                block.start = int(blockFrom - layoutFrom);
                block.length = int(blockTo - blockFrom);
                block.format.setBackground(palette().text());
                block.format.setForeground(palette().base());
                selections.push_back(block);
            }
            const QTextLine drawn = row.layout->lineAt(row.layoutLine);
            // 2 pixels in, the window's x, less the horizontal scroll; the row's own y is taken
            // off so this layout row lands at y.
            const QPointF origin(2 + row.originX - m_scrollX,
                                 y - (drawn.isValid() ? drawn.y() : 0));
            // Drawn inside this row's clip, so other rows of the same layout don't show here.
            row.layout->draw(&painter, origin, selections, clip);
            paintHeldCharacters(painter, row, origin, clip);
            // The composition is drawn on the row holding the caret, over the text, underlined.
            if (!m_preedit.isEmpty() && m_caret >= row.line.start + row.from &&
                m_caret <= row.line.start + row.to) {
                // The text being composed, over the page at the caret.
                const double x = xOf(row, m_caret - row.line.start) - m_scrollX + 2;
                QFontMetricsF metrics(font());
                const QRectF box(x, y, metrics.horizontalAdvance(m_preedit), height);
                painter.fillRect(box, palette().base());
                painter.drawText(box, Qt::AlignLeft | Qt::AlignVCenter, m_preedit);
                painter.drawLine(box.bottomLeft() - QPointF(0, 1),
                                 box.bottomRight() - QPointF(0, 1));
            }
        }
        y += height;
    }
    // A plain caret is a bar at the shown caret's rect.
    if (caretOn && blockFrom < 0)
        painter.fillRect(rowRect(shownCaret), palette().text());
}

void PageView::paintHeldCharacters(QPainter& painter, Row& row, const QPointF& origin,
                                   const QRectF& clip)
{
    // Only the row drawn is looked at; a held character shows as a box with
    // its short name, so it is never mistaken for a break or a space.
    const QTextLine drawn = row.layout->lineAt(row.layoutLine);
    if (!drawn.isValid())
        return;
    // The row's units read from the page, not from the layout's shown text.
    const QString text =
        lineSlice(row.line, row.layoutStart + drawn.textStart(), drawn.textLength());
    QFont labelFont = font();
    // Labels use half the font's point size, at least 4.
    labelFont.setPointSizeF(std::max(4.0, labelFont.pointSizeF() * 0.5));
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t unit = text[i].unicode();
        // The page holds a held character itself, or (in the editing area's
        // page text) the placeholder that stands for it.
        const char16_t placeholder = isPlaceholder(unit) ? unit : placeholderOf(unit);
        if (!placeholder)
            continue;
        const int at = drawn.textStart() + int(i);
        const qreal left = drawn.cursorToX(at);
        // A zero-width character still gets a 6-pixel box.
        const qreal right = std::max(drawn.cursorToX(at + 1), left + 6);
        const QRectF box = QRectF(left, drawn.y(), right - left, drawn.height()).translated(origin);
        if (!box.intersects(clip))
            continue;
        // Saved and restored per box, so the next row draws with the painter as it was.
        painter.save();
        painter.fillRect(box, heldCharacterColour());
        painter.setPen(palette().color(QPalette::Text));
        painter.drawRect(box.adjusted(0, 0, -1, -1));
        painter.setFont(labelFont);
        painter.drawText(box, Qt::AlignCenter, heldCharacterLabel(placeholder));
        painter.restore();
    }
}

void PageView::setLineFormats(LineFormats formats)
{
    m_lineFormats = std::move(formats);
    refreshFormats();
}

void PageView::refreshFormats()
{
    // Formats are given only to short lines' layouts, so only those are dropped.
    m_lineLayouts.clear();
    viewport()->update();
}

void PageView::setMarks(const QList<Mark>& marks)
{
    m_marks = marks;
    viewport()->update();
}

QList<PageView::LineLabel> PageView::visibleLineLabels()
{
    QList<LineLabel> labels;
    int y = 0;
    for (const Row& row : visibleRows()) {
        // One label per line, from its first row; the top row gets one even when it continues a
        // line from above.
        if (row.row == 0 || labels.isEmpty())
            labels.push_back({row.line.index, y, 0});
        labels.back().height += rowHeight();
        y += rowHeight();
    }
    return labels;
}

void PageView::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    // Wrapped layouts depend on the width: they go, each long line forgets its rows at the new
    // width, and the top returns to its line's first row.
    if (m_wrap) {
        m_lineLayouts.clear();
        m_rowLayouts.clear();
        for (auto& [index, line] : m_longLines)
            line->setWrapWidth(std::max(viewport()->width() - 4, 16));
        m_topRow = 0;
    }
    updateScrollBars();
}

void PageView::keyPressEvent(QKeyEvent* event)
{
    // Left unhandled, a window shortcut reaches the window.
    if (isWindowShortcut(event)) {
        event->ignore();
        return;
    }
    const bool shift = event->modifiers() & Qt::ShiftModifier;
    const bool control = event->modifiers() & Qt::ControlModifier;
    // A read-only page swallows its editing keys; Cut copies, the rest do nothing.
    if (m_readOnly && (event == QKeySequence::Undo || event == QKeySequence::Redo ||
                       event == QKeySequence::Cut || event == QKeySequence::Paste ||
                       event->key() == Qt::Key_Backspace || event->key() == Qt::Key_Delete ||
                       event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
        if (event == QKeySequence::Cut)
            copySelection();
        return;
    }
    if (event == QKeySequence::Undo)
        return undo();
    if (event == QKeySequence::Redo)
        return redo();
    if (event == QKeySequence::Copy)
        return guardedCopy();
    if (event == QKeySequence::Cut)
        return guardedCut();
    if (event == QKeySequence::Paste)
        return guardedPaste();
    if (event == QKeySequence::SelectAll)
        return selectAll();
    switch (event->key()) {
    // Without Shift, Left and Right collapse a selection onto its near edge instead of moving.
    case Qt::Key_Left:
        return moveCaret(control ? wordBoundary(m_caret, false)
                                 : (!shift && m_caret != m_anchor ? std::min(m_caret, m_anchor)
                                                                  : previousCharacter(m_caret)),
                         shift);
    case Qt::Key_Right:
        return moveCaret(control ? wordBoundary(m_caret, true)
                                 : (!shift && m_caret != m_anchor ? std::max(m_caret, m_anchor)
                                                                  : nextCharacter(m_caret)),
                         shift);
    case Qt::Key_Up:
        return moveVertically(-1, shift);
    case Qt::Key_Down:
        return moveVertically(1, shift);
    case Qt::Key_PageUp:
    case Qt::Key_PageDown: {
        // The top moves a screen less a row, then the caret by the same rows, so it keeps its
        // place on screen.
        const int rows = std::max(1, visibleRowCount() - 1);
        const std::int64_t sign = event->key() == Qt::Key_PageUp ? -1 : 1;
        stepRows(m_topLine, m_topRow, sign * rows);
        return moveVertically(sign * rows, shift);
    }
    case Qt::Key_Home:
        // Home goes to the line's start, End to the end of its text before the break; with
        // Control, the page's.
        return moveCaret(control ? 0 : lineHolding(m_caret).start, shift);
    case Qt::Key_End: {
        if (control)
            return moveCaret(m_store.length(), shift);
        const Line line = lineHolding(m_caret);
        return moveCaret(line.start + line.length, shift);
    }
    case Qt::Key_Backspace:
        if (m_caret != m_anchor)
            return replaceSelection(QString());
        if (m_caret > 0) {
            // Removes one character or back to the word's start, as typing, so successive presses
            // merge into one step.
            const Position from =
                control ? wordBoundary(m_caret, false) : previousCharacter(m_caret);
            applyEdit(from, m_caret - from, QString(), store::PageHistory::Kind::Typing);
        }
        return;
    case Qt::Key_Delete:
        if (m_caret != m_anchor)
            return replaceSelection(QString());
        if (m_caret < m_store.length()) {
            const Position to = control ? wordBoundary(m_caret, true) : nextCharacter(m_caret);
            const Position at = m_caret;
            applyEdit(at, to - at, QString(), store::PageHistory::Kind::Typing);
        }
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Enter types the page's line break, through typing and overwrite as any text.
        return typed(m_lineBreak);
    case Qt::Key_Insert:
        // Insert with a modifier does nothing.
        if (event->modifiers() == Qt::NoModifier)
            setOverwrite(!m_overwrite);
        return;
    default:
        break;
    }
    const QString text = event->text();
    // Printable text or a tab is typed; text with Control held is not.
    if (!text.isEmpty() && !control && (text.front().isPrint() || text.front() == u'\t')) {
        typed(text);
        return;
    }
    // Other keys go to the scroll area, for its own scrolling.
    QAbstractScrollArea::keyPressEvent(event);
}

void PageView::mousePressEvent(QMouseEvent* event)
{
    // A middle click pastes on release, through pasteMouseSelection.
    if (event->button() == Qt::MiddleButton) {
        event->accept();
        return;
    }
    if (event->button() != Qt::LeftButton)
        return QAbstractScrollArea::mousePressEvent(event);
    const QPoint point = event->position().toPoint();
    const Position at = positionAt(point);
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    // A press within the double-click interval after a double click, and within 4 pixels of it,
    // selects the line.
    if (now - m_lastDoubleClick < QGuiApplication::styleHints()->mouseDoubleClickInterval() &&
        (point - m_lastClick).manhattanLength() < 4) {
        selectLineAt(at);
        m_lastDoubleClick = 0;
        return;
    }
    m_lastClick = point;
    const bool shift = event->modifiers() & Qt::ShiftModifier;
    // A press on the selection's text may start dragging it.
    if (!shift && m_caret != m_anchor && at >= std::min(m_anchor, m_caret) &&
        at <= std::max(m_anchor, m_caret) && overText(point)) {
        m_mightDrag = true;
        m_dragStart = point;
        return;
    }
    // The caret goes here; moves while the button is held then extend the selection.
    moveCaret(at, shift);
    m_selecting = true;
}

void PageView::mouseMoveEvent(QMouseEvent* event)
{
    if (m_mightDrag) {
        if ((event->buttons() & Qt::LeftButton) &&
            (event->position().toPoint() - m_dragStart).manhattanLength() >
                QApplication::startDragDistance()) {
            // Cleared before startDrag, which runs its own event loop.
            m_mightDrag = false;
            startDrag();
        }
        return;
    }
    if (!m_selecting || !(event->buttons() & Qt::LeftButton))
        return;
    QPoint point = event->position().toPoint();
    // Dragging a selection above or below the viewport scrolls a row per move and clamps the point
    // onto the edge row.
    if (point.y() < 0) {
        stepRows(m_topLine, m_topRow, -1);
        point.setY(0);
    } else if (point.y() >= viewport()->height()) {
        stepRows(m_topLine, m_topRow, 1);
        point.setY(viewport()->height() - 1);
    }
    moveCaret(positionAt(point), true);
}

void PageView::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::MiddleButton) {
        // The middle button pastes at the point it was released.
        pasteMouseSelection(event->position().toPoint());
        event->accept();
        return;
    }
    m_selecting = false;
    // Let go without dragging: the caret goes where the button was released.
    if (m_mightDrag && event->button() == Qt::LeftButton) {
        m_mightDrag = false;
        moveCaret(positionAt(event->position().toPoint()), false);
    }
    // Any selection left by the left button also goes to the mouse selection clipboard.
    if (event->button() == Qt::LeftButton && m_caret != m_anchor)
        QGuiApplication::clipboard()->setText(textForOutside(selectedText()),
                                              QClipboard::Selection);
}

void PageView::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    m_mightDrag = false;
    selectWordAt(positionAt(event->position().toPoint()));
    // Time and place of the double click, for a third press to select the line.
    m_lastDoubleClick = QDateTime::currentMSecsSinceEpoch();
    m_lastClick = event->position().toPoint();
}

void PageView::wheelEvent(QWheelEvent* event)
{
    if (event->modifiers() & Qt::ControlModifier) {
        // Ctrl and the wheel ask for a zoom, a step a notch; fine-grained
        // wheels add up to a notch.
        m_wheelAngle += event->angleDelta().y();
        // Whole notches only: two deltas of 60 make one; the rest carries over to the next event.
        const int notches = m_wheelAngle / kWheelStep;
        m_wheelAngle -= notches * kWheelStep;
        if (notches != 0)
            emit zoomRequested(notches);
        event->accept();
        return;
    }
    // A delta of 40 scrolls one row, so a notch of 120 scrolls three; smaller deltas scroll
    // nothing and are not kept.
    const int steps = event->angleDelta().y() / 40;
    if (steps != 0)
        scrollRows(-steps);
    event->accept();
}

void PageView::inputMethodEvent(QInputMethodEvent* event)
{
    if (m_readOnly) {
        // A read-only page shows no composition.
        m_preedit.clear();
        event->ignore();
        return;
    }
    // A composition begun over a selection takes the selection's place, as
    // a text box does.
    if (event->commitString().isEmpty() && event->replacementLength() == 0 &&
        !event->preeditString().isEmpty() && m_caret != m_anchor)
        replaceSelection(QString());
    // A commit, or a replacement of text before the caret, edits the page.
    if (!event->commitString().isEmpty() || event->replacementLength() > 0) {
        if (event->replacementLength() > 0 && m_caret == m_anchor) {
            // The replacement range is counted from the caret: start -2 with length 2 selects the
            // two units before it, which the commit then replaces.
            const Position from = std::max<Position>(0, m_caret + event->replacementStart());
            setSelection(from, from + event->replacementLength());
        }
        if (!event->commitString().isEmpty())
            typed(event->commitString());
        else
            replaceSelection(QString());
    }
    // The composition is only drawn; the page does not hold it.
    m_preedit = event->preeditString();
    // The composition's own cursor, from its Cursor attribute, else its end.
    m_preeditCursor = int(m_preedit.size());
    for (const QInputMethodEvent::Attribute& attribute : event->attributes())
        if (attribute.type == QInputMethodEvent::Cursor)
            m_preeditCursor = attribute.start;
    viewport()->update();
    event->accept();
}

QVariant PageView::inputMethodQuery(Qt::InputMethodQuery query) const
{
    switch (query) {
    case Qt::ImEnabled:
        return true;
    case Qt::ImCursorRectangle: {
        QRect rect = caretRect();
        // During composition the rect moves right by the composed text's width up to its cursor.
        if (!m_preedit.isEmpty())
            rect.translate(
                int(QFontMetricsF(font()).horizontalAdvance(m_preedit.left(m_preeditCursor))), 0);
        return rect.translated(viewport()->pos());
    }
    case Qt::ImFont:
        return font();
    case Qt::ImCursorPosition:
    case Qt::ImAnchorPosition: {
        const Line line = lineHolding(m_caret);
        // Positions are counted in the surrounding text, which starts up to 256 units before the
        // caret in its line: column 1000 gives start 744 and cursor 256.
        const Position start = std::max<Position>(0, m_caret - line.start - 256);
        const Position at = (query == Qt::ImCursorPosition
                                 ? m_caret
                                 : std::clamp(m_anchor, line.start, line.start + line.length)) -
                            line.start;
        return int(at - start);
    }
    case Qt::ImSurroundingText: {
        const Line line = lineHolding(m_caret);
        const Position start = std::max<Position>(0, m_caret - line.start - 256);
        // 512 units from that start, within the caret's line.
        return lineSlice(line, start, 512);
    }
    case Qt::ImCurrentSelection:
        // At most 1024 units of the selection.
        return selectedText().left(1024);
    case Qt::ImHints:
        return int(Qt::ImhMultiLine);
    default:
        return QAbstractScrollArea::inputMethodQuery(query);
    }
}

void PageView::focusInEvent(QFocusEvent* event)
{
    // Focus shows the caret at once and starts the blink.
    m_caretShown = true;
    m_blink.start();
    viewport()->update();
    QAbstractScrollArea::focusInEvent(event);
}

void PageView::focusOutEvent(QFocusEvent* event)
{
    m_blink.stop();
    viewport()->update();
    QAbstractScrollArea::focusOutEvent(event);
}

void PageView::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::FontChange) {
        // New widths and layouts for the new font, and bars for its row height.
        m_widths = std::make_unique<FontWidths>(font());
        forgetLayouts();
        updateScrollBars();
        viewport()->update();
    }
    QAbstractScrollArea::changeEvent(event);
}

// Bar values reach the view through their valueChanged handlers; here the viewport is only
// repainted.
void PageView::scrollContentsBy(int, int)
{
    viewport()->update();
}

bool PageView::event(QEvent* event)
{
    if (event->type() == QEvent::ShortcutOverride) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Left unaccepted, the window's shortcut gets the key; accepted, the
        // key comes to the view as a key press.
        if (isWindowShortcut(key)) {
            key->ignore();
            return true;
        }
        // Accepted, a text box key comes to keyPressEvent even when the window binds it.
        if (isTextBoxKey(key)) {
            key->accept();
            return true;
        }
    }
    // Tab types a tab; it does not move the focus.
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Tab without Control or Alt is typed before the widget's focus handling sees it.
        if (key->key() == Qt::Key_Tab &&
            !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
            keyPressEvent(key);
            return true;
        }
    }
    return QAbstractScrollArea::event(event);
}

// ---- input from the window and the desktop

void PageView::setWindowShortcuts(const QList<QKeySequence>& shortcuts)
{
    m_windowShortcuts = shortcuts;
}

bool PageView::isWindowShortcut(const QKeyEvent* event) const
{
    const QKeySequence pressed(event->keyCombination());
    return std::any_of(m_windowShortcuts.begin(), m_windowShortcuts.end(),
                       [&pressed](const QKeySequence& shortcut) {
                           // Only an exact match counts, not a prefix of a longer sequence.
                           return shortcut.matches(pressed) == QKeySequence::ExactMatch;
                       });
}

bool PageView::isTextBoxKey(const QKeyEvent* event)
{
    // What Qt's text boxes keep from shortcuts: typing and editing keys
    // alone or with Shift, and the standard sequences of a text box.
    const Qt::KeyboardModifiers modifiers = event->modifiers();
    if (modifiers == Qt::NoModifier || modifiers == Qt::ShiftModifier ||
        modifiers == Qt::KeypadModifier) {
        // Qt numbers every character key below Key_Escape, so any such key, plain or with Shift,
        // is typing.
        if (event->key() < Qt::Key_Escape)
            return true;
        switch (event->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Delete:
        case Qt::Key_Home:
        case Qt::Key_End:
        case Qt::Key_Backspace:
        case Qt::Key_Left:
        case Qt::Key_Right:
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_Tab:
            return true;
        default:
            return false;
        }
    }
    // With other modifiers, only these standard sequences stay with the view.
    static const QKeySequence::StandardKey kept[] = {
        QKeySequence::Copy,
        QKeySequence::Paste,
        QKeySequence::Cut,
        QKeySequence::Redo,
        QKeySequence::Undo,
        QKeySequence::MoveToNextWord,
        QKeySequence::MoveToPreviousWord,
        QKeySequence::MoveToStartOfDocument,
        QKeySequence::MoveToEndOfDocument,
        QKeySequence::SelectNextWord,
        QKeySequence::SelectPreviousWord,
        QKeySequence::SelectStartOfLine,
        QKeySequence::SelectEndOfLine,
        QKeySequence::SelectStartOfBlock,
        QKeySequence::SelectEndOfBlock,
        QKeySequence::SelectStartOfDocument,
        QKeySequence::SelectEndOfDocument,
        QKeySequence::SelectAll,
    };
    return std::any_of(std::begin(kept), std::end(kept),
                       [event](QKeySequence::StandardKey key) { return event->matches(key); });
}

void PageView::setClipboardGuard(ClipboardGuard guard)
{
    m_clipboardGuard = std::move(guard);
}

void PageView::guardedCut()
{
    // Without a guard, cut is copy then delete.
    if (!m_clipboardGuard.put) {
        copySelection();
        if (m_caret != m_anchor)
            replaceSelection(QString());
        return;
    }
    // Nothing selected, and the clipboard is left alone; the selection goes
    // only once the clipboard holds it.
    if (m_caret == m_anchor || !m_clipboardGuard.put(textForGuard(selectedText())))
        return;
    // With a guard, the selection is deleted only when put accepted the text.
    replaceSelection(QString());
}

void PageView::guardedCopy()
{
    if (!m_clipboardGuard.put) {
        copySelection();
        return;
    }
    if (m_caret != m_anchor)
        m_clipboardGuard.put(textForGuard(selectedText()));
}

void PageView::guardedPaste()
{
    // A guard that says the clipboard can't be read stops the paste.
    if (m_clipboardGuard.readable && !m_clipboardGuard.readable())
        return;
    const QString text = textFromOutside(QGuiApplication::clipboard()->text());
    // An empty clipboard changes nothing.
    if (!text.isEmpty())
        replaceSelection(text);
}

void PageView::deleteSelection()
{
    if (m_caret != m_anchor)
        replaceSelection(QString());
}

void PageView::pasteMouseSelection(const QPoint& at)
{
    if (!toolkit::hasMouseSelection())
        return;
    if (m_clipboardGuard.readable && !m_clipboardGuard.readable())
        return;
    const QString text = textFromOutside(toolkit::MouseSelectionGetText());
    if (text.isEmpty())
        return;
    // Inserted at the click, not at the caret; the caret ends after the inserted text.
    replace(positionAt(at), 0, text);
}

QMenu* PageView::createContextMenu()
{
    auto* menu = new QMenu(this);
    const bool selected = m_caret != m_anchor;
    const QMimeData* clipboard = QGuiApplication::clipboard()->mimeData();
    // Each action gets an object name, a themed icon when the theme has one, and its enabled state
    // from now.
    const auto add = [this, menu](const QString& text, const char* name, const char* icon,
                                  bool enabled, void (PageView::*run)()) {
        QAction* action = menu->addAction(text);
        action->setObjectName(QString::fromLatin1(name));
        action->setEnabled(enabled);
        const QIcon themed = QIcon::fromTheme(QString::fromLatin1(icon));
        if (!themed.isNull())
            action->setIcon(themed);
        connect(action, &QAction::triggered, this, run);
    };
    add(entryText("&Undo", QKeySequence::Undo), "edit-undo", "edit-undo", canUndo(),
        &PageView::undo);
    add(entryText("&Redo", QKeySequence::Redo), "edit-redo", "edit-redo", canRedo(),
        &PageView::redo);
    menu->addSeparator();
    add(entryText("Cu&t", QKeySequence::Cut), "edit-cut", "edit-cut", selected,
        &PageView::guardedCut);
    add(entryText("&Copy", QKeySequence::Copy), "edit-copy", "edit-copy", selected,
        &PageView::guardedCopy);
    add(entryText("&Paste", QKeySequence::Paste), "edit-paste", "edit-paste",
        carriesText(clipboard), &PageView::guardedPaste);
    add(entryText("Delete"), "edit-delete", "edit-delete", selected, &PageView::deleteSelection);
    menu->addSeparator();
    // Select All is enabled only on a non-empty page.
    add(entryText("Select All", QKeySequence::SelectAll), "select-all", "edit-select-all",
        m_store.length() > 0, &PageView::selectAll);
    return menu;
}

void PageView::contextMenuEvent(QContextMenuEvent* event)
{
    QMenu* menu = createContextMenu();
    // The menu deletes itself once closed.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
    event->accept();
}

bool PageView::overText(const QPoint& point)
{
    std::int64_t line = m_topLine;
    std::int64_t row = m_topRow;
    // A point above the viewport or below the last row is over no text.
    if (point.y() < 0 || !stepRows(line, row, point.y() / rowHeight()))
        return false;
    Row drawn = rowOf(lineAt(line), row);
    const double x = point.x() - 2 + m_scrollX;
    // Over text only between the row's first and last drawn x.
    return x >= xOf(drawn, drawn.from) && x <= xOf(drawn, drawn.to);
}

void PageView::startDrag()
{
    const Position from = std::min(m_anchor, m_caret);
    const Position to = std::max(m_anchor, m_caret);
    // What leaves is the page's text as it is.
    auto* data = new QMimeData;
    data->setText(textForOutside(m_store.snapshot().text(from, to - from)));
    // The drag and the view are watched, since either may be deleted while the drag runs its loop.
    QPointer<QDrag> drag = new QDrag(viewport());
    drag->setMimeData(data);
    QPointer<PageView> self(this);
    m_dragging = true;
    m_droppedHere = false;
    // A set drag runner runs the drag in place of exec.
    const Qt::DropAction action = m_dragRunner
                                      ? m_dragRunner(*drag)
                                      : drag->exec(Qt::CopyAction | Qt::MoveAction, Qt::MoveAction);
    if (drag)
        drag->deleteLater();
    if (!self)
        return;
    // A move elsewhere removes the text only when the view made no drop and the selection still
    // spans what was dragged.
    m_dragging = false;
    // Moved somewhere else: the text leaves the page. A move onto the view
    // itself was made by the drop.
    if (action == Qt::MoveAction && !m_droppedHere && std::min(m_anchor, m_caret) == from &&
        std::max(m_anchor, m_caret) == to)
        replaceSelection(QString());
}

void PageView::showDropCaret(Position position)
{
    // Only a changed place repaints.
    if (position == m_dropCaret)
        return;
    // The drop caret stands in for the caret while it is shown.
    const QRect before = m_dropCaret >= 0 ? caretArea(m_dropCaret) : caretRect();
    m_dropCaret = position;
    const QRect after = m_dropCaret >= 0 ? caretArea(m_dropCaret) : caretRect();
    viewport()->update(before.adjusted(-2, 0, 2, 0));
    viewport()->update(after.adjusted(-2, 0, 2, 0));
}

void PageView::dragEnterEvent(QDragEnterEvent* event)
{
    // Only drags carrying non-empty text are taken.
    if (!carriesText(event->mimeData())) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
}

void PageView::dragMoveEvent(QDragMoveEvent* event)
{
    if (!carriesText(event->mimeData())) {
        event->ignore();
        return;
    }
    m_dragPoint = event->position().toPoint();
    showDropCaret(positionAt(m_dragPoint));
    // Near the top or the bottom the view scrolls, bringing more of the
    // page within reach of the drop.
    const int margin = std::min(viewport()->height() / 3, 20);
    if (m_dragPoint.y() < margin || m_dragPoint.y() >= viewport()->height() - margin) {
        if (!m_dragScroll.isActive())
            m_dragScroll.start();
    } else {
        m_dragScroll.stop();
    }
    event->acceptProposedAction();
}

void PageView::dragScrollStep()
{
    // Each tick scrolls one row while the last drag point stays in a margin, then moves the drop
    // caret under it.
    const int margin = std::min(viewport()->height() / 3, 20);
    if (m_dragPoint.y() < margin) {
        scrollRows(-1);
    } else if (m_dragPoint.y() >= viewport()->height() - margin) {
        scrollRows(1);
    } else {
        m_dragScroll.stop();
        return;
    }
    showDropCaret(positionAt(m_dragPoint));
}

void PageView::dragLeaveEvent(QDragLeaveEvent* event)
{
    m_dragScroll.stop();
    showDropCaret(-1);
    event->accept();
}

void PageView::dropEvent(QDropEvent* event)
{
    m_dragScroll.stop();
    // The drop caret goes and the caret shows again before the page changes.
    showDropCaret(-1);
    const QMimeData* data = event->mimeData();
    if (!carriesText(data)) {
        event->ignore();
        return;
    }
    const Position at = positionAt(event->position().toPoint());
    const QString text = textFromOutside(data->text());
    const Position from = std::min(m_anchor, m_caret);
    const Position to = std::max(m_anchor, m_caret);
    // Marks the drop as this view's own, so startDrag doesn't remove the text a second time.
    if (m_dragging)
        m_droppedHere = true;
    if (m_dragging && event->dropAction() == Qt::MoveAction) {
        // Dropped within its own selection: the text stays, the caret goes after it.
        if (at >= from && at <= to) {
            // Dropped on itself: the text stays, the caret goes after it.
            setSelection(to, to);
        } else {
            // Taken from its place and put at the drop: one step to undo.
            m_history.beginGroup();
            replace(from, to - from, QString());
            // A drop after the moved text shifts left by its length: text 10 to 15 dropped at 30
            // goes in at 25.
            replace(at > to ? at - (to - from) : at, 0, text);
            m_history.endGroup();
        }
    } else {
        // A copy or another program's text is inserted at the drop, the selection left in place.
        replace(at, 0, text);
    }
    event->acceptProposedAction();
}

std::pair<store::Position, store::Position> PageView::visibleRange()
{
    // From the first shown row's start to the last shown row's end, in page positions.
    const std::vector<Row> rows = visibleRows();
    if (rows.empty())
        return {0, 0};
    return {rows.front().line.start + rows.front().from, rows.back().line.start + rows.back().to};
}

void PageView::clearHistory()
{
    const bool couldUndo = canUndo();
    const bool couldRedo = canRedo();
    // Signals go out only when undo or redo stopped being available.
    m_history.clear();
    tellHistory(couldUndo, couldRedo);
}

} // namespace mh
