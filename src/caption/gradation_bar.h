#pragma once

#include "caption/bar_geometry.h"
#include "caption/bar_gradient.h"

#include <QFont>
#include <QIcon>
#include <QImage>
#include <QObject>
#include <array>
#include <optional>

class QEvent;
class QWidget;

// Paints the caption of a window with drawing of its own: a gradient or a
// picture behind the window's icon, caption buttons and text, with an active
// and an inactive look. Each painted window has a painter of its own, so any
// number of windows can be painted at once, each with its own look.
namespace mh::mGradationBar
{

// How a painted caption looks.
struct BarStyle {
    BarColor ActiveStartColor = 0;
    BarColor ActiveEndColor = 0;
    BarColor InactiveStartColor = 0;
    BarColor InactiveEndColor = 0;
    BarColor ActiveTextColor = 0;
    BarColor InactiveTextColor = 0;
    // Pictures take the place of the gradient; a null image means none.
    QImage ActivePicture;
    QImage InactivePicture;
    // 0 left, 1 right, 2 centre; any other value left.
    int TextAlign = 0;
    bool TextBold = false;
    bool TextItalic = false;
    bool TextUnderline = false;
    // Tile the picture instead of stretching it over the caption.
    bool TilePicture = false;
};

// One look's cached caption image: index 0 inactive, 1 active. The image
// covers the window from its top-left corner to the caption's bottom-right.
struct BarCacheEntry {
    QImage Bitmap;
    BarRect Rect; // the caption rectangle the image was built for
    bool stale = true;
};

// The painter of one window. It is a child of that window, so it goes when
// the window goes; deleting it while the window stays detaches it first.
// Attaching puts it as an event filter in front of the window's own event
// handling.
class GradationBar final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(GradationBar)
public:
    explicit GradationBar(QWidget* form);
    ~GradationBar() override;

    // The painter a window has, or null.
    static GradationBar* of(const QWidget* window);

    // The window it paints; null once that window is being destroyed.
    QWidget* BarForm() const { return m_form; }

    const BarStyle& style() const { return m_style; }
    // Stores the whole look and, while attached, repaints once.
    void setStyle(const BarStyle& style);

    // Starts painting the window; does nothing while attached.
    void AttachBar();
    // Stops painting and gives the window its own frame back; does nothing
    // while detached.
    void DetachBar();
    // Throws the cached images away, makes the font anew and repaints. Does
    // nothing while detached.
    void RefreshBar();
    bool IsAttached() const { return m_attached; }

    const BarCacheEntry& BarCache(int index) const;

signals:
    // A look's caption image was built anew (not merely copied again).
    void barBuilt(bool active);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The filter in front of the painted window: acts on the events that
    // change or uncover the caption, then lets the window handle every event
    // as usual.
    bool BarWindowProc(QObject* hWnd, QEvent* event);

    BarCacheEntry& entry(bool active);
    const QImage& picture(bool active) const;
    void forgetImages();
    QFont CreateBarFont() const;
    void LoadBarIcon();
    void PaintBar();
    void DrawBarGradient(QImage& image, const BarRect& r, bool active) const;
    void DrawBarPicture(QImage& image, const BarRect& r, bool active) const;
    int DrawBarIcon(const BarWindow& window, QImage& image, const BarRect& r) const;
    void DrawBarText(QImage& image, int iw, const BarButtons& buttons, const BarRect& r,
                     bool active) const;

    QWidget* m_form;
    BarStyle m_style;
    bool m_attached = false;
    bool m_isActive = false;
    bool m_inProc = false;
    std::optional<QFont> m_barFont;
    QIcon m_barIcon;
    std::array<BarCacheEntry, 2> m_barCache; // 0 inactive, 1 active
};

} // namespace mh::mGradationBar
