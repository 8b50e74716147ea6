/*
 * Keeps highlight marks on the matches in and just around the visible part of a page. Scrolling,
 * page changes and viewport resizes all go through scheduleRefresh, whose zero-interval
 * single-shot timer merges a burst of them into one refresh after the pending events; show
 * refreshes at once. Each refresh folds only the window of text in view, searches it through
 * searchWithin and replaces the page's marks with the result.
 */
#include "find/visible_matches.h"

#include "editor/document.h"
#include "editor/free_space.h"
#include "find/bounded_search.h"
#include "find/page_snapshot.h"
#include "find/text_folding.h"

#include <QEvent>
#include <QScrollBar>

namespace mh
{

namespace
{
// How far past the view a match may reach and still be found whole; lines
// longer than this are cut here, around the view.
constexpr int kSlack = 512;
} // namespace

VisibleMatches::VisibleMatches(Document& page) : QObject(page.freeSpace()), m_page(page)
{
    m_refresh.setSingleShot(true);
    m_refresh.setInterval(0);
    connect(&m_refresh, &QTimer::timeout, this, &VisibleMatches::refresh);
    connect(page.freeSpace()->verticalScrollBar(), &QScrollBar::valueChanged, this,
            &VisibleMatches::scheduleRefresh);
    connect(&page, &Document::pageChanged, this, &VisibleMatches::scheduleRefresh);
    page.freeSpace()->viewport()->installEventFilter(this);
}

void VisibleMatches::show(const Matcher& matcher, TextRange scope)
{
    m_matcher = matcher;
    m_scope = scope;
    m_active = !matcher.isEmpty() && matcher.isValid();
    refresh();
}

void VisibleMatches::clear()
{
    m_active = false;
    m_refresh.stop();
    setMarks({});
}

void VisibleMatches::scheduleRefresh()
{
    if (m_active)
        m_refresh.start();
}

bool VisibleMatches::eventFilter(QObject* watched, QEvent* event)
{
    // Only resizes of the viewport matter, and the event is still passed on, so the filter never
    // swallows it.
    if (watched == m_page.freeSpace()->viewport() && event->type() == QEvent::Resize)
        scheduleRefresh();
    return QObject::eventFilter(watched, event);
}

void VisibleMatches::setMarks(const std::vector<TextRange>& ranges)
{
    QList<Document::Mark> marks;
    marks.reserve(qsizetype(ranges.size()));
    for (const TextRange& range : ranges)
        marks.push_back({range.start, range.end - range.start, QColor(255, 230, 128)});
    m_page.setMarks(marks);
    // count follows the marks last set, including the empty set that clear leaves.
    m_count = int(marks.size());
}

void VisibleMatches::refresh()
{
    if (!m_active) {
        setMarks({});
        return;
    }
    const store::Snapshot page = m_page.page();
    const auto [top, bottom] = m_page.visibleRange();
    const std::int64_t lastLine = m_page.lineOf(bottom);
    // The lines in view, cut a little way outside it.
    qsizetype start = qMax<qsizetype>(m_page.lineStart(m_page.lineOf(top)), top - kSlack);
    qsizetype end =
        qMin<qsizetype>(m_page.lineStart(lastLine) + m_page.lineLength(lastLine), bottom + kSlack);
    // The scope may change with edits; it is read again by the caller's show.
    start = qMax(start, m_scope.start);
    end = qMin(end, qMin<qsizetype>(m_scope.end, page.length()));
    std::vector<TextRange> ranges;
    if (start < end) {
        auto window = std::make_shared<const FoldedText>(searchableText(page, start, end - start),
                                                         m_matcher.options().fold);
        // What takes too long for the window's thread is not highlighted.
        const auto found = searchWithin<std::vector<TextRange>>([window, matcher = m_matcher] {
            std::vector<TextRange> ranges;
            const qsizetype limit = window->folded().size();
            for (QRegularExpressionMatch m = matcher.next(*window, 0, limit); m.hasMatch();
                 m = matcher.next(*window, m.capturedEnd(), limit))
                ranges.push_back(
                    {window->toOriginal(m.capturedStart()), window->toOriginal(m.capturedEnd())});
            return ranges;
        });
        for (const TextRange& range : found.value_or(std::vector<TextRange>()))
            ranges.push_back({start + range.start, start + range.end});
    }
    setMarks(ranges);
}

} // namespace mh
