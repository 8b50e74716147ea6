#pragma once

#include <QList>
#include <QRect>

namespace mh::toolkit
{

// Where a window saved at `saved` goes among screens whose available areas
// are `screens`: where it was when enough of it, title included, is on one of
// them; otherwise moved (and shrunk if need be) onto the nearest screen.
QRect placeOnScreen(const QRect& saved, const QList<QRect>& screens);

// Where a window first goes, with nothing saved, on a screen whose available
// area is `screen`: its `designed` size, laid out for an 800 × 600 desktop,
// grown by as much as the screen is larger than that desktop (one factor for
// both sides, so it keeps its proportions), never over 80 % of the screen
// either way, and centred.
QRect firstPlacement(const QSize& designed, const QRect& screen);

} // namespace mh::toolkit
