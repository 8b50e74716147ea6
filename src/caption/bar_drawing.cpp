/*
 * Carries out the caption painter's drawing steps on QImage buffers. Each function returns early
 * on a null image or an empty rectangle, then opens a short-lived QPainter, draws and ends.
 * Colours arrive as BarColor and go through toQColor. Caption buttons take their colours from the
 * application palette, with a two-line raised edge and a symbol sized from the button's shorter
 * side.
 */
#include "caption/bar_drawing.h"

#include <QApplication>
#include <QFont>
#include <QFontMetrics>
#include <QIcon>
#include <QPainter>
#include <QPalette>
#include <algorithm>

namespace mh::bardraw
{

using mGradationBar::BarButtonKind;

QColor toQColor(BarColor color)
{
    return QColor(mGradationBar::redOf(color), mGradationBar::greenOf(color),
                  mGradationBar::blueOf(color));
}

// Format_RGB32 carries no alpha, so the image is opaque. A new QImage's pixels are uninitialised,
// and filling them with black gives a defined start.
QImage newImage(int width, int height)
{
    if (width <= 0 || height <= 0)
        return QImage();
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::black);
    return image;
}

void fillBand(QImage& target, const BarRect& rect, BarColor color)
{
    if (target.isNull() || rect.width() <= 0 || rect.height() <= 0)
        return;
    QPainter painter(&target);
    painter.fillRect(rect.toQRect(), toQColor(color));
}

void copyRect(QImage& target, const QImage& source, const BarRect& rect)
{
    if (target.isNull() || source.isNull() || rect.width() <= 0 || rect.height() <= 0)
        return;
    QPainter painter(&target);
    // Source mode replaces the target's pixels instead of blending them, so the copy is exact even
    // where the source has alpha.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    // The same rectangle serves both images, so the copied part keeps its place.
    painter.drawImage(rect.toQRect(), source, rect.toQRect());
}

void drawPicture(QImage& target, const QImage& picture, QPoint topLeft)
{
    if (target.isNull() || picture.isNull())
        return;
    QPainter painter(&target);
    painter.drawImage(topLeft, picture);
}

void stretchPicture(QImage& target, const QImage& picture, const BarRect& rect)
{
    if (target.isNull() || picture.isNull() || rect.width() <= 0 || rect.height() <= 0)
        return;
    // IgnoreAspectRatio fills the rectangle exactly and FastTransformation takes the nearest
    // pixels; a 10x4 picture on a 20x20 rectangle is doubled across and stretched fivefold down.
    const QImage scaled =
        picture.scaled(rect.width(), rect.height(), Qt::IgnoreAspectRatio, Qt::FastTransformation);
    QPainter painter(&target);
    painter.drawImage(QPoint(rect.Left, rect.Top), scaled);
}

void drawIcon(QImage& target, const QIcon& icon, const BarRect& rect)
{
    if (target.isNull() || icon.isNull() || rect.width() <= 0 || rect.height() <= 0)
        return;
    QPainter painter(&target);
    icon.paint(&painter, rect.toQRect());
}

namespace
{

// The symbol of a caption button, in a square box of side s at (x, y).
void drawSymbol(QPainter& painter, BarButtonKind kind, int x, int y, int s, const QColor& ink,
                const QColor& face)
{
    switch (kind) {
    case BarButtonKind::Close:
        // Two diagonals of 2x1 runs over s - 1 rows, the second mirroring the first. With s = 5,
        // row 0 covers x..x+1 and x+3..x+4, and row 3 reverses them, giving an X 5 wide and 4
        // tall.
        for (int i = 0; i < s - 1; ++i) {
            painter.fillRect(x + i, y + i, 2, 1, ink);
            painter.fillRect(x + s - 2 - i, y + i, 2, 1, ink);
        }
        break;
    case BarButtonKind::Maximize:
        // A two-pixel top bar stands for a title. The sides stop one row short and the bottom line
        // is at s - 2, so the box is s wide and s - 1 tall.
        painter.fillRect(x, y, s, 2, ink);
        painter.fillRect(x, y, 1, s - 1, ink);
        painter.fillRect(x + s - 1, y, 1, s - 1, ink);
        painter.fillRect(x, y + s - 2, s, 1, ink);
        break;
    case BarButtonKind::Restore: {
        // Each window is s - 2 wide and s - 3 high, the back one 2 to the right and the front one
        // 2 down; s = 9 gives 7x6 windows.
        const int w = s - 2;
        const int h = s - 3;
        // The window behind, then the one in front over it.
        painter.fillRect(x + 2, y, w, 2, ink);
        painter.fillRect(x + 2 + w - 1, y, 1, h, ink);
        painter.fillRect(x + 2 + w - 2, y + h - 1, 1, 1, ink);
        // Filling with the face colour hides the part of the back window's outline that lies
        // behind the front one.
        painter.fillRect(x, y + 2, w, h, face);
        painter.fillRect(x, y + 2, w, 2, ink);
        painter.fillRect(x, y + 2, 1, h, ink);
        painter.fillRect(x + w - 1, y + 2, 1, h, ink);
        painter.fillRect(x, y + 2 + h - 1, w, 1, ink);
        break;
    }
    case BarButtonKind::Minimize:
        // A two-pixel bar near the foot of the box, inset by one pixel on the left.
        painter.fillRect(x + 1, y + s - 3, s - 3, 2, ink);
        break;
    case BarButtonKind::Help: {
        QFont font = QApplication::font();
        font.setBold(true);
        // The glyph is sized a little over the box, at no less than 6 pixels, and centred in a
        // rectangle grown by 2 on each side.
        font.setPixelSize(std::max(s + 2, 6));
        painter.setFont(font);
        painter.setPen(ink);
        painter.drawText(QRect(x - 2, y - 2, s + 4, s + 4), Qt::AlignCenter, QStringLiteral("?"));
        break;
    }
    }
}

} // namespace

void drawCaptionButton(QImage& target, const BarButton& button)
{
    const QRect r = button.rect.toQRect();
    // Buttons under 4 pixels a side are skipped, because the two edge lines on each side need that
    // room.
    if (target.isNull() || r.width() < 4 || r.height() < 4)
        return;
    const QPalette palette = QApplication::palette();
    const QColor face = palette.color(QPalette::Button);
    QPainter painter(&target);
    painter.fillRect(r, face);
    // A raised edge: light above and left, dark below and right, two lines deep.
    const auto edge = [&](int inset, const QColor& light, const QColor& dark) {
        const QRect e = r.adjusted(inset, inset, -inset, -inset);
        // The light lines stop one pixel short, so the dark bottom and right lines run the full
        // length and take the corners.
        painter.fillRect(e.left(), e.top(), e.width() - 1, 1, light);
        painter.fillRect(e.left(), e.top(), 1, e.height() - 1, light);
        painter.fillRect(e.left(), e.bottom(), e.width(), 1, dark);
        painter.fillRect(e.right(), e.top(), 1, e.height(), dark);
    };
    edge(0, palette.color(QPalette::Light), palette.color(QPalette::Shadow));
    edge(1, palette.color(QPalette::Midlight), palette.color(QPalette::Dark));

    // The symbol box is the shorter side less 6, never under 3; a 16x14 button gives 8, placed at
    // offsets 4 and 3.
    const int side = std::max(std::min(r.width(), r.height()) - 6, 3);
    const int x = r.left() + (r.width() - side) / 2;
    const int y = r.top() + (r.height() - side) / 2;
    // When inactive, a light copy one pixel down and right lies under a dark one, which gives the
    // embossed look.
    if (button.inactive) {
        drawSymbol(painter, button.kind, x + 1, y + 1, side, palette.color(QPalette::Light), face);
        drawSymbol(painter, button.kind, x, y, side, palette.color(QPalette::Dark), face);
    } else {
        drawSymbol(painter, button.kind, x, y, side, palette.color(QPalette::ButtonText), face);
    }
}

void drawText(QImage& target, const QString& text, const BarRect& rect, BarTextAlign align,
              const QFont& font, BarColor color)
{
    if (target.isNull() || text.isEmpty() || rect.width() <= 0 || rect.height() <= 0)
        return;
    Qt::Alignment horizontal = Qt::AlignLeft;
    if (align == BarTextAlign::Right)
        horizontal = Qt::AlignRight;
    else if (align == BarTextAlign::Centre)
        horizontal = Qt::AlignHCenter;
    const QFontMetrics metrics(font);
    QString line = text;
    // Line breaks become spaces, so the text stays on one line before it is elided.
    line.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    // Elided to the rectangle's width in this font, so an over-long caption ends in an ellipsis.
    const QString shown = metrics.elidedText(line, Qt::ElideRight, rect.width());

    QPainter painter(&target);
    // No background is filled; the clip keeps glyphs from spilling past the rectangle.
    painter.setClipRect(rect.toQRect());
    painter.setFont(font);
    painter.setPen(toQColor(color));
    painter.drawText(rect.toQRect(), int(horizontal | Qt::AlignVCenter | Qt::TextSingleLine),
                     shown);
}

} // namespace mh::bardraw
