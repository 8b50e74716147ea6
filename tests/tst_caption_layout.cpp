// Caption painter layout: the gradient's bands, the caption, icon, button and
// text rectangles, text alignment, picture tiles and hit testing.
#include "caption/bar_geometry.h"
#include "caption/bar_gradient.h"

#include <QTest>

using namespace mh::mGradationBar;

// Registering these types lets BarRect and BarWindow values travel through QTest data columns and
// QFETCH.
Q_DECLARE_METATYPE(BarRect)
Q_DECLARE_METATYPE(BarWindow)

namespace QTest
{
// A failing QCOMPARE prints a rectangle as (left,top,right,bottom); QTest frees the returned
// string with delete[], hence qstrdup.
template <> char* toString(const BarRect& r)
{
    return qstrdup(QStringLiteral("(%1,%2,%3,%4)")
                       .arg(r.Left)
                       .arg(r.Top)
                       .arg(r.Right)
                       .arg(r.Bottom)
                       .toLatin1()
                       .constData());
}
} // namespace QTest

namespace
{
// A caption 18 pixels high inside a 3-pixel frame.
BarRect captionOfWidth(int width)
{
    // Right is Left plus the width and Bottom is Top plus 18, so width 304 gives {3,3,307,21}, the
    // caption of a 310-wide dialog.
    return BarRect{3, 3, 3 + width, 21};
}

// One expected button of a caption layout: its kind, its rectangle and whether it is drawn
// inactive.
struct ExpectedButton {
    BarButtonKind kind;
    BarRect rect;
    bool inactive;
};
} // namespace

Q_DECLARE_METATYPE(QList<ExpectedButton>)

class CaptionLayoutTest : public QObject
{
    Q_OBJECT
private slots:
    // Exact halves go to the even neighbour on both sides of zero (2.5 gives 2, −1.5 gives −2);
    // anything short of a half rounds to nearest, so 1.4999 gives 1 and 2.6 gives 3.
    void roundingHalvesToEven_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<long long>("rounded");
        QTest::newRow("0.5") << 0.5 << 0LL;
        QTest::newRow("1.5") << 1.5 << 2LL;
        QTest::newRow("2.5") << 2.5 << 2LL;
        QTest::newRow("127.5") << 127.5 << 128LL;
        QTest::newRow("1.4999") << 1.4999 << 1LL;
        QTest::newRow("2.6") << 2.6 << 3LL;
        QTest::newRow("-0.5") << -0.5 << 0LL;
        QTest::newRow("-1.5") << -1.5 << -2LL;
        QTest::newRow("-2.5") << -2.5 << -2LL;
    }
    void roundingHalvesToEven()
    {
        QFETCH(double, value);
        QFETCH(long long, rounded);
        QCOMPARE(roundHalfEven(value), rounded);
    }

    // The bands tile the caption from its left edge, each as high as the
    // caption, and a last band ends at the right edge.
    void bandsCoverTheCaption_data()
    {
        // The rows take the band width as the caption's width over 64, rounded half to even and at
        // least 1: 640 gives 10, 96 gives 1.5 so 2, 95 gives just under 1.5 so 1.
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("band");
        QTest::addColumn<int>("count");
        QTest::newRow("640: bands of 10") << 640 << 10 << 65;
        QTest::newRow("96: 1.5 rounds to 2") << 96 << 2 << 49;
        QTest::newRow("95: one pixel each") << 95 << 1 << 96;
        QTest::newRow("32: 0.5 rounds to 0, taken as 1") << 32 << 1 << 33;
        QTest::newRow("160: 2.5 rounds to 2") << 160 << 2 << 81;
        QTest::newRow("224: 3.5 rounds to 4") << 224 << 4 << 57;
        // Width 0: the first band spans 3 to 4, and the last, one pixel wide and ending at the
        // right edge 3, spans 2 to 3.
        QTest::newRow("0: start and last band only") << 0 << 1 << 2;
    }
    void bandsCoverTheCaption()
    {
        QFETCH(int, width);
        QFETCH(int, band);
        QFETCH(int, count);
        const BarRect caption = captionOfWidth(width);
        const QList<BarBand> bands = gradientBands(caption, rgb(0, 0, 0), rgb(255, 255, 255));
        QCOMPARE(bands.size(), count);
        for (int i = 0; i < bands.size(); ++i) {
            const BarRect& r = bands[i].rect;
            // All bands but the last start i band widths from the left edge; the last ends at the
            // right edge. At 640 the bands start 3, 13, …, 633, and band 64 again spans 633 to
            // 643, lying on band 63.
            const int left = i + 1 < bands.size() ? caption.Left + i * band : caption.Right - band;
            QCOMPARE(r, (BarRect{left, caption.Top, left + band, caption.Bottom}));
        }
    }

    // Black to white over 640 pixels: 255/64 per band, exact in single
    // precision, so band k is grey k × 255/64 rounded; the last two bands are
    // both 63/64 of the way.
    void gradientStepsTowardTheEndColour()
    {
        const QList<BarBand> bands =
            gradientBands(captionOfWidth(640), rgb(0, 0, 0), rgb(255, 255, 255));
        QCOMPARE(bands.size(), 65);
        QCOMPARE(bands.first().color, rgb(0, 0, 0));
        for (int k = 1; k <= 63; ++k) {
            // Band k stands k steps of 255/64 from black, rounded half to even: k = 1 gives 3.98,
            // so 4.
            const int grey = int(roundHalfEven(k * 255.0 / 64.0));
            QCOMPARE(bands[k].color, rgb(grey, grey, grey));
        }
        QCOMPARE(bands[32].color, rgb(128, 128, 128)); // 127.5
        QCOMPARE(bands[63].color, rgb(251, 251, 251)); // 251.015625
        // The last band repeats band 63's colour, so white itself is not drawn here.
        QCOMPARE(bands[64].color, bands[63].color);
    }

    void gradientChannelsMoveOnTheirOwn_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<quint32>("start");
        QTest::addColumn<quint32>("end");
        QTest::addColumn<int>("band");
        QTest::addColumn<quint32>("color");
        // One unit per band up in red and blue, green flat.
        QTest::newRow("up, flat") << 640 << rgb(10, 200, 0) << rgb(74, 200, 64) << 5
                                  << rgb(15, 200, 5);
        // Steps are (74 − 10)/64 = 1 in red and 64/64 = 1 in blue, so band 5 is 15, 200, 5; band
        // 64 repeats band 63 at 73 and 63, short of the end colour.
        QTest::newRow("up, flat, last")
            << 640 << rgb(10, 200, 0) << rgb(74, 200, 64) << 64 << rgb(73, 200, 63);
        // Down: white to black.
        QTest::newRow("down") << 640 << rgb(255, 255, 255) << rgb(0, 0, 0) << 1
                              << rgb(251, 251, 251);
        // Each step is −255/64 ≈ −3.98: band 1 is 251.02, so 251, and band 64 repeats band 63 at
        // 255 − 251.02 = 3.98, so 4.
        QTest::newRow("down, last")
            << 640 << rgb(255, 255, 255) << rgb(0, 0, 0) << 64 << rgb(4, 4, 4);
        // Half a unit per band: halves go to the even neighbour.
        QTest::newRow("0.5 -> 0") << 640 << rgb(0, 0, 0) << rgb(32, 0, 0) << 1 << rgb(0, 0, 0);
        // 32 over 64 bands is 0.5 a step, so band 3 sits at 1.5 and band 5 at 2.5, both rounding
        // to 2.
        QTest::newRow("1.5 -> 2") << 640 << rgb(0, 0, 0) << rgb(32, 0, 0) << 3 << rgb(2, 0, 0);
        QTest::newRow("2.5 -> 2") << 640 << rgb(0, 0, 0) << rgb(32, 0, 0) << 5 << rgb(2, 0, 0);
        // Steps of 3/50 summed in single precision reach just under 1.5 at
        // band 25 (in double precision they would round up to 2).
        QTest::newRow("single precision")
            << 100 << rgb(0, 0, 0) << rgb(3, 0, 0) << 25 << rgb(1, 0, 0);
        // Band 26 is 26 × 3/50 = 1.56, past the half in either precision, so 2.
        QTest::newRow("single precision, next")
            << 100 << rgb(0, 0, 0) << rgb(3, 0, 0) << 26 << rgb(2, 0, 0);
        // No width: the steps are 0 and every fill has the start colour.
        QTest::newRow("width 0") << 0 << rgb(0, 0, 0) << rgb(255, 255, 255) << 1 << rgb(0, 0, 0);
    }
    void gradientChannelsMoveOnTheirOwn()
    {
        QFETCH(int, width);
        QFETCH(quint32, start);
        QFETCH(quint32, end);
        QFETCH(int, band);
        QFETCH(quint32, color);
        const QList<BarBand> bands = gradientBands(captionOfWidth(width), start, end);
        // QVERIFY returns when the list is too short, so the index below stays in range.
        QVERIFY(band < bands.size());
        QCOMPARE(bands[band].color, color);
    }

    void equalColoursGiveAFlatCaption_data()
    {
        QTest::addColumn<int>("width");
        QTest::newRow("640") << 640;
        QTest::newRow("95") << 95;
        QTest::newRow("301") << 301;
    }
    void equalColoursGiveAFlatCaption()
    {
        QFETCH(int, width);
        const BarColor violet = rgb(146, 28, 248);
        // Whatever the band width (10, 1 and 5 for these widths), a zero step leaves every band,
        // the last included, at the start colour.
        for (const BarBand& band : gradientBands(captionOfWidth(width), violet, violet))
            QCOMPARE(band.color, violet);
    }

    // A 310-pixel-wide window, 200 high, in its different styles.
    void captionLayout_data()
    {
        QTest::addColumn<BarWindow>("window");
        QTest::addColumn<BarRect>("caption");
        QTest::addColumn<BarRect>("icon");
        QTest::addColumn<QList<ExpectedButton>>("buttons");
        QTest::addColumn<int>("buttonsWidth");
        QTest::addColumn<BarRect>("text");

        BarWindow dialog;
        dialog.width = 310;
        dialog.height = 200;
        // A 3-pixel frame leaves the caption 304 wide, 3 to 307, and 18 high, 3 to 21.
        const BarRect caption{3, 3, 307, 21};
        const BarRect icon{5, 4, 21, 20};
        // The close button is 16 × 14, two pixels in from the caption's right edge and top.
        const ExpectedButton close{BarButtonKind::Close, {289, 5, 305, 19}, false};

        // Text ends 4 pixels left of the close button.
        QTest::newRow("dialog frame") << dialog << caption << icon << QList<ExpectedButton>{close}
                                      << 13 << BarRect{24, 3, 285, 21};

        BarWindow tool = dialog;
        tool.toolWindow = true;
        // A tool window's caption is 15 high (3 to 18), it has no icon, and its close button
        // shrinks to 13 × 11, giving 304 − 292 − 2 = 10.
        QTest::newRow("tool window")
            << tool << BarRect{3, 3, 307, 18} << BarRect{}
            << QList<ExpectedButton>{{BarButtonKind::Close, {292, 5, 305, 16}, false}} << 10
            << BarRect{6, 3, 290, 18};

        BarWindow minOnly = dialog;
        minOnly.minimizeBox = true;
        // Asking for either box lays out both, maximise then minimise, each 16 wide and touching;
        // the box not asked for is drawn inactive, as the next row shows from the other side.
        QTest::newRow("minimise box only")
            << minOnly << caption << icon
            << QList<ExpectedButton>{close,
                                     {BarButtonKind::Maximize, {271, 5, 287, 19}, true},
                                     {BarButtonKind::Minimize, {255, 5, 271, 19}, false}}
            << 47 << BarRect{24, 3, 251, 21};

        BarWindow maxOnly = dialog;
        maxOnly.maximizeBox = true;
        QTest::newRow("maximise box only")
            << maxOnly << caption << icon
            << QList<ExpectedButton>{close,
                                     {BarButtonKind::Maximize, {271, 5, 287, 19}, false},
                                     {BarButtonKind::Minimize, {255, 5, 271, 19}, true}}
            << 47 << BarRect{24, 3, 251, 21};

        BarWindow help = dialog;
        help.contextHelp = true;
        // Context help alone takes the maximise slot, 271 to 287.
        QTest::newRow("context help")
            << help << caption << icon
            << QList<ExpectedButton>{close, {BarButtonKind::Help, {271, 5, 287, 19}, false}} << 31
            << BarRect{24, 3, 267, 21};

        BarWindow helpAndBox = help;
        helpAndBox.maximizeBox = true;
        // With a box asked for, help is dropped and the boxes are laid out as before.
        QTest::newRow("context help gives way to the boxes")
            << helpAndBox << caption << icon
            << QList<ExpectedButton>{close,
                                     {BarButtonKind::Maximize, {271, 5, 287, 19}, false},
                                     {BarButtonKind::Minimize, {255, 5, 271, 19}, true}}
            << 47 << BarRect{24, 3, 251, 21};

        BarWindow maximised = dialog;
        maximised.sizable = true;
        maximised.minimizeBox = true;
        maximised.maximizeBox = true;
        maximised.maximized = true;
        // The sizing frame is 4 pixels, so the caption spans 4 to 306 and 4 to 22 and each button
        // moves in and down by one; maximised, the middle button is Restore, and with both boxes
        // all three are active: 302 − 254 − 2 = 46.
        QTest::newRow("maximised, sizing frame")
            << maximised << BarRect{4, 4, 306, 22} << BarRect{6, 5, 22, 21}
            << QList<ExpectedButton>{{BarButtonKind::Close, {288, 6, 304, 20}, false},
                                     {BarButtonKind::Restore, {270, 6, 286, 20}, false},
                                     {BarButtonKind::Minimize, {254, 6, 270, 20}, false}}
            << 46 << BarRect{24, 4, 252, 22};

        BarWindow minimised = maximised;
        minimised.maximized = false;
        minimised.minimized = true;
        QTest::newRow("minimised: dialog frame")
            << minimised << caption << icon
            << QList<ExpectedButton>{close,
                                     {BarButtonKind::Maximize, {271, 5, 287, 19}, false},
                                     {BarButtonKind::Minimize, {255, 5, 271, 19}, false}}
            << 47 << BarRect{24, 3, 251, 21};
    }
    void captionLayout()
    {
        QFETCH(BarWindow, window);
        QFETCH(BarRect, caption);
        QFETCH(BarRect, icon);
        QFETCH(QList<ExpectedButton>, buttons);
        QFETCH(int, buttonsWidth);
        QFETCH(BarRect, text);

        // Each result feeds the next: the caption rectangle places the icon and the buttons, and
        // the text rectangle comes from the icon's width and the laid buttons.
        const BarRect r = GetCaptionRect(window);
        QCOMPARE(r, caption);
        const BarIcon placed = barIcon(window, r);
        QCOMPARE(placed.rect, icon);
        QCOMPARE(placed.width, window.toolWindow ? 0 : 18);

        const BarButtons laid = barButtons(window, r);
        QCOMPARE(laid.buttons.size(), buttons.size());
        for (int i = 0; i < buttons.size(); ++i) {
            QCOMPARE(int(laid.buttons[i].kind), int(buttons[i].kind));
            QCOMPARE(laid.buttons[i].rect, buttons[i].rect);
            QCOMPARE(laid.buttons[i].inactive, buttons[i].inactive);
        }
        QCOMPARE(laid.width, buttonsWidth);
        const BarRect t = barTextRect(placed.width, laid, r);
        QCOMPARE(t, text);
        // Buttons are listed right to left, so the last is the leftmost, and the text must stop
        // before it.
        QVERIFY(t.Right < laid.buttons.last().rect.Left);
    }

    // With cells wider than high, each next button's left edge moves by the
    // cell's width and its right edge by the cell's height.
    void buttonEdgesMoveByWidthAndHeight()
    {
        BarMetrics metrics;
        metrics.cxSize = 20;
        metrics.cySize = 16;
        BarWindow window;
        window.width = 310;
        window.height = 200;
        window.maximizeBox = true;
        window.minimizeBox = true;
        const BarButtons laid = barButtons(window, GetCaptionRect(window, metrics), metrics);
        QCOMPARE(laid.buttons.size(), 3);
        QCOMPARE(laid.buttons[0].rect, (BarRect{287, 5, 305, 17}));
        QCOMPARE(laid.buttons[1].rect, (BarRect{267, 5, 289, 17}));
        QCOMPARE(laid.buttons[2].rect, (BarRect{249, 5, 275, 17}));
        // The width rule holds under these metrics too: 304 − 249 − 2 = 53.
        QCOMPARE(laid.width, 304 - 249 - 2);
        // The icon follows the metrics as well: 18 × 14 here against 16 × 16 with the default
        // ones.
        QCOMPARE(barIcon(window, GetCaptionRect(window, metrics), metrics).rect,
                 (BarRect{5, 4, 23, 18}));
    }

    void clientAreaIsWhatTheFrameAndCaptionLeave()
    {
        BarWindow dialog;
        dialog.width = 310;
        dialog.height = 200;
        // Dialog frame: 3 pixels round; the client starts at 22, one row below the caption's last
        // row, and ends 3 pixels above the 200-pixel bottom, at 197.
        QCOMPARE(barClientRect(dialog), (BarRect{3, 22, 307, 197}));
        BarWindow tool = dialog;
        tool.toolWindow = true;
        QCOMPARE(barClientRect(tool), (BarRect{3, 19, 307, 197}));
        BarWindow sizable = dialog;
        sizable.sizable = true;
        // A 4-pixel sizing frame gives 4, 4 + 18 + 1 = 23, 310 − 4 and 200 − 4.
        QCOMPARE(barClientRect(sizable), (BarRect{4, 23, 306, 196}));
    }

    void textAlignment_data()
    {
        // Only 1 and 2 choose right and centre; the other values tried, 3 and −1, fall back to
        // left.
        QTest::addColumn<int>("value");
        QTest::addColumn<int>("align");
        QTest::newRow("0 left") << 0 << int(BarTextAlign::Left);
        QTest::newRow("1 right") << 1 << int(BarTextAlign::Right);
        QTest::newRow("2 centre") << 2 << int(BarTextAlign::Centre);
        QTest::newRow("3 left") << 3 << int(BarTextAlign::Left);
        QTest::newRow("-1 left") << -1 << int(BarTextAlign::Left);
    }
    void textAlignment()
    {
        QFETCH(int, value);
        QFETCH(int, align);
        QCOMPARE(int(barTextAlign(value)), align);
    }

    void pictureTilesCoverTheCaption_data()
    {
        // Tiles start at the caption's corner and repeat across, then down, until they pass its
        // right and bottom edges, the last ones running over; a picture larger than the caption is
        // drawn once, and an empty one gives no tiles.
        QTest::addColumn<QSize>("picture");
        QTest::addColumn<QList<BarRect>>("tiles");
        QTest::newRow("larger than the caption: once")
            << QSize(2000, 40) << QList<BarRect>{{3, 3, 2003, 43}};
        QTest::newRow("exact fit")
            << QSize(152, 18) << QList<BarRect>{{3, 3, 155, 21}, {155, 3, 307, 21}};
        // 100 × 10 tiles: columns at 3, 103, 203 and 303 (still short of 307) and rows at 3 and 13
        // (short of 21), so 4 × 2 = 8 tiles.
        QTest::newRow("rows and columns with a rest")
            << QSize(100, 10)
            << QList<BarRect>{{3, 3, 103, 13},    {103, 3, 203, 13}, {203, 3, 303, 13},
                              {303, 3, 403, 13},  {3, 13, 103, 23},  {103, 13, 203, 23},
                              {203, 13, 303, 23}, {303, 13, 403, 23}};
        QTest::newRow("no picture") << QSize(0, 0) << QList<BarRect>{};
    }
    void pictureTilesCoverTheCaption()
    {
        QFETCH(QSize, picture);
        QFETCH(QList<BarRect>, tiles);
        QCOMPARE(pictureTiles(captionOfWidth(304), picture.width(), picture.height()), tiles);
    }

    void hitTest_data()
    {
        // Points are in window coordinates of the 310 × 200 dialog with a minimise box, whose
        // close button spans 289 to 305 and minimise 255 to 271, both 5 to 19.
        QTest::addColumn<QPoint>("point");
        QTest::addColumn<int>("area");
        QTest::addColumn<int>("button");
        const int none = -1;
        QTest::newRow("caption") << QPoint(100, 10) << int(BarArea::Caption) << none;
        QTest::newRow("icon is caption") << QPoint(8, 8) << int(BarArea::Caption) << none;
        QTest::newRow("close") << QPoint(295, 10) << int(BarArea::Button)
                               << int(BarButtonKind::Close);
        QTest::newRow("minimise") << QPoint(260, 10) << int(BarArea::Button)
                                  << int(BarButtonKind::Minimize);
        QTest::newRow("gap below the buttons") << QPoint(295, 20) << int(BarArea::Caption) << none;
        QTest::newRow("frame corner") << QPoint(1, 1) << int(BarArea::Frame) << none;
        // Row 21 lies below the caption's rows 3 to 20 and above the client's first row 22, and
        // counts as frame.
        QTest::newRow("line below the caption") << QPoint(100, 21) << int(BarArea::Frame) << none;
        QTest::newRow("bottom frame") << QPoint(100, 198) << int(BarArea::Frame) << none;
        QTest::newRow("client") << QPoint(100, 100) << int(BarArea::Client) << none;
        QTest::newRow("client's first row") << QPoint(3, 22) << int(BarArea::Client) << none;
    }
    void hitTest()
    {
        QFETCH(QPoint, point);
        QFETCH(int, area);
        QFETCH(int, button);
        BarWindow window;
        window.width = 310;
        window.height = 200;
        window.minimizeBox = true;
        const BarHit hit = barHitTest(window, point);
        QCOMPARE(int(hit.area), area);
        // A button of −1 marks rows that hit no button; only the others check the kind.
        if (button >= 0)
            QCOMPARE(int(hit.button.kind), button);
    }
};

QTEST_APPLESS_MAIN(CaptionLayoutTest)
#include "tst_caption_layout.moc"
