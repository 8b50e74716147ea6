/*
 * Draws short orange ticks over a vertical scroll bar, each at the relative height of a line that
 * holds a match. The widget is a child of the scroll bar, lets mouse events through, and follows
 * the bar's size through an event filter on resize. setLines stores the lines and shows the widget
 * only when there are any; painting maps each line onto the groove's height.
 */
#include "find/match_marks.h"

#include <QEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionSlider>

namespace mh
{

namespace
{
constexpr int kMarkWidth = 4;
constexpr int kMarkHeight = 2;
} // namespace

MatchMarks::MatchMarks(QScrollBar* scrollBar) : QWidget(scrollBar), m_scrollBar(scrollBar)
{
    setObjectName(QStringLiteral("MatchMarks"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    scrollBar->installEventFilter(this);
    setGeometry(scrollBar->rect());
    hide();
}

void MatchMarks::setLines(std::vector<int> lines, int lineCount)
{
    m_lines = std::move(lines);
    // Kept at 1 or more because paintEvent divides by it.
    m_lineCount = qMax(1, lineCount);
    setVisible(!m_lines.empty());
    update();
}

void MatchMarks::clear()
{
    setLines({}, 1);
}

bool MatchMarks::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_scrollBar && event->type() == QEvent::Resize)
        setGeometry(m_scrollBar->rect());
    return QWidget::eventFilter(watched, event);
}

void MatchMarks::paintEvent(QPaintEvent*)
{
    if (m_lines.empty())
        return;
    // The marks run along the groove, where the handle moves.
    QStyleOptionSlider option;
    option.initFrom(m_scrollBar);
    option.orientation = Qt::Vertical;
    option.minimum = m_scrollBar->minimum();
    option.maximum = m_scrollBar->maximum();
    const QRect groove =
        style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarGroove, this);
    // Falls back to the whole widget when the style reports no groove.
    const QRect track = groove.isValid() ? groove : rect();
    QPainter painter(this);
    const QColor colour(255, 140, 0);
    int lastY = -1;
    for (const int line : m_lines) {
        const int y =
            track.top() + int(qint64(line) * (track.height() - kMarkHeight) / m_lineCount);
        if (y == lastY)
            continue;
        lastY = y;
        painter.fillRect(track.left(), y, kMarkWidth, kMarkHeight, colour);
    }
}

} // namespace mh
