#pragma once

#include "caption/bar_geometry.h"

#include <QImage>
#include <QPointer>
#include <QWidget>

namespace mh
{

// The frame and caption of a window whose title bar the program draws itself.
// The window manager's title bar cannot be painted from the program, so the
// window is made frameless and this widget, laid over it and cut to the frame
// and caption, takes their place: it grows the window around its contents,
// draws a raised frame, and shows the window surface that the caption painter
// copies its image into. It also behaves as a title bar: dragging the caption
// moves the window, and the caption buttons close, minimise, maximise or ask
// for help.
class NonClientArea final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(NonClientArea)
public:
    ~NonClientArea() override;

    // Gives the window a frame and caption of our own; a window that has them
    // already keeps the ones it has.
    static NonClientArea* install(QWidget* window);
    // The frame and caption the window has, or null.
    static NonClientArea* of(const QWidget* window);
    // Gives the window back the desktop's frame, its size and its contents'
    // places.
    static void remove(QWidget* window);

    // The window's size and style as the caption is laid out for them.
    mGradationBar::BarWindow barWindow() const;

    // The whole window, frame included, as shown; the caption is copied into
    // it. Transparent where nothing has been put.
    QImage& surface();
    // Shows a changed part of the surface.
    void flush(const mGradationBar::BarRect& rect);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    explicit NonClientArea(QWidget* window);
    void frameWindow();
    void unframeWindow();
    void moveContents(int direction); // +1 into the frame, -1 back
    void syncToWindow();
    void pressButton(const mGradationBar::BarButton& button);

    QWidget* m_window;
    bool m_removed = false;
    bool m_wasFrameless = false;
    QPoint m_contentOffset; // where the client area starts
    QSize m_added;          // what the frame and caption add to the window's size
    QImage m_surface;

    // A drag of the caption that the desktop could not take over.
    bool m_dragging = false;
    QPoint m_dragFrom;
    QPoint m_windowFrom;
    // The caption button that the mouse went down on.
    bool m_buttonDown = false;
    mGradationBar::BarButton m_button;
};

} // namespace mh
