// The View menu's line numbers, word wrap, zoom and editor font, and the
// settings that keep them and the window's place.
#include "app/view_settings.h"
#include "support/editing_area.h"
#include "support/seams.h"
#include "support/window_fixture.h"
#include "toolkit/screen_placement.h"
#include "toolkit/user_folders.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QScrollBar>
#include <QSettings>
#include <QTest>
#include <QWheelEvent>

using namespace mh;

namespace
{
QString lines(int count, const QString& longLine = QString(), int longAt = -1)
{
    QStringList page;
    for (int i = 1; i <= count; ++i)
        page << (i == longAt ? longLine : QStringLiteral("line %1").arg(i));
    return page.join(QStringLiteral("\r\n"));
}

// Keeps only the numbers of the gutter labels, in their order.
QList<int> numbersOf(const QList<FreeSpace::LineLabel>& labels)
{
    QList<int> numbers;
    for (const FreeSpace::LineLabel& label : labels)
        numbers << label.number;
    return numbers;
}

// Gives the editor's shown size with zoom included, unlike editorFont(), which zoom leaves alone.
qreal pointSize(const FreeSpace& editor)
{
    return editor.font().pointSizeF();
}

// The status panel is where the damaged-settings note appears.
QString statusText(WindowFixture& f)
{
    return f.window().findChild<QLabel*>(QStringLiteral("StatusPanel"))->text();
}

// Writes raw bytes so tests can hand the window a damaged file; any old content is truncated away.
void writeSettingsFile(const QByteArray& content)
{
    QDir().mkpath(QFileInfo(toolkit::settingsPath()).path());
    QFile file(toolkit::settingsPath());
    // A failing QVERIFY in a void helper returns only from the helper, but the failure is still
    // recorded for the test.
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(content);
}

void ctrlWheel(FreeSpace& editor, int angle)
{
    const QPointF at(10, 10);
    // An angle of 120 is one wheel notch, and holding Control makes it a zoom step.
    QWheelEvent wheel(at, editor.viewport()->mapToGlobal(at), QPoint(), QPoint(0, angle),
                      Qt::NoButton, Qt::ControlModifier, Qt::NoScrollPhase, false);
    // Sent to the viewport, where a real wheel event arrives.
    QCoreApplication::sendEvent(editor.viewport(), &wheel);
}
} // namespace

class ViewTest : public QObject
{
    Q_OBJECT
private slots:
    // Runs before each test, so no test reads settings that another one saved.
    void init() { QFile::remove(toolkit::settingsPath()); }

    void viewMenuHoldsTheNewItemsAfterTheBrowserItem()
    {
        WindowFixture f;
        auto* menu = f.window().menuBar()->findChild<QMenu*>(QStringLiteral("mnuHyoji"));
        QStringList captions;
        QStringList keys;
        for (QAction* action : menu->actions()) {
            captions << (action->isSeparator() ? QStringLiteral("-") : action->text());
            // PortableText gives the same key names on every platform, so the list can be compared
            // as strings.
            keys << action->shortcut().toString(QKeySequence::PortableText);
        }
        QCOMPARE(
            captions,
            QStringList({QStringLiteral("ブラウザで観覧(&B)"), "-", QStringLiteral("行番号(&L)"),
                         QStringLiteral("折り返し(&W)"), "-", QStringLiteral("拡大(&I)"),
                         QStringLiteral("縮小(&O)"), QStringLiteral("標準の大きさ(&Z)"), "-",
                         QStringLiteral("エディタのフォント(&F)..."), "-",
                         QStringLiteral("プレビュー(&P)"),
                         QStringLiteral("プレビューとの間を移動(&M)")}));
        // The entries line up with the captions; separators and items without keys give empty
        // strings.
        QCOMPARE(keys, QStringList({"", "", "", "", "", "Ctrl++", "Ctrl+-", "Ctrl+0", "", "", "",
                                    "F12", "F6"}));
        // shortcut() shows only the first of zoom in's shortcuts, and it carries a second one as
        // well.
        QCOMPARE(f.window().menuItem(QStringLiteral("mnuZoomIn"))->shortcuts().size(), 2);

        // The two toggles are check items that follow and drive the editing area.
        QAction* numbers = f.window().menuItem(QStringLiteral("mnuLineNumbers"));
        QAction* wrap = f.window().menuItem(QStringLiteral("mnuWordWrap"));
        QVERIFY(numbers->isCheckable() && wrap->isCheckable());
        // Line numbers start off and word wrap starts on.
        QCOMPARE(numbers->isChecked(), false);
        QCOMPARE(wrap->isChecked(), true);
        QVERIFY(!f.text().lineNumbersShown());
        QVERIFY(f.text().wordWrap());
        numbers->trigger();
        wrap->trigger();
        QVERIFY(f.text().lineNumbersShown());
        QVERIFY(f.text().lineNumberGutter()->isVisible());
        QVERIFY(!f.text().wordWrap());
        // With numbers shown, the viewport is pushed right by exactly the gutter's width.
        QCOMPARE(f.text().viewport()->x() - f.text().contentsRect().x(),
                 f.text().lineNumberGutter()->width());
        numbers->trigger();
        wrap->trigger();
        QVERIFY(!f.text().lineNumberGutter()->isVisible());
        // With numbers hidden again, the viewport goes back to the frame's inner edge.
        QCOMPARE(f.text().viewport()->x(), f.text().contentsRect().x());
        QVERIFY(f.text().wordWrap());
    }

    void defaultFontIsAJapaneseMonospaceOrTheSystemOne()
    {
        const QFont font = FreeSpace::defaultEditorFont();
        const QString japanese = QStringLiteral("Noto Sans Mono CJK JP");
        // Falls back to the system fixed-width font when the Japanese family is not installed.
        if (QFontDatabase::hasFamily(japanese))
            QCOMPARE(font.family(), japanese);
        else
            QCOMPARE(font.family(), QFontDatabase::systemFont(QFontDatabase::FixedFont).family());
        WindowFixture f;
        // A new window's editing area starts with that default font.
        QCOMPARE(f.text().font().family(), font.family());
    }

    // One number per line of the page, beside its first row, however many
    // rows a wrapped line takes.
    void gutterNumbersFollowThePageLines_data()
    {
        QTest::addColumn<bool>("wrap");
        QTest::newRow("wrap on") << true;
        QTest::newRow("wrap off") << false;
    }
    void gutterNumbersFollowThePageLines()
    {
        QFETCH(bool, wrap);
        // An editing area with a document of its own, outside any main window.
        StandalonePage page;
        FreeSpace& editor = page.area;
        // 300 pixels wide, so the 300-character line below has to wrap when wrap is on.
        editor.resize(300, 400);
        editor.show();
        // Waits until the editor is on screen so its layout has real sizes.
        QVERIFY(QTest::qWaitForWindowExposed(&editor));
        editor.setLineNumbersShown(true);
        editor.setWordWrap(wrap);
        const QString longLine = QStringLiteral("word ").repeated(60);
        editor.setText(lines(5, longLine, 2));
        // Lets the gutter catch up with the new text before its labels are read.
        QCoreApplication::processEvents();

        const QList<FreeSpace::LineLabel> labels = editor.visibleLineLabels();
        QCOMPARE(numbersOf(labels), QList<int>({1, 2, 3, 4, 5}));
        // Each number stands beside the first row of its line.
        for (const FreeSpace::LineLabel& label : labels) {
            // Label numbers start at 1 while lineStart takes a 0-based line, hence the minus one.
            page.doc.setCaret(page.doc.lineStart(label.number - 1));
            const QRect caret = editor.cursorRect();
            // Each label must sit within a pixel of the caret at its line's start and be about as
            // tall.
            QVERIFY(qAbs(caret.top() - label.top) <= 1);
            QVERIFY(label.height >= caret.height() - 1 && label.height <= caret.height() + 1);
        }
        // The first label's height is taken as one row.
        const int row = labels[0].height;
        QCOMPARE(labels[1].top - labels[0].top, row);
        if (wrap)
            QVERIFY2(labels[2].top - labels[1].top >= 3 * row, "line 2 takes several rows");
        else
            QCOMPARE(labels[2].top - labels[1].top, row);
        QCOMPARE(labels[4].top - labels[3].top, row);
    }

    void gutterShowsOnlyTheLinesOnScreenAndWidensByDigits()
    {
        StandalonePage page;
        FreeSpace& editor = page.area;
        editor.resize(300, 200);
        editor.show();
        QVERIFY(QTest::qWaitForWindowExposed(&editor));
        editor.setLineNumbersShown(true);
        editor.setText(lines(99));
        QCoreApplication::processEvents();
        // The width needed for two-digit numbers, 1 to 99.
        const int twoDigits = editor.lineNumberGutter()->width();

        editor.verticalScrollBar()->setValue(40);
        QCoreApplication::processEvents();
        const QList<FreeSpace::LineLabel> labels = editor.visibleLineLabels();
        // Only the rows on screen get labels: more than 3 and fewer than 30 of the 99.
        QVERIFY(labels.size() > 3 && labels.size() < 30);
        QCOMPARE(labels.first().number, 41);
        for (qsizetype i = 1; i < labels.size(); ++i)
            QCOMPARE(labels[i].number, labels[i - 1].number + 1);
        // The first label may be partly above the top, but by no more than its own height.
        QVERIFY(labels.first().top <= 0 + labels.first().height);
        QVERIFY(labels.last().top <= editor.viewport()->height());

        // The hundredth line needs a third digit; the margin follows.
        page.doc.replaceRange(page.doc.page().length(), 0, QStringLiteral("\nline 100"));
        QVERIFY(editor.lineNumberGutter()->width() > twoDigits);
        QCOMPARE(editor.viewport()->x() - editor.contentsRect().x(),
                 editor.lineNumberGutter()->width());
        page.doc.undo();
        QCOMPARE(editor.lineNumberGutter()->width(), twoDigits);
    }

    // Zoom changes the editing area's and the gutter's size only, by a point
    // a step, and comes back to where it started.
    void zoomStepsAndComesBack_data()
    {
        QTest::addColumn<QString>("steps"); // + in, - out, 0 reset, w/W wheel up/down
        QTest::addColumn<int>("expected");
        // Each row's zoom is the sum of its steps: "wwW" is +1 +1 -1 = 1, and "w+0-" goes 1, 2, 0,
        // -1.
        QTest::newRow("in") << "+" << 1;
        QTest::newRow("in and out") << "++-" << 1;
        QTest::newRow("out") << "--" << -2;
        QTest::newRow("reset") << "+++0" << 0;
        QTest::newRow("wheel") << "wwW" << 1;
        QTest::newRow("wheel and keys") << "w+0-" << -1;
    }
    void zoomStepsAndComesBack()
    {
        QFETCH(QString, steps);
        QFETCH(int, expected);
        WindowFixture f;
        // Line numbers are shown so the gutter's font can be checked too.
        f.window().menuItem(QStringLiteral("mnuLineNumbers"))->trigger();
        const qreal base = pointSize(f.text());
        const QFont windowFont = f.window().font();
        for (const QChar step : steps) {
            if (step == QLatin1Char('+'))
                f.trigger("mnuZoomIn");
            else if (step == QLatin1Char('-'))
                f.trigger("mnuZoomOut");
            else if (step == QLatin1Char('0'))
                f.trigger("mnuZoomReset");
            else
                ctrlWheel(f.text(), step == QLatin1Char('w') ? 120 : -120);
        }
        QCOMPARE(f.text().zoom(), expected);
        // The shown size moves one point per step from the base.
        QCOMPARE(pointSize(f.text()), base + expected);
        QCOMPARE(f.text().lineNumberGutter()->font().pointSizeF(), base + expected);
        // The chosen editor font keeps its size; only the shown font changes.
        QCOMPARE(f.text().editorFont().pointSizeF(), base);
        // Zooming leaves the window's own font untouched.
        QCOMPARE(f.window().font(), windowFont);
    }

    void zoomKeysReachTheItemsFromTheEditingArea_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<int>("expected");
        QTest::newRow("Ctrl++") << int(Qt::Key_Plus) << int(Qt::ControlModifier) << 2;
        QTest::newRow("Ctrl+=") << int(Qt::Key_Equal) << int(Qt::ControlModifier) << 2;
        QTest::newRow("Ctrl+-") << int(Qt::Key_Minus) << int(Qt::ControlModifier) << 0;
        QTest::newRow("Ctrl+0") << int(Qt::Key_0) << int(Qt::ControlModifier) << 0;
    }
    void zoomKeysReachTheItemsFromTheEditingArea()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(int, expected);
        WindowFixture f;
        // Starts at zoom 1, so zooming in gives 2, and both zoom out and reset give 0.
        f.trigger("mnuZoomIn");
        const QString page = f.text().Text();
        QTest::keyClick(&f.text(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QCOMPARE(f.text().zoom(), expected);
        // The key only zooms: no "+", "=", "-" or "0" is typed into the page.
        QCOMPARE(f.text().Text(), page);
    }

    // The zoom stops at the smallest and largest sizes and does not store
    // steps beyond them.
    void zoomStopsAtTheEnds()
    {
        FreeSpace editor;
        QFont font = editor.editorFont();
        // A base of 10 points makes the clamping easy to follow.
        font.setPointSizeF(10);
        editor.setEditorFont(font);
        // -100 steps would go far below the smallest size, so the size stops at kMinPointSize.
        editor.setZoom(-100);
        QCOMPARE(pointSize(editor), FreeSpace::kMinPointSize);
        // One step up from there gives one point over the smallest, so the stored zoom was held at
        // the limit rather than kept at -100.
        editor.setZoom(editor.zoom() + 1);
        QCOMPARE(pointSize(editor), FreeSpace::kMinPointSize + 1);
        // 500 steps stop at kMaxPointSize.
        editor.setZoom(500);
        QCOMPARE(pointSize(editor), FreeSpace::kMaxPointSize);
        // A larger font keeps the zoom within the largest size.
        font.setPointSizeF(20);
        // With a 20-point base the old zoom would pass the largest size, so the zoom is cut to
        // kMaxPointSize - 20.
        editor.setEditorFont(font);
        QCOMPARE(pointSize(editor), FreeSpace::kMaxPointSize);
        QCOMPARE(editor.zoom(), int(FreeSpace::kMaxPointSize) - 20);
    }

    void fontDialogChangesTheEditorFontKeepingTheZoom()
    {
        Seams seams;
        WindowFixture f;
        // Zoom 1 is set before the font is chosen.
        f.trigger("mnuZoomIn");
        const QFont before = f.text().editorFont();
        QFont chosen(QStringLiteral("DejaVu Serif"));
        chosen.setPointSizeF(14);
        // The first dialog is cancelled, and the second returns a 14-point font.
        seams.chooseFont({std::nullopt, chosen});

        f.trigger("mnuEditorFont"); // cancelled
        QCOMPARE(f.text().editorFont(), before);
        f.trigger("mnuEditorFont");
        // Both dialogs open with the current editor font, since the cancelled one changed nothing.
        QCOMPARE(seams.fontDialogs, QList<QFont>({before, before}));
        QCOMPARE(f.text().editorFont(), chosen);
        QCOMPARE(f.text().font().family(), chosen.family());
        // The chosen font's 14 points plus one zoom step.
        QCOMPARE(pointSize(f.text()), 15.0);
        // The gutter shows the same font as the text, zoom included.
        QCOMPARE(f.text().lineNumberGutter()->font(), f.text().font());
    }

    // Every choice is kept and a second window starts with it.
    void settingsStickForTheNextWindow()
    {
        Seams seams;
        QFont chosen(QStringLiteral("DejaVu Sans Mono"));
        chosen.setPointSizeF(12);
        const QRect place(40, 50, 520, 380);
        {
            // This first window lives only inside the block, so it is gone before the second one
            // reads the settings.
            WindowFixture f;
            f.trigger("mnuLineNumbers");
            f.trigger("mnuWordWrap");
            seams.chooseFont({chosen});
            f.trigger("mnuEditorFont");
            // One menu step plus a two-notch wheel (240) make zoom 3.
            f.trigger("mnuZoomIn");
            ctrlWheel(f.text(), 240);
            f.window().setGeometry(place);
        }
        WindowFixture g;
        QVERIFY(g.text().lineNumbersShown());
        QVERIFY(!g.text().wordWrap());
        QCOMPARE(g.text().zoom(), 3);
        QCOMPARE(g.text().editorFont(), chosen);
        // 12 points plus 3 zoom steps.
        QCOMPARE(pointSize(g.text()), 15.0);
        QVERIFY(g.window().menuItem(QStringLiteral("mnuLineNumbers"))->isChecked());
        QVERIFY(!g.window().menuItem(QStringLiteral("mnuWordWrap"))->isChecked());
        // Settings that read without trouble leave no note in the status panel.
        QCOMPARE(statusText(g), QString());

        // A bare main window checks that restoreWindowPlace applies the saved place and reports
        // true.
        main second;
        QVERIFY(restoreWindowPlace(second));
        QCOMPARE(second.geometry(), place);

        const auto settings = toolkit::openSettings();
        // The values sit under these keys in the settings file.
        QCOMPARE(settings->value(QStringLiteral("view/zoom")).toInt(), 3);
        QCOMPARE(settings->value(QStringLiteral("view/lineNumbers")).toBool(), true);
        QCOMPARE(settings->value(QStringLiteral("window/geometry")).toRect(), place);
    }

    // A file that cannot be read, or a value of the wrong type, gives the
    // defaults and a note; the values that could be read still count.
    void damagedSettingsGiveDefaultsAndANote_data()
    {
        // Each row is raw file content. The garbage row passes an explicit length so that its
        // leading zero byte does not end the data.
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<bool>("damaged");
        QTest::addColumn<bool>("lineNumbers");
        QTest::addColumn<int>("zoom");
        // A file cut short and overwritten: noise, a section header with no end.
        QTest::newRow("garbage") << QByteArray("\x00\xff\xfe\x01\n[view\nlineNumbers=tr\xc3\n", 24)
                                 << true << false << 0;
        // A bad zoom falls back to 0, while lineNumbers from the same section still counts.
        QTest::newRow("zoom not a number")
            << QByteArray("[view]\nzoom=large\nlineNumbers=true\n") << true << true << 0;
        QTest::newRow("toggle not a bool")
            << QByteArray("[view]\nlineNumbers=perhaps\nzoom=2\n") << true << false << 2;
        // A rect where a font is expected leaves the default font, and zoom 1 still counts.
        QTest::newRow("font not a font")
            << QByteArray("[view]\nfont=@Rect(1 2 3 4)\nzoom=1\n") << true << false << 1;
        // A bad value in another section gives the note as well.
        QTest::newRow("find option not a bool")
            << QByteArray("[find]\ncaseSensitive=7\n") << true << false << 0;
        // A sound file gives no note, and every value in it counts, including a negative zoom.
        QTest::newRow("sound file")
            << QByteArray("[view]\nlineNumbers=true\nzoom=-1\n") << false << true << -1;
    }
    void damagedSettingsGiveDefaultsAndANote()
    {
        QFETCH(QByteArray, content);
        QFETCH(bool, damaged);
        QFETCH(bool, lineNumbers);
        QFETCH(int, zoom);
        writeSettingsFile(content);
        WindowFixture f;
        QCOMPARE(f.text().lineNumbersShown(), lineNumbers);
        QCOMPARE(f.text().zoom(), zoom);
        // Word wrap and the font are never written, so every row keeps their defaults.
        QVERIFY(f.text().wordWrap());
        QCOMPARE(f.text().editorFont(), FreeSpace::defaultEditorFont());
        QCOMPARE(statusText(f),
                 damaged ? QStringLiteral("設定ファイルを読めなかったため、標準の設定を使います。")
                         : QString());
    }

    // With no usable place saved, the window takes its first place: its
    // design size fitted to the screen, centred.
    void windowWithoutAPlaceTakesItsFirstOne_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<bool>("damaged");
        QTest::newRow("nothing saved") << QByteArray() << false;
        // Every value here has the wrong type.
        QTest::newRow("damaged place")
            << QByteArray("[window]\ngeometry=wide\nstate=@Rect(1 2 3 4)\nmaximized=no\n") << true;
    }
    void windowWithoutAPlaceTakesItsFirstOne()
    {
        QFETCH(QByteArray, content);
        QFETCH(bool, damaged);
        writeSettingsFile(content);
        main window;
        // The window is built at its design size before any place is applied.
        QCOMPARE(window.size(), QSize(497, 325));
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        // With nothing saved restoreWindowPlace reports true, and with a damaged place it reports
        // false. Either way the window ends up at its first placement.
        QCOMPARE(restoreWindowPlace(window), !damaged);
        QCOMPARE(window.geometry(), toolkit::firstPlacement(QSize(497, 325), screen));
        // The placement is centred on the screen's available area.
        QCOMPARE(window.geometry().center(), screen.center());
        // A damaged maximized value does not maximise the window.
        QVERIFY(!(window.windowState() & Qt::WindowMaximized));
    }

    void firstPlacementFitsTheScreen_data()
    {
        QTest::addColumn<QRect>("screen");
        QTest::addColumn<QRect>("expected");
        // The design size, 497 × 325, was laid out for 800 × 600.
        QTest::newRow("800 x 600") << QRect(0, 0, 800, 600) << QRect(151, 137, 497, 325);
        QTest::newRow("1600 x 1000") << QRect(0, 0, 1600, 1000) << QRect(386, 229, 828, 542);
        QTest::newRow("1920 x 1080, a second screen")
            << QRect(1920, 0, 1920, 1080) << QRect(2432, 247, 895, 585);
        QTest::newRow("3840 x 2160") << QRect(0, 0, 3840, 2160) << QRect(1025, 495, 1789, 1170);
        QTest::newRow("wide, panel at the top")
            << QRect(0, 40, 3440, 1400) << QRect(1140, 361, 1160, 758);
        // 1080 / 800 = 1.35 is the smaller factor here, giving 671 × 439.
        QTest::newRow("portrait") << QRect(0, 0, 1080, 1920) << QRect(204, 740, 671, 439);
        // Smaller than the design: never grown, but at most 80 % of it.
        QTest::newRow("640 x 480") << QRect(0, 0, 640, 480) << QRect(71, 77, 497, 325);
        // 640 × 480 allows 512 × 384, so the design size fits unchanged. 400 × 300 allows only 320
        // × 240, and the design size fitted into that with its proportions kept is 320 × 209,
        // centred at (40, 45).
        QTest::newRow("400 x 300") << QRect(0, 0, 400, 300) << QRect(40, 45, 320, 209);
    }
    void firstPlacementFitsTheScreen()
    {
        QFETCH(QRect, screen);
        QFETCH(QRect, expected);
        const QRect placed = toolkit::firstPlacement(QSize(497, 325), screen);
        QCOMPARE(placed, expected);
        // Every placement stays inside the screen and within 80 % of each side; the 0.5 allows for
        // rounding.
        QVERIFY(screen.contains(placed));
        QVERIFY(placed.width() <= screen.width() * 0.8 + 0.5);
        QVERIFY(placed.height() <= screen.height() * 0.8 + 0.5);
    }

    void savedPlaceOffEveryScreenIsMovedOntoOne_data()
    {
        QTest::addColumn<QRect>("saved");
        QTest::addColumn<QRect>("expected");
        // Two screens side by side, the second lower and smaller.
        QTest::newRow("on the first") << QRect(100, 100, 400, 300) << QRect(100, 100, 400, 300);
        QTest::newRow("on the second") << QRect(2000, 300, 400, 300) << QRect(2000, 300, 400, 300);
        QTest::newRow("across both") << QRect(1800, 250, 400, 300) << QRect(1800, 250, 400, 300);
        // Partly above the second screen's top but on the first screen, so it is left as it is.
        QTest::newRow("partly off, title reachable")
            << QRect(1800, 10, 400, 300) << QRect(1800, 10, 400, 300);
        // Pulled back until its right edge meets the second screen's: 3280 - 400 = 2880.
        QTest::newRow("far right") << QRect(5000, 300, 400, 300) << QRect(2880, 300, 400, 300);
        // Pushed onto the first screen's top-left corner.
        QTest::newRow("far left and up") << QRect(-3000, -2000, 400, 300) << QRect(0, 0, 400, 300);
        // A title bar above the screen is brought down to y 0.
        QTest::newRow("title above the screen")
            << QRect(100, -50, 400, 300) << QRect(100, 0, 400, 300);
        // Moved up until its bottom meets the second screen's: 1440 - 300 = 1140.
        QTest::newRow("below the second")
            << QRect(2500, 2000, 400, 300) << QRect(2500, 1140, 400, 300);
        // With only 10 pixels showing, it is moved fully onto the first screen.
        QTest::newRow("only a sliver showing")
            << QRect(-390, 100, 400, 300) << QRect(0, 100, 400, 300);
        // Too big for the nearest screen, it is cut to that screen's size and put at its corner.
        QTest::newRow("larger than the nearest screen")
            << QRect(4000, 0, 2000, 1500) << QRect(1920, 240, 1360, 1200);
    }
    void savedPlaceOffEveryScreenIsMovedOntoOne()
    {
        QFETCH(QRect, saved);
        QFETCH(QRect, expected);
        // The second screen spans x 1920 to 3280 and y 240 to 1440.
        const QList<QRect> screens = {QRect(0, 0, 1920, 1040), QRect(1920, 240, 1360, 1200)};
        QCOMPARE(toolkit::placeOnScreen(saved, screens), expected);
    }
};

QTEST_MAIN(ViewTest)
#include "tst_view.moc"
