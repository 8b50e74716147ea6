#include "find/visible_matches.h"

#include "editor/free_space.h"
#include "find/bounded_search.h"
#include "find/page_snapshot.h"
#include "find/text_folding.h"

#include <QEvent>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextDocument>

namespace mh
{

namespace
{
// How far past the view a match may reach and still be found whole; lines
// longer than this are cut here, around the view.
constexpr int kSlack = 512;
} // namespace

VisibleMatches::VisibleMatches(FreeSpace* page) : QObject(page), m_page(page)
{
    m_refresh.setSingleShot(true);
    m_refresh.setInterval(0);
    connect(&m_refresh, &QTimer::timeout, this, &VisibleMatches::refresh);
    connect(page->verticalScrollBar(), &QScrollBar::valueChanged, this,
            &VisibleMatches::scheduleRefresh);
    connect(page->document(), &QTextDocument::contentsChange, this,
            &VisibleMatches::scheduleRefresh);
    page->viewport()->installEventFilter(this);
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
    m_page->setExtraSelections({});
}

void VisibleMatches::scheduleRefresh()
{
    if (m_active)
        m_refresh.start();
}

int VisibleMatches::count() const
{
    return int(m_page->extraSelections().size());
}

bool VisibleMatches::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_page->viewport() && event->type() == QEvent::Resize)
        scheduleRefresh();
    return QObject::eventFilter(watched, event);
}

void VisibleMatches::refresh()
{
    if (!m_active) {
        m_page->setExtraSelections({});
        return;
    }
    QTextDocument* doc = m_page->document();
    const QRect view = m_page->viewport()->rect();
    const int top = m_page->cursorForPosition(view.topLeft()).position();
    const int bottom = m_page->cursorForPosition(view.bottomRight()).position();
    const QTextBlock first = doc->findBlock(top);
    const QTextBlock last = doc->findBlock(bottom);
    int start = qMax(first.position(), top - kSlack);
    int end = qMin(last.position() + last.length() - 1, bottom + kSlack);
    // The scope may change with edits; it is read again by the caller's show.
    start = int(qMax<qsizetype>(start, m_scope.start));
    end = int(qMin<qsizetype>(end, qMin<qsizetype>(m_scope.end, doc->characterCount() - 1)));
    QList<QTextEdit::ExtraSelection> selections;
    if (start < end) {
        auto window = std::make_shared<const FoldedText>(searchableRange(*doc, start, end),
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
        QTextCharFormat format;
        format.setBackground(QColor(255, 230, 128));
        for (const TextRange& range : found.value_or(std::vector<TextRange>())) {
            QTextCursor cursor(doc);
            cursor.setPosition(start + int(range.start));
            cursor.setPosition(start + int(range.end), QTextCursor::KeepAnchor);
            selections.append({cursor, format});
        }
    }
    m_page->setExtraSelections(selections);
}

} // namespace mh
