#include "editor/line_number_gutter.h"

#include "editor/free_space.h"

#include <QPaintEvent>
#include <QPainter>

namespace mh
{

namespace
{
// Numbers kept laid out: a few screens of them.
constexpr int kKeptNumbers = 1024;
} // namespace

int decimalDigits(int number)
{
    int digits = 1;
    for (; number >= 10; number /= 10)
        ++digits;
    return digits;
}

LineNumberGutter::LineNumberGutter(FreeSpace* editor) : QWidget(editor), m_editor(editor)
{
    setObjectName(QStringLiteral("LineNumbers"));
    // It paints every pixel of what it is asked to, so nothing under it is
    // painted first and a scroll can move its pixels.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

int LineNumberGutter::widthFor(int digits) const
{
    const int digit = fontMetrics().horizontalAdvance(QLatin1Char('9'));
    // Two digits at least, so short pages do not make the text jump at line
    // 10; half a digit of room on either side.
    return (qMax(2, digits) + 1) * digit;
}

const QStaticText& LineNumberGutter::numberText(int number)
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

void LineNumberGutter::paintEvent(QPaintEvent* e)
{
    QPainter painter(this);
    const QPalette& colours = m_editor->palette();
    painter.fillRect(e->rect(), colours.color(QPalette::Window));
    painter.setPen(colours.color(QPalette::Disabled, QPalette::Text));
    const int right = width() - fontMetrics().horizontalAdvance(QLatin1Char('9')) / 2;
    const int top = e->rect().top();
    const int bottom = e->rect().bottom();
    // The numbers are kept laid out: a screen of them is repainted on every
    // scroll, and laying each out anew costs about half of what painting the
    // text beside them does.
    for (const FreeSpace::LineLabel& label : m_editor->visibleLineLabels()) {
        if (label.top + label.height < top || label.top > bottom)
            continue;
        const QStaticText& number = numberText(label.number);
        const QSizeF size = number.size();
        painter.drawStaticText(
            QPointF(right - size.width(), label.top + (label.height - size.height()) / 2), number);
    }
}

} // namespace mh
