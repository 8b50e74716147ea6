/*
 * Exercises Save and Save As through the main window, and replaceFile directly, checking what
 * lands on disk, how Tag, caption and Kas change, and which messages appear. Cases cover the .htm
 * suffix rule, the overwrite question, untitled and clean pages, long paths and the dialog
 * requests. They also cover writes that fail on a folder, a pipe, a size limit, permissions or an
 * unencodable character, and temporaries left by saves killed part way. fixture() holds the bytes
 * a fresh window's default page saves as, so most content checks compare against it.
 */
#include "files/file_io.h"
#include "support/file_size_limit.h"
#include "support/seams.h"
#include "support/test_files.h"
#include "support/window_fixture.h"
#include "toolkit/file_dialogs.h"
#include "toolkit/message_box.h"
#include "toolkit/user_folders.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace mh;

namespace
{

QByteArray fixture()
{
    // The bytes of the default page as stored in the test data.
    return contentsOf(QStringLiteral(MH_TEST_DATA "/default_page.htm"));
}

const QString kMainCaption = QStringLiteral("Markhollow 5");

} // namespace

class FilesSaveTest : public QObject
{
    Q_OBJECT
private slots:
    void saveAsWritesTheDefaultPage()
    {
        QTemporaryDir dir;
        WindowFixture f;
        Seams seams;
        // The chosen name "a" has no extension, so the file is written as a.htm.
        seams.choose({dir.filePath(QStringLiteral("a"))});
        f.trigger("mnuFileSaveAs");

        const QString path = dir.filePath(QStringLiteral("a.htm"));
        QCOMPARE(contentsOf(path), fixture());
        QCOMPARE(f.doc().Kas(), QString());
        QCOMPARE(f.doc().Tag(), path);
        QCOMPARE(f.window().Tag(), path);
        QCOMPARE(f.doc().caption(), path);
        QVERIFY(seams.messages.isEmpty());
        // Only a.htm is left in the folder, with no temporary beside it.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("a.htm")});
    }

    void htmIsAddedUnlessTheNameEndsInIt_data()
    {
        // Only a name ending in lower-case ".htm" is kept; "page.HTM" becomes "page.HTM.htm" and
        // "page.html" becomes "page.html.htm".
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QString>("written");
        QTest::newRow("no extension") << "page"
                                      << "page.htm";
        QTest::newRow(".htm kept") << "page.htm"
                                   << "page.htm";
        QTest::newRow("upper case") << "page.HTM"
                                    << "page.HTM.htm";
        QTest::newRow(".html") << "page.html"
                               << "page.html.htm";
        QTest::newRow(".htm inside the name") << "page.htm.txt"
                                              << "page.htm.txt.htm";
        QTest::newRow("Japanese name") << "ページ"
                                       << "ページ.htm";
    }
    void htmIsAddedUnlessTheNameEndsInIt()
    {
        QFETCH(QString, chosen);
        QFETCH(QString, written);
        QTemporaryDir dir;
        WindowFixture f;
        Seams seams;
        seams.choose({dir.filePath(chosen)});
        // An untitled, changed page makes savCmd open the save dialog.
        f.click("savCmd");

        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{written});
        QCOMPARE(contentsOf(dir.filePath(written)), fixture());
        QCOMPARE(f.doc().Tag(), dir.filePath(written));
        QCOMPARE(f.doc().caption(), dir.filePath(written));
    }

    void overwriteQuestion_data()
    {
        QTest::addColumn<int>("answer");
        QTest::newRow("yes") << int(toolkit::IDYES);
        QTest::newRow("no") << int(toolkit::IDNO);
    }
    void overwriteQuestion()
    {
        QFETCH(int, answer);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("x.htm"));
        writeFile(path, "old page\r\n");
        WindowFixture f;
        Seams seams;
        seams.choose({path});
        seams.answer({answer});
        f.trigger("mnuFileSaveAs");

        QCOMPARE(seams.messages.size(), 1);
        // The overwrite question uses a title without the digit.
        QCOMPARE(seams.messages.at(0).text, QStringLiteral("上書きしますか？"));
        QCOMPARE(seams.messages.at(0).style, 4);
        QCOMPARE(seams.messages.at(0).title, QStringLiteral("Markhollow"));
        if (answer == toolkit::IDYES) {
            QCOMPARE(contentsOf(path), fixture());
            QCOMPARE(f.doc().Tag(), path);
            QCOMPARE(f.doc().caption(), path);
            QCOMPARE(f.doc().Kas(), QString());
        } else {
            QCOMPARE(contentsOf(path), QByteArray("old page\r\n"));
            QCOMPARE(f.doc().Tag(), QString());
            QCOMPARE(f.doc().caption(), kMainCaption);
            QCOMPARE(f.doc().Kas(), QStringLiteral("*"));
        }
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("x.htm")});
    }

    void cancelledSaveDialogChangesNothing()
    {
        QTemporaryDir dir;
        WindowFixture f;
        Seams seams;
        // nullopt stands for a cancelled dialog.
        seams.choose({std::nullopt});
        f.trigger("mnuFileSaveAs");

        QCOMPARE(seams.fileDialogs.size(), 1);
        QCOMPARE(f.doc().Tag(), QString());
        QCOMPARE(f.doc().caption(), kMainCaption);
        QCOMPARE(f.doc().Kas(), QStringLiteral("*"));
        QVERIFY(seams.messages.isEmpty());
    }

    void saveWithAPathRewritesTheFileWithoutAsking()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("page.htm"));
        WindowFixture f;
        Seams seams;
        // The page is untitled, so this Save goes through the dialog; it is the only dialog of the
        // test, as the count further down shows.
        seams.choose({path});
        f.trigger("mnuFileSave");
        QCOMPARE(contentsOf(path), fixture());

        // With the marker clean the file is written all the same, once the
        // user says to overwrite the file another program changed.
        writeFile(path, "changed elsewhere");
        QCOMPARE(f.doc().Kas(), QString());
        seams.answer({toolkit::IDNO});
        f.click("savCmd");
        QCOMPARE(contentsOf(path), fixture());
        QCOMPARE(seams.messages.size(), 1);
        // takeFirst removes the message, so the final isEmpty check covers only the last save.
        QVERIFY(seams.messages.takeFirst().text.startsWith(
            QStringLiteral("ディスク上のファイルが変更されています")));

        f.text().setText(QStringLiteral("<P>新しい</P>"));
        f.trigger("mnuFileSave");
        // The page has no final line break, but the file ends with CRLF.
        QCOMPARE(contentsOf(path), QByteArray("<P>\x90\x56\x82\xB5\x82\xA2</P>\r\n"));
        QCOMPARE(f.doc().Kas(), QString());
        QCOMPARE(seams.fileDialogs.size(), 1);
        QVERIFY(seams.messages.isEmpty());
    }

    void untitledPageIsSavedAsWheneverItIsModified_data()
    {
        QTest::addColumn<QString>("marker");
        QTest::addColumn<bool>("asks");
        // Any non-empty Kas, "*" or a key code, counts as modified; only an empty Kas skips the
        // dialog.
        QTest::newRow("changed") << "*" << true;
        QTest::newRow("key code") << "97" << true;
        QTest::newRow("clean") << "" << false;
    }
    void untitledPageIsSavedAsWheneverItIsModified()
    {
        QFETCH(QString, marker);
        QFETCH(bool, asks);
        QTemporaryDir dir;
        WindowFixture f;
        Seams seams;
        if (asks)
            seams.choose({dir.filePath(QStringLiteral("k"))});
        f.doc().setKas(marker);
        f.click("savCmd");

        QCOMPARE(seams.fileDialogs.size(), asks ? 1 : 0);
        QCOMPARE(QFile::exists(dir.filePath(QStringLiteral("k.htm"))), asks);
        // A save clears Kas, while a clean page keeps its marker and no k.htm is written.
        QCOMPARE(f.doc().Kas(), asks ? QString() : marker);
    }

    // Paths longer than the classic 255-character buffer save and open
    // through the dialogs; a name the file system cannot hold is refused
    // with a message that says so, and the page is left as it was.
    void longPathsSaveAndOpen_data()
    {
        QTest::addColumn<int>("nameBytes");
        QTest::addColumn<bool>("fits");
        QTest::newRow("about 300 characters") << 90 << true;
        QTest::newRow("a name of 255 bytes") << 255 << true;
        QTest::newRow("a name of 256 bytes") << 256 << false;
    }
    void longPathsSaveAndOpen()
    {
        QFETCH(int, nameBytes);
        QFETCH(bool, fits);
        QTemporaryDir dir;
        QString folder = dir.path();
        // Three nested folders of 80 characters each put the full path past 290 characters.
        for (const QChar c : {QLatin1Char('d'), QLatin1Char('e'), QLatin1Char('f')}) {
            folder += QLatin1Char('/') + QString(80, c);
            QVERIFY(QDir().mkpath(folder));
        }
        // Two bytes a character in UTF-8, so the name counts in bytes.
        const QString name = QString((nameBytes - 4) / 2, QChar(0x00E9)) +
                             QString((nameBytes - 4) % 2, QLatin1Char('x')) +
                             QStringLiteral(".htm");
        // This check assumes file names are encoded as UTF-8.
        QCOMPARE(QFile::encodeName(name).size(), nameBytes);
        const QString path = folder + QLatin1Char('/') + name;
        QVERIFY(path.size() > 290);

        WindowFixture f;
        Seams seams;
        f.text().setText(QStringLiteral("<P>長い"));
        seams.choose({path});
        // Only the refused name brings up a message that needs dismissing.
        if (!fits)
            seams.answer({toolkit::IDOK});
        f.trigger("mnuFileSaveAs");
        if (!fits) {
            QCOMPARE(seams.messages.size(), 1);
            QCOMPARE(seams.messages[0].style, int(toolkit::Critical));
            QVERIFY(seams.messages[0].text.contains(QStringLiteral("名前が長すぎます")));
            QCOMPARE(f.doc().Tag(), QString());
            QCOMPARE(f.doc().Kas(), QStringLiteral("*"));
            return;
        }
        QVERIFY(seams.messages.isEmpty());
        QCOMPARE(f.doc().Tag(), path);
        QCOMPARE(f.doc().caption(), path);
        // The saved text gains a final CRLF; the reopen further down drops it again.
        QCOMPARE(contentsOf(path), QByteArray("<P>\x92\xB7\x82\xA2\r\n"));

        f.text().setText(QStringLiteral("other"));
        // Kas is cleared so Open replaces "other" without a save question.
        f.doc().setKas(QString());
        seams.choose({path});
        f.trigger("mnuFileOpen");
        QCOMPARE(f.text().Text(), QStringLiteral("<P>長い"));
        QCOMPARE(f.doc().Tag(), path);
    }

    void dialogRequests_data()
    {
        QTest::addColumn<QString>("menuItem");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QStringList>("filters");
        QTest::newRow("save") << "mnuFileSaveAs" << int(toolkit::FileDialogKind::Save)
                              << QStringList{QStringLiteral("HTM File(*.htm) (*.htm)"),
                                             QStringLiteral("全てのﾌｧｲﾙ(*.*) (*.*)")};
        QTest::newRow("open")
            << "mnuFileOpen" << int(toolkit::FileDialogKind::Open)
            << QStringList{QStringLiteral("HTMﾌｧｲﾙ(*.HTM) (*.[Hh][Tt][Mm] *.[Hh][Tt][Mm][Ll])"),
                           QStringLiteral("全てのﾌｧｲﾙ(*.*) (*.*)")};
    }
    void dialogRequests()
    {
        QFETCH(QString, menuItem);
        QFETCH(int, kind);
        QFETCH(QStringList, filters);
        // With no folder remembered from an earlier dialog, both start in
        // the current folder.
        toolkit::openSettings()->remove(QStringLiteral("files/lastFolder"));
        WindowFixture f;
        Seams seams;
        f.doc().setKas(QString());
        // Cancelling is enough, because only the request that was made is checked.
        seams.choose({std::nullopt});
        f.window().menuItem(menuItem)->trigger();

        QCOMPARE(seams.fileDialogs.size(), 1);
        const toolkit::FileRequest& request = seams.fileDialogs.at(0).request;
        QCOMPARE(int(seams.fileDialogs.at(0).kind), kind);
        // The request is owned by the main window, starts on the first filter, and has no title or
        // suggested name.
        QCOMPARE(request.owner, static_cast<QWidget*>(&f.window()));
        QCOMPARE(request.filters, filters);
        QCOMPARE(request.selectedFilter, 0);
        QCOMPARE(request.folder, QDir::currentPath());
        QVERIFY(request.title.isEmpty());
        QVERIFY(request.suggestedName.isEmpty());
    }

    void failedWriteChangesNothing_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("reason");
        // sub.htm is a folder, and none/a.htm lies in a folder that does not exist.
        QTest::newRow("folder of that name") << "sub.htm"
                                             << "ファイルではなくフォルダです。";
        QTest::newRow("missing folder") << "none/a.htm"
                                        << "ファイルまたはフォルダが見つかりません。";
    }
    void failedWriteChangesNothing()
    {
        QFETCH(QString, name);
        QFETCH(QString, reason);
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("sub.htm")));
        const QString path = dir.filePath(name);
        WindowFixture f;
        Seams seams;
        seams.choose({path});
        seams.answer({toolkit::IDOK});
        f.trigger("mnuFileSaveAs");

        QCOMPARE(seams.messages.size(), 1);
        const Seams::Message& message = seams.messages.at(0);
        QCOMPARE(message.style, int(toolkit::Critical));
        QVERIFY2(message.text.contains(QStringLiteral("「%1」を保存できませんでした。").arg(path)),
                 qPrintable(message.text));
        QVERIFY2(message.text.contains(reason, Qt::CaseInsensitive), qPrintable(message.text));
        QCOMPARE(f.doc().Tag(), QString());
        QCOMPARE(f.doc().caption(), kMainCaption);
        QCOMPARE(f.doc().Kas(), QStringLiteral("*"));
        // No file at all is created, not even a temporary.
        QVERIFY(QDir(dir.path()).entryList(QDir::Files).isEmpty());
    }

    void writeFailingPartWayLeavesTheOldFileWhole_data()
    {
        QTest::addColumn<int>("pageLength");
        QTest::addColumn<int>("limit");
        // A page that fits the write buffer fails only when it is flushed.
        QTest::newRow("small page") << 200 << 64;
        QTest::newRow("large page") << 20000 << 4096;
    }
    void writeFailingPartWayLeavesTheOldFileWhole()
    {
        QFETCH(int, pageLength);
        QFETCH(int, limit);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("big.htm"));
        // The old file stays 10 bytes under the limit, for example 54 bytes when the limit is 64,
        // so it exists intact before the save.
        const QByteArray old = QByteArray(limit - 10, 'o');
        writeFile(path, old);
        WindowFixture f;
        Seams seams;
        f.doc().setTag(path);
        f.text().setText(QString(pageLength, QLatin1Char('n')));
        seams.answer({toolkit::IDOK});
        {
            // The size limit is lifted when sizeLimit leaves scope at the closing brace.
            const FileSizeLimit sizeLimit{rlim_t(limit)};
            f.click("savCmd");
        }
        QCOMPARE(seams.messages.size(), 1);
        QCOMPARE(
            seams.messages.at(0).text,
            QStringLiteral("「%1」を保存できませんでした。\r\nファイルが大きすぎます。").arg(path));
        QCOMPARE(contentsOf(path), old);
        // After a failed write Kas stays "*" and Tag still names the file, so the page still
        // counts as unsaved.
        QCOMPARE(f.doc().Kas(), QStringLiteral("*"));
        QCOMPARE(f.doc().Tag(), path);
        // The hidden entries are listed too, to show no temporary is left behind.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
                 QStringList{QStringLiteral("big.htm")});
    }

    void pipeIsNotReplaced()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("pipe.htm"));
        const QByteArray name = QFile::encodeName(path);
        // The Tag path names a FIFO, and the save must refuse it rather than replace it with a
        // regular file.
        QCOMPARE(mkfifo(name.constData(), 0644), 0);
        WindowFixture f;
        Seams seams;
        f.doc().setTag(path);
        seams.answer({toolkit::IDOK});
        f.click("savCmd");

        QCOMPARE(seams.messages.size(), 1);
        QCOMPARE(seams.messages.at(0).text,
                 QStringLiteral("「%1」を保存できませんでした。\r\n通常のファイルではありません。")
                     .arg(path));
        struct stat after {
        };
        // lstat looks at the path itself, so the check sees that the pipe is still there and was
        // not replaced.
        QCOMPARE(lstat(name.constData(), &after), 0);
        QVERIFY(S_ISFIFO(after.st_mode));
        QCOMPARE(f.doc().Kas(), QStringLiteral("*"));
    }

    void rewriteKeepsTheFilesPermissions_data()
    {
        QTest::addColumn<int>("mode");
        // Each mode must survive a rewrite; 0444 also tests a refused write.
        QTest::newRow("group readable") << 0640;
        QTest::newRow("executable") << 0754;
        QTest::newRow("read-only") << 0444;
    }
    void rewriteKeepsTheFilesPermissions()
    {
        QFETCH(int, mode);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("p.htm"));
        writeFile(path, "old");
        QCOMPARE(chmod(QFile::encodeName(path).constData(), mode_t(mode)), 0);
        WindowFixture f;
        Seams seams;
        f.doc().setTag(path);
        // The owner write bit decides, unless the process runs as root, which ignores mode bits;
        // 0444 without root is refused.
        const bool mayWrite = (mode & 0200) || geteuid() == 0;
        if (!mayWrite)
            seams.answer({toolkit::IDOK});
        f.click("savCmd");

        struct stat after {
        };
        QCOMPARE(stat(QFile::encodeName(path).constData(), &after), 0);
        // The permission bits, special bits included, must match the mode set before the save.
        QCOMPARE(int(after.st_mode & 07777), mode);
        if (mayWrite) {
            QCOMPARE(contentsOf(path), fixture());
            QCOMPARE(f.doc().Kas(), QString());
        } else {
            // Refused as a plain write would refuse it.
            QCOMPARE(seams.messages.size(), 1);
            QCOMPARE(contentsOf(path), QByteArray("old"));
        }
    }

    void unencodableCharacterIsNotWritten_data()
    {
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("named");
        // Each row names the line, the character and its code point that the target encoding
        // cannot hold.
        QTest::newRow("emoji") << QStringLiteral("<P>\r\n<P>\r\n笑顔😀")
                               << "3 行目の文字 「😀」(U+1F600)";
        QTest::newRow("yen sign") << QStringLiteral("¥100") << "1 行目の文字 「¥」(U+00A5)";
    }
    void unencodableCharacterIsNotWritten()
    {
        QFETCH(QString, page);
        QFETCH(QString, named);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("e.htm"));
        writeFile(path, "old");
        WindowFixture f;
        Seams seams;
        f.doc().setTag(path);
        f.text().setText(page);
        seams.answer({toolkit::IDOK});
        f.click("savCmd");

        QCOMPARE(seams.messages.size(), 1);
        const Seams::Message& message = seams.messages.at(0);
        QCOMPARE(message.style, int(toolkit::Exclamation));
        QVERIFY2(message.text.contains(path), qPrintable(message.text));
        QVERIFY2(message.text.contains(named), qPrintable(message.text));
        // Nothing is written at all, the old bytes stay, and Kas remains "*".
        QCOMPARE(contentsOf(path), QByteArray("old"));
        QCOMPARE(f.doc().Kas(), QStringLiteral("*"));
    }

    // A save killed part way leaves the page whole and its temporary beside
    // it; the next save into the folder removes what killed saves left.
    void temporariesOfKilledSavesAreRemoved()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("page.htm"));
        writeFile(path, "old page");
        // Three forked saves, each killed part way through, each leave a temporary behind.
        for (int save = 0; save < 3; ++save) {
            const pid_t child = fork();
            if (child == 0) {
                // Killed by the system when the write passes the size limit.
                const rlimit noCore{0, 0};
                const rlimit limit{4096, 4096};
                setrlimit(RLIMIT_CORE, &noCore);
                // Restores the default action for SIGXFSZ, which ends the process, in case the
                // parent ignored that signal.
                std::signal(SIGXFSZ, SIG_DFL);
                setrlimit(RLIMIT_FSIZE, &limit);
                // 65536 bytes pass the 4096-byte limit, so the write is interrupted by SIGXFSZ.
                replaceFile(path, QByteArray(65536, 'n'));
                // Reached only if the child was not killed, and then the WIFSIGNALED check fails;
                // _exit skips the parent's teardown in the child.
                _exit(0);
            }
            int status = 0;
            QCOMPARE(waitpid(child, &status, 0), child);
            QVERIFY(WIFSIGNALED(status));
            QCOMPARE(WTERMSIG(status), SIGXFSZ);
            QCOMPARE(contentsOf(path), QByteArray("old page"));
        }
        // Each killed save removed the one before it left.
        const QDir folder(dir.path());
        const auto entries = [&folder] {
            return folder.entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
        };
        // The page plus the temporary of the last killed save.
        QCOMPARE(entries().size(), 2);

        WindowFixture f;
        Seams seams;
        f.doc().setTag(path);
        // A save through the window rewrites the page and clears out the leftover temporary.
        f.click("savCmd");
        QVERIFY(seams.messages.isEmpty());
        QCOMPARE(contentsOf(path), fixture());
        QCOMPARE(entries(), QStringList{QStringLiteral("page.htm")});
    }
};

QTEST_MAIN(FilesSaveTest)
#include "tst_files_save.moc"
