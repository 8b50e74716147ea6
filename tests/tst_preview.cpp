// The live preview: its rules (the engine's flags, the element at the caret,
// what its URL scheme serves) and the pane in the window, rendered by the
// real engine.
#include "preview/preview_pane.h"
#include "preview/preview_rules.h"
#include "preview/rest_timer.h"
#include "preview/served_file.h"
#include "support/seams.h"
#include "support/test_files.h"
#include "support/window_fixture.h"
#include "toolkit/user_folders.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <sys/stat.h>
#include <unistd.h>

using namespace mh;

namespace
{
// The processes the engine started for a program.
int engineProcesses(qint64 parent = getpid())
{
    // Walks every entry of /proc and counts the processes whose name begins with QtWebEngineProc
    // and whose parent is the given pid; entries with no readable stat file, such as non-numeric
    // folders or processes that end during the walk, are skipped.
    int count = 0;
    const QString self = QString::number(parent);
    for (const QString& pid : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        const QString line = QString::fromLatin1(stat.readAll());
        // "pid (comm) state ppid ..."; the name may hold spaces.
        const int close = line.lastIndexOf(QLatin1Char(')'));
        // Skipping ") " leaves the state first and the parent pid second; for "123
        // (QtWebEngineProc) S 456 ..." rest is ["S", "456", ...], so value(1) is "456".
        const QStringList rest = line.mid(close + 2).split(QLatin1Char(' '));
        // The kernel shortens a process name in stat to 15 characters, so only the prefix is
        // matched; value(1) gives an empty string on a short line, which never equals a pid.
        if (line.contains(QLatin1String("(QtWebEngineProc")) && rest.value(1) == self)
            ++count;
    }
    return count;
}

// Whether a library is mapped into a process.
bool mapped(const QByteArray& library, const QString& process = QStringLiteral("self"))
{
    // The open result is not checked: a process that has ended or cannot be read gives no data, so
    // the answer is false.
    QFile maps(QStringLiteral("/proc/%1/maps").arg(process));
    maps.open(QIODevice::ReadOnly);
    return maps.readAll().contains(library);
}

QWebEngineView* viewOf(WindowFixture& f)
{
    // Gives null until the pane exists, since the pane is made only when first shown, and also
    // when the pane's view is not a web view.
    auto* pane = f.window().findChild<PreviewPane*>();
    return pane ? qobject_cast<QWebEngineView*>(pane->view()) : nullptr;
}

// The value of a script run in the pane's page.
QVariant evaluate(QWebEngineView* view, const QString& script)
{
    // runJavaScript answers later through the callback, so the event loop is spun until the
    // callback has set done or 5 s pass; on a timeout the result stays an invalid QVariant.
    QVariant result;
    bool done = false;
    view->page()->runJavaScript(script, [&](const QVariant& value) {
        result = value;
        done = true;
    });
    if (!QTest::qWaitFor([&] { return done; }, 5000))
        failTest(QStringLiteral("no answer to %1").arg(script));
    return result;
}

void setPage(WindowFixture& f, const QString& text)
{
    // Sets the editor's text directly, without key events, so nothing here waits on the pane's
    // typing pause.
    f.text().setText(text);
}

// Shows the pane and waits for its first render.
QWebEngineView* showPane(WindowFixture& f)
{
    // The menu item toggles the pane; on a fresh start it is hidden, so this shows it.
    f.trigger("mnuPreviewPane");
    QWebEngineView* view = viewOf(f);
    if (!view) {
        failTest(QStringLiteral("the pane has no view"));
        return nullptr;
    }
    // A URL in the mhpage scheme means the pane has rendered the page through its own scheme; 10 s
    // allows for the engine starting.
    if (!QTest::qWaitFor([&] { return view->url().scheme() == QLatin1String("mhpage"); }, 10000))
        failTest(QStringLiteral("the pane rendered nothing"));
    QSignalSpy loaded(view, &QWebEngineView::loadFinished);
    // The load may already have finished before the spy exists, so a missed signal is waited out
    // for 300 ms and not treated as a failure.
    loaded.wait(300);
    return view;
}

// A folder with a page and an image next to it.
struct Site {
    // The folder and everything in it are removed when the Site is destroyed.
    QTemporaryDir dir;
    QString page;
    Site(const QByteArray& pageBytes)
    {
        // A 7 by 5 image, so a page that loads it can prove the load through naturalWidth being 7.
        QImage image(7, 5, QImage::Format_RGB32);
        image.fill(Qt::red);
        image.save(dir.filePath(QStringLiteral("pic.png")));
        page = dir.filePath(QStringLiteral("page.html"));
        // The bytes are written as given, so a page can hold text in any encoding.
        writeFile(page, pageBytes);
    }
};
} // namespace

class PreviewTest : public QObject
{
    Q_OBJECT
private slots:
    // Each test that needs saved settings writes and reads them within itself, as
    // shownAndWidthAreKept does with two fixtures in turn.
    void init()
    {
        // Each test starts with the pane hidden, as a first start has it.
        toolkit::openSettings()->clear();
    }

    // Runs the built program as a child with config and state folders under an empty temporary
    // home, so no saved setting can show the pane at start.
    void programStartsWithoutTheEngine()
    {
        QTemporaryDir home;
        QProcess program;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("c")));
        environment.insert(QStringLiteral("XDG_STATE_HOME"), home.filePath(QStringLiteral("s")));
        program.setProcessEnvironment(environment);
        program.start(QStringLiteral(MH_PROGRAM), {});
        QVERIFY(program.waitForStarted());
        const QString pid = QString::number(program.processId());
        // The widgets library being mapped shows the child has got as far as its user interface.
        QTRY_VERIFY_WITH_TIMEOUT(mapped("libQt6Widgets", pid), 5000);
        // The splash gives way to the window; by then all of start-up is done.
        QTest::qWait(1500);
        // Both checks are on the child's own pid: the engine's core library is not loaded, and no
        // engine process has the child as parent.
        QVERIFY(!mapped("libQt6WebEngineCore", pid));
        QCOMPARE(engineProcesses(program.processId()), 0);
        program.kill();
        program.waitForFinished();
    }

    // First of the window's tests: nothing before it may have shown a pane.
    void engineStartsOnlyWhenThePaneIsFirstShown()
    {
        // QtTest runs slots in declaration order, so this runs before the other tests of the
        // window that show the pane.
        WindowFixture f;
        QTest::qWait(200);
        QCOMPARE(engineProcesses(), 0);
        QVERIFY(!mapped("markhollow-preview.so"));
        QVERIFY(!viewOf(f));

        f.trigger("mnuPreviewPane");
        QTRY_VERIFY_WITH_TIMEOUT(engineProcesses() > 0, 10000);
        // The preview library is mapped into this process only once the pane has been asked for.
        QVERIFY(mapped("markhollow-preview.so"));
        QVERIFY(f.window().menuItem(QStringLiteral("mnuPreviewPane"))->isChecked());
        // Showing the pane leaves the keyboard focus in the editing area.
        QCOMPARE(QApplication::focusWidget(), &f.text());
    }

    void chromiumFlags_data()
    {
        QTest::addColumn<QByteArray>("environment");
        QTest::addColumn<bool>("root");
        QTest::addColumn<QByteArray>("flags");
        // Running as root with no flags gives just --no-sandbox; a user with none gives an empty
        // string.
        QTest::newRow("root, none given") << QByteArray() << true << QByteArray("--no-sandbox");
        QTest::newRow("user, none given") << QByteArray() << false << QByteArray();
        QTest::newRow("root keeps the given")
            << QByteArray("--force-renderer-accessibility") << true
            << QByteArray("--force-renderer-accessibility --no-sandbox");
        // Surrounding spaces on the given flags are trimmed, and --no-sandbox is added after them
        // only for root and only when not already present.
        QTest::newRow("user keeps the given")
            << QByteArray(" --force-renderer-accessibility ") << false
            << QByteArray("--force-renderer-accessibility");
        QTest::newRow("root, already given") << QByteArray("--no-sandbox --disable-gpu") << true
                                             << QByteArray("--no-sandbox --disable-gpu");
    }
    void chromiumFlags()
    {
        QFETCH(QByteArray, environment);
        QFETCH(bool, root);
        QFETCH(QByteArray, flags);
        QCOMPARE(preview::chromiumFlags(environment, root), flags);
    }

    // The ordinal is the zero-based count of earlier elements of the same name; no element before
    // the caret gives an empty name and -1.
    void elementAtCaret_data()
    {
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("ordinal");
        // The caret is at '|'.
        QTest::newRow("text of a paragraph") << "<p>a</p><p>b|c</p>"
                                             << "p" << 1;
        // Tag names are matched without case, so "<P" counts as "p", and a caret inside a start
        // tag belongs to that element.
        QTest::newRow("inside a start tag") << "<div><P class=|x>"
                                            << "p" << 0;
        QTest::newRow("after an end tag") << "<h1>a</h1>|"
                                          << "h1" << 0;
        QTest::newRow("tags in a comment") << "<p>a<!-- <p><p> -->|"
                                           << "p" << 0;
        // The "a<b" and the "<b>" in the script's string are not tags, so the caret after the
        // second real <b> gives ordinal 1.
        QTest::newRow("tags in a script") << "<b>x</b><script>if(a<b)s='<b>'</script><b>|"
                                          << "b" << 1;
        QTest::newRow("no tag yet") << "text |<p>"
                                    << "" << -1;
        QTest::newRow("a lone angle bracket") << "<p>1 < 2|"
                                              << "p" << 0;
    }
    void elementAtCaret()
    {
        QFETCH(QString, page);
        QFETCH(QString, name);
        QFETCH(int, ordinal);
        // The caret is the index of '|'; once the marker is removed it points at the character
        // that followed it, e.g. 13 in "<p>a</p><p>bc</p>", just before 'c'.
        const qsizetype caret = page.indexOf(QLatin1Char('|'));
        page.remove(caret, 1);
        const preview::ElementAt found = preview::elementAt(page, caret);
        QCOMPARE(found.name, name);
        QCOMPARE(found.ordinal, ordinal);
    }

    void servedForRequests()
    {
        QTemporaryDir dir;
        // The page file itself is never written: a request for the page is answered as the page
        // whatever is on disk.
        const QString page = dir.filePath(QStringLiteral("site/page.html"));
        QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("site/images")));
        writeFile(dir.filePath(QStringLiteral("site/images/a.png")), "png");
        writeFile(dir.filePath(QStringLiteral("style.css")), "css");
        // A named pipe exists but is no regular file, so it is refused rather than read.
        QVERIFY(mkfifo(QFile::encodeName(dir.filePath(QStringLiteral("site/pipe"))), 0600) == 0);
        // Resolves a relative reference against the page's own URL, as the engine does for a
        // reference in the page.
        const auto served = [&](const QString& relative, const QString& pagePath) {
            return preview::servedFor(preview::pageUrl(pagePath).resolved(QUrl(relative)),
                                      pagePath);
        };
        using S = preview::Served;
        // The query and the fragment do not change which file is asked for.
        QCOMPARE(served(QStringLiteral("page.html?x#top"), page).kind, S::Page);
        QCOMPARE(served(QStringLiteral("images/a.png"), page).kind, S::File);
        QCOMPARE(served(QStringLiteral("images/a.png"), page).path,
                 dir.filePath(QStringLiteral("site/images/a.png")));
        // A file in the folder above the page's is still served as a file.
        QCOMPARE(served(QStringLiteral("../style.css"), page).kind, S::File);
        // A file that does not exist is Missing, while a folder or a pipe is Refused.
        QCOMPARE(served(QStringLiteral("missing.png"), page).kind, S::Missing);
        QCOMPARE(served(QStringLiteral("images/"), page).kind, S::Refused);
        QCOMPARE(served(QStringLiteral("pipe"), page).kind, S::Refused);
        // A page of no file is all there is: nothing next to it is served.
        QCOMPARE(served(QStringLiteral("page.html"), QString()).kind, S::Page);
        // For an untitled page an absolute path is refused even though the file exists.
        QCOMPARE(served(dir.filePath(QStringLiteral("style.css")), QString()).kind, S::Refused);
        // A file: URL is refused even when it names an existing file.
        QCOMPARE(preview::servedFor(QUrl(QStringLiteral("file:///etc/hostname")), page).kind,
                 S::Refused);
        QVERIFY(preview::mayShowInFrame(page));
        // Images may be shown in a frame whatever the case of the extension; a text file or a key
        // file with no extension may not.
        QVERIFY(preview::mayShowInFrame(QStringLiteral("/x/a.PNG")));
        QVERIFY(!preview::mayShowInFrame(QStringLiteral("/x/secret.txt")));
        QVERIFY(!preview::mayShowInFrame(QStringLiteral("/home/u/.ssh/id_rsa")));
    }

    void engineTextJoinsLinesAndGivesHeldCharactersBack()
    {
        // The snapshot holds U+2029 between lines and U+FDD2 as a held character.
        const QString snapshot = QStringLiteral("<p>a") + QChar(0x2029) + QStringLiteral("b") +
                                 QChar(0xFDD2) + QStringLiteral("</p>");
        // U+2029 comes back as '\n' and U+FDD2 as U+2028, with the rest unchanged.
        QCOMPARE(preview::engineText(snapshot),
                 QStringLiteral("<p>a\nb") + QChar(0x2028) + QStringLiteral("</p>"));
    }

    void restTimerFiresOnceThePokesStop()
    {
        int fired = 0;
        // poke(ms) starts or restarts the wait; the callback runs once after a wait with no
        // further poke.
        preview::RestTimer timer([&] { ++fired; });
        // Poked faster than it rests, it waits on.
        for (int i = 0; i < 15; ++i) {
            // Each poke comes 20 ms after the last, well inside the 250 ms rest, so for about 300
            // ms nothing fires.
            timer.poke(250);
            QTest::qWait(20);
        }
        QCOMPARE(fired, 0);
        QTRY_COMPARE_WITH_TIMEOUT(fired, 1, 2000);
        QVERIFY(!timer.isActive());
        // A shorter rest than the one it waits for ends the wait sooner.
        timer.poke(10000);
        timer.poke(20);
        QTRY_COMPARE_WITH_TIMEOUT(fired, 2, 2000);
        timer.poke(20);
        // stop cancels a pending poke: after 100 ms the count is still 2.
        timer.stop();
        QTest::qWait(100);
        QCOMPARE(fired, 2);
    }

    void keysRenderOnceTypingPauses()
    {
        WindowFixture f;
        setPage(f, QStringLiteral("<html><body>\r\n</body></html>"));
        QWebEngineView* view = showPane(f);
        QVERIFY(view);
        // The spy is made after the first render, so it counts only renders caused by the typing.
        QSignalSpy started(view, &QWebEngineView::loadStarted);
        // "<html><body>" is 12 characters, so the caret stands just before the "\r\n</body>" and
        // the typed element lands in the body.
        f.text().setSelStart(12);
        for (const QChar key : QStringLiteral("<p id=k>keys</p>")) {
            QTest::keyClicks(&f.text(), QString(key));
            // 16 keys: longer than the pane waits, shorter than it each time.
            QTest::qWait(25);
        }
        // No render starts while keys keep coming, and exactly one starts once they stop.
        QCOMPARE(started.size(), 0);
        QTRY_COMPARE_WITH_TIMEOUT(
            evaluate(view, QStringLiteral("(document.getElementById('k')||{}).textContent"))
                .toString(),
            QStringLiteral("keys"), 5000);
        QCOMPARE(started.size(), 1);
    }

    void typedTextReachesThePage()
    {
        WindowFixture f;
        setPage(f, QStringLiteral("<html><body>\r\n</body></html>"));
        QWebEngineView* view = showPane(f);
        QVERIFY(view);
        f.text().setSelStart(12);
        // Typed with no pauses, the whole heading must still reach the page within 3 s.
        QTest::keyClicks(&f.text(), QStringLiteral("<h1 id=t>Heading</h1>"));
        QTRY_COMPARE_WITH_TIMEOUT(
            evaluate(view, QStringLiteral("(document.getElementById('t')||{}).textContent"))
                .toString(),
            QStringLiteral("Heading"), 3000);
        // Untitled: the pane says relative files wait for a save.
        QVERIFY(f.window().findChild<PreviewPane*>()->note().contains(QStringLiteral("保存")));
    }

    void relativeImageLoadsAndTheTextIsTheScreens()
    {
        // Shift_JIS on disk, declared so; the pane gets the text as shown.
        Site site(QByteArray("<html><head><meta charset=\"Shift_JIS\"></head><body>"
                             "<h1 id=t>\x93\xfa\x96\x7b</h1><img id=i src=\"pic.png\">"
                             "</body></html>"));
        WindowFixture f;
        // Opening the file from the command line gives the page a path, so pic.png is resolved in
        // the site's folder.
        f.window().openFromCommandLine(site.page);
        QWebEngineView* view = showPane(f);
        QVERIFY(view);
        QTRY_COMPARE_WITH_TIMEOUT(
            evaluate(view, QStringLiteral("document.getElementById('i').naturalWidth")).toInt(), 7,
            5000);
        QCOMPARE(
            evaluate(view, QStringLiteral("document.getElementById('t').textContent")).toString(),
            QStringLiteral("日本"));
        // A saved page has no note, unlike the untitled one in typedTextReachesThePage.
        QCOMPARE(f.window().findChild<PreviewPane*>()->note(), QString());
        // The page's scripts cannot read the files next to it, by request
        // or through a frame.
        writeFile(site.dir.filePath(QStringLiteral("secret.txt")), "secret");
        // A synchronous request for a file next to the page must throw and never return its text.
        QCOMPARE(evaluate(view, QStringLiteral("(function(){try{var x=new XMLHttpRequest();"
                                               "x.open('GET','secret.txt',false);x.send();"
                                               "return x.responseText}catch(e){return 'refused'}"
                                               "})()"))
                     .toString(),
                 QStringLiteral("refused"));
        evaluate(view, QStringLiteral("var f=document.createElement('iframe');f.id='f';"
                                      "f.src='secret.txt';document.body.appendChild(f)"));
        // Gives the frame time to load before its content is read.
        QTest::qWait(300);
        // A missing or unreadable frame document makes the property access throw, and the catch
        // turns any such failure into "refused".
        QCOMPARE(evaluate(view, QStringLiteral("(function(){try{return document.getElementById('f')"
                                               ".contentDocument.body.textContent}"
                                               "catch(e){return 'refused'}})()"))
                     .toString(),
                 QStringLiteral("refused"));
    }

    void alertGoesToTheStatusBarWithoutBlocking()
    {
        WindowFixture f;
        setPage(f,
                QStringLiteral("<script>alert('こんにちは\\n世界')</script><p id=after>done</p>"));
        QWebEngineView* view = showPane(f);
        QVERIFY(view);
        QTRY_COMPARE_WITH_TIMEOUT(f.doc().statusText(),
                                  QStringLiteral("プレビューの警告: こんにちは 世界"), 5000);
        // The paragraph after the script was rendered, so the alert did not stop the page.
        QCOMPARE(evaluate(view, QStringLiteral("document.getElementById('after').textContent"))
                     .toString(),
                 QStringLiteral("done"));
    }

    void followedLinkGoesToTheBrowser()
    {
        // The link is a 300 by 200 block from the page's corner, so a click at (50, 50) lands on
        // it.
        Site site(QByteArray("<a id=l href=\"other.html\" style=\"display:block;width:300px;"
                             "height:200px\">other</a>"));
        // Seams records the requests to open a file in the browser instead of carrying them out.
        Seams seams;
        WindowFixture f;
        f.window().openFromCommandLine(site.page);
        QWebEngineView* view = showPane(f);
        QVERIFY(view);
        const QUrl shown = view->url();
        // The click goes to the view's focus proxy, the widget that takes its input.
        QTest::mouseClick(view->focusProxy(), Qt::LeftButton, {}, QPoint(50, 50));
        QTRY_COMPARE_WITH_TIMEOUT(seams.shellRequests.size(), 1, 5000);
        // The link is resolved against the page's folder before it is handed on.
        QCOMPARE(seams.shellRequests.first().file, site.dir.filePath(QStringLiteral("other.html")));
        QTest::qWait(300);
        // After 300 ms the pane still shows the same URL and content: the link did not navigate
        // the pane.
        QCOMPARE(view->url(), shown);
        QCOMPARE(
            evaluate(view, QStringLiteral("document.getElementById('l').textContent")).toString(),
            QStringLiteral("other"));
    }

    void renderKeepsTheScrollPosition()
    {
        WindowFixture f;
        QString page;
        for (int i = 0; i < 200; ++i)
            page += QStringLiteral("<p>line %1</p>\r\n").arg(i);
        setPage(f, page);
        QWebEngineView* view = showPane(f);
        QVERIFY(view);
        // 200 paragraphs make the page tall enough to scroll 900 pixels.
        evaluate(view, QStringLiteral("window.scrollTo(0, 900)"));
        // scrollPosition is a floating-point value, so it is rounded before the compare.
        QTRY_COMPARE(qRound(view->page()->scrollPosition().y()), 900);
        // The spy exists before the key, so the re-render's loadFinished is caught.
        QSignalSpy loaded(view, &QWebEngineView::loadFinished);
        f.text().setSelStart(0);
        QTest::keyClicks(&f.text(), QStringLiteral("x"));
        QVERIFY(loaded.wait(5000));
        // After the re-render the page is scrolled back to where it was.
        QTRY_COMPARE(evaluate(view, QStringLiteral("window.scrollY")).toInt(), 900);
    }

    void caretMoveScrollsItsElementIntoView()
    {
        WindowFixture f;
        QString page;
        for (int i = 0; i < 200; ++i)
            page += QStringLiteral("<p>line %1</p>\r\n").arg(i);
        setPage(f, page);
        QWebEngineView* view = showPane(f);
        QVERIFY(view);
        // The page starts at the top, so any scroll later comes from the caret move.
        QCOMPARE(evaluate(view, QStringLiteral("window.scrollY")).toInt(), 0);
        // The index falls inside the 151st paragraph, which is index 150 of the page's p elements.
        const int target = page.indexOf(QStringLiteral("line 150"));
        // Moving the caret without editing is enough to bring its element fully into view.
        f.text().setSelStart(target);
        QTRY_VERIFY_WITH_TIMEOUT(
            evaluate(view, QStringLiteral("(function(){var r=document.getElementsByTagName('p')"
                                          "[150].getBoundingClientRect();"
                                          "return window.scrollY>0&&r.top>=0&&"
                                          "r.bottom<=window.innerHeight})()"))
                .toBool(),
            3000);
    }

    void focusMovesBetweenTheAreaAndThePane()
    {
        WindowFixture f;
        QWebEngineView* view = showPane(f);
        QVERIFY(view);
        QCOMPARE(QApplication::focusWidget(), &f.text());
        QTest::keyClick(&f.text(), Qt::Key_F6);
        // The focus may land on a widget inside the view rather than on the view itself, so both
        // are accepted.
        QTRY_VERIFY(view->isAncestorOf(QApplication::focusWidget()) ||
                    QApplication::focusWidget() == view);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F6);
        QTRY_COMPARE(QApplication::focusWidget(), &f.text());
        // Ctrl+Tab moves the focus from the editing area to the pane too.
        QTest::keyClick(&f.text(), Qt::Key_Tab, Qt::ControlModifier);
        QTRY_VERIFY(view->isAncestorOf(QApplication::focusWidget()) ||
                    QApplication::focusWidget() == view);
        // Hiding the pane gives the focus back to the editing area.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F12);
        QTRY_COMPARE(QApplication::focusWidget(), &f.text());
        QVERIFY(f.window().findChild<PreviewPane*>()->isHidden());
    }

    void shownAndWidthAreKept()
    {
        {
            WindowFixture f;
            showPane(f);
            auto* divider = f.window().findChild<QWidget*>(QStringLiteral("previewDivider"));
            QVERIFY(divider && divider->isVisible());
            const QPoint from(divider->width() / 2, divider->height() / 2);
            QTest::mousePress(divider, Qt::LeftButton, {}, from);
            // The move is built by hand so that it carries the held left button, dragging the
            // divider 40 pixels left.
            QMouseEvent move(QEvent::MouseMove, QPointF(from - QPoint(40, 0)),
                             divider->mapToGlobal(QPointF(from - QPoint(40, 0))), Qt::NoButton,
                             Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(divider, &move);
            QTest::mouseRelease(divider, Qt::LeftButton, {}, from - QPoint(40, 0));
        }
        const int width =
            toolkit::openSettings()->value(QStringLiteral("view/previewWidth")).toInt();
        QVERIFY(width > 0);
        WindowFixture again;
        auto* pane = again.window().findChild<PreviewPane*>();
        // The second window opens with the pane shown at the kept width and the focus in the
        // editing area.
        QVERIFY(!pane->isHidden());
        QCOMPARE(pane->width(), width);
        QCOMPARE(QApplication::focusWidget(), &again.text());
        again.trigger("mnuPreviewPane");
        // Hiding the pane saves the hidden state at once, while the window is still open.
        QCOMPARE(toolkit::openSettings()->value(QStringLiteral("view/preview")).toBool(), false);
    }
};

QTEST_MAIN(PreviewTest)

#include "tst_preview.moc"
