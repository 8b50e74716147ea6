#include "caption/gradation_bar.h"

#include "caption/bar_drawing.h"
#include "caption/non_client_area.h"

#include <QApplication>
#include <QEvent>
#include <QFont>
#include <QIcon>
#include <QPointer>
#include <QStyle>
#include <QWidget>
#include <array>
#include <optional>

namespace mh::mGradationBar
{

namespace
{

// Sits in front of the painted window's own event handling.
class BarFilter final : public QObject
{
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        return BarWindowProc(watched, event);
    }
};

struct State {
    QPointer<QWidget> BarForm;
    BarColor ActiveStartColor = 0;
    BarColor ActiveEndColor = 0;
    BarColor InactiveStartColor = 0;
    BarColor InactiveEndColor = 0;
    BarColor ActiveTextColor = 0;
    BarColor InactiveTextColor = 0;
    int TextAlign = 0;
    bool TextBold = false;
    bool TextItalic = false;
    bool TextUnderline = false;
    bool TilePicture = false;

    // Installed on the painted window, which owns it: non-null exactly while
    // attached, so a window that goes away ends its attachment.
    QPointer<BarFilter> filter;
    bool IsActive = false;
    std::optional<QFont> BarFont;
    QIcon BarIcon;
    std::array<BarCacheEntry, 2> BarCache; // 0 inactive, 1 active
    bool InProc = false;
};

State& state()
{
    static State instance;
    return instance;
}

BarCacheEntry& entry(bool active)
{
    return state().BarCache[active ? 1 : 0];
}

void forgetImages()
{
    for (BarCacheEntry& e : state().BarCache) {
        e.Bitmap = QImage();
        e.stale = true;
    }
}

QFont CreateBarFont()
{
    const State& s = state();
    QFont font = QApplication::font();
    if (s.TextBold)
        font.setWeight(QFont::Bold);
    font.setItalic(s.TextItalic);
    font.setUnderline(s.TextUnderline);
    return font;
}

// The window's own icon, or the desktop's general one when it has none.
void LoadBarIcon(QWidget* hWnd)
{
    QIcon icon = hWnd->windowIcon();
    if (icon.isNull())
        icon = QApplication::style()->standardIcon(QStyle::SP_TitleBarMenuButton);
    state().BarIcon = icon;
}

void DrawBarGradient(QImage& image, const BarRect& r, bool active)
{
    const State& s = state();
    const BarColor start = active ? s.ActiveStartColor : s.InactiveStartColor;
    const BarColor end = active ? s.ActiveEndColor : s.InactiveEndColor;
    for (const BarBand& band : gradientBands(r, start, end))
        bardraw::fillBand(image, band.rect, band.color);
}

void DrawBarPicture(QImage& image, const BarRect& r, bool active)
{
    const QImage& picture = entry(active).Picture;
    if (state().TilePicture) {
        for (const BarRect& tile : pictureTiles(r, picture.width(), picture.height()))
            bardraw::drawPicture(image, picture, QPoint(tile.Left, tile.Top));
    } else {
        bardraw::stretchPicture(image, picture, r);
    }
}

int DrawBarIcon(const BarWindow& window, QImage& image, const BarRect& r)
{
    const BarIcon icon = barIcon(window, r);
    if (icon.width == 0)
        return 0;
    bardraw::drawIcon(image, state().BarIcon, icon.rect);
    return icon.width;
}

BarButtons DrawBarButtons(const BarWindow& window, QImage& image, const BarRect& r)
{
    const BarButtons buttons = barButtons(window, r);
    for (const BarButton& button : buttons.buttons)
        bardraw::drawCaptionButton(image, button);
    return buttons;
}

void DrawBarText(QWidget* hWnd, QImage& image, int iw, const BarButtons& buttons, const BarRect& r,
                 bool active)
{
    const QString text = hWnd->windowTitle();
    if (text.isEmpty())
        return;
    const State& s = state();
    bardraw::drawText(image, text, barTextRect(iw, buttons, r), barTextAlign(s.TextAlign),
                      s.BarFont.value_or(QApplication::font()),
                      active ? s.ActiveTextColor : s.InactiveTextColor);
}

// Builds the current look's image when its caption rectangle has changed or
// it was thrown away; then copies it onto the window.
void PaintBar(QWidget* hWnd)
{
    NonClientArea* area = NonClientArea::of(hWnd);
    if (!area)
        return;
    const bool active = state().IsActive;
    BarCacheEntry& e = entry(active);
    const BarWindow window = area->barWindow();
    const BarRect r = GetCaptionRect(window);
    if (e.stale || e.Rect != r) {
        e.Bitmap = bardraw::newImage(r.Right, r.Bottom);
        e.Rect = r;
        e.stale = false;
        if (!e.Picture.isNull())
            DrawBarPicture(e.Bitmap, r, active);
        else
            DrawBarGradient(e.Bitmap, r, active);
        const int iw = DrawBarIcon(window, e.Bitmap, r);
        const BarButtons buttons = DrawBarButtons(window, e.Bitmap, r);
        DrawBarText(hWnd, e.Bitmap, iw, buttons, r, active);
    }
    bardraw::copyRect(area->surface(), e.Bitmap, r);
    area->flush(r);
}

void SubclassBar(QWidget* hWnd)
{
    auto* filter = new BarFilter(hWnd);
    hWnd->installEventFilter(filter);
    state().filter = filter;
    // A window that goes away while painted takes its filter along; the
    // images and font made for it go with them.
    QObject::connect(filter, &QObject::destroyed, [] {
        State& s = state();
        if (s.filter)
            return; // already attached to another window
        s.BarFont.reset();
        forgetImages();
    });
}

// Takes the filter off the window it sits on; returns that window.
QWidget* UnsubclassBar()
{
    State& s = state();
    BarFilter* filter = s.filter;
    s.filter = nullptr;
    if (!filter)
        return nullptr;
    auto* window = qobject_cast<QWidget*>(filter->parent());
    if (window)
        window->removeEventFilter(filter);
    // It may be on the call stack of the event it is filtering.
    filter->deleteLater();
    return window;
}

template <typename T> void store(T& setting, const T& value)
{
    setting = value;
    RefreshBar(nullptr);
}

} // namespace

QWidget* BarForm()
{
    return state().BarForm;
}
void setBarForm(QWidget* form)
{
    state().BarForm = form;
}
BarColor ActiveStartColor()
{
    return state().ActiveStartColor;
}
void setActiveStartColor(BarColor value)
{
    store(state().ActiveStartColor, value);
}
BarColor ActiveEndColor()
{
    return state().ActiveEndColor;
}
void setActiveEndColor(BarColor value)
{
    store(state().ActiveEndColor, value);
}
BarColor InactiveStartColor()
{
    return state().InactiveStartColor;
}
void setInactiveStartColor(BarColor value)
{
    store(state().InactiveStartColor, value);
}
BarColor InactiveEndColor()
{
    return state().InactiveEndColor;
}
void setInactiveEndColor(BarColor value)
{
    store(state().InactiveEndColor, value);
}
BarColor ActiveTextColor()
{
    return state().ActiveTextColor;
}
void setActiveTextColor(BarColor value)
{
    store(state().ActiveTextColor, value);
}
BarColor InactiveTextColor()
{
    return state().InactiveTextColor;
}
void setInactiveTextColor(BarColor value)
{
    store(state().InactiveTextColor, value);
}
QImage ActivePicture()
{
    return entry(true).Picture;
}
void setActivePicture(const QImage& value)
{
    store(entry(true).Picture, value);
}
QImage InactivePicture()
{
    return entry(false).Picture;
}
void setInactivePicture(const QImage& value)
{
    store(entry(false).Picture, value);
}
int TextAlign()
{
    return state().TextAlign;
}
void setTextAlign(int value)
{
    store(state().TextAlign, value);
}
bool TextBold()
{
    return state().TextBold;
}
void setTextBold(bool value)
{
    store(state().TextBold, value);
}
bool TextItalic()
{
    return state().TextItalic;
}
void setTextItalic(bool value)
{
    store(state().TextItalic, value);
}
bool TextUnderline()
{
    return state().TextUnderline;
}
void setTextUnderline(bool value)
{
    store(state().TextUnderline, value);
}
bool TilePicture()
{
    return state().TilePicture;
}
void setTilePicture(bool value)
{
    store(state().TilePicture, value);
}

void AttachBar()
{
    State& s = state();
    if (s.filter)
        return;
    QWidget* h = s.BarForm;
    if (!h)
        return;
    s.IsActive = true;
    s.BarFont = CreateBarFont();
    NonClientArea::install(h);
    LoadBarIcon(h);
    PaintBar(h);
    SubclassBar(h);
}

void DetachBar()
{
    State& s = state();
    if (!s.filter)
        return;
    QWidget* painted = UnsubclassBar();
    s.BarFont.reset();
    forgetImages();
    NonClientArea::remove(painted);
}

void RefreshBar(QWidget* hWnd)
{
    State& s = state();
    if (!s.filter)
        return;
    if (!hWnd)
        hWnd = s.BarForm;
    forgetImages();
    if (s.BarFont)
        s.BarFont = CreateBarFont();
    if (hWnd)
        PaintBar(hWnd);
}

bool BarWindowProc(QObject* hWnd, QEvent* event)
{
    State& s = state();
    auto* window = qobject_cast<QWidget*>(hWnd);
    if (s.InProc || !window)
        return false;
    s.InProc = true;
    switch (event->type()) {
    case QEvent::WindowIconChange:
        LoadBarIcon(window);
        RefreshBar(window);
        break;
    case QEvent::Paint:
    case QEvent::Resize:
    case QEvent::Enter:             // the pointer comes over the window
    case QEvent::WindowStateChange: // minimised, maximised, restored
        PaintBar(window);
        break;
    case QEvent::WindowActivate:
        s.IsActive = true;
        PaintBar(window);
        break;
    case QEvent::WindowDeactivate:
        s.IsActive = false;
        PaintBar(window);
        break;
    case QEvent::WinIdChange: // the window was made anew, as a change of its flags does
        RefreshBar(window);
        break;
    default:
        break;
    }
    s.InProc = false;
    return false;
}

bool IsAttached()
{
    return state().filter != nullptr;
}

const BarCacheEntry& BarCache(int index)
{
    return state().BarCache[index == 0 ? 0 : 1];
}

} // namespace mh::mGradationBar
