// The image dialog with its painted caption: set up when it loads, let go
// when it unloads, and what the caption strip really shows. The dialog hands
// its caption to the decorator it is given; the program's decorator paints it.
#include "caption/gradation_bar.h"
#include "caption/non_client_area.h"
#include "editor/free_space.h"
#include "insert/imagefrm.h"
#include "support/seams.h"
#include "support/window_fixture.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <algorithm>

using namespace mh;
using namespace mh::mGradationBar;

namespace
{

// The dialog's client area is 304 × 172; with the painted 3-pixel frame and
// 19-pixel caption the window is 310 × 197.
const QSize kWindow(310, 197);
const QRect kCaption(3, 3, 304, 18);
const QRect kText(24, 3, 100, 18);
const BarColor kRed = rgb(255, 0, 0);
const BarColor kBlue = rgb(0, 0, 255);

QImage shot(QWidget* window)
{
    return window->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

int distance(QRgb p, QRgb q)
{
    return std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) +
           std::abs(qBlue(p) - qBlue(q));
}

int inkIn(const QImage& image, const QRect& area, BarColor color)
{
    const QRgb c = qRgb(redOf(color), greenOf(color), blueOf(color));
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            count += distance(image.pixel(x, y), c) <= 60 ? 1 : 0;
    return count;
}

// Every caption row, looked at right of the title, has the colour of one of
// the picture's rows: the violet strip, its near-white band in the top half.
void checkVioletStrip(const QImage& image)
{
    const QImage picture(QStringLiteral(":/pictures/imagefrm-caption.png"));
    int whiteRows = 0;
    for (int y = kCaption.top(); y <= kCaption.bottom(); ++y) {
        for (int x : {200, 250, 280}) {
            bool matches = false;
            for (int row = 0; row < picture.height(); ++row)
                matches = matches || distance(image.pixel(x, y), picture.pixel(0, row)) <= 21;
            QVERIFY2(matches, qPrintable(QStringLiteral("pixel %1,%2").arg(x).arg(y)));
        }
        if (qGreen(image.pixel(250, y)) > 250)
            whiteRows += y < kCaption.center().y() ? 1 : -100;
    }
    QVERIFY(whiteRows >= 2);
    QVERIFY(distance(image.pixel(250, kCaption.top()), picture.pixel(0, 0)) <= 21);
    QVERIFY(distance(image.pixel(250, kCaption.bottom()), picture.pixel(0, 14)) <= 21);
}

// Whether any window of the program still has its caption painted.
bool anyBarAttached()
{
    const QWidgetList widgets = QApplication::allWidgets();
    return std::any_of(widgets.begin(), widgets.end(), [](QWidget* w) {
        const GradationBar* bar = GradationBar::of(w);
        return bar && bar->IsAttached();
    });
}

// What accessibility tools are told of the dialog and every control in it
// against where they are: the dialog's place plus the control's place in it.
void checkAccessibleGeometry(QDialog* d, const char* when)
{
    QAccessibleInterface* dialog = QAccessible::queryAccessibleInterface(d);
    QVERIFY(dialog);
    QCOMPARE(dialog->rect(), QRect(d->pos(), d->size()));
    // The painted frame covers the window under a mask: it stands where the
    // caption is drawn, and a point of the client area finds what is there.
    QAccessibleInterface* caption = QAccessible::queryAccessibleInterface(NonClientArea::of(d));
    QVERIFY(caption);
    QCOMPARE(caption->role(), QAccessible::TitleBar);
    QCOMPARE(caption->text(QAccessible::Name), d->windowTitle());
    QCOMPARE(caption->rect(), kCaption.translated(d->pos()));
    QCOMPARE(dialog->childAt(d->x() + 150, d->y() + 10), caption);
    // The client area starts at 3,22; the path field stands at 88,39 in it,
    // the background alone at 10,150.
    QAccessibleInterface* field = dialog->childAt(d->x() + 3 + 100, d->y() + 22 + 50);
    QVERIFY(field);
    QCOMPARE(field->object()->objectName(), QStringLiteral("Pat"));
    QCOMPARE(dialog->childAt(d->x() + 3 + 10, d->y() + 22 + 150), nullptr);
    int checked = 0;
    const QList<QWidget*> controls = d->findChildren<QWidget*>();
    for (QWidget* w : controls) {
        if (!w->isVisible() || w->isWindow() || w == NonClientArea::of(d))
            continue;
        QAccessibleInterface* control = QAccessible::queryAccessibleInterface(w);
        QVERIFY(control);
        QVERIFY2(control->rect() == QRect(d->pos() + w->mapTo(d, QPoint()), w->size()),
                 qPrintable(QStringLiteral("%1 %2").arg(QLatin1String(when), w->objectName())));
        ++checked;
    }
    QVERIFY(checked > 5);
}

void click(QDialog* d, const char* name)
{
    QTest::mouseClick(control<QAbstractButton>(d, name), Qt::LeftButton);
}

} // namespace

class CaptionImageDialogTest : public QObject
{
    Q_OBJECT
private slots:
    void loadingSetsThePainterUp()
    {
        Seams seams;
        WindowFixture f;
        seams.onModal([&](QDialog* d) {
            QCOMPARE(d->objectName(), QStringLiteral("Imagefrm"));
            const GradationBar* bar = GradationBar::of(d);
            QVERIFY(bar);
            QVERIFY(bar->IsAttached());
            QCOMPARE(bar->BarForm(), d);
            const BarStyle& style = bar->style();
            QCOMPARE(style.ActiveStartColor, rgb(0, 0, 0));
            QCOMPARE(style.ActiveEndColor, rgb(255, 255, 255));
            QCOMPARE(style.InactiveStartColor, rgb(255, 255, 255));
            QCOMPARE(style.InactiveEndColor, rgb(0, 0, 0));
            QCOMPARE(style.ActiveTextColor, kRed);
            QCOMPARE(style.InactiveTextColor, kBlue);
            QVERIFY(!style.TilePicture);
            const QImage strip = control<QLabel>(d, "Image2")->pixmap().toImage();
            QCOMPARE(style.ActivePicture, strip);
            QCOMPARE(style.InactivePicture, strip);
            QCOMPARE(style.TextAlign, 0);
            QVERIFY(!style.TextBold);
            QVERIFY(d->windowFlags().testFlag(Qt::FramelessWindowHint));
            QCOMPARE(d->size(), kWindow);
            click(d, "Command2");
        });
        f.click("Command13");
        QCOMPARE(seams.modalForms, QList<QString>{QStringLiteral("Imagefrm")});
        QVERIFY(!anyBarAttached());
    }

    // Unloading detaches, so every opening gets the painted caption.
    void everyOpeningIsPainted()
    {
        Seams seams;
        WindowFixture f;
        QList<QDialog*> painted;
        const auto check = [&](QDialog* d) {
            const GradationBar* bar = GradationBar::of(d);
            QVERIFY(bar && bar->IsAttached());
            QCOMPARE(bar->BarForm(), d);
            QVERIFY(NonClientArea::of(d));
            checkVioletStrip(shot(d));
            painted << d;
        };
        seams.onModal([&](QDialog* d) {
            check(d);
            click(d, "Command2");
        });
        seams.onModal([&](QDialog* d) {
            check(d);
            control<QLineEdit>(d, "Pat")->setText(QStringLiteral("a.gif"));
            click(d, "Command1");
        });
        f.click("Command13");
        QVERIFY(!anyBarAttached());
        f.trigger("mnuImage");
        QVERIFY(!anyBarAttached());
        QCOMPARE(painted.size(), 2);
        QCOMPARE(f.text().SelText(), QString());
        QVERIFY(f.text().Text().contains(QStringLiteral("<IMG SRC=a.gif BORDER=0 ALT=>")));
    }

    // What the strip shows on screen: the violet picture, the title in red
    // while the dialog is active and in blue while it is not.
    void theStripAsShown()
    {
        Seams seams;
        WindowFixture f;
        seams.onModal([&](QDialog* d) {
            d->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(d));
            QImage image = shot(d);
            checkVioletStrip(image);
            QVERIFY(inkIn(image, kText, kRed) > 20);
            QCOMPARE(inkIn(image, kText, kBlue), 0);

            // The dialog is modal, so no other window of the program can
            // take the activation from it; it is told it lost it.
            QEvent deactivate(QEvent::WindowDeactivate);
            QCoreApplication::sendEvent(d, &deactivate);
            image = shot(d);
            checkVioletStrip(image);
            QVERIFY(inkIn(image, kText, kBlue) > 20);
            QCOMPARE(inkIn(image, kText, kRed), 0);
            click(d, "Command2");
        });
        f.click("Command13");
    }

    // The painted close button unloads the dialog as Cancel does.
    void theCloseButtonCancels()
    {
        Seams seams;
        WindowFixture f;
        f.text().setText(QStringLiteral("page"));
        f.doc().setKas(QString());
        int result = -1;
        seams.onModal([&](QDialog* d) {
            connect(d, &QDialog::finished, d, [&](int r) { result = r; });
            control<QLineEdit>(d, "Pat")->setText(QStringLiteral("a.gif"));
            QTest::mouseClick(NonClientArea::of(d), Qt::LeftButton, {}, QPoint(297, 12));
            QVERIFY(!d->isVisible());
        });
        f.click("Command13");
        QCOMPARE(result, int(QDialog::Rejected));
        QCOMPARE(f.text().Text(), QStringLiteral("page"));
        QCOMPARE(f.doc().Kas(), QString());
        QVERIFY(!anyBarAttached());
    }

    // Accessibility tools are told where the dialog stands, wherever it is
    // moved, by the program or by its painted caption.
    void accessibleGeometryFollowsTheDialog()
    {
        Seams seams;
        WindowFixture f;
        seams.onModal([&](QDialog* d) {
            QVERIFY(QTest::qWaitForWindowExposed(d));
            checkAccessibleGeometry(d, "shown");
            for (const QPoint to : {QPoint(200, 150), QPoint(37, 291)}) {
                d->move(to);
                QTRY_COMPARE(d->pos(), to);
                checkAccessibleGeometry(d, "moved");
            }
            // A drag of the caption that the desktop leaves to the program.
            NonClientArea* area = NonClientArea::of(d);
            const QPoint from = d->pos();
            QTest::mousePress(area, Qt::LeftButton, {}, QPoint(150, 10));
            QMouseEvent move(QEvent::MouseMove, QPointF(190, 40),
                             area->mapToGlobal(QPointF(190, 40)), Qt::NoButton, Qt::LeftButton,
                             Qt::NoModifier);
            QApplication::sendEvent(area, &move);
            QTest::mouseRelease(area, Qt::LeftButton, {}, QPoint(190, 40));
            QTRY_COMPARE(d->pos(), from + QPoint(40, 30));
            checkAccessibleGeometry(d, "dragged");
            click(d, "Command2");
        });
        f.click("Command13");
    }

    // The dialog's own background starts at the client area's corner, inside
    // the painted frame.
    void theBackgroundStaysInTheClientArea()
    {
        Seams seams;
        WindowFixture f;
        seams.onModal([&](QDialog* d) {
            QCOMPARE(d->contentsRect(), QRect(3, 22, 304, 172));
            const QImage background = QImage(QStringLiteral(":/pictures/imagefrm-background.png"))
                                          .convertToFormat(QImage::Format_RGB32);
            // Below the group frame, left of the buttons: only the background.
            const QRect free(2, 145, 30, 20);
            QCOMPARE(shot(d).copy(free.translated(3, 22)), background.copy(free));
            click(d, "Command2");
        });
        f.click("Command13");
    }

    // The dialog itself does not paint: it hands itself and its caption
    // picture to the decorator, once, as it loads; without one it keeps the
    // desktop's caption.
    void theDialogHandsItsCaptionToItsDecorator()
    {
        const auto noSelection = [] { return QString(); };
        QList<QDialog*> forms;
        QList<QImage> pictures;
        Imagefrm decorated(noSelection, nullptr, [&](QDialog* form, const QImage& picture) {
            forms << form;
            pictures << picture;
        });
        QCOMPARE(forms, QList<QDialog*>{&decorated});
        QCOMPARE(pictures.size(), 1);
        QCOMPARE(pictures.first(), control<QLabel>(&decorated, "Image2")->pixmap().toImage());
        QCOMPARE(pictures.first(), QImage(QStringLiteral(":/pictures/imagefrm-caption.png"))
                                       .convertToFormat(pictures.first().format()));
        QVERIFY(!GradationBar::of(&decorated));
        QVERIFY(!NonClientArea::of(&decorated));

        Imagefrm plain(noSelection, nullptr);
        plain.show();
        QVERIFY(!GradationBar::of(&plain));
        QVERIFY(!NonClientArea::of(&plain));
        QVERIFY(!plain.windowFlags().testFlag(Qt::FramelessWindowHint));
        QCOMPARE(plain.size(), QSize(304, 172));
    }
};

QTEST_MAIN(CaptionImageDialogTest)
#include "tst_caption_imagefrm.moc"
