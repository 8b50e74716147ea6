#include "editor/line_colours.h"

#include "editor/page_view.h"

#include <QEvent>
#include <QFontMetrics>
#include <algorithm>
#include <limits>

namespace mh
{

using store::Position;

namespace
{
// Stored for a line an edit rewrote: no state, so it never equals one.
constexpr std::uint8_t kUnread = 0xfe;
// Kept for a line shown plain until its start state is read.
constexpr std::uint8_t kWaiting = 0xff;
// Lines remembered as coloured before the view is told to colour anew, which
// also keeps its own store of laid-out lines from growing without end.
constexpr std::size_t kKeptColoured = 8192;
// How much is read in one go to learn a number of lines: a guess of their
// length, and bounds on one read.
constexpr Position kGuessedLineLength = 128;
constexpr Position kSmallestRead = 4096;

bool isBreak(QChar c)
{
    return c == u'\n' || c == u'\r' || c == QChar::ParagraphSeparator;
}
} // namespace

LineColours::LineColours(PageView* view) : QObject(view), m_view(view)
{
    m_formats = htmlTokenFormats(view->palette().color(QPalette::Base));
    m_page = view->snapshot();
    m_source = view->store().source();
    m_step.setSingleShot(true);
    m_step.setInterval(0);
    connect(&m_step, &QTimer::timeout, this, &LineColours::readStep);
    connect(view, &PageView::edited, this,
            [this](Position at, const QString& removed, const QString& inserted) {
                edited(at, removed.size(), inserted.size());
            });
    connect(view, &PageView::textChanged, this, [this] {
        // After an edit told as such, the change is followed already.
        if (m_editTold) {
            m_editTold = false;
            return;
        }
        pageReplaced(m_view->store().source() == m_source);
    });
    // The rest of a page read after its beginning comes without a change
    // told: the view only moves.
    connect(view, &PageView::viewMoved, this, [this] {
        if (m_view->store().source() != m_source)
            pageReplaced(false);
    });
    view->installEventFilter(this);
    QPointer<LineColours> self(this);
    view->setLineFormats([self](std::int64_t line, const QString& text) {
        return self ? self->formatsOf(line, text) : QList<QTextLayout::FormatRange>();
    });
}

void LineColours::useColoursFor(const QColor& background)
{
    m_formats = htmlTokenFormats(background);
    recolour();
}

QTextCharFormat LineColours::format(HtmlToken token) const
{
    return m_formats[static_cast<std::size_t>(token)];
}

void LineColours::setEnabled(bool on)
{
    if (on == m_enabled)
        return;
    m_enabled = on;
    recolour();
}

bool LineColours::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_view && event->type() == QEvent::PaletteChange)
        useColoursFor(m_view->palette().color(QPalette::Base));
    return QObject::eventFilter(watched, event);
}

HtmlLineState LineColours::stateBefore(std::int64_t line)
{
    if (!m_view)
        return HtmlLineState::Text;
    if (m_view->store().source() != m_source)
        pageReplaced(false);
    line = std::clamp<std::int64_t>(line, 0, m_page.lineCount() - 1);
    readTo(line, std::numeric_limits<Position>::max());
    return startOf(line);
}

QList<QTextLayout::FormatRange> LineColours::formatsOf(std::int64_t line, const QString& text)
{
    QList<QTextLayout::FormatRange> ranges;
    if (!m_view || !m_enabled)
        return ranges;
    m_inView = true;
    if (m_view->store().source() != m_source)
        pageReplaced(false);
    m_coloured.erase(line);
    if (m_coloured.size() >= kKeptColoured)
        recolour();
    // An undo step is laid out before it is told: until then this page is
    // not the one the states were read from, and the line waits.
    const bool told = m_page.length() == m_view->store().length() &&
                      m_page.lineCount() == m_view->store().lineCount();
    // The lines on screen are read in one go, not one by one as they are
    // laid out; while reading goes on in steps nothing more is read here.
    if (told && line > m_known && m_wanted < 0)
        readTo(std::max(line, lastLineOnScreen()), kReadAtOnce);
    if (!told || line > m_known) {
        m_coloured[line] = kWaiting;
        if (told) {
            m_wanted = std::max(m_wanted, line);
            m_step.start();
        }
        m_inView = false;
        return ranges;
    }
    const HtmlLineState start = startOf(line);
    m_coloured[line] = static_cast<std::uint8_t>(start);
    m_inView = false;
    return rangesOf(text, start);
}

QList<QTextLayout::FormatRange> LineColours::lineFormats(std::int64_t line)
{
    if (!m_view || !m_enabled)
        return {};
    const HtmlLineState start = stateBefore(line);
    return rangesOf(m_page.lineText(line), start);
}

QList<QTextLayout::FormatRange> LineColours::rangesOf(const QString& text,
                                                      HtmlLineState start) const
{
    QList<QTextLayout::FormatRange> ranges;
    if (text.size() > kLongLineLimit)
        return ranges;
    HtmlLineState state = start;
    for (const HtmlSpan& span : tokenizeHtmlLine(text, state)) {
        QTextLayout::FormatRange range;
        range.start = span.start;
        range.length = span.length;
        range.format = m_formats[static_cast<std::size_t>(span.kind)];
        ranges.append(range);
    }
    return ranges;
}

void LineColours::edited(Position at, Position removed, Position inserted)
{
    if (!m_view)
        return;
    m_editTold = true;
    if (m_view->store().source() != m_source)
        return pageReplaced(false);
    const store::Snapshot before = m_page;
    m_page = m_view->snapshot();
    linesChanged(before, at, removed, inserted);
}

void LineColours::pageReplaced(bool sameSource)
{
    if (!sameSource) {
        // A new page, or the whole of the one shown: the view laid out
        // nothing yet of what it holds now.
        forgetAll();
        return;
    }
    const store::Snapshot before = m_page;
    const store::Snapshot after = m_view->snapshot();
    // Where the two differ, found from their runs without reading text: a
    // run of the source is the same text where it maps to the same place
    // of the source, and added text where it lies at the same address
    // (what was added is never moved nor written over).
    struct Run {
        bool fromSource = false;
        Position start = 0; // in the source, or the address of added text
        Position length = 0;
    };
    auto runsOf = [](const store::Snapshot& page) {
        std::vector<Run> runs;
        page.forEachRun([&runs](const store::Snapshot::Piece& piece) {
            runs.push_back({piece.fromSource,
                            piece.fromSource
                                ? piece.sourceStart
                                : Position(reinterpret_cast<std::uintptr_t>(piece.text.data())) /
                                      Position(sizeof(QChar)),
                            piece.length});
            return true;
        });
        return runs;
    };
    const std::vector<Run> a = runsOf(before);
    const std::vector<Run> b = runsOf(after);
    // The length both share from the start (forward) or from the end.
    auto shared = [&a, &b](bool forward) {
        Position same = 0;
        std::size_t i = 0;
        std::size_t j = 0;
        Position intoA = 0;
        Position intoB = 0;
        while (i < a.size() && j < b.size()) {
            const Run& x = forward ? a[i] : a[a.size() - 1 - i];
            const Run& y = forward ? b[j] : b[b.size() - 1 - j];
            const Position placeA = forward ? x.start + intoA : x.start + x.length - 1 - intoA;
            const Position placeB = forward ? y.start + intoB : y.start + y.length - 1 - intoB;
            if (x.fromSource != y.fromSource || placeA != placeB)
                break;
            // From there the two go on together to the nearer end of a run.
            const Position step = std::min(x.length - intoA, y.length - intoB);
            same += step;
            intoA += step;
            intoB += step;
            if (intoA == x.length) {
                ++i;
                intoA = 0;
            }
            if (intoB == y.length) {
                ++j;
                intoB = 0;
            }
        }
        return same;
    };
    const Position oldLength = before.length();
    const Position newLength = after.length();
    const Position prefix = std::min({shared(true), oldLength, newLength});
    if (prefix == oldLength && prefix == newLength)
        return;
    const Position suffix = std::min(shared(false), std::min(oldLength, newLength) - prefix);
    m_page = after;
    linesChanged(before, prefix, oldLength - suffix - prefix, newLength - suffix - prefix);
}

void LineColours::linesChanged(const store::Snapshot& before, Position at, Position removed,
                               Position inserted)
{
    const store::Snapshot& after = m_page;
    // Lines before the one holding the change, before it and after, are as
    // they were (a "\r" that now ends its line with a "\n", or no longer
    // does, holds the change in one of the two).
    const std::int64_t first = std::min(before.lineOf(at), after.lineOf(at));
    const std::int64_t oldLast = before.lineOf(at + removed);
    const std::int64_t newLast = after.lineOf(at + inserted);
    const std::int64_t delta = after.lineCount() - before.lineCount();
    const std::int64_t oldKnown = m_known;
    if (newLast - oldLast != delta || first > newLast || first > oldLast) {
        // Lines that do not add up: everything from the change on is read
        // and coloured again.
        m_ends.resize(std::min<std::size_t>(m_ends.size(), std::size_t(first)));
        m_known = m_resume = std::min(m_known, first);
        m_coloured.clear();
        m_wanted = -1;
        m_view->refreshFormats();
        return;
    }
    // The old lines first..oldLast are now first..newLast. The last of them
    // keeps the old end state, to see whether the lines after end as they
    // did; the others have none.
    if (oldLast < std::int64_t(m_ends.size())) {
        const std::uint8_t oldEnd = m_ends[std::size_t(oldLast)];
        if (delta > 0)
            m_ends.insert(m_ends.begin() + first, std::size_t(delta), kUnread);
        else if (delta < 0)
            m_ends.erase(m_ends.begin() + first, m_ends.begin() + first - delta);
        std::fill(m_ends.begin() + first, m_ends.begin() + newLast, kUnread);
        m_ends[std::size_t(newLast)] = oldEnd;
    } else if (first < std::int64_t(m_ends.size())) {
        m_ends.resize(std::size_t(first));
    }
    m_known = std::min(m_known, first);
    // The states past the change follow from one another as far as they
    // were right before it.
    if (oldKnown > oldLast)
        m_resume = oldKnown + delta;
    else
        m_resume = std::max(m_known, std::min(m_resume, first));

    // The view lays the changed lines out again; those after them moved.
    if (delta == 0) {
        m_coloured.erase(m_coloured.lower_bound(first), m_coloured.upper_bound(oldLast));
    } else {
        std::map<std::int64_t, std::uint8_t> moved;
        for (const auto& [line, state] : m_coloured) {
            if (line < first)
                moved.emplace_hint(moved.end(), line, state);
            else if (line > oldLast)
                moved.emplace_hint(moved.end(), line + delta, state);
        }
        m_coloured.swap(moved);
    }
    if (m_wanted > oldLast)
        m_wanted += delta;

    // Lines on screen below the change that were coloured: read as far as
    // the last of them, which colours them again if they start otherwise
    // now.
    const auto onScreen = m_coloured.upper_bound(lastLineOnScreen());
    if (onScreen != m_coloured.begin()) {
        const std::int64_t target = std::prev(onScreen)->first;
        if (target > newLast && target > m_known) {
            readTo(target, kReadAtOnce);
            if (m_known < std::min(target, m_page.lineCount() - 1)) {
                m_wanted = std::max(m_wanted, target);
                m_step.start();
            }
        }
    }
    // The view keeps what it laid out of lines off screen too: coloured
    // from states not known to hold now, they are laid out again when next
    // shown.
    if (!m_coloured.empty() && std::prev(m_coloured.end())->first > m_known)
        recolour();
}

void LineColours::forgetAll()
{
    m_page = m_view->snapshot();
    m_source = m_view->store().source();
    m_ends.clear();
    m_known = m_resume = 0;
    m_coloured.clear();
    m_wanted = -1;
    m_step.stop();
}

HtmlLineState LineColours::startOf(std::int64_t line) const
{
    if (line <= 0)
        return HtmlLineState::Text;
    // Lines below m_known always hold a state; an unread mark here would be
    // a fault, read as text rather than handed to the tokenizer.
    const int end = m_ends[std::size_t(line - 1)];
    Q_ASSERT(isHtmlLineState(end));
    return isHtmlLineState(end) ? static_cast<HtmlLineState>(end) : HtmlLineState::Text;
}

void LineColours::learnEnd(std::int64_t line, HtmlLineState end)
{
    const auto value = static_cast<std::uint8_t>(end);
    bool settles = false;
    if (line < std::int64_t(m_ends.size())) {
        settles = m_ends[std::size_t(line)] == value && line + 1 < m_resume;
        m_ends[std::size_t(line)] = value;
    } else {
        m_ends.push_back(value);
    }
    ++m_linesRead;
    m_known = settles ? m_resume : line + 1;
}

bool LineColours::readTo(std::int64_t line, Position budget)
{
    line = std::min(line, m_page.lineCount() - 1);
    const std::int64_t from = m_known;
    const Position length = m_page.length();
    Position spent = 0;
    while (m_known < line && spent < budget) {
        // A block of text from the first line not known, cut into lines
        // as the store cuts them.
        const Position start = m_page.lineStart(m_known);
        const Position wanted =
            std::clamp<Position>((line - m_known) * kGuessedLineLength, kSmallestRead,
                                 std::max(kSmallestRead, std::min(kReadStep, budget - spent)));
        const QString block = m_page.text(start, std::min(wanted, length - start));
        const bool toEnd = start + block.size() >= length;
        qsizetype at = 0;
        bool learnt = false;
        while (m_known < line) {
            qsizetype stop = at;
            while (stop < block.size() && !isBreak(block[stop]))
                ++stop;
            qsizetype next = stop + 1;
            if (stop == block.size()) {
                if (!toEnd)
                    break; // the line goes on past the block
                next = stop;
            } else if (block[stop] == u'\r') {
                if (stop + 1 == block.size() && !toEnd)
                    break; // a "\n" may follow
                if (stop + 1 < block.size() && block[stop + 1] == u'\n')
                    ++next;
            }
            const std::int64_t index = m_known;
            learnEnd(index,
                     htmlLineEndState(QStringView(block).mid(at, stop - at), startOf(index)));
            learnt = true;
            at = next;
            if (m_known != index + 1)
                break; // skipped to lines known already: the block is behind
        }
        spent += block.size();
        if (!learnt) {
            // One line longer than the block: read whole, however long.
            const std::int64_t index = m_known;
            const QString text = m_page.lineText(index);
            learnEnd(index, htmlLineEndState(text, startOf(index)));
            spent += text.size();
        }
    }
    checkColoured(from, m_known);
    return m_known >= line;
}

void LineColours::readStep()
{
    if (!m_view || m_wanted < 0)
        return;
    if (m_view->store().source() != m_source)
        return pageReplaced(false);
    const std::int64_t wanted = m_wanted;
    if (readTo(wanted, kReadStep))
        m_wanted = -1;
    else
        m_step.start();
}

void LineColours::checkColoured(std::int64_t from, std::int64_t to)
{
    for (auto it = m_coloured.upper_bound(from); it != m_coloured.end() && it->first <= to; ++it) {
        if (it->first < m_page.lineCount() &&
            it->second != static_cast<std::uint8_t>(startOf(it->first))) {
            recolour();
            return;
        }
    }
}

void LineColours::recolour()
{
    if (!m_view)
        return;
    if (m_inView) {
        // The view is laying a line out: it is told once that is done.
        if (!m_recolourQueued) {
            m_recolourQueued = true;
            QMetaObject::invokeMethod(
                this,
                [this] {
                    m_recolourQueued = false;
                    recolour();
                },
                Qt::QueuedConnection);
        }
        return;
    }
    m_coloured.clear();
    m_view->refreshFormats();
}

std::int64_t LineColours::lastLineOnScreen() const
{
    // A line takes at least one row.
    const int rows =
        m_view->viewport()->height() / std::max(1, QFontMetrics(m_view->font()).lineSpacing()) + 1;
    return m_view->firstVisibleLine() + rows;
}

} // namespace mh
