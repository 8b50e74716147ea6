/*
 * Builds the bands of a left-to-right caption gradient. The start and end colours are split into
 * float channels, and each channel gets a signed step sized so that one step is taken per band
 * across the width. Each step's colour is rounded half-to-even and clamped to a byte. A fixed
 * first band is drawn at the left edge and a closing band at the right edge.
 */
#include "caption/bar_gradient.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace mh::mGradationBar
{

// Ties go to the even neighbour: 2.5 gives 2, 3.5 gives 4, and -0.5 gives 0, because its floor -1
// is odd.
long long roundHalfEven(double value)
{
    const double floor = std::floor(value);
    const double fraction = value - floor;
    auto result = static_cast<long long>(floor);
    if (fraction > 0.5 || (fraction == 0.5 && result % 2 != 0))
        ++result;
    return result;
}

namespace
{

// The channels of a colour, kept in single precision while stepping.
using Channels = std::array<float, 3>;

Channels splitColor(BarColor color)
{
    return {float(redOf(color)), float(greenOf(color)), float(blueOf(color))};
}

BarColor joinChannels(const Channels& channels)
{
    const auto channel = [](float value) {
        // Clamping keeps a rounded channel within 0..255 even if a step carries it past the byte
        // range.
        return int(std::clamp<long long>(roundHalfEven(double(value)), 0, 255));
    };
    return rgb(channel(channels[0]), channel(channels[1]), channel(channels[2]));
}

BarBand band(int x, int y, int width, int height, BarColor color)
{
    return BarBand{BarRect{x, y, x + width, y + height}, color};
}

} // namespace

QList<BarBand> gradientBands(const BarRect& caption, BarColor start, BarColor end)
{
    const Channels from = splitColor(start);
    const Channels to = splitColor(end);
    Channels current = from;
    Channels direction{};
    Channels step{};

    const int width = caption.width();
    const int height = caption.height();
    // A caption 200 wide gives 200 / 64 = 3.125, so bands are 3 wide; anything under 32 wide
    // rounds to 0 and is raised to 1.
    int bandWidth = int(roundHalfEven(double(width) / 64.0));
    if (bandWidth == 0)
        bandWidth = 1;

    for (std::size_t c = 0; c < 3; ++c) {
        direction[c] = from[c] > to[c] ? -1.0f : 1.0f;
        const float span = std::fabs(from[c] - to[c]);
        // A caption of no width has no steps.
        step[c] = width == 0 ? 0.0f : float(double(span) / (double(width) / double(bandWidth)));
    }

    QList<BarBand> bands;
    bands.append(band(caption.Left, caption.Top, bandWidth, height, start));
    int remaining = width;
    while (remaining > bandWidth) {
        remaining -= bandWidth;
        for (std::size_t c = 0; c < 3; ++c) {
            // A channel that is already exactly at the end value stays there; any other channel
            // keeps stepping.
            if (current[c] != to[c])
                current[c] = current[c] + step[c] * direction[c];
        }
        // Band k starts k band widths from the left: with width 200 and bands 3 wide, the loop
        // stops with 2 left, after its last band at Left + 198.
        bands.append(band(caption.Left + width - remaining, caption.Top, bandWidth, height,
                          joinChannels(current)));
    }
    // This band is anchored to the right edge, so the caption's last columns are covered whatever
    // the remainder is.
    bands.append(
        band(caption.Right - bandWidth, caption.Top, bandWidth, height, joinChannels(current)));
    return bands;
}

} // namespace mh::mGradationBar
