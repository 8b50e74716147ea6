// The recent list: its order, duplicates and cap, the settings it lives in,
// the File menu's items, the caret kept per page and the dialogs' folder.
#include "files/file_settings.h"
#include "files/recent_list.h"
#include "support/seams.h"
#include "support/test_files.h"
#include "support/window_fixture.h"
#include "toolkit/message_box.h"
#include "toolkit/user_folders.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

using namespace mh;

namespace
{
// Collects each entry's path in list order, so one comparison checks both which files are listed
// and that the newest comes first.
QStringList pathsOf(const RecentList& list)
{
    QStringList paths;
    for (const RecentList::Entry& entry : list.entries())
        paths << entry.path;
    return paths;
}

// The captions of the recent submenu's page items, top to bottom.
QStringList recentCaptions(main& window)
{
    QStringList captions;
    // Only actions whose object name starts with "mnuRecentFile" are taken, so other items in the
    // submenu, such as the clear item, stay out of the captions.
    auto* menu = window.findChild<QMenu*>(QStringLiteral("mnuFileRecent"));
    for (QAction* action : menu->actions()) {
        if (action->objectName().startsWith(QLatin1String("mnuRecentFile")))
            captions << action->text();
    }
    return captions;
}

// Finds a page item by the number in its object name; the tests below trigger number 1 to open the
// single or newest entry.
QAction* recentItem(main& window, int number)
{
    return window.findChild<QAction*>(QStringLiteral("mnuRecentFile%1").arg(number));
}
} // namespace

// All test functions share one temporary folder for their pages, and init wipes the stored
// settings before each one, so no list leaks from one test into the next.
class RecentFilesTest : public QObject
{
    Q_OBJECT
    QTemporaryDir m_dir;

    // Writes a page into the shared folder and returns its full path; the default content ends in
    // CR LF.
    QString page(const QString& name, const QByteArray& bytes = "<p>page</p>\r\n")
    {
        const QString path = m_dir.filePath(name);
        writeFile(path, bytes);
        return path;
    }

private slots:
    void init()
    {
        QVERIFY(m_dir.isValid());
        // Clearing here keeps a list saved by an earlier test out of this test's menu and out of
        // loadRecentList.
        toolkit::openSettings()->clear();
    }

    void listKeepsNewestFirstOncePerFile()
    {
        const QString a = page(QStringLiteral("a.htm"));
        const QString b = page(QStringLiteral("b.htm"));
        // The link and the sub folder give a.htm two other names for the adds below.
        QVERIFY(QFile::link(a, m_dir.filePath(QStringLiteral("link.htm"))));
        QVERIFY(QDir(m_dir.path()).mkdir(QStringLiteral("sub")));

        RecentList list;
        list.add(a);
        list.add(b);
        // The caret goes on a before it is added again under other names, so the later lookup
        // shows that the caret moves with the entry.
        list.setCaret(a, 7);
        QCOMPARE(pathsOf(list), (QStringList{b, a}));
        // The same file by another name is the same entry, moved first with
        // its caret.
        list.add(m_dir.filePath(QStringLiteral("sub/../a.htm")));
        QCOMPARE(pathsOf(list), (QStringList{a, b}));
        // It shows the name it was last opened by.
        const QString link = m_dir.filePath(QStringLiteral("link.htm"));
        list.add(link);
        // The link takes the place of a's entry at the top, so there are still two entries, and
        // looking up a's own path still finds caret 7.
        QCOMPARE(pathsOf(list), (QStringList{link, b}));
        QCOMPARE(list.caretOf(a), std::optional<int>(7));
        // A file that does not exist is matched by its cleaned path.
        const QString gone = m_dir.filePath(QStringLiteral("gone.htm"));
        list.add(gone);
        list.add(m_dir.filePath(QStringLiteral("sub/../gone.htm")));
        // gone.htm and its sub/../ spelling make one entry, so the list holds the link, b and
        // gone: three.
        QCOMPARE(list.entries().size(), 3);
        list.remove(gone);
        list.remove(b);
        QCOMPARE(pathsOf(list), QStringList{link});
        // Removing an entry also drops its caret, so the lookup gives nullopt rather than a stale
        // value.
        QCOMPARE(list.caretOf(b), std::nullopt);
    }

    void listHoldsTheTenNewest()
    {
        RecentList list;
        QStringList added;
        // added is built by prepending, so it mirrors the newest-first order; with twelve adds and
        // a cap of ten, p12 down to p3 are kept and p1 and p2 fall off.
        for (int i = 1; i <= 12; ++i) {
            added.prepend(m_dir.filePath(QStringLiteral("p%1.htm").arg(i)));
            list.add(added.first());
        }
        QCOMPARE(pathsOf(list), added.mid(0, 10));
        // Read back from the settings, the same rules hold.
        RecentList read;
        // append keeps the given order, as for entries read in: the repeated path keeps its first
        // caret, 3, and drops 9; the empty path is skipped; the caret of -4 reads back as 0.
        read.append({added.at(0), 3});
        read.append({added.at(0), 9});
        read.append({QString(), 1});
        read.append({added.at(1), -4});
        QCOMPARE(pathsOf(read), added.mid(0, 2));
        QCOMPARE(read.caretOf(added.at(0)), std::optional<int>(3));
        QCOMPARE(read.caretOf(added.at(1)), std::optional<int>(0));
    }

    void settingsKeepTheListAndSurviveDamage()
    {
        RecentList list;
        list.add(m_dir.filePath(QStringLiteral("old.htm")));
        list.add(m_dir.filePath(QStringLiteral("new.htm")));
        list.setCaret(m_dir.filePath(QStringLiteral("old.htm")), 42);
        // A save followed by a load must give back the same order and the caret 42 set on the
        // older entry.
        saveRecentList(list);
        const RecentList read = loadRecentList();
        QCOMPARE(pathsOf(read), pathsOf(list));
        QCOMPARE(read.caretOf(m_dir.filePath(QStringLiteral("old.htm"))), std::optional<int>(42));

        // A size value made of junk bytes yields an empty list, not a failed load.
        writeFile(toolkit::settingsPath(), QByteArray("[recent]\nfiles\\size=\x01\xff[[\n=\n"));
        QVERIFY(loadRecentList().isEmpty());
        // Size 3 with only index 2 present: the missing slots are skipped, and a caret that is not
        // a number reads as 0.
        writeFile(toolkit::settingsPath(), QByteArray("[recent]\nfiles\\size=3\n"
                                                      "files\\2\\path=/x.htm\n"
                                                      "files\\2\\caret=lots\n"));
        const RecentList partial = loadRecentList();
        QCOMPARE(pathsOf(partial), QStringList{QStringLiteral("/x.htm")});
        QCOMPARE(partial.caretOf(QStringLiteral("/x.htm")), std::optional<int>(0));
    }

    void openedAndSavedPagesComeFirstInTheMenu()
    {
        const QString cli = page(QStringLiteral("cli.htm"));
        // The & in this name checks that captions escape it.
        const QString dialog = page(QStringLiteral("a&b.htm"));
        const QString savedAs = m_dir.filePath(QStringLiteral("saved.htm"));
        WindowFixture f;
        Seams seams;
        // Clear is disabled while the list is empty.
        QVERIFY(!f.window().menuItem(QStringLiteral("mnuRecentClear"))->isEnabled());

        f.window().openFromCommandLine(cli);
        // choose queues the paths that the next file dialogs return, in order, so Open gets
        // a&b.htm and Save As gets saved.htm.
        seams.choose({dialog});
        f.trigger("mnuFileOpen");
        seams.choose({savedAs});
        f.trigger("mnuFileSaveAs");
        // A path given on the command line that does not exist yet is no page read.
        f.window().openFromCommandLine(m_dir.filePath(QStringLiteral("new.htm")));

        // Captions are "&n " plus the path, newest first; the & in the file name is doubled so it
        // shows as text instead of marking a key.
        QCOMPARE(recentCaptions(f.window()),
                 (QStringList{QStringLiteral("&1 ") + savedAs,
                              QStringLiteral("&2 ") + QString(dialog).replace(QStringLiteral("&"),
                                                                              QStringLiteral("&&")),
                              QStringLiteral("&3 ") + cli}));
        // The menu and the stored settings are updated together.
        QCOMPARE(pathsOf(loadRecentList()), (QStringList{savedAs, dialog, cli}));
        QVERIFY(f.window().menuItem(QStringLiteral("mnuRecentClear"))->isEnabled());

        // Clearing empties both the menu and the settings, and shows no message.
        f.trigger("mnuRecentClear");
        QVERIFY(recentCaptions(f.window()).isEmpty());
        QVERIFY(loadRecentList().isEmpty());
        QVERIFY(seams.messages.isEmpty());
    }

    void tenthItemTakesZeroAsItsKey()
    {
        RecentList list;
        // p1 is added first, so p10 ends up at the top as &1 and p1 comes last.
        for (int i = 1; i <= 10; ++i)
            list.add(page(QStringLiteral("p%1.htm").arg(i)));
        saveRecentList(list);
        WindowFixture f;
        const QStringList captions = recentCaptions(f.window());
        QCOMPARE(captions.size(), 10);
        QCOMPARE(captions.first(),
                 QStringLiteral("&1 ") + m_dir.filePath(QStringLiteral("p10.htm")));
        QCOMPARE(captions.at(8), QStringLiteral("&9 ") + m_dir.filePath(QStringLiteral("p2.htm")));
        // The tenth caption marks the 0 of "10" as its key, since the keys 1 to 9 are taken.
        QCOMPARE(captions.last(),
                 QStringLiteral("1&0 ") + m_dir.filePath(QStringLiteral("p1.htm")));
    }

    void openingFromTheListAsksAboutChangesFirst()
    {
        const QString other = page(QStringLiteral("other.htm"), "<p>other</p>");
        RecentList list;
        list.add(other);
        saveRecentList(list);
        WindowFixture f;
        Seams seams;
        // Editing marks the page as changed, which Kas reports as "*".
        f.text().setText(QStringLiteral("changed"));
        QCOMPARE(f.doc().Kas(), QStringLiteral("*"));

        // Cancel at the prompt about unsaved changes leaves the edited text in place.
        seams.answer({toolkit::IDCANCEL});
        recentItem(f.window(), 1)->trigger();
        QCOMPARE(f.text().Text(), QStringLiteral("changed"));

        // No discards the changes and loads other.htm; Tag then holds its path and Kas is cleared.
        seams.answer({toolkit::IDNO});
        recentItem(f.window(), 1)->trigger();
        QCOMPARE(f.text().Text(), QStringLiteral("<p>other</p>"));
        QCOMPARE(f.doc().Tag(), other);
        QCOMPARE(f.doc().Kas(), QString());
        // One prompt for each of the two triggers.
        QCOMPARE(seams.messages.size(), 2);
    }

    void aMissingFileLeavesTheList()
    {
        const QString kept = page(QStringLiteral("kept.htm"));
        // gone is added last, so it is item 1 in the menu.
        const QString gone = page(QStringLiteral("gone.htm"));
        RecentList list;
        list.add(kept);
        list.add(gone);
        saveRecentList(list);
        QVERIFY(QFile::remove(gone));
        WindowFixture f;
        Seams seams;
        const QString before = f.text().Text();
        f.text().setText(QStringLiteral("changed"));

        // The single queued answer goes to the not-found message.
        seams.answer({toolkit::IDOK});
        recentItem(f.window(), 1)->trigger();
        // Nothing is asked about the changed page for a file that is not there.
        QCOMPARE(seams.messages.size(), 1);
        QCOMPARE(seams.messages.first().text,
                 QStringLiteral("ファイルが見つかりません。\n%1\n"
                                "最近使ったファイルの一覧から外しました。")
                     .arg(gone));
        QCOMPARE(seams.messages.first().style, int(toolkit::Exclamation));
        QCOMPARE(f.text().Text(), QStringLiteral("changed"));
        // The missing file is dropped from both the menu and the settings, while the edited text
        // stays.
        QCOMPARE(recentCaptions(f.window()), QStringList{QStringLiteral("&1 ") + kept});
        QCOMPARE(pathsOf(loadRecentList()), QStringList{kept});
    }

    void theCaretComesBackWithItsPage()
    {
        // Lines end in CR LF, so each line break counts as two positions.
        const QString path = page(QStringLiteral("long.htm"), "line one\r\nline two\r\nline three");
        const QString other = page(QStringLiteral("other.htm"));
        {
            // The window is destroyed when this block ends, and the open page's caret is in the
            // stored list afterwards.
            WindowFixture f;
            f.window().openFromCommandLine(path);
            QCOMPARE(f.text().SelStart(), 0);
            f.text().setSelStart(15); // "line t|wo", CR LF counting two
        }
        QCOMPARE(loadRecentList().caretOf(path), std::optional<int>(15));

        WindowFixture f;
        Seams seams;
        // With Kas cleared the page counts as unchanged, so the trigger opens the file without
        // asking.
        f.doc().setKas(QString());
        recentItem(f.window(), 1)->trigger();
        QCOMPARE(f.doc().Tag(), path);
        QCOMPARE(f.text().SelStart(), 15);

        // Leaving it by another page keeps the caret too; reopened by the
        // open dialog, the page has it back.
        f.text().setSelStart(22);
        // Two dialog answers: opening other stores caret 22 for path and starts other at 0, then
        // reopening path brings 22 back.
        seams.choose({other, path});
        f.trigger("mnuFileOpen");
        QCOMPARE(f.text().SelStart(), 0);
        f.trigger("mnuFileOpen");
        QCOMPARE(f.text().SelStart(), 22);

        // A file grown shorter since puts the caret at its end.
        seams.choose({other, path});
        f.trigger("mnuFileOpen");
        // The file shrinks to "short", five characters, so the stored caret of 22 is moved to 5.
        writeFile(path, "short");
        f.trigger("mnuFileOpen");
        QCOMPARE(f.text().SelStart(), 5);
    }

    void dialogsStartInTheLastFolderChosen()
    {
        QVERIFY(QDir(m_dir.path()).mkpath(QStringLiteral("pages/saved")));
        const QString opened = page(QStringLiteral("pages/opened.htm"));
        WindowFixture f;
        Seams seams;
        f.doc().setKas(QString());
        // Three answers: the page to open, the Save As target, and nullopt for a cancelled dialog,
        // whose start folder is still recorded.
        seams.choose(
            {opened, m_dir.filePath(QStringLiteral("pages/saved/copy.htm")), std::nullopt});
        f.trigger("mnuFileOpen");
        f.trigger("mnuFileSaveAs");
        f.trigger("mnuFileOpen");
        QCOMPARE(seams.fileDialogs.size(), 3);
        // With nothing chosen yet the first dialog starts in the current folder; each later one
        // starts in the folder of the file chosen before it.
        QCOMPARE(seams.fileDialogs.at(0).request.folder, QDir::currentPath());
        QCOMPARE(seams.fileDialogs.at(1).request.folder, m_dir.filePath(QStringLiteral("pages")));
        QCOMPARE(seams.fileDialogs.at(2).request.folder,
                 m_dir.filePath(QStringLiteral("pages/saved")));
        QCOMPARE(dialogStartFolder(), m_dir.filePath(QStringLiteral("pages/saved")));

        // A folder that has gone is no place to start.
        QVERIFY(QDir(m_dir.filePath(QStringLiteral("pages/saved"))).removeRecursively());
        // Once the remembered folder is deleted, the start folder falls back to the current
        // folder.
        QCOMPARE(dialogStartFolder(), QDir::currentPath());
    }
};

QTEST_MAIN(RecentFilesTest)
#include "tst_recent_files.moc"
