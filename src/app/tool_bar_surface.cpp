#include "app/tool_bar_surface.h"

#include "toolkit/system_colors.h"
#include "toolkit/twips.h"

#include <QPainter>
#include <QSvgRenderer>

namespace mh
{

ToolBarSurface::ToolBarSurface(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("ToolBar"));
    setAutoFillBackground(true);
    setMouseTracking(true);
}

void ToolBarSurface::setLineEnd(int x2)
{
    if (x2 == m_lineEnd)
        return;
    m_lineEnd = x2;
    update();
}

void ToolBarSurface::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    static QSvgRenderer arrow(QStringLiteral(":/pictures/toolbar-arrow.svg"));
    if (arrow.isValid())
        arrow.render(&painter, QRectF(0, 0, 7, 7));

    // Line1(0): two pixels wide in the dark colour; Line1(1): one pixel in the
    // light colour, on top: together an etched rule.
    const int y = twips(60);
    painter.setPen(QPen(systemColor(SystemColor::ApplicationWorkspace), 2));
    painter.drawLine(0, y, m_lineEnd, y);
    painter.setPen(QPen(systemColor(SystemColor::CaptionText), 1));
    painter.drawLine(0, y, m_lineEnd, y);
}

} // namespace mh
