// Choosing the web browser for the preview from the desktop's associations.
#include "support/seams.h"
#include "support/window_fixture.h"
#include "toolkit/message_box.h"
#include "toolkit/shell_execute.h"
#include "toolkit/xdg_mime.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

using namespace mh;

namespace
{
// Creates any missing parent folders first, so entries can go into applications subfolders of a
// fresh temporary root. A failed open records a test failure and returns from this helper only.
void write(const QString& path, const QByteArray& content)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
}

// A fake desktop: user config and data folders plus one system data folder.
struct FakeDesktop {
    // The temporary root is removed together with the FakeDesktop, so every file a test writes
    // lasts only for that test.
    QTemporaryDir root;
    // These folders are handed straight to the xdg functions. Config holds one user folder, and
    // data lists the user folder before the system one, which is the precedence the lookups are
    // tested against.
    xdg::Dirs dirs;
    FakeDesktop()
    {
        dirs.config = {root.filePath("config")};
        dirs.data = {root.filePath("data"), root.filePath("system")};
    }
    // Writes a minimal desktop entry under where/applications, where "system" is the default and
    // "data" is the user folder. The text in more is appended after the Exec line, so extra keys
    // such as Categories or MimeType land in the same Desktop Entry group.
    void entry(const char* id, const QByteArray& exec, const char* where = "system",
               const QByteArray& more = QByteArray())
    {
        write(root.filePath(QStringLiteral("%1/applications/%2").arg(where, id)),
              "[Desktop Entry]\nType=Application\nName=x\nExec=" + exec + "\n" + more);
    }
    // Overwrites the user's mimeapps.list each time, so a second call replaces the earlier
    // associations instead of adding to them.
    void mimeapps(const QByteArray& content)
    {
        write(root.filePath("config/mimeapps.list"), content);
    }
    // Makes the program's own look-ups see this desktop.
    void useForTheProgram() const
    {
        // The program reads the standard XDG variables rather than a Dirs value, so these point it
        // at the same folders. XDG_CONFIG_DIRS names a folder that is never created, so no
        // system-wide config can add handlers. The environment change stays in the process after
        // the test.
        qputenv("XDG_CONFIG_HOME", root.filePath("config").toUtf8());
        qputenv("XDG_CONFIG_DIRS", root.filePath("none").toUtf8());
        qputenv("XDG_DATA_HOME", root.filePath("data").toUtf8());
        qputenv("XDG_DATA_DIRS", root.filePath("system").toUtf8());
    }
};
} // namespace

class XdgBrowserTest : public QObject
{
    Q_OBJECT
private slots:
    void browserFoundForHttp()
    {
        FakeDesktop d;
        d.entry("markhollow.desktop", "markhollow %f");
        d.entry("web.desktop", "/opt/web/bin/web --new-window %u");
        d.mimeapps("[Default Applications]\ntext/html=markhollow.desktop\n"
                   "x-scheme-handler/http=web.desktop;\n");
        const auto command = xdg::browserCommand("/tmp/a b.htm", "markhollow.desktop", d.dirs);
        QVERIFY(command);
        QCOMPARE(*command,
                 (QStringList{"/opt/web/bin/web", "--new-window", "file:///tmp/a%20b.htm"}));
    }

    // With only the editor itself registered for text/html and no http handler, no command is
    // returned at all.
    void onlyTheEditorRegisteredOpensNothing()
    {
        FakeDesktop d;
        d.entry("markhollow.desktop", "markhollow %f");
        d.mimeapps("[Default Applications]\ntext/html=markhollow.desktop\n");
        QVERIFY(!xdg::browserCommand("/tmp/a.htm", "markhollow.desktop", d.dirs));
    }

    void nothingRegisteredOpensNothing()
    {
        FakeDesktop d;
        QVERIFY(!xdg::browserCommand("/tmp/a.htm", "markhollow.desktop", d.dirs));
    }

    // A mimeinfo.cache in the system applications folder also counts as an association source. Its
    // %F field code takes a local path, so the page is passed as "/tmp/p.htm" rather than as a
    // URL.
    void htmlHandlerServesWhenNoHttpHandler()
    {
        FakeDesktop d;
        d.entry("viewer.desktop", "viewer %F");
        write(d.root.filePath("system/applications/mimeinfo.cache"),
              "[MIME Cache]\ntext/html=viewer.desktop;\n");
        const auto command = xdg::browserCommand("/tmp/p.htm", "markhollow.desktop", d.dirs);
        QVERIFY(command);
        QCOMPARE(*command, (QStringList{"viewer", "/tmp/p.htm"}));
    }

    // Without an http handler, a text/html handler shows the page only when
    // it is not an editor: this one, or one that calls itself a text editor
    // or takes plain text.
    void editorsNeverShowThePage_data()
    {
        QTest::addColumn<QByteArray>("entryLines");
        QTest::addColumn<QString>("desktopId");
        QTest::addColumn<bool>("used");
        QTest::newRow("viewer") << QByteArray("Categories=Network;WebBrowser;\n")
                                << "viewer.desktop" << true;
        QTest::newRow("text editor")
            << QByteArray("Categories=Utility;TextEditor;\n") << "viewer.desktop" << false;
        QTest::newRow("takes plain text")
            << QByteArray("MimeType=text/html;text/plain;\n") << "viewer.desktop" << false;
        QTest::newRow("this editor") << QByteArray() << "markhollow.desktop" << false;
    }
    // Each row runs twice. First a later non-editor handler follows, and it must be chosen
    // whenever the first handler is an editor. Then the first handler stands alone, and a command
    // must exist only when that handler is usable.
    void editorsNeverShowThePage()
    {
        QFETCH(QByteArray, entryLines);
        QFETCH(QString, desktopId);
        QFETCH(bool, used);
        FakeDesktop d;
        d.entry(desktopId.toLatin1().constData(), "opener %f", "system", entryLines);
        // A later text/html handler that is no editor still serves.
        d.entry("late.desktop", "late %u");
        d.mimeapps("[Default Applications]\ntext/html=" + desktopId.toLatin1() + ";late.desktop\n");
        const auto command = xdg::browserCommand("/tmp/p.htm", "markhollow.desktop", d.dirs);
        QVERIFY(command);
        QCOMPARE(command->first(), used ? QStringLiteral("opener") : QStringLiteral("late"));

        d.mimeapps("[Default Applications]\ntext/html=" + desktopId.toLatin1() + "\n");
        QCOMPARE(bool(xdg::browserCommand("/tmp/p.htm", "markhollow.desktop", d.dirs)), used);
    }

    // A preview that starts nothing says so, and names what it tried.
    void failedPreviewSaysWhatWasTried_data()
    {
        QTest::addColumn<QByteArray>("mimeapps");
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("missing program")
            << QByteArray("x-scheme-handler/http=web.desktop\n")
            << QStringList{
                   "web.desktop (x-scheme-handler/http): /nonexistent/web を起動できません。"};
        QTest::newRow("nothing registered")
            << QByteArray()
            << QStringList{"ブラウザ (x-scheme-handler/http) も text/html "
                           "を開くプログラムも登録されていません。"};
        QTest::newRow("only editors for pages")
            << QByteArray("text/html=markhollow.desktop;gedit.desktop\n")
            << QStringList{"markhollow.desktop (text/html): このエディタ自身のため使いません。",
                           "gedit.desktop (text/html): テキストエディタのため使いません。"};
        QTest::newRow("missing browser, then an editor")
            << QByteArray("x-scheme-handler/http=web.desktop\ntext/html=gedit.desktop\n")
            << QStringList{
                   "web.desktop (x-scheme-handler/http): /nonexistent/web を起動できません。",
                   "gedit.desktop (text/html): テキストエディタのため使いません。"};
    }
    // Starts the real preview through the Browser button, with the program pointed at the fake
    // desktop. Both editor entries run a script that creates a marker file, so any start of an
    // editor leaves that file behind.
    void failedPreviewSaysWhatWasTried()
    {
        QFETCH(QByteArray, mimeapps);
        QFETCH(QStringList, lines);
        FakeDesktop d;
        const QString marker = d.root.filePath("started.txt");
        const QString script = d.root.filePath("editor.sh");
        write(script, "#!/bin/sh\ntouch '" + marker.toUtf8() + "'\n");
        // Without the execute bit, a launch could never reach the script, and the marker check
        // would pass for the wrong reason.
        QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        d.entry("markhollow.desktop", script.toUtf8() + " %f");
        d.entry("gedit.desktop", script.toUtf8() + " %U", "system",
                "Categories=GNOME;GTK;Utility;TextEditor;\nMimeType=text/plain;\n");
        d.entry("web.desktop", "/nonexistent/web %u");
        d.mimeapps("[Default Applications]\n" + mimeapps);
        d.useForTheProgram();

        WindowFixture f;
        Seams seams;
        // Clearing the recorder lets ShellExecute start processes for real instead of only
        // recording the call.
        toolkit::setShellExecuteRecorder(nullptr); // the real desktop, the fake folders
        const QString page = d.root.filePath("page.htm");
        f.window().setTag(page);
        // Queues OK as the answer to the one expected message box, so the click does not wait on
        // the user.
        seams.answer({toolkit::IDOK});
        f.click("Browser");
        QCOMPARE(seams.messages.size(), 1);
        QCOMPARE(seams.messages[0].style, int(toolkit::Exclamation));
        // Expected text is a heading line naming the page, then one line per handler tried, in the
        // order they were considered, joined by CRLF.
        QCOMPARE(seams.messages[0].text,
                 QStringLiteral("「%1」をブラウザで表示できませんでした。\r\n").arg(page) +
                     lines.join(QStringLiteral("\r\n")));
        // No editor was started to show the page.
        QTest::qWait(200);
        // Starting a program does not finish within the click, so the test waits before checking
        // that no marker appeared.
        QVERIFY(!QFile::exists(marker));
    }

    // User defaults come before system ones. gone.desktop has no entry file, so it is dropped from
    // the list rather than kept.
    void userDefaultsWinAndMissingEntriesAreSkipped()
    {
        FakeDesktop d;
        d.entry("sys.desktop", "sys %u");
        d.entry("mine.desktop", "mine %u", "data");
        write(d.root.filePath("system/applications/mimeapps.list"),
              "[Default Applications]\nx-scheme-handler/http=sys.desktop\n");
        d.mimeapps("[Default Applications]\nx-scheme-handler/http=gone.desktop;mine.desktop\n");
        QCOMPARE(xdg::handlersFor("x-scheme-handler/http", d.dirs),
                 (QStringList{"mine.desktop", "sys.desktop"}));
    }

    // The preview itself: the page goes to the browser the desktop names, as
    // one argument, never through a shell and never to this editor.
    void previewStartsTheBrowser()
    {
        FakeDesktop d;
        const QString marker = d.root.filePath("opened.txt");
        const QString script = d.root.filePath("browser.sh");
        // The script writes its first argument to a side file and then renames it to the marker.
        // The marker therefore appears only when complete, and QTRY_VERIFY never reads a
        // half-written file.
        write(script, "#!/bin/sh\nprintf '%s' \"$1\" > \"$0.out\"\nmv \"$0.out\" '" +
                          marker.toUtf8() + "'\n");
        QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        d.entry("markhollow.desktop", "markhollow %f");
        d.entry("web.desktop", script.toUtf8() + " %u");
        d.mimeapps("[Default Applications]\ntext/html=markhollow.desktop\n"
                   "x-scheme-handler/http=web.desktop\n");
        d.useForTheProgram();

        // Every suffix a page may have goes to the browser, not to the
        // text/html handler.
        QString page;
        // The names carry a semicolon, "$(x)" and spaces, which a shell would interpret or split.
        // The uppercase .SHTML suffix must count as a page too.
        for (const char* name : {"my page;$(x).htm", "server page.SHTML"}) {
            page = d.root.filePath(QString::fromUtf8(name));
            QFile::remove(marker);
            QVERIFY(toolkit::ShellExecute(nullptr, "open", page, QString(), QString(),
                                          toolkit::SW_SHOWNORMAL));
            QTRY_VERIFY(QFile::exists(marker));
            QFile opened(marker);
            QVERIFY(opened.open(QIODevice::ReadOnly));
            // The browser receives a file URL, and turning it back must give exactly the page
            // path, which shows it arrived as one untouched argument.
            QCOMPARE(QUrl(QString::fromUtf8(opened.readAll())).toLocalFile(), page);
        }

        // Only the editor registered: nothing is started, nothing reported.
        d.mimeapps("[Default Applications]\ntext/html=markhollow.desktop\n");
        QVERIFY(!toolkit::ShellExecute(nullptr, "open", page, QString(), QString(),
                                       toolkit::SW_SHOWNORMAL));
    }

    // Each row pairs an Exec line with the argv expected for the URL below. Quotes group a path
    // containing a space, %% becomes one percent sign, %i and %c vanish, and without a field code
    // the URL is appended at the end.
    void execLinesSplitWithoutAShell_data()
    {
        QTest::addColumn<QString>("exec");
        QTest::addColumn<QStringList>("argv");
        const QString url = QStringLiteral("file:///tmp/x.htm");
        QTest::newRow("plain") << "web %u" << QStringList{"web", url};
        QTest::newRow("quoted") << "\"/opt/my web/web\" --flag %U"
                                << QStringList{"/opt/my web/web", "--flag", url};
        QTest::newRow("no field code") << "web" << QStringList{"web", url};
        QTest::newRow("icon and name codes dropped") << "web %i %c %u" << QStringList{"web", url};
        // Splitting is on whitespace only, so ";rm" stays one literal argument and nothing is
        // interpreted.
        QTest::newRow("shell characters stay literal")
            << "web ;rm -rf / %u" << QStringList{"web", ";rm", "-rf", "/", url};
        QTest::newRow("percent escape") << "web 100%% %u" << QStringList{"web", "100%", url};
    }
    void execLinesSplitWithoutAShell()
    {
        QFETCH(QString, exec);
        QFETCH(QStringList, argv);
        const auto result = xdg::expandExec(exec, QStringLiteral("file:///tmp/x.htm"));
        QVERIFY(result);
        QCOMPARE(*result, argv);
    }
};

QTEST_MAIN(XdgBrowserTest)
#include "tst_xdg_browser.moc"
