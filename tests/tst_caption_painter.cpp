// The caption painter on a dialog of its own: the painted frame and caption,
// the active and inactive looks, the settings, the cached images, pictures,
// text, and the caption acting as a title bar.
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

const QString kTitle = QStringLiteral("画像の追加");
// The dialog's client area; with a 3-pixel frame and a 19-pixel caption the
// painted window is 310 × 194 and its caption runs from (3, 3) to (307, 21).
const QSize kClient(304, 169);
const QRect kCaption(3, 3, 304, 18);
const QRect kCloseButton(289, 5, 16, 14);
// Between the end of the title and the buttons: only the background.
const QRect kBackground(160, 3, 120, 18);

const BarColor kRed = rgb(255, 0, 0);
const BarColor kBlue = rgb(0, 0, 255);

std::unique_ptr<QDialog> makeDialog(Qt::WindowFlags extra = {})
{
    auto dialog = std::make_unique<QDialog>();
    dialog->setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                           Qt::WindowCloseButtonHint | extra);
    dialog->setWindowTitle(kTitle);
    auto* field = new QLineEdit(dialog.get());
    field->setObjectName(QStringLiteral("Pat"));
    field->setGeometry(20, 40, 200, 22);
    dialog->setFixedSize(kClient);
    return dialog;
}

// Back to the start values, detached, with no form.
void resetPainter()
{
    DetachBar();
    setBarForm(nullptr);
    setActiveStartColor(0);
    setActiveEndColor(0);
    setInactiveStartColor(0);
    setInactiveEndColor(0);
    setActiveTextColor(0);
    setInactiveTextColor(0);
    setActivePicture(QImage());
    setInactivePicture(QImage());
    setTextAlign(0);
    setTextBold(false);
    setTextItalic(false);
    setTextUnderline(false);
    setTilePicture(false);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void setFlat(BarColor active, BarColor inactive)
{
    setActiveStartColor(active);
    setActiveEndColor(active);
    setInactiveStartColor(inactive);
    setInactiveEndColor(inactive);
}

QImage captionPicture()
{
    return QImage(QStringLiteral(":/pictures/imagefrm-caption.png"));
}

// The properties in the order the image dialog sets them when it loads.
void attachAsTheImageDialogDoes(QWidget* dialog)
{
    setBarForm(dialog);
    setActiveStartColor(rgb(0, 0, 0));
    setActiveEndColor(rgb(255, 255, 255));
    setInactiveStartColor(rgb(255, 255, 255));
    setInactiveEndColor(rgb(0, 0, 0));
    setActiveTextColor(kRed);
    setInactiveTextColor(kBlue);
    AttachBar();
    setTilePicture(false);
    setActivePicture(captionPicture());
    setInactivePicture(captionPicture());
}

// What the window shows, frame and caption included.
QImage shot(QWidget* window)
{
    return window->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

BarColor colorAt(const QImage& image, int x, int y)
{
    const QRgb p = image.pixel(x, y);
    return rgb(qRed(p), qGreen(p), qBlue(p));
}

int distance(QRgb p, BarColor c)
{
    return std::abs(qRed(p) - redOf(c)) + std::abs(qGreen(p) - greenOf(c)) +
           std::abs(qBlue(p) - blueOf(c));
}

// Pixels of the area that are (nearly) the colour.
int inkIn(const QImage& image, const QRect& area, BarColor color, int tolerance = 60)
{
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            count += distance(image.pixel(x, y), color) <= tolerance ? 1 : 0;
    return count;
}

// The smallest rectangle holding the area's pixels of that colour.
QRect inkBounds(const QImage& image, const QRect& area, BarColor color)
{
    QRect bounds;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (distance(image.pixel(x, y), color) <= 60)
                bounds |= QRect(x, y, 1, 1);
    return bounds;
}

bool activate(QWidget* window)
{
    window->activateWindow();
    return QTest::qWaitForWindowActive(window);
}

void sendMouse(QWidget* target, QEvent::Type type, QPoint at, Qt::MouseButtons buttons)
{
    QMouseEvent event(type, QPointF(at), QPointF(target->mapToGlobal(at)), Qt::LeftButton, buttons,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(target, &event);
}

} // namespace

class CaptionPainterTest : public QObject
{
    Q_OBJECT
private slots:
    void init() { resetPainter(); }
    void cleanup() { resetPainter(); }

    void attachingFramesTheWindowAndDetachingGivesItBack()
    {
        auto dialog = makeDialog();
        auto* field = control<QLineEdit>(dialog.get(), "Pat");
        setBarForm(dialog.get());
        AttachBar();
        QVERIFY(IsAttached());
        QVERIFY(dialog->windowFlags().testFlag(Qt::FramelessWindowHint));
        QCOMPARE(dialog->size(), QSize(310, 194));
        QCOMPARE(dialog->minimumSize(), dialog->maximumSize());
        QCOMPARE(field->pos(), QPoint(23, 62));
        QCOMPARE(dialog->contentsRect(), QRect(QPoint(3, 22), kClient));
        QVERIFY(NonClientArea::of(dialog.get()));

        DetachBar();
        QVERIFY(!IsAttached());
        QVERIFY(!dialog->windowFlags().testFlag(Qt::FramelessWindowHint));
        QCOMPARE(dialog->size(), kClient);
        QCOMPARE(dialog->minimumSize(), kClient);
        QCOMPARE(dialog->maximumSize(), kClient);
        QCOMPARE(field->pos(), QPoint(20, 40));
        QCOMPARE(dialog->contentsRect(), QRect(QPoint(0, 0), kClient));
        QVERIFY(!NonClientArea::of(dialog.get()));
        QVERIFY(BarCache(0).Bitmap.isNull() && BarCache(1).Bitmap.isNull());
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
        setBarForm(&dialog);
        AttachBar();
        dialog.show();
        QCOMPARE(dialog.size(), QSize(308, 127)); // sizing frame of 4
        QCOMPARE(dialog.contentsRect(), QRect(4, 23, 300, 100));
        QCOMPARE(field->geometry(), QRect(9, 29, 288, 86));
        QCOMPARE(layout->contentsMargins(), QMargins(5, 6, 7, 8));

        DetachBar();
        QCoreApplication::processEvents();
        QCOMPARE(dialog.contentsRect(), QRect(0, 0, 300, 100));
        QCOMPARE(field->geometry(), QRect(5, 6, 288, 86));
    }

    void attachingAShownWindowKeepsItShown()
    {
        auto dialog = makeDialog();
        dialog->show();
        QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));
        setBarForm(dialog.get());
        AttachBar();
        QVERIFY(dialog->isVisible());
        QCOMPARE(dialog->size(), QSize(310, 194));
        DetachBar();
        QVERIFY(dialog->isVisible());
        QCOMPARE(dialog->size(), kClient);
    }

    // The caption's layout follows the window's kind, buttons and state.
    void theWindowsStyleIsReadFromItsFlags_data()
    {
        QTest::addColumn<int>("flags");
        QTest::addColumn<bool>("fixed");
        QTest::addColumn<QString>("expected");
        const auto f = [](Qt::WindowFlags flags) { return int(flags); };
        QTest::newRow("fixed dialog")
            << f(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint) << true << "";
        QTest::newRow("sizable dialog") << f(Qt::Dialog) << false << "sizable";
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
        if (fixed)
            dialog.setFixedSize(200, 100);
        setBarForm(&dialog);
        AttachBar();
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
        QCOMPARE(seen.join(' '), expected);
        QCOMPARE(QSize(w.width, w.height), dialog.size());
    }

    void aMaximisedWindowShowsTheRestoreButton()
    {
        QDialog dialog;
        dialog.setWindowFlags(Qt::Window | Qt::WindowMinMaxButtonsHint);
        dialog.resize(300, 150);
        setBarForm(&dialog);
        AttachBar();
        dialog.show();
        dialog.showMaximized();
        QCoreApplication::processEvents();
        QVERIFY(dialog.isMaximized());
        QVERIFY(NonClientArea::of(&dialog)->barWindow().maximized);
        const QImage maximised = NonClientArea::of(&dialog)->surface();
        const BarButtons buttons =
            barButtons(NonClientArea::of(&dialog)->barWindow(), BarCache(1).Rect);
        QCOMPARE(int(buttons.buttons[1].kind), int(BarButtonKind::Restore));
        QCOMPARE(BarCache(1).Rect.Right, dialog.width() - 4);

        dialog.showNormal();
        QCoreApplication::processEvents();
        QVERIFY(!dialog.isMaximized());
        QCOMPARE(dialog.width(), 308);
        QCOMPARE(BarCache(1).Rect.Right, 304);
        // The restore symbol and the maximise symbol differ.
        const QRect restore = buttons.buttons[1].rect.toQRect();
        const QRect maximise = barButtons(NonClientArea::of(&dialog)->barWindow(), BarCache(1).Rect)
                                   .buttons[1]
                                   .rect.toQRect();
        QVERIFY(maximised.copy(restore) != NonClientArea::of(&dialog)->surface().copy(maximise));
    }

    // The painter acts on an event before the window itself does: when the
    // window handles its deactivation the caption already has the inactive
    // look.
    void thePainterActsBeforeTheWindow()
    {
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
        setFlat(rgb(200, 0, 0), rgb(0, 150, 0));
        setBarForm(&dialog);
        AttachBar();
        QEvent deactivate(QEvent::WindowDeactivate);
        QCoreApplication::sendEvent(&dialog, &deactivate);
        QCOMPARE(dialog.seen, rgb(0, 150, 0));
    }

    // The caption shows the gradient's bands inside the frame; the frame and
    // the line below the caption are not painted over.
    void theCaptionShowsTheGradient()
    {
        auto dialog = makeDialog();
        setActiveStartColor(rgb(0, 0, 0));
        setActiveEndColor(rgb(255, 255, 255));
        setBarForm(dialog.get());
        AttachBar();
        dialog->show();
        QVERIFY(activate(dialog.get()));

        const QImage image = shot(dialog.get());
        const BarRect caption{3, 3, 307, 21};
        const QList<BarBand> bands = gradientBands(caption, rgb(0, 0, 0), rgb(255, 255, 255));
        for (const BarBand& band : bands) {
            for (int x = std::max(band.rect.Left, kBackground.left());
                 x < std::min(band.rect.Right, kBackground.right() + 1); ++x) {
                QCOMPARE(colorAt(image, x, kBackground.top()), band.color);
                QCOMPARE(colorAt(image, x, kBackground.bottom()), band.color);
            }
        }
        QVERIFY(colorAt(image, 3, 10) == rgb(0, 0, 0));
        // Outside the caption: the frame and the line below.
        QVERIFY(colorAt(image, 2, 10) != rgb(0, 0, 0));
        QVERIFY(colorAt(image, 200, 2) != colorAt(image, 200, 3));
        QVERIFY(colorAt(image, 200, 21) != colorAt(image, 200, 20));
    }

    void theLooksFollowActivation()
    {
        auto dialog = makeDialog();
        setFlat(rgb(200, 0, 0), rgb(0, 150, 0));
        setBarForm(dialog.get());
        AttachBar();
        dialog->show();
        QVERIFY(activate(dialog.get()));
        QCOMPARE(colorAt(shot(dialog.get()), 200, 10), rgb(200, 0, 0));

        QWidget other;
        other.resize(100, 100);
        other.show();
        QVERIFY(activate(&other));
        QCOMPARE(colorAt(shot(dialog.get()), 200, 10), rgb(0, 150, 0));
        QVERIFY(!BarCache(0).Bitmap.isNull());

        QVERIFY(activate(dialog.get()));
        QCOMPARE(colorAt(shot(dialog.get()), 200, 10), rgb(200, 0, 0));
    }

    void aSettingRepaintsAtOnceWhileAttached()
    {
        auto dialog = makeDialog();
        setBarForm(dialog.get());
        setFlat(rgb(10, 20, 30), rgb(10, 20, 30));
        AttachBar();
        dialog->show();
        const qint64 before = BarCache(1).Bitmap.cacheKey();
        setActiveStartColor(rgb(90, 80, 70));
        setActiveEndColor(rgb(90, 80, 70));
        QVERIFY(BarCache(1).Bitmap.cacheKey() != before);
        QCOMPARE(colorAt(NonClientArea::of(dialog.get())->surface(), 200, 10), rgb(90, 80, 70));
    }

    void aSettingMadeWhileDetachedIsUsedByTheNextAttach()
    {
        auto dialog = makeDialog();
        setBarForm(dialog.get());
        setFlat(rgb(12, 34, 56), 0);
        setTextBold(true);
        QVERIFY(!NonClientArea::of(dialog.get()));
        QVERIFY(!dialog->windowFlags().testFlag(Qt::FramelessWindowHint));
        QVERIFY(BarCache(1).Bitmap.isNull());
        QCOMPARE(ActiveStartColor(), rgb(12, 34, 56));
        QVERIFY(TextBold());

        AttachBar();
        QCOMPARE(colorAt(NonClientArea::of(dialog.get())->surface(), 200, 10), rgb(12, 34, 56));
    }

    void aSecondAttachDoesNothing()
    {
        auto dialog = makeDialog();
        setFlat(rgb(200, 0, 0), rgb(0, 150, 0));
        setBarForm(dialog.get());
        AttachBar();
        QEvent deactivate(QEvent::WindowDeactivate);
        QCoreApplication::sendEvent(dialog.get(), &deactivate);
        QCOMPARE(colorAt(NonClientArea::of(dialog.get())->surface(), 200, 10), rgb(0, 150, 0));

        AttachBar();
        QCOMPARE(dialog->size(), QSize(310, 194));
        QCOMPARE(control<QLineEdit>(dialog.get(), "Pat")->pos(), QPoint(23, 62));
        QCOMPARE(dialog->findChildren<NonClientArea*>().size(), 1);
        // Still the inactive look: the second call did not make it active.
        RefreshBar();
        QCOMPARE(colorAt(NonClientArea::of(dialog.get())->surface(), 200, 10), rgb(0, 150, 0));
    }

    void aRepaintWithAnUnchangedRectangleKeepsTheImage()
    {
        auto dialog = makeDialog();
        setFlat(rgb(200, 0, 0), rgb(0, 150, 0));
        setActiveTextColor(kBlue);
        setBarForm(dialog.get());
        AttachBar();
        dialog->show();
        QVERIFY(activate(dialog.get()));
        QCoreApplication::processEvents();
        const qint64 built = BarCache(1).Bitmap.cacheKey();

        dialog->update();
        QCoreApplication::processEvents();
        QEvent enter(QEvent::Enter);
        QCoreApplication::sendEvent(dialog.get(), &enter);
        QCOMPARE(BarCache(1).Bitmap.cacheKey(), built);

        // A new title alone keeps the image; it shows at the next rebuild.
        const QRect text(24, 3, 200, 18);
        const int inkBefore = inkIn(shot(dialog.get()), text, kBlue);
        QVERIFY(inkBefore > 0);
        dialog->setWindowTitle(QString());
        QCoreApplication::processEvents();
        QCOMPARE(BarCache(1).Bitmap.cacheKey(), built);
        QCOMPARE(inkIn(shot(dialog.get()), text, kBlue), inkBefore);
        RefreshBar();
        QVERIFY(BarCache(1).Bitmap.cacheKey() != built);
        QCOMPARE(inkIn(shot(dialog.get()), text, kBlue), 0);
    }

    void aNewRectangleOrIconRebuildsTheImage()
    {
        QDialog dialog; // sizable
        dialog.setWindowTitle(kTitle);
        dialog.resize(300, 150);
        setFlat(rgb(200, 0, 0), rgb(0, 150, 0));
        setBarForm(&dialog);
        AttachBar();
        dialog.show();
        QCoreApplication::processEvents();
        const qint64 built = BarCache(1).Bitmap.cacheKey();
        QCOMPARE(BarCache(1).Rect, (BarRect{4, 4, 304, 22}));

        dialog.resize(400, 150);
        QVERIFY(BarCache(1).Bitmap.cacheKey() != built);
        QCOMPARE(BarCache(1).Rect, (BarRect{4, 4, 396, 22}));

        const qint64 resized = BarCache(1).Bitmap.cacheKey();
        QPixmap green(16, 16);
        green.fill(QColor(0, 255, 0));
        dialog.setWindowIcon(QIcon(green));
        QVERIFY(BarCache(1).Bitmap.cacheKey() != resized);
        const QImage surface = NonClientArea::of(&dialog)->surface();
        QCOMPARE(colorAt(surface, 10, 10), rgb(0, 255, 0));

        // Without an icon of its own the window shows the desktop's.
        dialog.setWindowIcon(QIcon());
        const QImage plain = NonClientArea::of(&dialog)->surface();
        QVERIFY(inkIn(plain, QRect(6, 5, 16, 16), rgb(0, 255, 0), 0) == 0);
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
        QCOMPARE(picture.size(), QSize(1280, 15));
        const auto nearRow = [&](BarColor c, int row) {
            return distance(picture.pixel(0, row), c) <= 21;
        };
        int whiteRows = 0;
        for (int y = kCaption.top(); y <= kCaption.bottom(); ++y) {
            const BarColor c = colorAt(image, 250, y);
            bool matches = false;
            for (int row = 0; row < picture.height(); ++row)
                matches = matches || nearRow(c, row);
            QVERIFY2(matches, qPrintable(QStringLiteral("row %1").arg(y)));
            if (redOf(c) > 250 && greenOf(c) > 250)
                ++whiteRows;
            if (y - kCaption.top() >= 12)
                QVERIFY(greenOf(c) < 100);
        }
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
        QImage picture(size, QImage::Format_RGB32);
        for (int y = 0; y < size.height(); ++y)
            for (int x = 0; x < size.width(); ++x)
                picture.setPixel(x, y, qRgb(x % 256, (x / 256) * 30, y * 6));
        auto dialog = makeDialog();
        dialog->setWindowTitle(QString());
        setBarForm(dialog.get());
        setTilePicture(true);
        setActivePicture(picture);
        AttachBar();
        const QImage image = NonClientArea::of(dialog.get())->surface();
        for (int y = kCaption.top(); y <= kCaption.bottom(); ++y) {
            for (int x = kBackground.left(); x <= kBackground.right(); ++x) {
                const int px = (x - kCaption.left()) % size.width();
                const int py = (y - kCaption.top()) % size.height();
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
        setFlat(rgb(255, 255, 255), rgb(255, 255, 255));
        setActiveTextColor(rgb(0, 0, 0));
        setTextAlign(align);
        setBarForm(dialog.get());
        AttachBar();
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
        setFlat(rgb(255, 255, 255), rgb(255, 255, 255));
        setActiveTextColor(kRed);
        setBarForm(dialog.get());
        dialog->setWindowTitle(QString());
        AttachBar();
        const QRect closeButton =
            tool ? QRect(292, 5, 13, 11) : kCloseButton; // the tool window's is smaller
        const QImage plain = NonClientArea::of(dialog.get())->surface().copy(closeButton);
        QCOMPARE(inkIn(plain, plain.rect(), kRed), 0);

        dialog->setWindowTitle(kTitle.repeated(20));
        RefreshBar();
        const QImage surface = NonClientArea::of(dialog.get())->surface();
        QCOMPARE(surface.copy(closeButton), plain);
        const QRect ink = inkBounds(surface, QRect(0, 3, 310, 18), kRed);
        QVERIFY(ink.left() >= (tool ? 6 : 24));
        QVERIFY(ink.right() < closeButton.left() - 1);
        QVERIFY(ink.right() > closeButton.left() - 40);
    }

    void boldTextHasMoreInk()
    {
        auto dialog = makeDialog();
        setFlat(rgb(255, 255, 255), rgb(255, 255, 255));
        setActiveTextColor(rgb(0, 0, 0));
        setBarForm(dialog.get());
        dialog->setWindowTitle(QStringLiteral("Image Image"));
        AttachBar();
        const QRect text(24, 3, 200, 18);
        const int regular = inkIn(NonClientArea::of(dialog.get())->surface(), text, 0, 200);
        setTextBold(true);
        const int bold = inkIn(NonClientArea::of(dialog.get())->surface(), text, 0, 200);
        QVERIFY2(bold > regular, qPrintable(QStringLiteral("%1 %2").arg(bold).arg(regular)));
    }

    void theCloseButtonClosesAsCancelDoes()
    {
        auto dialog = makeDialog();
        setBarForm(dialog.get());
        AttachBar();
        dialog->show();
        QSignalSpy finished(dialog.get(), &QDialog::finished);
        NonClientArea* area = NonClientArea::of(dialog.get());
        const QPoint onClose = kCloseButton.center();

        // Let go away from the button: nothing happens.
        QTest::mousePress(area, Qt::LeftButton, {}, onClose);
        QTest::mouseRelease(area, Qt::LeftButton, {}, QPoint(150, 10));
        QVERIFY(dialog->isVisible());
        QCOMPARE(finished.size(), 0);

        QTest::mouseClick(area, Qt::LeftButton, {}, onClose);
        QCOMPARE(finished.size(), 1);
        QCOMPARE(finished.first().first().toInt(), int(QDialog::Rejected));
        QVERIFY(!dialog->isVisible());
    }

    void draggingTheCaptionMovesTheWindow()
    {
        auto dialog = makeDialog();
        setBarForm(dialog.get());
        AttachBar();
        dialog->move(100, 100);
        dialog->show();
        NonClientArea* area = NonClientArea::of(dialog.get());
        const QPoint start = dialog->pos();
        sendMouse(area, QEvent::MouseButtonPress, QPoint(150, 10), Qt::LeftButton);
        sendMouse(area, QEvent::MouseMove, QPoint(180, 30), Qt::LeftButton);
        QCOMPARE(dialog->pos(), start + QPoint(30, 20));
        sendMouse(area, QEvent::MouseButtonRelease, QPoint(180, 30), Qt::NoButton);

        // The client area is not the caption: the field gets the press.
        const QPoint moved = dialog->pos();
        QTest::mouseClick(dialog.get(), Qt::LeftButton, {}, QPoint(150, 100));
        QCOMPARE(dialog->pos(), moved);
    }

    void aWindowThatGoesAwayEndsItsAttachment()
    {
        auto first = makeDialog();
        setBarForm(first.get());
        setFlat(rgb(1, 2, 3), rgb(1, 2, 3));
        AttachBar();
        first.reset();
        QVERIFY(!IsAttached());
        QVERIFY(!BarForm());
        setActiveStartColor(rgb(4, 5, 6)); // nothing to paint, no harm
        setActiveEndColor(rgb(4, 5, 6));

        auto second = makeDialog();
        setBarForm(second.get());
        AttachBar();
        QVERIFY(IsAttached());
        QCOMPARE(colorAt(NonClientArea::of(second.get())->surface(), 200, 10), rgb(4, 5, 6));
    }
};

QTEST_MAIN(CaptionPainterTest)
#include "tst_caption_painter.moc"
