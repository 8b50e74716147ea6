/*
 * Computes the layout of a custom caption bar from a window description and system metrics: the
 * frame, caption and client rectangles, the icon cell, the caption buttons from right to left, the
 * text area between them, the tiles for a caption picture, and hit testing. BarRect holds edges,
 * and contains treats Right and Bottom as exclusive. barHitTest builds on the other functions,
 * checking the client area, then the caption, then the buttons recomputed from the same metrics.
 */
#include "caption/bar_geometry.h"

#include <algorithm>

namespace mh::mGradationBar
{

QRect BarRect::toQRect() const
{
    return QRect(Left, Top, width(), height());
}

bool BarRect::contains(QPoint point) const
{
    // Right and Bottom are exclusive, so a point lying on either is outside.
    return point.x() >= Left && point.x() < Right && point.y() >= Top && point.y() < Bottom;
}

bool operator==(const BarRect& a, const BarRect& b)
{
    return a.Left == b.Left && a.Top == b.Top && a.Right == b.Right && a.Bottom == b.Bottom;
}

bool operator!=(const BarRect& a, const BarRect& b)
{
    return !(a == b);
}

QPoint barFrame(const BarWindow& window, const BarMetrics& metrics)
{
    // A sizable window that is not minimized uses the sizing frame metrics; any other uses the
    // dialog frame metrics.
    if (window.sizable && !window.minimized)
        return QPoint(metrics.cxFrame, metrics.cyFrame);
    return QPoint(metrics.cxDlgFrame, metrics.cyDlgFrame);
}

int barCaptionHeight(const BarWindow& window, const BarMetrics& metrics)
{
    return window.toolWindow ? metrics.cySmCaption : metrics.cyCaption;
}

BarRect GetCaptionRect(const BarWindow& window, const BarMetrics& metrics)
{
    const QPoint frame = barFrame(window, metrics);
    // The caption spans the window between the side frames and ends cyBorder above the client
    // area, which starts a full caption height below the frame.
    return BarRect{frame.x(), frame.y(), window.width - frame.x(),
                   frame.y() + barCaptionHeight(window, metrics) - metrics.cyBorder};
}

BarRect barClientRect(const BarWindow& window, const BarMetrics& metrics)
{
    const QPoint frame = barFrame(window, metrics);
    return BarRect{frame.x(), frame.y() + barCaptionHeight(window, metrics),
                   window.width - frame.x(), window.height - frame.y()};
}

BarIcon barIcon(const BarWindow& window, const BarRect& caption, const BarMetrics& metrics)
{
    // Tool windows get a default-constructed BarIcon instead of an icon cell.
    if (window.toolWindow)
        return BarIcon{};
    const int left = caption.Left + 2;
    const int top = caption.Top + 1;
    // The cell is cxSize - 2 by cySize - 2, placed 2 in and 1 down from the caption's corner; the
    // width reported for the text is cxSize.
    return BarIcon{BarRect{left, top, left + metrics.cxSize - 2, top + metrics.cySize - 2},
                   metrics.cxSize};
}

BarButtons barButtons(const BarWindow& window, const BarRect& caption, const BarMetrics& metrics)
{
    const int cx = metrics.cxSize;
    const int cy = metrics.cySize;
    // The close cell: with caption right 400, top 4 and cx = cy = 18, it spans 382..398 across and
    // 6..20 down.
    BarRect b{caption.Right - cx, caption.Top + 2, caption.Right - 2, caption.Top + cy - 2};
    if (window.toolWindow) {
        // Tool-window buttons lose 3 pixels at the left and 3 at the bottom.
        b.Left += 3;
        b.Bottom -= 3;
    }
    BarButtons result;
    result.buttons.append(BarButton{BarButtonKind::Close, b, false});

    if (window.maximizeBox || window.minimizeBox) {
        // Both boxes are drawn when the window has either; the missing one is
        // inactive. The next cell's left edge moves by the cell width, its
        // right edge by the cell height.
        b.Left -= cx;
        b.Right -= cy;
        const BarButtonKind maximize = window.maximizeBox && window.maximized
                                           ? BarButtonKind::Restore
                                           : BarButtonKind::Maximize;
        result.buttons.append(BarButton{maximize, b, !window.maximizeBox});
        // Continuing the example, maximize spans 364..380 and minimize steps once more but is 2
        // wider, 348..364, so it butts onto maximize while close stands 2 apart.
        b.Left = b.Left - cx + 2;
        b.Right = b.Right - cy + 2;
        result.buttons.append(BarButton{BarButtonKind::Minimize, b, !window.minimizeBox});
    } else if (window.contextHelp) {
        b.Left -= cx;
        b.Right -= cy;
        result.buttons.append(BarButton{BarButtonKind::Help, b, false});
    }
    // The caption width less the leftmost cell's left edge and 2; barTextRect subtracts it. With
    // the caption at 4..400 and minimize at 348 this gives 396 - 348 - 2 = 46.
    result.width = caption.width() - b.Left - 2;
    return result;
}

BarRect barTextRect(int iconWidth, const BarButtons& buttons, const BarRect& caption)
{
    // The text starts 6 past the icon width. With icon 18, caption 4..400 and buttons width 46,
    // left is 24 and right is 400 + 4 - 46 - 18 + 6 = 346, and the cap below gives 348 - 2 = 346
    // as well.
    BarRect t{iconWidth + 6, caption.Top,
              caption.Right + caption.Left - buttons.width - iconWidth + 6, caption.Bottom};
    // Without an icon the room computed from the buttons reaches into the
    // leftmost button; the text never runs under a button.
    if (!buttons.buttons.isEmpty())
        t.Right = std::min(t.Right, buttons.buttons.last().rect.Left - 2);
    return t;
}

// 1 is right and 2 is centre; any other value, negative ones included, falls back to left.
BarTextAlign barTextAlign(int textAlign)
{
    switch (textAlign) {
    case 1:
        return BarTextAlign::Right;
    case 2:
        return BarTextAlign::Centre;
    default:
        return BarTextAlign::Left;
    }
}

QList<BarRect> pictureTiles(const BarRect& caption, int pictureWidth, int pictureHeight)
{
    QList<BarRect> tiles;
    if (pictureWidth <= 0 || pictureHeight <= 0)
        return tiles;
    // Ceiling division with a floor of one tile, so a caption smaller than the picture still gets
    // one. A width of 100 with a 30-wide picture gives 4 columns, the last running 20 past the
    // caption.
    const auto count = [](int length, int tile) {
        const int whole = length / tile + (length % tile > 0 ? 1 : 0);
        return std::max(whole, 1);
    };
    const int columns = count(caption.width(), pictureWidth);
    const int rows = count(caption.height(), pictureHeight);
    for (int y = 0; y < rows; ++y) {
        for (int x = 0; x < columns; ++x) {
            const int left = caption.Left + x * pictureWidth;
            const int top = caption.Top + y * pictureHeight;
            // Tiles are always the full picture size and may reach past the caption's right and
            // bottom edges.
            tiles.append(BarRect{left, top, left + pictureWidth, top + pictureHeight});
        }
    }
    return tiles;
}

BarHit barHitTest(const BarWindow& window, QPoint point, const BarMetrics& metrics)
{
    // A point in neither the client area nor the caption is taken to be on the frame.
    if (barClientRect(window, metrics).contains(point))
        return BarHit{BarArea::Client, {}};
    const BarRect caption = GetCaptionRect(window, metrics);
    if (!caption.contains(point))
        return BarHit{BarArea::Frame, {}};
    for (const BarButton& button : barButtons(window, caption, metrics).buttons) {
        // The first cell containing the point wins, and the hit carries the whole button, its kind
        // and inactive state included.
        if (button.rect.contains(point))
            return BarHit{BarArea::Button, button};
    }
    return BarHit{BarArea::Caption, {}};
}

} // namespace mh::mGradationBar
