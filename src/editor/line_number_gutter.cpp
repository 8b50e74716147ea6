#include "editor/line_number_gutter.h"

#include "editor/free_space.h"

#include <QPaintEvent>
#include <QPainter>

namespace mh
{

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
    setAutoFillBackground(false);
}

int LineNumberGutter::widthFor(int digits) const
{
    const int digit = fontMetrics().horizontalAdvance(QLatin1Char('9'));
    // Two digits at least, so short pages do not make the text jump at line
    // 10; half a digit of room on either side.
    return (qMax(2, digits) + 1) * digit;
}

void LineNumberGutter::paintEvent(QPaintEvent* e)
{
    QPainter painter(this);
    const QPalette colours = m_editor->palette();
    painter.fillRect(e->rect(), colours.color(QPalette::Window));
    painter.setPen(colours.color(QPalette::Disabled, QPalette::Text));
    const int right = width() - fontMetrics().horizontalAdvance(QLatin1Char('9')) / 2;
    const int top = e->rect().top();
    const int bottom = e->rect().bottom();
    for (const FreeSpace::LineLabel& label : m_editor->visibleLineLabels()) {
        if (label.top + label.height < top || label.top > bottom)
            continue;
        painter.drawText(QRect(0, label.top, right, label.height),
                         Qt::AlignRight | Qt::AlignVCenter, QString::number(label.number));
    }
}

} // namespace mh
