// The caption painter on a dialog of its own: the painted frame and caption,
// the active and inactive looks, the style, the cached images, pictures,
// text, the caption acting as a title bar, and two windows painted at once.
#include "app/image_caption.h"
#include "caption/gradation_bar.h"
#include "caption/non_client_area.h"

#include "support/seams.h"

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <functional>
#include <memory>

using namespace mh;
using namespace mh::mGradationBar;

namespace
{

// Title given by makeDialog. Some tests replace it with an empty title, so no text covers the
// pixels they compare, or with twenty copies of itself, so it overflows the text area.
const QString kTitle = QStringLiteral("画像の追加");
// The dialog's client area; with a 3-pixel frame and a 19-pixel caption the
// painted window is 310 × 194 and its caption runs from (3, 3) to (307, 21).
const QSize kClient(304, 169);
// QRect's right() and bottom() are inclusive, so this covers x 3..306 and y 3..20. These are the
// same pixels as the exclusive BarRect {3, 3, 307, 21} used below. Row 21, the last of the 19
// caption rows, is the line under the caption.
const QRect kCaption(3, 3, 304, 18);
// Its centre is where clicks on the close button land. Its pixels are copied to compare the
// button's look. A tool window uses a smaller rectangle instead.
const QRect kCloseButton(289, 5, 16, 14);
// Between the end of the title and the buttons: only the background.
const QRect kBackground(160, 3, 120, 18);

// Text colours that the ink counts search for. The image dialog's look uses red while active and
// blue while not.
const BarColor kRed = rgb(255, 0, 0);
const BarColor kBlue = rgb(0, 0, 255);

// A fixed-size dialog with a title and a close box. Extra flags, such as Qt::Tool, are OR'd in.
// The child field "Pat" at (20, 40) lets tests see the contents shift by the frame offset (3, 22)
// to (23, 62) and back.
std::unique_ptr<QDialog> makeDialog(Qt::WindowFlags extra = {})
{
    auto dialog = std::make_unique<QDialog>();
    dialog->setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                           Qt::WindowCloseButtonHint | extra);
    dialog->setWindowTitle(kTitle);
    auto* field = new QLineEdit(dialog.get());
    field->setObjectName(QStringLiteral("Pat"));
    field->setGeometry(20, 40, 200, 22);
    // setFixedSize makes the minimum and maximum size equal. The flag test shows this reads as a
    // window that is not sizable.
    dialog->setFixedSize(kClient);
    return dialog;
}

// A painter of its own for the window, with the style, attached.
GradationBar* attach(QWidget* window, const BarStyle& style = BarStyle())
{
    // The painter is a child of the window, so it is destroyed with it. The style is set before
    // AttachBar so the first build already uses it; setting a style while detached builds nothing.
    auto* bar = new GradationBar(window);
    bar->setStyle(style);
    bar->AttachBar();
    return bar;
}

// One colour over the whole caption for each look.
BarStyle flat(BarColor active, BarColor inactive, BarStyle style = BarStyle())
{
    // With equal start and end colours the gradient is a single colour. Any caption pixel away
    // from the icon, text and buttons then has exactly that colour, e.g. the one sampled at (200,
    // 10).
    style.ActiveStartColor = active;
    style.ActiveEndColor = active;
    style.InactiveStartColor = inactive;
    style.InactiveEndColor = inactive;
    return style;
}

// Replaces only the active text colour; the inactive one stays as the style had it.
BarStyle withActiveText(BarColor color, BarStyle style)
{
    style.ActiveTextColor = color;
    return style;
}

// Loaded from the Qt resource system; the stretching test expects it to be 1280 × 15.
QImage captionPicture()
{
    return QImage(QStringLiteral(":/pictures/imagefrm-caption.png"));
}

// The image dialog's look, as the program gives it: its picture, red text
// while active, blue while not.
GradationBar* attachAsTheImageDialogDoes(QWidget* dialog)
{
    // Uses the program's own imageCaptionStyle, so the tests check the real look rather than one
    // built here.
    return attach(dialog, imageCaptionStyle(captionPicture()));
}

// What the window shows, frame and caption included.
QImage shot(QWidget* window)
{
    // grab() of the frameless window includes the painted frame and caption. Converting to RGB32
    // makes pixel() return opaque RGB that colorAt and distance can compare.
    return window->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// Drops alpha and repacks the pixel with rgb(), so it compares directly with BarColor values.
BarColor colorAt(const QImage& image, int x, int y)
{
    const QRgb p = image.pixel(x, y);
    return rgb(qRed(p), qGreen(p), qBlue(p));
}

// Sum of the absolute channel differences, from 0 to 765. E.g. qRgb(250, 5, 0) against kRed gives
// 5 + 5 + 0 = 10.
int distance(QRgb p, BarColor c)
{
    return std::abs(qRed(p) - redOf(c)) + std::abs(qGreen(p) - greenOf(c)) +
           std::abs(qBlue(p) - blueOf(c));
}

// Pixels of the area that are (nearly) the colour.
int inkIn(const QImage& image, const QRect& area, BarColor color, int tolerance = 60)
{
    int count = 0;
    // Both bounds are inclusive, so every pixel of the area is visited. A tolerance of 0 counts
    // exact matches only.
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            count += distance(image.pixel(x, y), color) <= tolerance ? 1 : 0;
    return count;
}

// The smallest rectangle holding the area's pixels of that colour.
QRect inkBounds(const QImage& image, const QRect& area, BarColor color)
{
    // Starts as a null QRect. Uniting a null rect with a pixel gives that pixel, so the first
    // match sets the bounds. With no match the result stays empty, which the callers test with
    // isEmpty.
    QRect bounds;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (distance(image.pixel(x, y), color) <= 60)
                bounds |= QRect(x, y, 1, 1);
    return bounds;
}

// Returns whether the window became active before qWaitForWindowActive timed out. Callers check it
// because the look they then sample depends on real activation.
bool activate(QWidget* window)
{
    window->activateWindow();
    return QTest::qWaitForWindowActive(window);
}

// The changing button is always LeftButton; the held buttons are passed in. Moves carry LeftButton
// and the release carries NoButton. sendEvent delivers synchronously, so positions can be checked
// right after the call.
void sendMouse(QWidget* target, QEvent::Type type, QPoint at, Qt::MouseButtons buttons)
{
    // The global position comes from mapToGlobal, so a handler that works in screen coordinates
    // sees the same (30, 20) step as the local points (150, 10) to (180, 30).
    QMouseEvent event(type, QPointF(at), QPointF(target->mapToGlobal(at)), Qt::LeftButton, buttons,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(target, &event);
}

} // namespace

// Each slot builds its own windows, so nothing carries over between tests. Each _data slot feeds
// its rows to the slot of the same name.
class CaptionPainterTest : public QObject
{
    Q_OBJECT
private slots:
    void attachingFramesTheWindowAndDetachingGivesItBack()
    {
        auto dialog = makeDialog();
        // Looked up before attaching, so its position can be compared across attach and detach.
        auto* field = control<QLineEdit>(dialog.get(), "Pat");
        GradationBar* bar = attach(dialog.get());
        QVERIFY(bar->IsAttached());
        QCOMPARE(bar->BarForm(), dialog.get());
        QCOMPARE(GradationBar::of(dialog.get()), bar);
        QVERIFY(dialog->windowFlags().testFlag(Qt::FramelessWindowHint));
        // 310 = 304 + 3 + 3 and 194 = 169 + 3 + 19 + 3: the fixed frame of 3 on each side plus the
        // 19-row caption.
        QCOMPARE(dialog->size(), QSize(310, 194));
        QCOMPARE(dialog->minimumSize(), dialog->maximumSize());
        // (20, 40) + (3, 22) = (23, 62): contents move right by the frame and down by the frame
        // plus caption.
        QCOMPARE(field->pos(), QPoint(23, 62));
        QCOMPARE(dialog->contentsRect(), QRect(QPoint(3, 22), kClient));
        QVERIFY(NonClientArea::of(dialog.get()));

        bar->DetachBar();
        QVERIFY(!bar->IsAttached());
        QVERIFY(!dialog->windowFlags().testFlag(Qt::FramelessWindowHint));
        QCOMPARE(dialog->size(), kClient);
        QCOMPARE(dialog->minimumSize(), kClient);
        QCOMPARE(dialog->maximumSize(), kClient);
        QCOMPARE(field->pos(), QPoint(20, 40));
        QCOMPARE(dialog->contentsRect(), QRect(QPoint(0, 0), kClient));
        QVERIFY(!NonClientArea::of(dialog.get()));
        // Detaching empties both cache slots, not only the one last shown.
        QVERIFY(bar->BarCache(0).Bitmap.isNull() && bar->BarCache(1).Bitmap.isNull());
    }

    // The client area is the window's contents rectangle, which a layout
    // keeps to.
    void aLaidOutWindowKeepsItsContentsInTheClientArea()
    {
        QDialog dialog;
        auto* layout = new QVBoxLayout(&dialog);
        layout->setContentsMargins(5, 6, 7, 8);
        auto* field = new QWidget(&dialog);
        layout->addWidget(field);
        dialog.resize(300, 100);
        // No fixed size here, so the window is sizable and its frame is 4, not 3.
        GradationBar* bar = attach(&dialog);
        dialog.show();
        // 308 = 300 + 4 + 4 and 127 = 100 + 4 + 19 + 4.
        QCOMPARE(dialog.size(), QSize(308, 127)); // sizing frame of 4
        QCOMPARE(dialog.contentsRect(), QRect(4, 23, 300, 100));
        // (4 + 5, 23 + 6) = (9, 29), 300 − 5 − 7 = 288 wide and 100 − 6 − 8 = 86 high. The layout
        // places the field inside the shifted contents rectangle.
        QCOMPARE(field->geometry(), QRect(9, 29, 288, 86));
        // The frame moves the contents rectangle; the layout's own margins stay as set.
        QCOMPARE(layout->contentsMargins(), QMargins(5, 6, 7, 8));

        bar->DetachBar();
        // Lets the layout act on the contents change before the field's geometry is read.
        QCoreApplication::processEvents();
        QCOMPARE(dialog.contentsRect(), QRect(0, 0, 300, 100));
        QCOMPARE(field->geometry(), QRect(5, 6, 288, 86));
    }

    void attachingAShownWindowKeepsItShown()
    {
        auto dialog = makeDialog();
        dialog->show();
        QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));
        // In Qt, changing a window's flags hides it. This checks that the window is still visible
        // after both attach and detach.
        GradationBar* bar = attach(dialog.get());
        QVERIFY(dialog->isVisible());
        QCOMPARE(dialog->size(), QSize(310, 194));
        bar->DetachBar();
        QVERIFY(dialog->isVisible());
        QCOMPARE(dialog->size(), kClient);
    }

    // The caption's layout follows the window's kind, buttons and state.
    void theWindowsStyleIsReadFromItsFlags_data()
    {
        QTest::addColumn<int>("flags");
        QTest::addColumn<bool>("fixed");
        QTest::addColumn<QString>("expected");
        // Rows carry the flags as int; the test casts them back with Qt::WindowFlags.
        const auto f = [](Qt::WindowFlags flags) { return int(flags); };
        QTest::newRow("fixed dialog")
            << f(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint) << true << "";
        QTest::newRow("sizable dialog") << f(Qt::Dialog) << false << "sizable";
        // Without setFixedSize the hint alone still reads as not sizable.
        QTest::newRow("fixed by its hint")
            << f(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint) << false << "";
        QTest::newRow("tool window") << f(Qt::Tool) << true << "tool";
        QTest::newRow("minimise box")
            << f(Qt::Window | Qt::WindowMinimizeButtonHint) << true << "min";
        QTest::newRow("both boxes")
            << f(Qt::Window | Qt::WindowMinMaxButtonsHint) << true << "min max";
        QTest::newRow("context help")
            << f(Qt::Dialog | Qt::WindowContextHelpButtonHint) << true << "help";
    }
    void theWindowsStyleIsReadFromItsFlags()
    {
        QFETCH(int, flags);
        QFETCH(bool, fixed);
        QFETCH(QString, expected);
        QDialog dialog;
        dialog.setWindowFlags(Qt::WindowFlags(flags));
        // Only rows marked fixed get a fixed size; the others keep the flags' own sizing.
        if (fixed)
            dialog.setFixedSize(200, 100);
        attach(&dialog);
        const BarWindow w = NonClientArea::of(&dialog)->barWindow();
        QStringList seen;
        if (w.sizable)
            seen << "sizable";
        if (w.toolWindow)
            seen << "tool";
        if (w.minimizeBox)
            seen << "min";
        if (w.maximizeBox)
            seen << "max";
        if (w.contextHelp)
            seen << "help";
        // Names are collected in a fixed order (sizable, tool, min, max, help), so each expected
        // string has one spelling.
        QCOMPARE(seen.join(' '), expected);
        // The snapshot's width and height are those of the framed window, not the client area.
        QCOMPARE(QSize(w.width, w.height), dialog.size());
    }

    void aMaximisedWindowShowsTheRestoreButton()
    {
        QDialog dialog;
        dialog.setWindowFlags(Qt::Window | Qt::WindowMinMaxButtonsHint);
        dialog.resize(300, 150);
        GradationBar* bar = attach(&dialog);
        dialog.show();
        // Shown first, then maximised; processEvents lets the state change reach the painter
        // before it is read.
        dialog.showMaximized();
        QCoreApplication::processEvents();
        QVERIFY(dialog.isMaximized());
        QVERIFY(NonClientArea::of(&dialog)->barWindow().maximized);
        const QImage maximised = NonClientArea::of(&dialog)->surface();
        // barButtons lays the buttons out from the window snapshot and the caption rectangle.
        // While maximised, the second one is the restore button.
        const BarButtons buttons =
            barButtons(NonClientArea::of(&dialog)->barWindow(), bar->BarCache(1).Rect);
        QCOMPARE(int(buttons.buttons[1].kind), int(BarButtonKind::Restore));
        // Even when maximised, the caption ends 4 pixels short of the right edge.
        QCOMPARE(bar->BarCache(1).Rect.Right, dialog.width() - 4);

        dialog.showNormal();
        QCoreApplication::processEvents();
        QVERIFY(!dialog.isMaximized());
        // Back to 300 + 4 + 4, and the caption's right edge at 308 − 4 = 304.
        QCOMPARE(dialog.width(), 308);
        QCOMPARE(bar->BarCache(1).Rect.Right, 304);
        // The restore symbol and the maximise symbol differ.
        const QRect restore = buttons.buttons[1].rect.toQRect();
        const QRect maximise =
            barButtons(NonClientArea::of(&dialog)->barWindow(), bar->BarCache(1).Rect)
                .buttons[1]
                .rect.toQRect();
        QVERIFY(maximised.copy(restore) != NonClientArea::of(&dialog)->surface().copy(maximise));
    }

    // The painter acts on an event before the window itself does: when the
    // window handles its deactivation the caption already has the inactive
    // look.
    void thePainterActsBeforeTheWindow()
    {
        // Samples the caption inside its own event() before QDialog::event runs. So the inactive
        // colour is seen only if the painter repainted before the window handled the deactivation.
        class Watching : public QDialog
        {
        public:
            BarColor seen = 1;
            bool event(QEvent* e) override
            {
                if (e->type() == QEvent::WindowDeactivate)
                    seen = colorAt(NonClientArea::of(this)->surface(), 150, 10);
                return QDialog::event(e);
            }
        } dialog;
        dialog.setFixedSize(kClient);
        attach(&dialog, flat(rgb(200, 0, 0), rgb(0, 150, 0)));
        QEvent deactivate(QEvent::WindowDeactivate);
        // Sent by hand to a dialog that is never shown, so the result does not depend on the
        // window system's activation.
        QCoreApplication::sendEvent(&dialog, &deactivate);
        QCOMPARE(dialog.seen, rgb(0, 150, 0));
    }

    // The caption shows the gradient's bands inside the frame; the frame and
    // the line below the caption are not painted over.
    void theCaptionShowsTheGradient()
    {
        auto dialog = makeDialog();
        // Only the active colours are set, and the dialog is activated, so the active gradient is
        // what shows.
        BarStyle style;
        style.ActiveStartColor = rgb(0, 0, 0);
        style.ActiveEndColor = rgb(255, 255, 255);
        attach(dialog.get(), style);
        dialog->show();
        QVERIFY(activate(dialog.get()));

        const QImage image = shot(dialog.get());
        const BarRect caption{3, 3, 307, 21};
        // The expected bands come from the same gradientBands function over the exclusive caption
        // rectangle. Only the columns of kBackground, where no icon, text or button is drawn, are
        // compared.
        const QList<BarBand> bands = gradientBands(caption, rgb(0, 0, 0), rgb(255, 255, 255));
        for (const BarBand& band : bands) {
            // Each band is clipped to x 160..279; kBackground.right() is inclusive, hence the + 1
            // for the exclusive end.
            for (int x = std::max(band.rect.Left, kBackground.left());
                 x < std::min(band.rect.Right, kBackground.right() + 1); ++x) {
                // Both the top and bottom caption rows must match, so each band fills the full
                // caption height.
                QCOMPARE(colorAt(image, x, kBackground.top()), band.color);
                QCOMPARE(colorAt(image, x, kBackground.bottom()), band.color);
            }
        }
        // Column 3, left of the icon, holds the start colour of the gradient.
        QVERIFY(colorAt(image, 3, 10) == rgb(0, 0, 0));
        // Outside the caption: the frame and the line below.
        QVERIFY(colorAt(image, 2, 10) != rgb(0, 0, 0));
        // Row 2 is frame and row 3 caption; row 20 is the last caption row and row 21 the line
        // below it.
        QVERIFY(colorAt(image, 200, 2) != colorAt(image, 200, 3));
        QVERIFY(colorAt(image, 200, 21) != colorAt(image, 200, 20));
    }

    void theLooksFollowActivation()
    {
        auto dialog = makeDialog();
        GradationBar* bar = attach(dialog.get(), flat(rgb(200, 0, 0), rgb(0, 150, 0)));
        dialog->show();
        QVERIFY(activate(dialog.get()));
        QCOMPARE(colorAt(shot(dialog.get()), 200, 10), rgb(200, 0, 0));

        // Activating another top-level window takes activation away from the dialog.
        QWidget other;
        other.resize(100, 100);
        other.show();
        QVERIFY(activate(&other));
        QCOMPARE(colorAt(shot(dialog.get()), 200, 10), rgb(0, 150, 0));
        // The painter keeps an image in slot 0 once the inactive look has shown.
        QVERIFY(!bar->BarCache(0).Bitmap.isNull());

        QVERIFY(activate(dialog.get()));
        QCOMPARE(colorAt(shot(dialog.get()), 200, 10), rgb(200, 0, 0));
    }

    // A whole new look, every setting changed, costs one rebuild of the
    // image shown, and shows at once.
    void aNewStyleRepaintsOnceWhileAttached()
    {
        auto dialog = makeDialog();
        GradationBar* bar = attach(dialog.get(), flat(rgb(10, 20, 30), rgb(10, 20, 30)));
        dialog->show();
        // A new cacheKey marks a rebuilt image, so keys taken before and after show whether a
        // rebuild happened.
        const qint64 before = bar->BarCache(1).Bitmap.cacheKey();
        // Created after attaching, so the build done by AttachBar is not counted.
        QSignalSpy built(bar, &GradationBar::barBuilt);

        BarStyle style = flat(rgb(90, 80, 70), rgb(70, 80, 90));
        style.ActiveTextColor = kRed;
        style.InactiveTextColor = kBlue;
        style.ActivePicture = QImage();
        style.InactivePicture = QImage();
        style.TextAlign = 2;
        style.TextBold = true;
        style.TextItalic = true;
        style.TextUnderline = true;
        style.TilePicture = true;
        bar->setStyle(style);
        // Every field changed in one setStyle call still gives exactly one build, and it shows
        // without waiting for events.
        QCOMPARE(built.size(), 1);
        QCOMPARE(built.first().first().toBool(), true);
        QVERIFY(bar->BarCache(1).Bitmap.cacheKey() != before);
        const QImage surface = NonClientArea::of(dialog.get())->surface();
        QCOMPARE(colorAt(surface, 200, 10), rgb(90, 80, 70));
        QVERIFY(inkIn(surface, kCaption, kRed) > 20);
        QCOMPARE(bar->style().TextAlign, 2);
    }

    void aStyleSetWhileDetachedIsUsedByTheNextAttach()
    {
        auto dialog = makeDialog();
        // Created without AttachBar, so setStyle only stores the style.
        auto* bar = new GradationBar(dialog.get());
        QSignalSpy built(bar, &GradationBar::barBuilt);
        BarStyle style = flat(rgb(12, 34, 56), 0);
        style.TextBold = true;
        bar->setStyle(style);
        QVERIFY(!NonClientArea::of(dialog.get()));
        QVERIFY(!dialog->windowFlags().testFlag(Qt::FramelessWindowHint));
        QVERIFY(bar->BarCache(1).Bitmap.isNull());
        QCOMPARE(built.size(), 0);
        QCOMPARE(bar->style().ActiveStartColor, rgb(12, 34, 56));
        QVERIFY(bar->style().TextBold);

        bar->AttachBar();
        QCOMPARE(colorAt(NonClientArea::of(dialog.get())->surface(), 200, 10), rgb(12, 34, 56));
        // Attaching builds once, with the stored style.
        QCOMPARE(built.size(), 1);
    }

    void aSecondAttachDoesNothing()
    {
        auto dialog = makeDialog();
        GradationBar* bar = attach(dialog.get(), flat(rgb(200, 0, 0), rgb(0, 150, 0)));
        QEvent deactivate(QEvent::WindowDeactivate);
        QCoreApplication::sendEvent(dialog.get(), &deactivate);
        QCOMPARE(colorAt(NonClientArea::of(dialog.get())->surface(), 200, 10), rgb(0, 150, 0));

        // A second attach would shift the field again, to (26, 84), and add a second
        // NonClientArea; the checks below show neither happens.
        bar->AttachBar();
        QCOMPARE(dialog->size(), QSize(310, 194));
        QCOMPARE(control<QLineEdit>(dialog.get(), "Pat")->pos(), QPoint(23, 62));
        QCOMPARE(dialog->findChildren<NonClientArea*>().size(), 1);
        // Still the inactive look: the second call did not make it active.
        bar->RefreshBar();
        QCOMPARE(colorAt(NonClientArea::of(dialog.get())->surface(), 200, 10), rgb(0, 150, 0));
    }

    void aRepaintWithAnUnchangedRectangleKeepsTheImage()
    {
        auto dialog = makeDialog();
        GradationBar* bar =
            attach(dialog.get(), withActiveText(kBlue, flat(rgb(200, 0, 0), rgb(0, 150, 0))));
        dialog->show();
        QVERIFY(activate(dialog.get()));
        QCoreApplication::processEvents();
        // Taken after activation has settled, so the later comparisons see only the effect of
        // update, Enter and the title change.
        const qint64 built = bar->BarCache(1).Bitmap.cacheKey();

        // Neither a plain repaint nor an Enter event rebuilds the image when the caption rectangle
        // is unchanged.
        dialog->update();
        QCoreApplication::processEvents();
        QEvent enter(QEvent::Enter);
        QCoreApplication::sendEvent(dialog.get(), &enter);
        QCOMPARE(bar->BarCache(1).Bitmap.cacheKey(), built);

        // A new title alone keeps the image; it shows at the next rebuild.
        const QRect text(24, 3, 200, 18);
        // The text area starts at x 24, to the right of the icon.
        const int inkBefore = inkIn(shot(dialog.get()), text, kBlue);
        QVERIFY(inkBefore > 0);
        // The cached image still shows the old title, so the ink count stays the same until
        // RefreshBar rebuilds it.
        dialog->setWindowTitle(QString());
        QCoreApplication::processEvents();
        QCOMPARE(bar->BarCache(1).Bitmap.cacheKey(), built);
        QCOMPARE(inkIn(shot(dialog.get()), text, kBlue), inkBefore);
        bar->RefreshBar();
        QVERIFY(bar->BarCache(1).Bitmap.cacheKey() != built);
        QCOMPARE(inkIn(shot(dialog.get()), text, kBlue), 0);
    }

    void aNewRectangleOrIconRebuildsTheImage()
    {
        // Default flags, so a sizable frame of 4: the caption runs from (4, 4) to (304, 22)
        // exclusive on a 308-wide window.
        QDialog dialog; // sizable
        dialog.setWindowTitle(kTitle);
        dialog.resize(300, 150);
        GradationBar* bar = attach(&dialog, flat(rgb(200, 0, 0), rgb(0, 150, 0)));
        dialog.show();
        QCoreApplication::processEvents();
        const qint64 built = bar->BarCache(1).Bitmap.cacheKey();
        QCOMPARE(bar->BarCache(1).Rect, (BarRect{4, 4, 304, 22}));

        // The rebuild happens during the resize itself, with no event processing before the check.
        // The new right edge is 400 − 4 = 396.
        dialog.resize(400, 150);
        QVERIFY(bar->BarCache(1).Bitmap.cacheKey() != built);
        QCOMPARE(bar->BarCache(1).Rect, (BarRect{4, 4, 396, 22}));

        const qint64 resized = bar->BarCache(1).Bitmap.cacheKey();
        QPixmap green(16, 16);
        green.fill(QColor(0, 255, 0));
        // (10, 10) lies inside the icon rectangle (6, 5, 16, 16), which covers x 6..21 and y
        // 5..20.
        dialog.setWindowIcon(QIcon(green));
        QVERIFY(bar->BarCache(1).Bitmap.cacheKey() != resized);
        const QImage surface = NonClientArea::of(&dialog)->surface();
        QCOMPARE(colorAt(surface, 10, 10), rgb(0, 255, 0));

        // Without an icon of its own the window shows the desktop's.
        dialog.setWindowIcon(QIcon());
        const QImage plain = NonClientArea::of(&dialog)->surface();
        // With tolerance 0, no pixel of the icon square is exactly the old green.
        QVERIFY(inkIn(plain, QRect(6, 5, 16, 16), rgb(0, 255, 0), 0) == 0);
        // Not all 256 pixels are the plain caption red, so some icon is drawn there.
        QVERIFY(inkIn(plain, QRect(6, 5, 16, 16), rgb(200, 0, 0), 0) < 16 * 16);
    }

    // The picture of the image dialog, stretched: every caption row has the
    // colour of a picture row, violet at the top and bottom with the near-white
    // band in the top half.
    void thePictureIsStretchedOverTheCaption()
    {
        auto dialog = makeDialog();
        attachAsTheImageDialogDoes(dialog.get());
        const QImage image = NonClientArea::of(dialog.get())->surface();
        const QImage picture = captionPicture();
        // 15 picture rows are spread over the 18 caption rows.
        QCOMPARE(picture.size(), QSize(1280, 15));
        // Compares with column 0 of a picture row, within a distance of 21.
        const auto nearRow = [&](BarColor c, int row) {
            return distance(picture.pixel(0, row), c) <= 21;
        };
        int whiteRows = 0;
        // Column 250 lies between the end of the title and the buttons, so only the picture shows
        // there.
        for (int y = kCaption.top(); y <= kCaption.bottom(); ++y) {
            const BarColor c = colorAt(image, 250, y);
            bool matches = false;
            for (int row = 0; row < picture.height(); ++row)
                matches = matches || nearRow(c, row);
            QVERIFY2(matches, qPrintable(QStringLiteral("row %1").arg(y)));
            if (redOf(c) > 250 && greenOf(c) > 250)
                ++whiteRows;
            // Rows 12 and below the caption top, that is y 15..20, must have low green: no
            // near-white there.
            if (y - kCaption.top() >= 12)
                QVERIFY(greenOf(c) < 100);
        }
        // The first caption row matches picture row 0 and the last matches row 14, the picture's
        // last, so the stretch maps end to end.
        QVERIFY(nearRow(colorAt(image, 250, kCaption.top()), 0));
        QVERIFY(nearRow(colorAt(image, 250, kCaption.bottom()), 14));
        QVERIFY(whiteRows >= 2);
    }

    void aTiledPictureIsNotStretched_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::newRow("larger than the caption: one tile, cut off") << QSize(2000, 40);
        QTest::newRow("smaller: repeated") << QSize(100, 10);
    }
    void aTiledPictureIsNotStretched()
    {
        QFETCH(QSize, size);
        // Red is x mod 256, green steps by 30 every 256 columns and blue is y × 6. Every pixel the
        // caption can reach therefore tells where in the picture it came from.
        QImage picture(size, QImage::Format_RGB32);
        for (int y = 0; y < size.height(); ++y)
            for (int x = 0; x < size.width(); ++x)
                picture.setPixel(x, y, qRgb(x % 256, (x / 256) * 30, y * 6));
        auto dialog = makeDialog();
        // An empty title leaves the compared columns free of text.
        dialog->setWindowTitle(QString());
        BarStyle style;
        style.TilePicture = true;
        style.ActivePicture = picture;
        attach(dialog.get(), style);
        const QImage image = NonClientArea::of(dialog.get())->surface();
        for (int y = kCaption.top(); y <= kCaption.bottom(); ++y) {
            for (int x = kBackground.left(); x <= kBackground.right(); ++x) {
                // The tile is anchored at the caption's top-left corner. For width 100, x = 160
                // gives (160 − 3) mod 100 = 57; for width 2000 it gives 157.
                const int px = (x - kCaption.left()) % size.width();
                const int py = (y - kCaption.top()) % size.height();
                // Exact equality: tiled pixels are copied without scaling or blending.
                QCOMPARE(image.pixel(x, y), picture.pixel(px, py));
            }
        }
    }

    // As the image dialog sets it up: red text while active, blue while not,
    // on the violet picture.
    void theImageDialogsLook()
    {
        auto dialog = makeDialog();
        attachAsTheImageDialogDoes(dialog.get());
        dialog->show();
        QVERIFY(activate(dialog.get()));
        // The title's pixels, from the end of the icon onward.
        const QRect text(24, 3, 120, 18);
        QImage image = shot(dialog.get());
        QVERIFY(inkIn(image, text, kRed) > 20);
        QCOMPARE(inkIn(image, text, kBlue), 0);

        QWidget other;
        other.resize(100, 100);
        other.show();
        QVERIFY(activate(&other));
        image = shot(dialog.get());
        QVERIFY(inkIn(image, text, kBlue) > 20);
        QCOMPARE(inkIn(image, text, kRed), 0);
    }

    void textAlignment_data()
    {
        QTest::addColumn<int>("align");
        QTest::addColumn<QString>("where");
        // Rows 3 and −1 lie outside 0..2 and are expected to fall back to left alignment.
        QTest::newRow("0") << 0 << "left";
        QTest::newRow("1") << 1 << "right";
        QTest::newRow("2") << 2 << "centre";
        QTest::newRow("3") << 3 << "left";
        QTest::newRow("-1") << -1 << "left";
    }
    void textAlignment()
    {
        QFETCH(int, align);
        QFETCH(QString, where);
        auto dialog = makeDialog();
        // Black text on plain white, so every black pixel belongs to the text.
        BarStyle style = withActiveText(rgb(0, 0, 0), flat(rgb(255, 255, 255), rgb(255, 255, 255)));
        style.TextAlign = align;
        attach(dialog.get(), style);
        // The text rectangle runs from 24 to 285.
        const QRect ink = inkBounds(NonClientArea::of(dialog.get())->surface(),
                                    QRect(22, 3, 266, 18), rgb(0, 0, 0));
        QVERIFY(!ink.isEmpty());
        if (where == QLatin1String("left")) {
            QVERIFY(ink.left() <= 27);
            QVERIFY(ink.right() < 200);
        } else if (where == QLatin1String("right")) {
            QVERIFY(ink.right() >= 281);
            QVERIFY(ink.left() > 100);
        } else {
            // The ink's midpoint must lie within 3 of (24 + 285) / 2 = 154 in integer division.
            QVERIFY(std::abs((ink.left() + ink.right()) / 2 - (24 + 285) / 2) <= 3);
        }
    }

    // A long title ends in an ellipsis before the buttons; the close button
    // looks the same whatever the title.
    void aLongTitleStopsBeforeTheButtons_data()
    {
        QTest::addColumn<bool>("tool");
        QTest::newRow("dialog") << false;
        QTest::newRow("tool window") << true;
    }
    void aLongTitleStopsBeforeTheButtons()
    {
        QFETCH(bool, tool);
        auto dialog = makeDialog(tool ? Qt::Tool : Qt::WindowFlags());
        // With no title, the close button's pixels can be captured with no text near them.
        dialog->setWindowTitle(QString());
        GradationBar* bar = attach(
            dialog.get(), withActiveText(kRed, flat(rgb(255, 255, 255), rgb(255, 255, 255))));
        const QRect closeButton =
            tool ? QRect(292, 5, 13, 11) : kCloseButton; // the tool window's is smaller
        const QImage plain = NonClientArea::of(dialog.get())->surface().copy(closeButton);
        QCOMPARE(inkIn(plain, plain.rect(), kRed), 0);

        // Twenty copies of the title are far wider than the caption, so the text has to be cut
        // short.
        dialog->setWindowTitle(kTitle.repeated(20));
        bar->RefreshBar();
        const QImage surface = NonClientArea::of(dialog.get())->surface();
        QCOMPARE(surface.copy(closeButton), plain);
        const QRect ink = inkBounds(surface, QRect(0, 3, 310, 18), kRed);
        // Text starts no earlier than 24 in the dialog and no earlier than 6 in the tool window.
        QVERIFY(ink.left() >= (tool ? 6 : 24));
        // The ink ends at least 2 pixels before the close button but within 40 of it, so the
        // shortened title runs up close to the buttons. In the dialog it ends between x 250 and
        // 287.
        QVERIFY(ink.right() < closeButton.left() - 1);
        QVERIFY(ink.right() > closeButton.left() - 40);
    }

    void boldTextHasMoreInk()
    {
        auto dialog = makeDialog();
        dialog->setWindowTitle(QStringLiteral("Image Image"));
        GradationBar* bar =
            attach(dialog.get(),
                   withActiveText(rgb(0, 0, 0), flat(rgb(255, 255, 255), rgb(255, 255, 255))));
        const QRect text(24, 3, 200, 18);
        // The wide tolerance of 200 also counts anti-aliased grey pixels, so the totals track
        // stroke weight.
        const int regular = inkIn(NonClientArea::of(dialog.get())->surface(), text, 0, 200);
        BarStyle style = bar->style();
        style.TextBold = true;
        // Restyling an attached painter rebuilds at once, so the next surface already shows bold
        // text.
        bar->setStyle(style);
        const int bold = inkIn(NonClientArea::of(dialog.get())->surface(), text, 0, 200);
        QVERIFY2(bold > regular, qPrintable(QStringLiteral("%1 %2").arg(bold).arg(regular)));
    }

    void theCloseButtonClosesAsCancelDoes()
    {
        auto dialog = makeDialog();
        attach(dialog.get());
        dialog->show();
        QSignalSpy finished(dialog.get(), &QDialog::finished);
        NonClientArea* area = NonClientArea::of(dialog.get());
        const QPoint onClose = kCloseButton.center();

        // Let go away from the button: nothing happens.
        QTest::mousePress(area, Qt::LeftButton, {}, onClose);
        // Pressed on the button but released in the caption away from it: this is not a click.
        QTest::mouseRelease(area, Qt::LeftButton, {}, QPoint(150, 10));
        QVERIFY(dialog->isVisible());
        QCOMPARE(finished.size(), 0);

        QTest::mouseClick(area, Qt::LeftButton, {}, onClose);
        QCOMPARE(finished.size(), 1);
        // The dialog finishes with Rejected and hides, as cancelling it does.
        QCOMPARE(finished.first().first().toInt(), int(QDialog::Rejected));
        QVERIFY(!dialog->isVisible());
    }

    void draggingTheCaptionMovesTheWindow()
    {
        auto dialog = makeDialog();
        attach(dialog.get());
        dialog->move(100, 100);
        dialog->show();
        NonClientArea* area = NonClientArea::of(dialog.get());
        const QPoint start = dialog->pos();
        // Pressing on the caption and moving by (30, 20) moves the window by the same amount.
        sendMouse(area, QEvent::MouseButtonPress, QPoint(150, 10), Qt::LeftButton);
        sendMouse(area, QEvent::MouseMove, QPoint(180, 30), Qt::LeftButton);
        QCOMPARE(dialog->pos(), start + QPoint(30, 20));
        sendMouse(area, QEvent::MouseButtonRelease, QPoint(180, 30), Qt::NoButton);

        // The client area is not the caption: the field gets the press.
        const QPoint moved = dialog->pos();
        // A click below the caption, in the client area, goes to the dialog and leaves its
        // position unchanged.
        QTest::mouseClick(dialog.get(), Qt::LeftButton, {}, QPoint(150, 100));
        QCOMPARE(dialog->pos(), moved);
    }

    void aWindowThatGoesAwayEndsItsAttachment()
    {
        auto first = makeDialog();
        // QPointer becomes null when the painter is destroyed, which the test checks after
        // deleting the window.
        QPointer<GradationBar> bar = attach(first.get(), flat(rgb(1, 2, 3), rgb(1, 2, 3)));
        first->show();
        // A window being destroyed is not unframed: its contents do not move
        // back and it is not resized.
        class Watcher : public QObject
        {
        public:
            bool dying = false;
            QList<QEvent::Type> late;
            // Records every event type delivered once destroyed has been emitted. Returning false
            // passes each event on unchanged.
            bool eventFilter(QObject*, QEvent* e) override
            {
                if (dying)
                    late << e->type();
                return false;
            }
        } watcher;
        first->installEventFilter(&watcher);
        connect(first.get(), &QObject::destroyed, &watcher, [&] { watcher.dying = true; });
        // Deleting the dialog also deletes its child painter.
        first.reset();
        QVERIFY(watcher.dying);
        QVERIFY(!watcher.late.contains(QEvent::ContentsRectChange));
        QVERIFY(!watcher.late.contains(QEvent::Resize));
        // The painter went with its window: nothing is attached, nothing is
        // left to paint.
        QVERIFY(!bar);

        // A fresh window attaches and paints normally after the first one went away.
        auto second = makeDialog();
        GradationBar* next = attach(second.get(), flat(rgb(4, 5, 6), rgb(4, 5, 6)));
        QVERIFY(next->IsAttached());
        QCOMPARE(colorAt(NonClientArea::of(second.get())->surface(), 200, 10), rgb(4, 5, 6));
    }

    // A painter deleted while its window stays lets go of the window first.
    void deletingThePainterGivesTheWindowItsFrameBack()
    {
        auto dialog = makeDialog();
        dialog->show();
        GradationBar* bar = attach(dialog.get(), flat(rgb(1, 2, 3), rgb(1, 2, 3)));
        QCOMPARE(dialog->size(), QSize(310, 194));
        // Deleting the painter unframes the window: it loses the frameless flag, gets its client
        // size back and stays visible.
        delete bar;
        QVERIFY(!GradationBar::of(dialog.get()));
        QVERIFY(!NonClientArea::of(dialog.get()));
        QVERIFY(!dialog->windowFlags().testFlag(Qt::FramelessWindowHint));
        QCOMPARE(dialog->size(), kClient);
        QVERIFY(dialog->isVisible());
    }

    // Each window has its painter, its look and its activation; restyling
    // or letting go of one leaves the other as it is.
    void twoWindowsArePaintedAtOnce()
    {
        auto first = makeDialog();
        auto second = makeDialog();
        GradationBar* one = attach(first.get(), flat(rgb(200, 0, 0), rgb(0, 150, 0)));
        GradationBar* two = attach(second.get(), flat(rgb(0, 0, 200), rgb(150, 150, 0)));
        QCOMPARE(GradationBar::of(first.get()), one);
        QCOMPARE(GradationBar::of(second.get()), two);
        QVERIFY(one->IsAttached() && two->IsAttached());
        // Placed apart so both windows can be shown and activated in turn.
        first->move(0, 0);
        second->move(400, 0);
        first->show();
        second->show();

        QVERIFY(activate(first.get()));
        QCOMPARE(colorAt(shot(first.get()), 200, 10), rgb(200, 0, 0));
        // The window that is not active shows its own inactive colour, not the other window's.
        QCOMPARE(colorAt(shot(second.get()), 200, 10), rgb(150, 150, 0));
        QVERIFY(activate(second.get()));
        QCOMPARE(colorAt(shot(first.get()), 200, 10), rgb(0, 150, 0));
        QCOMPARE(colorAt(shot(second.get()), 200, 10), rgb(0, 0, 200));

        // Spies on the first painter while the second is restyled, to show that restyling one
        // window builds nothing for the other.
        QSignalSpy firstBuilt(one, &GradationBar::barBuilt);
        two->setStyle(flat(rgb(0, 0, 90), rgb(90, 90, 0)));
        QCOMPARE(firstBuilt.size(), 0);
        QCOMPARE(colorAt(NonClientArea::of(second.get())->surface(), 200, 10), rgb(0, 0, 90));
        QCOMPARE(colorAt(NonClientArea::of(first.get())->surface(), 200, 10), rgb(0, 150, 0));
        QCOMPARE(one->style().ActiveStartColor, rgb(200, 0, 0));

        // Detaching the first window leaves the second attached, framed at 310 × 194 and showing
        // its new active colour.
        one->DetachBar();
        QVERIFY(!NonClientArea::of(first.get()));
        QCOMPARE(first->size(), kClient);
        QVERIFY(two->IsAttached());
        QCOMPARE(second->size(), QSize(310, 194));
        QCOMPARE(colorAt(shot(second.get()), 200, 10), rgb(0, 0, 90));
    }
};

// Creates the QApplication and runs the slots in the order they are declared.
QTEST_MAIN(CaptionPainterTest)
#include "tst_caption_painter.moc"
