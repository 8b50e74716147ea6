#include "toolkit/screen_placement.h"

#include <algorithm>

namespace mh::toolkit
{

namespace
{
// How much of the window must be on a screen for it to be reached with the
// mouse: a piece of the title wide enough to grab.
constexpr int kVisibleWidth = 100;
constexpr int kVisibleHeight = 30;

// The desktop the window's design size was laid out for, and how much of a
// screen a first window may take.
constexpr double kDesignedDesktopWidth = 800;
constexpr double kDesignedDesktopHeight = 600;
constexpr double kLargestShare = 0.8;

bool reachable(const QRect& window, const QRect& screen)
{
    const QRect shown = window.intersected(screen);
    // The top edge, where the title is, must be on the screen.
    return window.top() >= screen.top() && window.top() <= screen.bottom() &&
           shown.width() >= qMin(kVisibleWidth, window.width()) &&
           shown.height() >= qMin(kVisibleHeight, window.height());
}

qint64 distanceSquared(const QPoint& a, const QPoint& b)
{
    const qint64 dx = a.x() - b.x();
    const qint64 dy = a.y() - b.y();
    return dx * dx + dy * dy;
}
} // namespace

QRect placeOnScreen(const QRect& saved, const QList<QRect>& screens)
{
    if (screens.isEmpty() || saved.isEmpty())
        return saved;
    for (const QRect& screen : screens) {
        if (reachable(saved, screen))
            return saved;
    }
    const QRect* nearest = &screens.first();
    for (const QRect& screen : screens) {
        if (distanceSquared(screen.center(), saved.center()) <
            distanceSquared(nearest->center(), saved.center()))
            nearest = &screen;
    }
    QRect placed(saved.topLeft(), saved.size().boundedTo(nearest->size()));
    placed.moveLeft(qBound(nearest->left(), placed.left(), nearest->right() - placed.width() + 1));
    placed.moveTop(qBound(nearest->top(), placed.top(), nearest->bottom() - placed.height() + 1));
    return placed;
}

QRect firstPlacement(const QSize& designed, const QRect& screen)
{
    if (designed.isEmpty() || screen.isEmpty())
        return QRect(screen.topLeft(), designed);
    const double grown = std::max(1.0, std::min(screen.width() / kDesignedDesktopWidth,
                                                screen.height() / kDesignedDesktopHeight));
    const double largest = std::min(kLargestShare * screen.width() / designed.width(),
                                    kLargestShare * screen.height() / designed.height());
    const double factor = std::min(grown, largest);
    const QSize size(qRound(designed.width() * factor), qRound(designed.height() * factor));
    QRect placed(QPoint(), size);
    placed.moveCenter(screen.center());
    return placed;
}

} // namespace mh::toolkit
