#include "app/page_printing.h"

#include <QAbstractTextDocumentLayout>
#include <QFontMetricsF>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QTextOption>

namespace mh
{

namespace
{
constexpr int kTabSpaces = 8;

// A font sized in pixels would shrink to nothing on a printer's resolution;
// it is printed at the size it has on a 96 dpi screen.
QFont printableFont(QFont font)
{
    if (font.pointSizeF() <= 0 && font.pixelSize() > 0)
        font.setPointSizeF(font.pixelSize() * 72.0 / 96.0);
    return font;
}
} // namespace

PageSheets::PageSheets(const PrintedPage& page, QPaintDevice& device)
    : m_title(page.title), m_font(printableFont(page.font))
{
    m_width = device.width();
    const QFontMetricsF metrics(m_font, &device);
    // A line for the header, and half a line between it and the text.
    m_headerHeight = metrics.height() * 1.5 + metrics.lineWidth();
    m_bodyHeight = qMax<qreal>(metrics.height(), device.height() - m_headerHeight);

    m_body.documentLayout()->setPaintDevice(&device);
    m_body.setDefaultFont(m_font);
    m_body.setDocumentMargin(0);
    QTextOption option = m_body.defaultTextOption();
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    option.setTabStopDistance(metrics.horizontalAdvance(QLatin1Char(' ')) * kTabSpaces);
    m_body.setDefaultTextOption(option);
    m_body.setPlainText(page.text);
    // Lines are kept whole: one that would cross a sheet's foot starts the next.
    m_body.setPageSize(QSizeF(m_width, m_bodyHeight));
    m_count = m_body.pageCount();
}

void PageSheets::paint(QPainter& painter, int index) const
{
    painter.save();
    painter.setFont(m_font);
    const QFontMetricsF metrics(m_font, painter.device());
    // Name and number on one baseline, whatever fonts their characters take.
    const QString number = QStringLiteral("%1 / %2").arg(index + 1).arg(m_count);
    painter.drawText(QPointF(0, metrics.ascent()), m_title);
    painter.drawText(QPointF(m_width - metrics.horizontalAdvance(number), metrics.ascent()),
                     number);
    const qreal ruleY = metrics.height() * 1.25;
    painter.drawLine(QPointF(0, ruleY), QPointF(m_width, ruleY));

    const QRectF sheet(0, index * m_bodyHeight, m_width, m_bodyHeight);
    painter.translate(0, m_headerHeight - sheet.top());
    painter.setClipRect(sheet);
    QAbstractTextDocumentLayout::PaintContext context;
    context.clip = sheet;
    context.palette.setColor(QPalette::Text, Qt::black);
    m_body.documentLayout()->draw(&painter, context);
    painter.restore();
}

int printPage(QPagedPaintDevice& device, const PrintedPage& page)
{
    PageSheets sheets(page, device);
    QPainter painter;
    if (!painter.begin(&device))
        return 0;
    for (int index = 0; index < sheets.count(); ++index) {
        if (index > 0 && !device.newPage())
            return index;
        sheets.paint(painter, index);
    }
    painter.end();
    return sheets.count();
}

} // namespace mh
