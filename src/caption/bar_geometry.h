#pragma once

#include "caption/bar_metrics.h"

#include <QList>
#include <QPoint>
#include <QRect>

namespace mh::mGradationBar
{

// A rectangle in window coordinates (origin at the window's top-left corner,
// frame included) whose right and bottom edges lie just outside it.
struct BarRect {
    int Left = 0;
    int Top = 0;
    int Right = 0;
    int Bottom = 0;

    int width() const { return Right - Left; }
    int height() const { return Bottom - Top; }
    QRect toQRect() const;
    bool contains(QPoint point) const;
};
bool operator==(const BarRect& a, const BarRect& b);
bool operator!=(const BarRect& a, const BarRect& b);

// What the caption's layout depends on: the window's outer size and style.
struct BarWindow {
    int width = 0;  // outer width, frame included
    int height = 0; // outer height, frame included
    bool sizable = false;
    bool toolWindow = false;
    bool minimizeBox = false;
    bool maximizeBox = false;
    bool contextHelp = false;
    bool minimized = false;
    bool maximized = false;
};

// The frame thickness: a sizing frame for a sizable window that is not
// minimised, the thinner dialog frame otherwise.
QPoint barFrame(const BarWindow& window, const BarMetrics& metrics = BarMetrics());

// Height of the caption, the line below it included.
int barCaptionHeight(const BarWindow& window, const BarMetrics& metrics = BarMetrics());

// The caption, inside the frame, without the line below it.
BarRect GetCaptionRect(const BarWindow& window, const BarMetrics& metrics = BarMetrics());

// The client area: what the frame and the caption leave of the window.
BarRect barClientRect(const BarWindow& window, const BarMetrics& metrics = BarMetrics());

// The icon at the caption's left; a tool window has none (width 0).
struct BarIcon {
    BarRect rect;
    int width = 0; // room taken at the caption's left
};
BarIcon barIcon(const BarWindow& window, const BarRect& caption,
                const BarMetrics& metrics = BarMetrics());

enum class BarButtonKind { Close, Maximize, Restore, Minimize, Help };
struct BarButton {
    BarButtonKind kind = BarButtonKind::Close;
    BarRect rect;
    bool inactive = false;
};
// The caption buttons from right to left, and the room they take at the
// caption's right.
struct BarButtons {
    QList<BarButton> buttons;
    int width = 0;
};
BarButtons barButtons(const BarWindow& window, const BarRect& caption,
                      const BarMetrics& metrics = BarMetrics());

// Where the caption text goes, between the icon and the buttons.
BarRect barTextRect(int iconWidth, const BarButtons& buttons, const BarRect& caption);

enum class BarTextAlign { Left, Right, Centre };
// 0 left, 1 right, 2 centre; any other value left.
BarTextAlign barTextAlign(int textAlign);

// Where a tiled picture of the given size is put, row by row: enough tiles to
// cover the caption, at least one. The last ones may run past the caption.
QList<BarRect> pictureTiles(const BarRect& caption, int pictureWidth, int pictureHeight);

// What a point of the window is over.
enum class BarArea { Client, Frame, Caption, Button };
struct BarHit {
    BarArea area = BarArea::Client;
    BarButton button; // the button hit, when area is Button
};
BarHit barHitTest(const BarWindow& window, QPoint point, const BarMetrics& metrics = BarMetrics());

} // namespace mh::mGradationBar
