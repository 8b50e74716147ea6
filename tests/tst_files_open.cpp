/*
 * Drives the main window's open paths through WindowFixture and Seams, with file dialogs and
 * message boxes answered from queued values. Each test then checks the page text, Tag, Kas,
 * caption and status. Cases cover the saved fixture page, round trips through Save As and Open,
 * bytes written by other programs, and four ways of opening: dialog, recent list, command line and
 * drop. They also cover the real QFileDialog's filters, a cancelled dialog and files that cannot
 * be read. Each test builds its own fixture and Seams, and clears Kas before opening wherever no
 * save question should come first.
 */
#include "app/default_page.h"
#include "support/seams.h"
#include "support/test_files.h"
#include "support/window_fixture.h"
#include "toolkit/file_dialogs.h"
#include "toolkit/message_box.h"
#include "toolkit/user_folders.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QFileDialog>
#include <QListView>
#include <QMimeData>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <sys/stat.h>

using namespace mh;

namespace
{

// The saved default page, found through the MH_TEST_DATA build macro; opening it must give back
// defaultPage() exactly.
const QString kFixture = QStringLiteral(MH_TEST_DATA "/default_page.htm");
// The caption the window shows when no page is named, which New must restore.
const QString kMainCaption = QStringLiteral("Markhollow 5");

} // namespace

class FilesOpenTest : public QObject
{
    Q_OBJECT
private slots:
    void opensTheSavedDefaultPage()
    {
        WindowFixture f;
        Seams seams;
        // Counts the Change signals that one setText emits, so the count after opening can show
        // whether the page was assigned once or piece by piece.
        QSignalSpy oneAssignment(&f.text(), &FreeSpace::Change);
        f.text().setText(QStringLiteral("something else"));
        const qsizetype changesOfOneAssignment = oneAssignment.count();
        QVERIFY(changesOfOneAssignment > 0);
        // An empty Kas means the page counts as unchanged, so opeCmd goes straight to the open
        // dialog with no question.
        f.doc().setKas(QString());
        seams.choose({kFixture});
        QSignalSpy changes(&f.text(), &FreeSpace::Change);
        f.click("opeCmd");

        QCOMPARE(f.text().Text(), defaultPage());
        // The ten lines are assigned as one page, not line by line.
        QCOMPARE(changes.count(), changesOfOneAssignment);
        // A successful open clears Kas, names the file in both Tag and caption, and leaves the
        // status line empty.
        QCOMPARE(f.doc().Kas(), QString());
        QCOMPARE(f.doc().Tag(), kFixture);
        QCOMPARE(f.doc().caption(), kFixture);
        QCOMPARE(f.doc().statusText(), QString());
        QVERIFY(seams.messages.isEmpty());
    }

    void fileOpenReadsWithoutTheQuestion()
    {
        // The public method is the reading alone; the command asks first.
        WindowFixture f;
        Seams seams;
        // The fixture starts with Kas set to "*", so a question would be due here; FileOpen is
        // called directly to show it skips that question.
        QCOMPARE(f.doc().Kas(), QStringLiteral("*"));
        seams.choose({kFixture});
        f.window().FileOpen();

        QVERIFY(seams.messages.isEmpty());
        QCOMPARE(f.text().Text(), defaultPage());
        QCOMPARE(f.doc().Tag(), kFixture);
        QCOMPARE(f.doc().Kas(), QString());
    }

    void reopeningGivesBackTheSavedPage_data()
    {
        // Each row is a page that must survive Save As and then Open unchanged: empty, without a
        // final CRLF, with trailing empty lines, Japanese and half-width text, a wave dash, and
        // quotes, commas and leading spaces.
        QTest::addColumn<QString>("page");
        QTest::newRow("empty") << QString();
        QTest::newRow("no final line break") << QStringLiteral("<HTML>\r\n<BODY>");
        QTest::newRow("trailing empty lines") << QStringLiteral("<P>\r\n\r\n\r\n");
        QTest::newRow("Japanese") << QStringLiteral("<TITLE>日本語のページ</TITLE>\r\n本文");
        QTest::newRow("half-width katakana") << QStringLiteral("ﾎｰﾑﾍﾟｰｼﾞ");
        QTest::newRow("wave dash") << QStringLiteral("9:00～17:00");
        QTest::newRow("quotes and commas") << QStringLiteral("a,\"b, c\",'d'");
        QTest::newRow("leading spaces") << QStringLiteral("   <P>, \"x\" 'y'\r\n      z");
    }
    void reopeningGivesBackTheSavedPage()
    {
        QFETCH(QString, page);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("t.htm"));
        WindowFixture f;
        Seams seams;
        f.text().setText(page);
        // Two paths are queued: the first answers the Save As dialog and the second answers the
        // open dialog.
        seams.choose({path, path});
        f.trigger("mnuFileSaveAs");
        QCOMPARE(f.doc().Kas(), QString());
        f.text().setText(QStringLiteral("replaced"));
        // Kas is cleared after the "replaced" text so that Open replaces it without asking to
        // save.
        f.doc().setKas(QString());
        f.trigger("mnuFileOpen");

        QCOMPARE(f.text().Text(), page);
        QCOMPARE(f.doc().Kas(), QString());
        QVERIFY(seams.messages.isEmpty());

        // And a second round changes nothing more.
        seams.choose({path});
        // With Tag set, savCmd rewrites the named file without a dialog, so the one queued path is
        // left for opeCmd.
        f.click("savCmd");
        f.click("opeCmd");
        QCOMPARE(f.text().Text(), page);
    }

    void filesFromElsewhere_data()
    {
        // Raw bytes as another program might write them, paired with the page text they must read
        // as.
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("page");
        QTest::newRow("empty file") << QByteArray() << QString();
        QTest::newRow("no final line break")
            << QByteArray("<P>\r\n\x82\xA0") << QStringLiteral("<P>\r\nあ");
        // A lone LF and a lone CR both become CRLF, and the final line break is dropped, so
        // "a\nb\rc\n" reads as "a\r\nb\r\nc".
        QTest::newRow("lone LF and CR") << QByteArray("a\nb\rc\n") << QStringLiteral("a\r\nb\r\nc");
    }
    void filesFromElsewhere()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, page);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("other.html"));
        // Written straight to disk rather than through Save, so the reader sees the bytes exactly
        // as given.
        writeFile(path, bytes);
        WindowFixture f;
        Seams seams;
        f.doc().setKas(QString());
        seams.choose({path});
        f.trigger("mnuFileOpen");

        QCOMPARE(f.text().Text(), page);
        QCOMPARE(f.doc().Tag(), path);
        QCOMPARE(f.doc().Kas(), QString());
    }

    // However a page is opened, after a Save As named another one, the
    // caption names the page that Save now writes; New gives the program's
    // caption back.
    void captionNamesTheOpenedPage_data()
    {
        QTest::addColumn<QString>("way");
        QTest::addColumn<bool>("thenNew");
        for (const char* way : {"dialog", "recent list", "command line", "drop"})
            QTest::newRow(way) << QString::fromLatin1(way) << false;
        QTest::newRow("dialog, then New") << QStringLiteral("dialog") << true;
    }
    void captionNamesTheOpenedPage()
    {
        QFETCH(QString, way);
        QFETCH(bool, thenNew);
        QTemporaryDir dir;
        const QString saved = dir.filePath(QStringLiteral("a.htm"));
        const QString other = dir.filePath(QStringLiteral("b.html"));
        writeFile(other, "<P>b\r\n");
        WindowFixture f;
        Seams seams;
        f.doc().setKas(QString());
        // Opening the other page first puts it on the recent list, which the later trigger needs.
        if (way == QLatin1String("recent list")) {
            // The other page is on the list once it was open.
            seams.choose({other});
            f.trigger("mnuFileOpen");
        }
        // Save As names a.htm; each way of opening must then move the caption from that name to
        // b.html.
        seams.choose({saved});
        f.trigger("mnuFileSaveAs");
        QCOMPARE(f.doc().caption(), saved);

        if (way == QLatin1String("dialog")) {
            seams.choose({other});
            f.trigger("mnuFileOpen");
        } else if (way == QLatin1String("recent list")) {
            // Finds the recent-file action whose text ends with the other path; if several match,
            // the last one is kept.
            QAction* item = nullptr;
            for (QAction* action : f.window().findChildren<QAction*>()) {
                if (action->objectName().startsWith(QLatin1String("mnuRecentFile")) &&
                    action->text().endsWith(other))
                    item = action;
            }
            QVERIFY(item);
            item->trigger();
        } else if (way == QLatin1String("command line")) {
            f.window().openFromCommandLine(other);
        } else {
            QMimeData data;
            data.setUrls({QUrl::fromLocalFile(other)});
            // The drag enter goes to the viewport before the drop, as in a real drag, both with a
            // copy action at the same point.
            QDragEnterEvent entered(QPoint(20, 20), Qt::CopyAction, &data, Qt::LeftButton,
                                    Qt::NoModifier);
            QApplication::sendEvent(f.text().viewport(), &entered);
            QDropEvent dropped(QPointF(20, 20), Qt::CopyAction, &data, Qt::LeftButton,
                               Qt::NoModifier);
            QApplication::sendEvent(f.text().viewport(), &dropped);
        }
        // Polled rather than checked once, so a way that finishes the open on a later event-loop
        // turn still passes.
        QTRY_COMPARE(f.doc().Tag(), other);
        // The file holds "<P>b\r\n", and the final line break is dropped on reading.
        QCOMPARE(f.text().Text(), QStringLiteral("<P>b"));
        QCOMPARE(f.doc().caption(), other);
        QCOMPARE(f.window().windowTitle(), other);
        QVERIFY(seams.messages.isEmpty());

        if (thenNew) {
            // New shows a modal form, and clicking its Command1 button lets New go on and clear
            // the page.
            seams.onModal([](QDialog* form) {
                QTest::mouseClick(control<QPushButton>(form, "Command1"), Qt::LeftButton);
            });
            f.trigger("mnuFileNew");
            // After New, Tag is empty and the caption is back to the program's own.
            QCOMPARE(f.doc().Tag(), QString());
            QCOMPARE(f.doc().caption(), kMainCaption);
        }
    }

    // The real open dialog: its first filter keeps its label and lists pages
    // named .htm and .html in any letter case, and nothing else.
    void openDialogListsHtmAndHtmlPages()
    {
        QTemporaryDir dir;
        // Six files, of which only the four ending in .htm or .html in some letter case should
        // pass the first filter.
        for (const char* name : {"a.htm", "b.html", "C.HTM", "d.Html", "e.txt", "f.htmx"})
            writeFile(dir.filePath(QString::fromLatin1(name)), "x");
        // A remembered lastFolder makes the real dialog open in the temporary folder.
        toolkit::openSettings()->setValue(QStringLiteral("files/lastFolder"), dir.path());
        WindowFixture f;
        f.doc().setKas(QString());
        QStringList labels, listed;
        // The zero-time timer fires once the dialog's modal loop is running, because the trigger
        // call below does not return until the dialog closes.
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            if (!dialog) {
                failTest(QStringLiteral("no open dialog"));
                return;
            }
            auto* types = dialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
            for (int i = 0; types && i < types->count(); ++i)
                labels << types->itemText(i);
            auto* view = dialog->findChild<QListView*>(QStringLiteral("listView"));
            const auto names = [view] {
                QStringList shown;
                const QModelIndex root = view->rootIndex();
                for (int row = 0; row < view->model()->rowCount(root); ++row)
                    shown << view->model()->index(row, 0, root).data().toString();
                shown.sort();
                return shown;
            };
            // The folder is read in the background; what the filter lets
            // through is all there once a moment passes with nothing new.
            if (!QTest::qWaitFor([&] { return names().size() >= 4; }, 5000))
                failTest(QStringLiteral("the folder was not listed"));
            // A further pause lets any extra entry that wrongly passed the filter show up before
            // the list is read.
            QTest::qWait(100);
            listed = names();
            // Rejecting the dialog returns from the trigger with no file, which is why Tag stays
            // empty.
            dialog->reject();
        });
        f.trigger("mnuFileOpen");
        QCOMPARE(labels, (QStringList{QStringLiteral("HTMﾌｧｲﾙ(*.HTM)"),
                                      QStringLiteral("全てのﾌｧｲﾙ(*.*)")}));
        // QString sorting compares UTF-16 code units, so "C.HTM" sorts before the lower-case
        // names.
        QCOMPARE(listed, (QStringList{QStringLiteral("C.HTM"), QStringLiteral("a.htm"),
                                      QStringLiteral("b.html"), QStringLiteral("d.Html")}));
        QCOMPARE(f.doc().Tag(), QString());
    }

    void cancelledDialogChangesNothingAndClearsTheStatus()
    {
        WindowFixture f;
        Seams seams;
        f.text().setText(QStringLiteral("kept"));
        f.doc().setTag(QStringLiteral("/somewhere/kept.htm"));
        // Kas starts as "*", so the save question comes first; IDNO lets the command reach the
        // dialog without saving.
        seams.answer({toolkit::IDNO});
        QString statusDuringDialog;
        // This responder takes the place of queued paths. It records the status text while the
        // dialog is up, then returns nullopt as a cancel.
        toolkit::setFileDialogResponder(
            [&](const toolkit::FileRequest&, toolkit::FileDialogKind) -> std::optional<QString> {
                statusDuringDialog = f.doc().statusText();
                return std::nullopt;
            });
        f.click("opeCmd");

        // The status shows a loading message while the dialog is open and is cleared once it is
        // cancelled.
        QCOMPARE(statusDuringDialog, QStringLiteral("読み込み中・・・"));
        QCOMPARE(f.doc().statusText(), QString());
        QCOMPARE(f.text().Text(), QStringLiteral("kept"));
        QCOMPARE(f.doc().Tag(), QStringLiteral("/somewhere/kept.htm"));
        // The cancel leaves Kas as "*", so the page still counts as changed.
        QCOMPARE(f.doc().Kas(), QStringLiteral("*"));
    }

    void unreadableFileChangesNothing_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("style");
        QTest::addColumn<QString>("reason");
        QTest::newRow("not code page 932")
            << "bad.htm" << int(toolkit::Exclamation)
            << "2 行目に Shift_JIS として読めないバイト (80) があります（行頭から 4 文字目）。";
        QTest::newRow("folder") << "folder.htm" << int(toolkit::Critical)
                                << "ファイルではなくフォルダです。";
        QTest::newRow("missing file")
            << "gone.htm" << int(toolkit::Critical) << "ファイルまたはフォルダが見つかりません。";
        QTest::newRow("pipe") << "pipe.htm" << int(toolkit::Critical)
                              << "通常のファイルではありません。";
        // A name of 300 letters plus ".htm" is longer than the file system accepts.
        QTest::newRow("name too long") << (QString(300, QLatin1Char('n')) + QStringLiteral(".htm"))
                                       << int(toolkit::Critical) << "名前が長すぎます";
    }
    void unreadableFileChangesNothing()
    {
        QFETCH(QString, name);
        QFETCH(int, style);
        QFETCH(QString, reason);
        QTemporaryDir dir;
        // Every row creates the bad file, a folder and a named pipe; gone.htm is never created, so
        // it stands for the missing file.
        writeFile(dir.filePath(QStringLiteral("bad.htm")), "<P>\r\n<P>\x80</P>\r\n");
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("folder.htm")));
        QCOMPARE(
            mkfifo(QFile::encodeName(dir.filePath(QStringLiteral("pipe.htm"))).constData(), 0644),
            0);
        const QString path = dir.filePath(name);
        WindowFixture f;
        Seams seams;
        f.text().setText(QStringLiteral("kept"));
        f.doc().setTag(QStringLiteral("/somewhere/kept.htm"));
        // A non-empty Kas brings up the save question, which IDNO answers; IDOK then dismisses the
        // error message.
        f.doc().setKas(QStringLiteral("97"));
        seams.answer({toolkit::IDNO, toolkit::IDOK});
        seams.choose({path});
        // Zero Change signals afterwards shows the editor was never assigned, not just restored.
        QSignalSpy changes(&f.text(), &FreeSpace::Change);
        f.click("opeCmd");

        // The two messages are the save question followed by the error, so the error is at index
        // 1.
        QCOMPARE(seams.messages.size(), 2);
        const Seams::Message& message = seams.messages.at(1);
        QCOMPARE(message.style, style);
        // Every error starts with the quoted path, the open-failed phrase and a CRLF, and then
        // gives the reason.
        QVERIFY2(
            message.text.startsWith(QStringLiteral("「%1」を開けませんでした。\r\n").arg(path)),
            qPrintable(message.text));
        QVERIFY2(message.text.contains(reason, Qt::CaseInsensitive), qPrintable(message.text));
        QCOMPARE(changes.count(), 0);
        QCOMPARE(f.text().Text(), QStringLiteral("kept"));
        QCOMPARE(f.doc().Tag(), QStringLiteral("/somewhere/kept.htm"));
        QCOMPARE(f.doc().Kas(), QStringLiteral("97"));
        // A failed read still clears the loading status.
        QCOMPARE(f.doc().statusText(), QString());
    }
};

QTEST_MAIN(FilesOpenTest)
#include "tst_files_open.moc"
