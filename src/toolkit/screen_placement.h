#pragma once

#include <QList>
#include <QRect>

namespace mh::toolkit
{

// Where a window saved at `saved` goes among screens whose available areas
// are `screens`: where it was when enough of it, title included, is on one of
// them; otherwise moved (and shrunk if need be) onto the nearest screen.
QRect placeOnScreen(const QRect& saved, const QList<QRect>& screens);

} // namespace mh::toolkit
