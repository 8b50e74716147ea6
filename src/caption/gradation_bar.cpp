/*
 * Paints one window's caption into cached images and shows them through the window's
 * NonClientArea. Attaching installs that area, loads the icon and font, and then watches the
 * window's events. Events that change or uncover the caption lead to PaintBar. PaintBar rebuilds
 * the current look's image only when it was thrown away or the caption rectangle moved. Otherwise
 * it copies the cached image to the area's surface. The active and inactive looks each keep their
 * own cache entry.
 */
#include "caption/gradation_bar.h"

#include "caption/bar_drawing.h"
#include "caption/non_client_area.h"

#include <QApplication>
#include <QEvent>
#include <QStyle>
#include <QWidget>

namespace mh::mGradationBar
{

namespace
{

BarButtons DrawBarButtons(const BarWindow& window, QImage& image, const BarRect& r)
{
    // The buttons are returned as well as drawn, because the text rectangle needs the room they
    // take.
    const BarButtons buttons = barButtons(window, r);
    for (const BarButton& button : buttons.buttons)
        bardraw::drawCaptionButton(image, button);
    return buttons;
}

} // namespace

GradationBar::GradationBar(QWidget* form) : QObject(form), m_form(form)
{
    // A window sends this before it deletes its children, this painter among
    // them: from then on the window is not to be touched.
    connect(form, &QObject::destroyed, this, [this] { m_form = nullptr; });
}

GradationBar::~GradationBar()
{
    if (m_form)
        DetachBar();
}

GradationBar* GradationBar::of(const QWidget* window)
{
    // Only a direct child counts, so painters that belong to child widgets are not found.
    return window ? window->findChild<GradationBar*>(QString(), Qt::FindDirectChildrenOnly)
                  : nullptr;
}

void GradationBar::setStyle(const BarStyle& style)
{
    m_style = style;
    RefreshBar();
}

void GradationBar::AttachBar()
{
    // A painter whose window is being destroyed never attaches.
    if (m_attached || !m_form)
        return;
    m_attached = true;
    // The caption starts in the active look until a deactivation event says otherwise.
    m_isActive = true;
    m_barFont = CreateBarFont();
    // The area must exist before PaintBar, which does nothing without one. The icon is loaded
    // before painting because the image draws it.
    NonClientArea::install(m_form);
    LoadBarIcon();
    PaintBar();
    // This filter is installed after the area's own, so Qt runs it first. PaintBar still works on
    // resize because surface() resizes itself before use.
    m_form->installEventFilter(this);
}

void GradationBar::DetachBar()
{
    if (!m_attached)
        return;
    m_attached = false;
    m_barFont.reset();
    forgetImages();
    // When the window is being destroyed its pointer is already null, and only the painter's own
    // state is cleared.
    if (m_form) {
        m_form->removeEventFilter(this);
        NonClientArea::remove(m_form);
    }
}

void GradationBar::RefreshBar()
{
    if (!m_attached)
        return;
    forgetImages();
    // The font is remade only when one exists; styles may have changed bold, italic or underline.
    if (m_barFont)
        m_barFont = CreateBarFont();
    PaintBar();
}

const BarCacheEntry& GradationBar::BarCache(int index) const
{
    // Index 0 is the inactive look; any other index gives the active one.
    return m_barCache[index == 0 ? 0 : 1];
}

bool GradationBar::eventFilter(QObject* watched, QEvent* event)
{
    return BarWindowProc(watched, event);
}

bool GradationBar::BarWindowProc(QObject* hWnd, QEvent* event)
{
    // Events that reach the window while one is being handled here, for example during a repaint,
    // pass through untouched. Events for other objects are ignored too.
    if (m_inProc || hWnd != m_form)
        return false;
    m_inProc = true;
    switch (event->type()) {
    case QEvent::WindowIconChange:
        // Both cached images contain the icon, so both are thrown away after it is reloaded.
        LoadBarIcon();
        RefreshBar();
        break;
    case QEvent::Paint:
    case QEvent::Resize:
    case QEvent::Enter:             // the pointer comes over the window
    case QEvent::WindowStateChange: // minimised, maximised, restored
        PaintBar();
        break;
    case QEvent::WindowActivate:
        m_isActive = true;
        PaintBar();
        break;
    case QEvent::WindowDeactivate:
        m_isActive = false;
        PaintBar();
        break;
    case QEvent::WinIdChange: // the window was made anew, as a change of its flags does
        RefreshBar();
        break;
    default:
        break;
    }
    m_inProc = false;
    return false;
}

BarCacheEntry& GradationBar::entry(bool active)
{
    return m_barCache[active ? 1 : 0];
}

const QImage& GradationBar::picture(bool active) const
{
    return active ? m_style.ActivePicture : m_style.InactivePicture;
}

void GradationBar::forgetImages()
{
    // Both looks are marked stale, so each is rebuilt the next time it is painted.
    for (BarCacheEntry& e : m_barCache) {
        e.Bitmap = QImage();
        e.stale = true;
    }
}

QFont GradationBar::CreateBarFont() const
{
    QFont font = QApplication::font();
    // Bold is only ever added; italic and underline follow the style either way.
    if (m_style.TextBold)
        font.setWeight(QFont::Bold);
    font.setItalic(m_style.TextItalic);
    font.setUnderline(m_style.TextUnderline);
    return font;
}

// The window's own icon, or the desktop's general one when it has none.
void GradationBar::LoadBarIcon()
{
    QIcon icon = m_form->windowIcon();
    if (icon.isNull())
        icon = QApplication::style()->standardIcon(QStyle::SP_TitleBarMenuButton);
    m_barIcon = icon;
}

void GradationBar::DrawBarGradient(QImage& image, const BarRect& r, bool active) const
{
    const BarColor start = active ? m_style.ActiveStartColor : m_style.InactiveStartColor;
    const BarColor end = active ? m_style.ActiveEndColor : m_style.InactiveEndColor;
    for (const BarBand& band : gradientBands(r, start, end))
        bardraw::fillBand(image, band.rect, band.color);
}

void GradationBar::DrawBarPicture(QImage& image, const BarRect& r, bool active) const
{
    const QImage& pic = picture(active);
    // Tiles are drawn at their top-left corners; without tiling, the one picture is stretched to
    // the caption rectangle.
    if (m_style.TilePicture) {
        for (const BarRect& tile : pictureTiles(r, pic.width(), pic.height()))
            bardraw::drawPicture(image, pic, QPoint(tile.Left, tile.Top));
    } else {
        bardraw::stretchPicture(image, pic, r);
    }
}

int GradationBar::DrawBarIcon(const BarWindow& window, QImage& image, const BarRect& r) const
{
    const BarIcon icon = barIcon(window, r);
    // A tool window has no icon, and the text then starts at the caption's left.
    if (icon.width == 0)
        return 0;
    bardraw::drawIcon(image, m_barIcon, icon.rect);
    return icon.width;
}

void GradationBar::DrawBarText(QImage& image, int iw, const BarButtons& buttons, const BarRect& r,
                               bool active) const
{
    const QString text = m_form->windowTitle();
    // A window with no title gets no text drawn; the background, icon and buttons stay.
    if (text.isEmpty())
        return;
    bardraw::drawText(image, text, barTextRect(iw, buttons, r), barTextAlign(m_style.TextAlign),
                      m_barFont.value_or(QApplication::font()),
                      active ? m_style.ActiveTextColor : m_style.InactiveTextColor);
}

// Builds the current look's image when its caption rectangle has changed or
// it was thrown away; then copies it onto the window.
void GradationBar::PaintBar()
{
    // Without an area (not yet installed, or already removed) there is nowhere to show the
    // caption.
    NonClientArea* area = NonClientArea::of(m_form);
    if (!area)
        return;
    const bool active = m_isActive;
    BarCacheEntry& e = entry(active);
    const BarWindow window = area->barWindow();
    const BarRect r = GetCaptionRect(window);
    // A resize that moves the caption's right edge changes the rectangle and forces a rebuild;
    // events that leave it alone only copy the cached image again.
    if (e.stale || e.Rect != r) {
        // The image starts at the window's corner, so caption coordinates can be used in it
        // directly.
        e.Bitmap = bardraw::newImage(r.Right, r.Bottom);
        e.Rect = r;
        e.stale = false;
        // The background goes first. The icon and buttons follow, because the text rectangle is
        // placed between the room they take.
        if (!picture(active).isNull())
            DrawBarPicture(e.Bitmap, r, active);
        else
            DrawBarGradient(e.Bitmap, r, active);
        const int iw = DrawBarIcon(window, e.Bitmap, r);
        const BarButtons buttons = DrawBarButtons(window, e.Bitmap, r);
        DrawBarText(e.Bitmap, iw, buttons, r, active);
        emit barBuilt(active);
    }
    // The copy happens on every call, because other drawing may have covered the caption on the
    // surface.
    bardraw::copyRect(area->surface(), e.Bitmap, r);
    area->flush(r);
}

} // namespace mh::mGradationBar
