#pragma once

#include "caption/bar_geometry.h"

#include <QList>
#include <QtGlobal>

namespace mh::mGradationBar
{

// A colour as a 32-bit RGB value: red in the low byte, then green, then blue.
using BarColor = quint32;
constexpr BarColor rgb(int red, int green, int blue)
{
    return BarColor(red & 0xFF) | BarColor(green & 0xFF) << 8 | BarColor(blue & 0xFF) << 16;
}
constexpr int redOf(BarColor color)
{
    return int(color & 0xFF);
}
constexpr int greenOf(BarColor color)
{
    return int(color >> 8 & 0xFF);
}
constexpr int blueOf(BarColor color)
{
    return int(color >> 16 & 0xFF);
}

// Rounds to the nearest integer, a half to the even neighbour.
long long roundHalfEven(double value);

// One solid fill of the gradient.
struct BarBand {
    BarRect rect;
    BarColor color = 0;
};

// The fills that make the left-to-right gradient over the caption, in the
// order they are drawn: the start colour's band at the left edge, one band
// per step, and a last band at the right edge in the colour of the last step.
// Bands are width / 64 wide (at least 1) and the gradient stops one step short
// of the end colour.
QList<BarBand> gradientBands(const BarRect& caption, BarColor start, BarColor end);

} // namespace mh::mGradationBar
