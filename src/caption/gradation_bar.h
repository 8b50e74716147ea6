#pragma once

#include "caption/bar_geometry.h"
#include "caption/bar_gradient.h"

#include <QImage>

class QEvent;
class QObject;
class QWidget;

// Paints the caption of one window with drawing of its own: a gradient or a
// picture behind the window's icon, caption buttons and text, with an active
// and an inactive look. Attaching puts an event filter in front of the
// window's own event handling; the module holds one set of state and paints
// one window at a time.
namespace mh::mGradationBar
{

// Settings. Setting any of them except BarForm stores the value and then
// refreshes the painted caption, which does nothing while detached.
QWidget* BarForm();
void setBarForm(QWidget* form);
BarColor ActiveStartColor();
void setActiveStartColor(BarColor value);
BarColor ActiveEndColor();
void setActiveEndColor(BarColor value);
BarColor InactiveStartColor();
void setInactiveStartColor(BarColor value);
BarColor InactiveEndColor();
void setInactiveEndColor(BarColor value);
BarColor ActiveTextColor();
void setActiveTextColor(BarColor value);
BarColor InactiveTextColor();
void setInactiveTextColor(BarColor value);
// Pictures take the place of the gradient; a null image means none.
QImage ActivePicture();
void setActivePicture(const QImage& value);
QImage InactivePicture();
void setInactivePicture(const QImage& value);
// 0 left, 1 right, 2 centre; any other value left.
int TextAlign();
void setTextAlign(int value);
bool TextBold();
void setTextBold(bool value);
bool TextItalic();
void setTextItalic(bool value);
bool TextUnderline();
void setTextUnderline(bool value);
// Tile the picture instead of stretching it over the caption.
bool TilePicture();
void setTilePicture(bool value);

// Starts painting BarForm's window; does nothing while attached or without
// a form.
void AttachBar();
// Stops painting and gives the window its own frame back; does nothing while
// detached.
void DetachBar();
// Throws the cached images away, makes the font anew and repaints; a null
// window means BarForm's. Does nothing while detached.
void RefreshBar(QWidget* hWnd = nullptr);
// The filter in front of the painted window: acts on the events that change
// or uncover the caption, then lets the window handle every event as usual.
bool BarWindowProc(QObject* hWnd, QEvent* event);

// Whether the painter is attached to a window.
bool IsAttached();

// One look's cached caption image: index 0 inactive, 1 active. The image
// covers the window from its top-left corner to the caption's bottom-right.
struct BarCacheEntry {
    QImage Bitmap;
    BarRect Rect;   // the caption rectangle the image was built for
    QImage Picture; // background picture, null for none
    bool stale = true;
};
const BarCacheEntry& BarCache(int index);

} // namespace mh::mGradationBar
