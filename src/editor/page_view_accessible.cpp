/*
 * Gives screen readers an editable-text interface onto a PageView, answering text, caret,
 * selection, geometry and edit queries from the view's current snapshot and store. It converts
 * between the interface's int offsets and the store's Positions. The factory gives each PageView
 * one such object, and installPageViewAccessibility registers that factory once. Each object
 * connects to the view's edited, textChanged and caretMoved signals and keeps the page, source,
 * caret and selection it last told. It compares later states against these and turns the
 * differences into insert, remove, update, cursor and selection events. Events go through tell,
 * which sends them to the test seam when one is set and to QAccessible otherwise; listened lets
 * that work be skipped when nobody hears.
 */
#include "editor/page_view_accessible.h"

#include "editor/page_view.h"
#include "editor/text_spans.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QFontMetrics>
#include <QScrollBar>
#include <QTextBoundaryFinder>
#include <algorithm>
#include <climits>
#include <tuple>
#include <vector>

namespace mh
{

namespace
{

using store::Position;
using store::Snapshot;
using store::Span;

// How far either side of an offset a word or a sentence is looked for; a
// longer one is cut there.
constexpr Position kWordReach = 256;
// A line longer than this is read a piece of this length at a time.
constexpr Position kLinePiece = PageView::kLongLine;
// A change longer than this is not told as text: a tool told of a whole new
// page would be sent all of it, and might read it all out.
constexpr Position kToldLength = 64 * 1024;
// Left of any row's text: a point there finds the row's first position.
constexpr int kFarLeft = -1000000;

// A function-local static: one seam for the whole process, built on first use, so it can be set
// before any view exists.
PageViewAccessibleEventSeam& eventSeam()
{
    static PageViewAccessibleEventSeam seam;
    return seam;
}

// Whether anyone hears what is told: the work of telling is skipped when not.
bool listened()
{
    // A set seam counts as a listener even when no accessibility tool is active, so events are
    // built and told under test.
    return eventSeam() || QAccessible::isActive();
}

void tell(QAccessibleEvent& event)
{
    // The seam takes the place of updateAccessibility rather than adding to it.
    if (eventSeam())
        eventSeam()(&event);
    else
        QAccessible::updateAccessibility(&event);
}

int toInt(Position position)
{
    // Positions beyond what an int holds become INT_MAX and anything below -1 becomes -1, so a
    // page longer than INT_MAX characters reports its far offsets as INT_MAX.
    return int(std::clamp<Position>(position, -1, INT_MAX));
}

bool isBreak(QChar c)
{
    // Carriage return, line feed and the paragraph separator all count; characterRect measures
    // such a character as a space.
    return c == u'\n' || c == u'\r' || c == QChar::ParagraphSeparator;
}

class PageViewAccessible final : public QAccessibleWidget,
                                 public QAccessibleTextInterface,
                                 public QAccessibleEditableTextInterface
{
public:
    // Records the view's present page, source, caret and selection as already told, so the first
    // signals are compared with the state at creation rather than with an empty page.
    explicit PageViewAccessible(PageView* view)
        : QAccessibleWidget(view, QAccessible::EditableText), m_view(view)
    {
        m_told = view->snapshot();
        m_toldSource = view->store().source().get();
        m_toldCaret = view->caret();
        m_toldSelection = selectionSpan();
        // The lambdas capture this, so the destructor disconnects them; the view as context also
        // drops them when the view goes.
        m_connections = {
            QObject::connect(view, &PageView::edited, view,
                             [this](Position at, const QString& removed, const QString& inserted) {
                                 edited(at, removed, inserted);
                             }),
            QObject::connect(view, &PageView::textChanged, view, [this] { textChanged(); }),
            QObject::connect(view, &PageView::caretMoved, view, [this] { caretMoved(); })};
    }

    ~PageViewAccessible() override
    {
        for (const QMetaObject::Connection& connection : m_connections)
            QObject::disconnect(connection);
    }

    // The static_casts adjust this to the right base, since the two text interfaces are separate
    // bases of one object.
    void* interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface*>(this);
        if (type == QAccessible::EditableTextInterface)
            return static_cast<QAccessibleEditableTextInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        // Editable, selectable and multi-line are set on top of whatever the widget's own state
        // holds.
        state.editable = true;
        state.selectableText = true;
        state.multiLine = true;
        return state;
    }

    // ---- selection

    void selection(int index, int* start, int* end) const override
    {
        *start = *end = 0;
        // Only index 0 exists; with no selection (caret equal to anchor) both ends stay 0.
        const Span span = selectionSpan();
        if (index != 0 || !span.valid())
            return;
        *start = toInt(span.start);
        *end = toInt(span.end);
    }

    int selectionCount() const override { return selectionSpan().valid() ? 1 : 0; }

    // There is one selection: a new one takes its place.
    void addSelection(int start, int end) override { setSelection(0, start, end); }

    void removeSelection(int index) override
    {
        // Collapses the selection onto the caret, leaving the caret where it was.
        if (index == 0 && selectionSpan().valid())
            m_view->setSelection(m_view->caret(), m_view->caret());
    }

    void setSelection(int index, int start, int end) override
    {
        // Other indexes are ignored; offsetOf turns -1 into the page's end and clamps offsets past
        // it.
        if (index == 0)
            m_view->setSelection(offsetOf(start), offsetOf(end));
    }

    // ---- caret

    int cursorPosition() const override { return toInt(m_view->caret()); }

    void setCursorPosition(int position) override
    {
        const Position at = offsetOf(position);
        // Both ends at one place: moving the caret this way also clears any selection.
        m_view->setSelection(at, at);
    }

    // ---- text

    QString text(int start, int end) const override
    {
        const Snapshot page = m_view->snapshot();
        const Position from = offsetOf(start);
        const Position to = offsetOf(end);
        // A reversed or empty range gives an empty string; text(5, -1) reads from 5 to the page's
        // end.
        return to > from ? page.text(from, to - from) : QString();
    }

    int characterCount() const override { return toInt(m_view->store().length()); }

    QString textBeforeOffset(int offset, QAccessible::TextBoundaryType type, int* start,
                             int* end) const override
    {
        *start = *end = -1;
        const Snapshot page = m_view->snapshot();
        // Accepts -2 for the caret and -1 for the end; any other out-of-range offset makes at -1
        // and the call returns nothing.
        const Position at = askedOffset(offset);
        if (at < 0 || type == QAccessible::NoBoundary)
            return QString();
        const Span here = spanAt(page, at, type);
        const Position first = here.valid() ? here.start : at;
        // A unit starting at 0 has nothing before it.
        if (first <= 0)
            return QString();
        // The unit holding the position just before the current unit's start is the one before; it
        // is cut so it ends where the current one starts.
        Span before = spanAt(page, first - 1, type);
        if (before.valid())
            before.end = std::min(before.end, first);
        return told(page, before, start, end);
    }

    QString textAfterOffset(int offset, QAccessible::TextBoundaryType type, int* start,
                            int* end) const override
    {
        *start = *end = -1;
        const Snapshot page = m_view->snapshot();
        const Position at = askedOffset(offset);
        if (at < 0 || type == QAccessible::NoBoundary)
            return QString();
        const Span here = spanAt(page, at, type);
        if (!here.valid())
            return QString();
        // The next unit is the one holding the current unit's end; getting the same span back
        // means there is no later unit.
        Span after = spanAt(page, here.end, type);
        if (!after.valid() || after == here)
            return QString();
        // Trimmed so it never overlaps the current unit.
        after.start = std::max(after.start, here.end);
        return told(page, after, start, end);
    }

    QString textAtOffset(int offset, QAccessible::TextBoundaryType type, int* start,
                         int* end) const override
    {
        *start = *end = -1;
        const Snapshot page = m_view->snapshot();
        const Position at = askedOffset(offset);
        if (at < 0)
            return QString();
        // A NoBoundary request reaches spanAt here and is answered with the whole page.
        return told(page, spanAt(page, at, type), start, end);
    }

    // ---- geometry

    QRect characterRect(int offset) const override
    {
        const Snapshot page = m_view->snapshot();
        // Offset equal to the length is allowed: the place after the last character.
        if (offset < 0 || offset > page.length())
            return QRect();
        const Position at = store::fitted(page, offset);
        const QRect here = m_view->positionRect(at);
        // A position the view gives no height for has no rectangle.
        if (here.height() <= 0)
            return QRect();
        QRect rect(here.x(), here.y(), 0, here.height());
        const Position next = store::nextCharacter(page, at);
        if (next > at) {
            const QRect after = m_view->positionRect(next);
            // Width is the distance to the next character's place on the same row; min and abs
            // keep it right when the next place lies to the left.
            if (after.height() > 0 && after.y() == here.y() && after.x() != here.x()) {
                rect.setLeft(std::min(here.x(), after.x()));
                rect.setWidth(std::abs(after.x() - here.x()));
            } else {
                // The row's last character, or a line's break (shown as a
                // space when selected).
                const QString character = page.text(at, next - at);
                const QFontMetrics metrics(m_view->font());
                // Never narrower than 1 pixel.
                rect.setWidth(std::max(1, isBreak(character.front())
                                              ? metrics.horizontalAdvance(QLatin1Char(' '))
                                              : metrics.horizontalAdvance(character)));
            }
        }
        // From viewport coordinates to global screen coordinates, which the interface uses.
        return rect.translated(m_view->viewport()->mapToGlobal(QPoint(0, 0)));
    }

    int offsetAtPoint(const QPoint& point) const override
    {
        const QWidget* viewport = m_view->viewport();
        const QPoint local = viewport->mapFromGlobal(point);
        // Points outside the viewport give -1.
        if (!viewport->rect().contains(local))
            return -1;
        const Snapshot page = m_view->snapshot();
        // The view gives the caret's place nearest the point; the character
        // under it is the one before when the point is left of that place.
        Position at = m_view->positionAt(local);
        const QRect caret = m_view->positionRect(at);
        // A point above or below the row of the nearest caret place lies on no character.
        if (caret.height() <= 0 || local.y() < caret.top() || local.y() > caret.bottom())
            return -1; // below the page's last row
        // A point left of the caret place is over the character before it; the same-row check
        // keeps a point at a row's start from stepping back to the previous row's end.
        if (at > 0 && local.x() < caret.x()) {
            const Position before = store::previousCharacter(page, at);
            if (m_view->positionRect(before).y() == caret.y())
                at = before;
        }
        return toInt(at);
    }

    // Scrolls the view, leaving the caret where it is, so that the start of
    // the range is on screen (its end too when it is already).
    void scrollToSubstring(int startIndex, int endIndex) override
    {
        const Snapshot page = m_view->snapshot();
        // The two indexes may come in either order.
        const Position from = store::fitted(page, offsetOf(std::min(startIndex, endIndex)));
        const Position to = store::fitted(page, offsetOf(std::max(startIndex, endIndex)));
        if (onScreen(from) && onScreen(to))
            return;
        QScrollBar* vertical = m_view->verticalScrollBar();
        if (!onScreen(from)) {
            // When wrapping, the value is scaled by the position's share of the page: position 500
            // of 1000 with maximum 200 gives 100; long double keeps the product from overflowing.
            if (m_view->wordWrap())
                vertical->setValue(
                    page.length() > 0 ? int((long double)from * vertical->maximum() / page.length())
                                      : 0);
            else
                vertical->setValue(int(std::min<std::int64_t>(page.lineOf(from), INT_MAX)));
        }
        const QRect rect = m_view->positionRect(from);
        const int width = m_view->viewport()->width();
        if (rect.height() > 0 && (rect.x() < 0 || rect.x() >= width)) {
            QScrollBar* horizontal = m_view->horizontalScrollBar();
            // Moves the start to a third of the width from the left: with x 900 and width 600 the
            // value grows by 700.
            horizontal->setValue(horizontal->value() + rect.x() - width / 3);
        }
    }

    // The whole page in the view's font: no other formats are known here.
    QString attributes(int offset, int* start, int* end) const override
    {
        *start = *end = -1;
        // The reported run is always the whole page, from 0 to characterCount.
        if (offset < 0 || offset > characterCount())
            return QString();
        *start = 0;
        *end = characterCount();
        const QFont font = m_view->font();
        QString attributes = QStringLiteral("font-family:\"%1\";").arg(font.family());
        // A font sized in pixels has a point size of -1, so no size is given.
        if (font.pointSize() > 0)
            attributes += QStringLiteral("font-size:%1pt;").arg(font.pointSize());
        attributes += font.bold() ? QStringLiteral("font-weight:bold;")
                                  : QStringLiteral("font-weight:normal;");
        attributes += font.italic() ? QStringLiteral("font-style:italic;")
                                    : QStringLiteral("font-style:normal;");
        return attributes;
    }

    // ---- editing, as the user would: each one undo step

    void deleteText(int startOffset, int endOffset) override
    {
        // Deletion and insertion both go through replaceText, so every edit reaches the view
        // through replace.
        replaceText(startOffset, endOffset, QString());
    }

    void insertText(int offset, const QString& text) override { replaceText(offset, offset, text); }

    void replaceText(int startOffset, int endOffset, const QString& text) override
    {
        // Reversed ranges are accepted, and -1 means the page's end.
        const Position from = offsetOf(std::min(startOffset, endOffset));
        const Position to = offsetOf(std::max(startOffset, endOffset));
        m_view->replace(from, to - from, text);
    }

private:
    // An offset as the interface gives it, in the page: -1 is the page's end.
    Position offsetOf(int offset) const
    {
        const Position length = m_view->store().length();
        // With length 10, -1 and -7 both give 10, as does 15.
        return offset < 0 ? length : std::min<Position>(offset, length);
    }

    // An offset asked about: -2 is the caret, -1 the page's end; -1 when it
    // lies outside the page.
    Position askedOffset(int offset) const
    {
        const Position length = m_view->store().length();
        if (offset == -2)
            return m_view->caret();
        if (offset == -1)
            return length;
        // Unlike offsetOf, out-of-range offsets are refused rather than clamped.
        return offset < 0 || offset > length ? -1 : offset;
    }

    Span selectionSpan() const
    {
        // A collapsed selection gives an empty Span, which callers test with valid().
        if (m_view->caret() == m_view->anchor())
            return {};
        return {std::min(m_view->caret(), m_view->anchor()),
                std::max(m_view->caret(), m_view->anchor())};
    }

    bool onScreen(Position position) const
    {
        const QRect rect = m_view->positionRect(position);
        // The caret's whole height must be inside the viewport, and its x within the width.
        return rect.height() > 0 && rect.top() >= 0 &&
               rect.bottom() < m_view->viewport()->height() && rect.x() >= 0 &&
               rect.x() < m_view->viewport()->width();
    }

    Span spanAt(const Snapshot& page, Position position, QAccessible::TextBoundaryType type) const
    {
        switch (type) {
        case QAccessible::CharBoundary:
            return store::characterSpan(page, position);
        case QAccessible::WordBoundary:
            return store::boundarySpan(page, position, QTextBoundaryFinder::Word, kWordReach);
        case QAccessible::SentenceBoundary:
            return store::boundarySpan(page, position, QTextBoundaryFinder::Sentence, kWordReach);
        case QAccessible::ParagraphBoundary:
            // Paragraphs are the page's lines, with a long line read in pieces of kLinePiece.
            return store::lineSpan(page, position, kLinePiece);
        case QAccessible::LineBoundary: {
            // What Up and Down step over: the rows, when the view wraps.
            const Span row = m_view->wordWrap() ? rowSpan(page, position) : Span();
            return row.valid() ? row : store::lineSpan(page, position, kLinePiece);
        }
        case QAccessible::NoBoundary:
            return {0, page.length()};
        }
        // Reached only for boundary types not listed, which get no span.
        return {};
    }

    // The row on screen holding a position, with the line's break when it
    // is the line's last row; none when the row is off screen.
    Span rowSpan(const Snapshot& page, Position position) const
    {
        position = store::fitted(page, position);
        const QRect caret = m_view->positionRect(position);
        if (caret.height() <= 0)
            return {};
        // Probes far left at the middle of the caret's row and one row lower: caret y 40 and
        // height 20 probe at 50 and 70.
        const int middle = caret.y() + caret.height() / 2;
        const Position start = m_view->positionAt(QPoint(kFarLeft, middle));
        const Position next = m_view->positionAt(QPoint(kFarLeft, middle + caret.height()));
        // The row ends where the next row starts, so a line's break falls in its last row; when
        // the probe below finds nothing later, the row runs to the page's end.
        const Position end = next > start ? next : page.length();
        // A position outside what the probes found means the row is not laid out on screen.
        if (start > position || end < position)
            return {};
        return {start, end};
    }

    static QString told(const Snapshot& page, const Span& span, int* start, int* end)
    {
        // An invalid span leaves start and end at -1.
        if (!span.valid())
            return QString();
        *start = toInt(span.start);
        *end = toInt(span.end);
        return page.text(span.start, span.end - span.start);
    }

    // ---- what is told as it happens

    void edited(Position at, const QString& removed, const QString& inserted)
    {
        // Set even with no listener, so the following textChanged does not tell the same change
        // again by comparing states.
        m_editTold = true;
        if (listened())
            tellChange(at, removed, inserted);
    }

    void textChanged()
    {
        const Snapshot now = m_view->snapshot();
        const void* source = m_view->store().source().get();
        // An undo or redo step or a new page: what changed is found from
        // the runs the two states share.
        if (!m_editTold && listened()) {
            Position from = 0;
            Position tail = 0;
            // With a different source, from and tail stay 0: the whole old page is told as removed
            // and the whole new one as inserted.
            if (source == m_toldSource)
                std::tie(from, tail) = store::commonEnds(m_told, now);
            // With from 3 and tail 3, an 8-character old page and a 7-character new one give
            // removed 2 and inserted 1.
            const Position removed = m_told.length() - tail - from;
            const Position inserted = now.length() - tail - from;
            // Checked before any text is copied out, so a huge change is never built into strings.
            if (removed <= kToldLength && inserted <= kToldLength)
                tellChange(from, m_told.text(from, removed), now.text(from, inserted));
        }
        // The told state is updated even when nobody listens, so later comparisons start from the
        // present page.
        m_editTold = false;
        m_told = now;
        m_toldSource = source;
    }

    void tellChange(Position at, const QString& removed, const QString& inserted)
    {
        // The same limit applies to edits told directly.
        if (removed.size() > kToldLength || inserted.size() > kToldLength)
            return;
        const int position = toInt(at);
        if (removed.isEmpty() && inserted.isEmpty())
            return;
        if (removed.isEmpty()) {
            QAccessibleTextInsertEvent event(m_view, position, inserted);
            tell(event);
        } else if (inserted.isEmpty()) {
            QAccessibleTextRemoveEvent event(m_view, position, removed);
            tell(event);
        } else {
            QAccessibleTextUpdateEvent event(m_view, position, removed, inserted);
            tell(event);
        }
    }

    void caretMoved()
    {
        const Position caret = m_view->caret();
        const Span selection = selectionSpan();
        if (listened()) {
            // A cursor event is told only when the caret moved, and a selection event only when
            // the span changed.
            if (caret != m_toldCaret) {
                QAccessibleTextCursorEvent event(m_view, toInt(caret));
                tell(event);
            }
            if (!(selection == m_toldSelection)) {
                // A cleared selection is told as an empty one at the caret.
                const Span shown = selection.valid() ? selection : Span{caret, caret};
                QAccessibleTextSelectionEvent event(m_view, toInt(shown.start), toInt(shown.end));
                event.setCursorPosition(toInt(caret));
                tell(event);
            }
        }
        // Stored even when nobody listens, so a later listener is not told old moves.
        m_toldCaret = caret;
        m_toldSelection = selection;
    }

    PageView* m_view;
    std::vector<QMetaObject::Connection> m_connections;
    // The page, caret and selection as last told.
    Snapshot m_told;
    const void* m_toldSource = nullptr; // kept alive by m_told
    bool m_editTold = false;
    Position m_toldCaret = 0;
    Span m_toldSelection;
};

} // namespace

QAccessibleInterface* pageViewAccessible(const QString& className, QObject* object)
{
    // Only an object whose class name is exactly PageView's matches, which is what makes the
    // static_cast below sound.
    if (className != QLatin1String(PageView::staticMetaObject.className()))
        return nullptr;
    return new PageViewAccessible(static_cast<PageView*>(object));
}

void setPageViewAccessibleEventSeam(PageViewAccessibleEventSeam seam)
{
    // An empty function makes eventSeam() false, so events go back to updateAccessibility.
    eventSeam() = std::move(seam);
}

void installPageViewAccessibility()
{
    // A static initialised by a lambda runs once, even when called from several threads.
    static const bool installed = [] {
        QAccessible::installFactory(pageViewAccessible);
        return true;
    }();
    // The flag exists only to run the initialiser; this silences the unused-variable warning.
    Q_UNUSED(installed);
}

} // namespace mh
