#pragma once

#include "caption/bar_geometry.h"
#include "caption/bar_gradient.h"

#include <QImage>

class QFont;
class QIcon;
class QString;

// The few drawing operations the caption painter works with, on memory
// images in window coordinates. Each operation makes its own painter and pens
// and lets go of them when it is done.
namespace mh::bardraw
{

using mGradationBar::BarButton;
using mGradationBar::BarColor;
using mGradationBar::BarRect;
using mGradationBar::BarTextAlign;

QColor toQColor(BarColor color);

// A new opaque image to build in, black until drawn on; an empty size gives a
// null image.
QImage newImage(int width, int height);

// Fills a rectangle with one colour.
void fillBand(QImage& target, const BarRect& rect, BarColor color);

// Copies a rectangle of source onto the same place of target.
void copyRect(QImage& target, const QImage& source, const BarRect& rect);

// Puts the whole picture, unscaled, with its top-left corner at the point;
// what falls outside the target is cut off.
void drawPicture(QImage& target, const QImage& picture, QPoint topLeft);

// Stretches or shrinks the whole picture onto the rectangle, pixel for pixel
// without smoothing.
void stretchPicture(QImage& target, const QImage& picture, const BarRect& rect);

// Draws an icon scaled to the rectangle.
void drawIcon(QImage& target, const QIcon& icon, const BarRect& rect);

// Draws a raised caption button with its symbol; an inactive button shows its
// symbol greyed and embossed.
void drawCaptionButton(QImage& target, const BarButton& button);

// Draws one line of text on a transparent background, centred vertically in
// the rectangle, ending in an ellipsis when it does not fit.
void drawText(QImage& target, const QString& text, const BarRect& rect, BarTextAlign align,
              const QFont& font, BarColor color);

} // namespace mh::bardraw
