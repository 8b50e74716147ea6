// Choosing the web browser for the preview from the desktop's associations.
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
void write(const QString& path, const QByteArray& content)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
}

// A fake desktop: user config and data folders plus one system data folder.
struct FakeDesktop {
    QTemporaryDir root;
    xdg::Dirs dirs;
    FakeDesktop()
    {
        dirs.config = {root.filePath("config")};
        dirs.data = {root.filePath("data"), root.filePath("system")};
    }
    void entry(const char* id, const QByteArray& exec, const char* where = "system")
    {
        write(root.filePath(QStringLiteral("%1/applications/%2").arg(where, id)),
              "[Desktop Entry]\nType=Application\nName=x\nExec=" + exec + "\n");
    }
    void mimeapps(const QByteArray& content)
    {
        write(root.filePath("config/mimeapps.list"), content);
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
        write(script, "#!/bin/sh\nprintf '%s' \"$1\" > \"$0.out\"\nmv \"$0.out\" '" +
                          marker.toUtf8() + "'\n");
        QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        d.entry("markhollow.desktop", "markhollow %f");
        d.entry("web.desktop", script.toUtf8() + " %u");
        d.mimeapps("[Default Applications]\ntext/html=markhollow.desktop\n"
                   "x-scheme-handler/http=web.desktop\n");
        qputenv("XDG_CONFIG_HOME", d.root.filePath("config").toUtf8());
        qputenv("XDG_CONFIG_DIRS", d.root.filePath("none").toUtf8());
        qputenv("XDG_DATA_HOME", d.root.filePath("data").toUtf8());
        qputenv("XDG_DATA_DIRS", d.root.filePath("system").toUtf8());

        // Every suffix a page may have goes to the browser, not to the
        // text/html handler.
        QString page;
        for (const char* name : {"my page;$(x).htm", "server page.SHTML"}) {
            page = d.root.filePath(QString::fromUtf8(name));
            QFile::remove(marker);
            QVERIFY(toolkit::ShellExecute(nullptr, "open", page, QString(), QString(),
                                          toolkit::SW_SHOWNORMAL));
            QTRY_VERIFY(QFile::exists(marker));
            QFile opened(marker);
            QVERIFY(opened.open(QIODevice::ReadOnly));
            QCOMPARE(QUrl(QString::fromUtf8(opened.readAll())).toLocalFile(), page);
        }

        // Only the editor registered: nothing is started, nothing reported.
        d.mimeapps("[Default Applications]\ntext/html=markhollow.desktop\n");
        QVERIFY(!toolkit::ShellExecute(nullptr, "open", page, QString(), QString(),
                                       toolkit::SW_SHOWNORMAL));
    }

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

QTEST_GUILESS_MAIN(XdgBrowserTest)
#include "tst_xdg_browser.moc"
