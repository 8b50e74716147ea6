#pragma once

namespace mh
{

// Form sizes are designed in twips; the screen has 15 twips to a pixel.
constexpr int kTwipsPerPixel = 15;
constexpr int twips(int value)
{
    return (value + (value >= 0 ? kTwipsPerPixel / 2 : -kTwipsPerPixel / 2)) / kTwipsPerPixel;
}

} // namespace mh
