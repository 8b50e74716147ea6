/*
 * Replaces a window's frame and caption with a child widget of its own. install makes the window
 * frameless. It then grows the window and its size limits by the frame and caption and moves the
 * contents inward. The overlay is laid over the whole window, masked to leave the client area
 * open. It keeps a surface image the caption painter writes into, paints a raised frame under it,
 * and turns presses, drags and releases on the caption into moving, maximising and button actions.
 * remove undoes the framing in reverse and deletes the overlay later.
 */
#include "caption/non_client_area.h"

#include "caption/non_client_area_accessible.h"

#include <QAccessible>
#include <QApplication>
#include <QEvent>
#include <QLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPalette>
#include <QWhatsThis>
#include <QWindow>

namespace mh
{

using mGradationBar::BarArea;
using mGradationBar::BarButton;
using mGradationBar::BarButtonKind;
using mGradationBar::BarRect;
using mGradationBar::BarWindow;

namespace
{
QSize grownBy(QSize size, QSize by)
{
    // Each side is capped at QWIDGETSIZE_MAX, so an unlimited maximum stays unlimited instead of
    // overflowing.
    return QSize(std::min(size.width() + by.width(), QWIDGETSIZE_MAX),
                 std::min(size.height() + by.height(), QWIDGETSIZE_MAX));
}

QSize shrunkBy(QSize size, QSize by)
{
    const auto shrink = [](int value, int amount) {
        // An unlimited side is left as it is, and other sides never drop below 0.
        return value >= QWIDGETSIZE_MAX ? value : std::max(value - amount, 0);
    };
    return QSize(shrink(size.width(), by.width()), shrink(size.height(), by.height()));
}
} // namespace

NonClientArea::NonClientArea(QWidget* window) : QWidget(window), m_window(window)
{
    setObjectName(QStringLiteral("NonClientArea"));
    // The accessibility factory is installed once per process, when the first area is made.
    static const bool reported = [] {
        QAccessible::installFactory(nonClientAreaAccessible);
        return true;
    }();
    Q_UNUSED(reported);
    // The area paints all of itself, so the window is not repainted under it.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

NonClientArea::~NonClientArea() = default;

NonClientArea* NonClientArea::install(QWidget* window)
{
    if (!window)
        return nullptr;
    // Returning the existing area keeps a second install from growing the window by the frame
    // twice.
    if (NonClientArea* existing = of(window))
        return existing;
    auto* area = new NonClientArea(window);
    area->frameWindow();
    return area;
}

NonClientArea* NonClientArea::of(const QWidget* window)
{
    if (!window)
        return nullptr;
    const auto areas = window->findChildren<NonClientArea*>(QString(), Qt::FindDirectChildrenOnly);
    for (NonClientArea* area : areas) {
        // An area marked removed stays a child until its deferred deletion, so it is skipped;
        // installing again in the meantime makes a fresh area.
        if (!area->m_removed)
            return area;
    }
    return nullptr;
}

void NonClientArea::remove(QWidget* window)
{
    NonClientArea* area = of(window);
    if (!area)
        return;
    area->unframeWindow();
    // The area may be in the middle of handling its own click (the close
    // button), so it goes when control is back in the event loop.
    area->m_removed = true;
    area->hide();
    area->deleteLater();
}

BarWindow NonClientArea::barWindow() const
{
    BarWindow w;
    w.width = m_window->width();
    w.height = m_window->height();
    const Qt::WindowFlags flags = m_window->windowFlags();
    w.toolWindow = m_window->windowType() == Qt::Tool;
    w.minimizeBox = flags.testFlag(Qt::WindowMinimizeButtonHint);
    w.maximizeBox = flags.testFlag(Qt::WindowMaximizeButtonHint);
    w.contextHelp = flags.testFlag(Qt::WindowContextHelpButtonHint);
    // A window whose minimum and maximum sizes are equal, or that has the fixed-size hint, counts
    // as not sizable.
    w.sizable = m_window->minimumSize() != m_window->maximumSize() &&
                !flags.testFlag(Qt::MSWindowsFixedSizeDialogHint);
    w.minimized = m_window->isMinimized();
    w.maximized = m_window->isMaximized();
    return w;
}

void NonClientArea::frameWindow()
{
    const BarWindow before = barWindow();
    const QPoint frame = mGradationBar::barFrame(before);
    // With a frame of (4, 4) and a caption height of 19, the client area starts at (4, 23) and the
    // window grows by (8, 27).
    m_contentOffset = QPoint(frame.x(), frame.y() + mGradationBar::barCaptionHeight(before));
    m_added = QSize(2 * frame.x(), 2 * frame.y() + mGradationBar::barCaptionHeight(before));

    // Changing the window's flags hides it, so whether it was shown is noted first and restored at
    // the end.
    const bool wasVisible = m_window->isVisible();
    m_wasFrameless = m_window->windowFlags().testFlag(Qt::FramelessWindowHint);
    if (!m_wasFrameless)
        m_window->setWindowFlags(m_window->windowFlags() | Qt::FramelessWindowHint);

    moveContents(+1);
    // The maximum grows before the minimum, so the minimum never passes the maximum in between,
    // even for a fixed-size window.
    m_window->setMaximumSize(grownBy(m_window->maximumSize(), m_added));
    m_window->setMinimumSize(grownBy(m_window->minimumSize(), m_added));
    m_window->resize(m_window->size() + m_added);

    m_window->installEventFilter(this);
    // The area's geometry, mask and surface must match the grown window before it is shown. raise
    // puts it above the window's other children.
    syncToWindow();
    show();
    raise();
    if (wasVisible && !m_window->isVisible())
        m_window->show();
}

void NonClientArea::unframeWindow()
{
    // The filter goes first so the resizes below do not sync an area that is being removed.
    m_window->removeEventFilter(this);
    const bool wasVisible = m_window->isVisible();
    if (!m_wasFrameless)
        m_window->setWindowFlags(m_window->windowFlags() & ~Qt::FramelessWindowHint);
    moveContents(-1);
    // This is the reverse of framing: the minimum shrinks first, so it never passes the maximum in
    // between.
    m_window->setMinimumSize(shrunkBy(m_window->minimumSize(), m_added));
    m_window->setMaximumSize(shrunkBy(m_window->maximumSize(), m_added));
    m_window->resize(m_window->size() - m_added);
    if (wasVisible && !m_window->isVisible())
        m_window->show();
}

void NonClientArea::moveContents(int direction)
{
    // The window's contents rectangle becomes the client area: a layout and
    // the window's own painting keep to it; controls placed by hand move.
    const QMargins frame(m_contentOffset.x(), m_contentOffset.y(),
                         m_added.width() - m_contentOffset.x(),
                         m_added.height() - m_contentOffset.y());
    // With offset (4, 23) and added (8, 27) the margins are left 4, top 23, right 4, bottom 4.
    // Direction -1 takes the same amounts back off.
    m_window->setContentsMargins(m_window->contentsMargins() + frame * direction);
    // A layout already follows the margins, so its children are not moved by hand.
    if (m_window->layout())
        return;
    const QPoint by = m_contentOffset * direction;
    const auto children = m_window->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
    for (QWidget* child : children) {
        // The area itself stays put, and child widgets that are separate windows are not moved.
        if (child != this && !child->isWindow())
            child->move(child->pos() + by);
    }
}

void NonClientArea::syncToWindow()
{
    // Nothing changes while the window keeps its size, so repeated calls are cheap.
    if (geometry() == m_window->rect() && m_surface.size() == m_window->size())
        return;
    setGeometry(m_window->rect());
    const BarRect client = mGradationBar::barClientRect(barWindow());
    // The mask cuts the client area out of the overlay, so clicks and painting there reach the
    // window's own contents.
    setMask(QRegion(rect()).subtracted(QRegion(client.toQRect())));
    QImage grown(m_window->size(), QImage::Format_ARGB32_Premultiplied);
    grown.fill(Qt::transparent);
    // Old pixels are kept at the top-left; any new room is transparent until the caption is copied
    // in again.
    if (!m_surface.isNull()) {
        QPainter painter(&grown);
        painter.drawImage(0, 0, m_surface);
    }
    m_surface = grown;
}

QImage& NonClientArea::surface()
{
    syncToWindow();
    return m_surface;
}

void NonClientArea::flush(const BarRect& rect)
{
    update(rect.toQRect());
}

bool NonClientArea::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_window) {
        if (event->type() == QEvent::Resize)
            syncToWindow();
        else if (event->type() == QEvent::ChildAdded)
            raise();
    }
    return false;
}

void NonClientArea::paintEvent(QPaintEvent* /*event*/)
{
    const QPalette palette = QApplication::palette();
    QPainter painter(this);
    painter.fillRect(rect(), palette.color(QPalette::Button));
    // A raised frame two lines deep; the rest of the frame is the face colour.
    const auto edge = [&](int inset, const QColor& light, const QColor& dark) {
        const QRect e = rect().adjusted(inset, inset, -inset, -inset);
        // The light top and left lines stop one pixel short, so the dark bottom and right lines
        // own the corners.
        painter.fillRect(e.left(), e.top(), e.width() - 1, 1, light);
        painter.fillRect(e.left(), e.top(), 1, e.height() - 1, light);
        painter.fillRect(e.left(), e.bottom(), e.width(), 1, dark);
        painter.fillRect(e.right(), e.top(), 1, e.height(), dark);
    };
    // The outer edge is drawn with midlight and shadow, and the one inside it with light and dark.
    edge(0, palette.color(QPalette::Midlight), palette.color(QPalette::Shadow));
    edge(1, palette.color(QPalette::Light), palette.color(QPalette::Dark));
    // The surface goes over the frame; its transparent parts leave the frame showing.
    painter.drawImage(0, 0, m_surface);
}

void NonClientArea::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const mGradationBar::BarHit hit =
        mGradationBar::barHitTest(barWindow(), event->position().toPoint());
    if (hit.area == BarArea::Button) {
        // A press on an inactive button is recorded but not armed, so its release does nothing.
        m_buttonDown = !hit.button.inactive;
        m_button = hit.button;
        return;
    }
    // A maximised window is not moved by dragging its caption.
    if (hit.area != BarArea::Caption || m_window->isMaximized())
        return;
    QWindow* handle = m_window->windowHandle();
    if (handle && handle->startSystemMove())
        return;
    // The desktop cannot move the window for us; follow the mouse instead.
    m_dragging = true;
    m_dragFrom = event->globalPosition().toPoint();
    m_windowFrom = m_window->pos();
}

void NonClientArea::mouseMoveEvent(QMouseEvent* event)
{
    if (m_dragging)
        m_window->move(m_windowFrom + event->globalPosition().toPoint() - m_dragFrom);
}

void NonClientArea::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    m_dragging = false;
    if (!m_buttonDown)
        return;
    m_buttonDown = false;
    // A button acts when the mouse goes up over the button it went down on.
    const mGradationBar::BarHit hit =
        mGradationBar::barHitTest(barWindow(), event->position().toPoint());
    // Rectangles are compared because the press and the release are hit-tested separately;
    // releasing over another button does nothing.
    if (hit.area == BarArea::Button && hit.button.rect == m_button.rect)
        pressButton(m_button);
}

void NonClientArea::mouseDoubleClickEvent(QMouseEvent* event)
{
    const mGradationBar::BarHit hit =
        mGradationBar::barHitTest(barWindow(), event->position().toPoint());
    // Double-clicking toggles maximising only on the caption of a window that has a maximise box.
    if (event->button() != Qt::LeftButton || hit.area != BarArea::Caption ||
        !barWindow().maximizeBox)
        return;
    if (m_window->isMaximized())
        m_window->showNormal();
    else
        m_window->showMaximized();
}

void NonClientArea::pressButton(const BarButton& button)
{
    switch (button.kind) {
    case BarButtonKind::Close:
        m_window->close();
        break;
    case BarButtonKind::Maximize:
        m_window->showMaximized();
        break;
    case BarButtonKind::Restore:
        m_window->showNormal();
        break;
    case BarButtonKind::Minimize:
        m_window->showMinimized();
        break;
    case BarButtonKind::Help:
        // Help puts the application in What's This mode, where the next click asks for help on a
        // widget.
        QWhatsThis::enterWhatsThisMode();
        break;
    }
}

} // namespace mh
