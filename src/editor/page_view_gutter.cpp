#include "editor/page_view_gutter.h"

#include "editor/page_view.h"

#include <QEvent>
#include <QPaintEvent>
#include <QPainter>
#include <algorithm>
#include <cmath>

namespace mh
{

namespace
{
// Numbers kept laid out: a few screens of them.
constexpr int kKeptNumbers = 1024;

int digitsOf(std::int64_t number)
{
    int digits = 1;
    for (; number >= 10; number /= 10)
        ++digits;
    return digits;
}
} // namespace

PageViewGutter::PageViewGutter(PageView* view) : QWidget(view), m_view(view)
{
    setObjectName(QStringLiteral("LineNumbers"));
    // It paints every pixel it is asked to, so nothing under it is painted
    // first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFont(view->font());
    view->installEventFilter(this);
    connect(view, &PageView::viewMoved, this, [this] {
        // The count changes with every line typed; only a new number of
        // digits changes the width.
        if (m_shown && digitsOf(m_view->store().lineCount()) != m_digits)
            fit();
        // The horizontal scroll bar comes and goes with long lines unwrapped.
        else if (height() != m_view->viewport()->height())
            place();
        update();
    });
    connect(view, &PageView::textChanged, this, [this] {
        if (m_shown && digitsOf(m_view->store().lineCount()) != m_digits)
            fit();
        update();
    });
    fit();
    if (view->isVisible())
        show();
}

int PageViewGutter::widthFor(int digits) const
{
    const int digit = fontMetrics().horizontalAdvance(QLatin1Char('9'));
    // Two digits at least, so short pages do not make the text jump at line
    // 10; half a digit of room on either side.
    return (std::max(2, digits) + 1) * digit;
}

void PageViewGutter::setVisible(bool visible)
{
    m_shown = visible;
    QWidget::setVisible(visible);
    fit();
}

void PageViewGutter::fit()
{
    if (!m_view)
        return;
    if (!m_shown) {
        m_digits = 0;
        m_view->setLeftMargin(0);
        return;
    }
    m_digits = digitsOf(m_view->store().lineCount());
    m_view->setLeftMargin(widthFor(m_digits));
    place();
    update();
}

void PageViewGutter::place()
{
    const QRect area = m_view->contentsRect();
    setGeometry(area.left(), area.top(), m_view->viewport()->geometry().left() - area.left(),
                m_view->viewport()->height());
}

bool PageViewGutter::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_view) {
        if (event->type() == QEvent::Resize) {
            place();
        } else if (event->type() == QEvent::FontChange) {
            setFont(m_view->font());
            fit();
        }
    }
    return QWidget::eventFilter(watched, event);
}

QList<PageViewGutter::Number> PageViewGutter::numbers() const
{
    QList<Number> numbers;
    if (!m_view)
        return numbers;
    const int rowHeight = std::max(1, int(std::ceil(QFontMetricsF(m_view->font()).lineSpacing())));
    const QList<PageView::LineLabel> labels = m_view->visibleLineLabels();
    for (qsizetype i = 0; i < labels.size(); ++i) {
        const PageView::LineLabel& label = labels[i];
        // The screen may begin with a later row of a wrapped line, whose
        // number stood beside its first row, above the screen.
        if (i == 0 && label.line == m_view->firstVisibleLine() &&
            m_view->positionRect(m_view->snapshot().lineStart(label.line)).isEmpty())
            continue;
        numbers.append(
            {label.line + 1, QRect(0, label.top, width(), std::min(rowHeight, label.height))});
    }
    return numbers;
}

const QStaticText& PageViewGutter::numberText(std::int64_t number)
{
    if (font() != m_numbersFont || m_numbers.size() > kKeptNumbers) {
        m_numbers.clear();
        m_numbersFont = font();
    }
    auto found = m_numbers.find(number);
    if (found == m_numbers.end()) {
        QStaticText text(QString::number(number));
        text.setTextFormat(Qt::PlainText);
        text.prepare(QTransform(), font());
        found = m_numbers.insert(number, text);
    }
    return *found;
}

void PageViewGutter::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    const QPalette& colours = m_view ? m_view->palette() : palette();
    painter.fillRect(event->rect(), colours.color(QPalette::Window));
    painter.setPen(colours.color(QPalette::Disabled, QPalette::Text));
    const int right = width() - fontMetrics().horizontalAdvance(QLatin1Char('9')) / 2;
    // The numbers are kept laid out: a screen of them is drawn again on
    // every scroll.
    for (const Number& shown : numbers()) {
        if (!shown.row.intersects(event->rect()))
            continue;
        const QStaticText& number = numberText(shown.number);
        const QSizeF size = number.size();
        painter.drawStaticText(QPointF(right - size.width(),
                                       shown.row.top() + (shown.row.height() - size.height()) / 2),
                               number);
    }
}

} // namespace mh
