// Recovery in the main window: the one question about every page left
// behind, restoring, the difference view, discarding and keeping for later,
// a file changed on disk, and the journal's life with the page.
#include "app/page_recovery.h"
#include "files/file_open.h"
#include "recovery/journal.h"
#include "recovery/journal_worker.h"
#include "recovery/line_diff.h"
#include "support/journal_files.h"
#include "support/seams.h"
#include "support/test_files.h"
#include "support/window_fixture.h"
#include "toolkit/message_box.h"
#include "toolkit/user_folders.h"

#include <QDir>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRandomGenerator>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

using namespace mh::recovery;

namespace
{
const QByteArray kFileBytes = "<p>first</p>\r\n<p>second</p>\r\n";
// The page of kFileBytes in the document's own terms.
const QString kFileText = QStringLiteral("<p>first</p>\u2029<p>second</p>");

QDateTime minutesAgo(int minutes)
{
    return QDateTime::currentDateTime().addSecs(-60 * minutes);
}

// A page with a file, edited in its second line, left an hour ago.
QString leaveFileJournal(const QString& file)
{
    LeftJournal left;
    left.header.path = file;
    // The hash and size describe the file as it was left; fileChangedOnDiskComesBackUntitled
    // rewrites the file afterwards so they no longer match, and the page then comes back untitled
    // with the file left alone.
    left.header.fileHash = sha256(kFileBytes);
    left.header.fileSize = kFileBytes.size();
    left.header.format.encoding = mh::TextEncoding::Utf8;
    left.base = kFileText;
    // In kFileText, "<p>first</p>" fills 0–11, the separator is at 12 and "<p>" at 13–15, so
    // position 16 with 6 removed is exactly "second", which becomes "changed"; the restored caret
    // lands at 16 + 7 = 23.
    left.changes = {{16, 6, QStringLiteral("changed")}};
    left.lastChanged = minutesAgo(60);
    return leaveJournal(testJournalFolder(), QStringLiteral("file.journal"), left);
}

// An untitled page typed into, left two hours ago.
QString leaveUntitledJournal()
{
    LeftJournal left;
    left.base = QStringLiteral("<html>");
    // Inserts at 6, the end of "<html>", removing nothing.
    left.changes = {{6, 0, QStringLiteral("\u2029typed")}};
    // Two hours, against the file journal's one, so the untitled page is listed second.
    left.lastChanged = minutesAgo(120);
    return leaveJournal(testJournalFolder(), QStringLiteral("untitled.journal"), left);
}

QTreeWidget* pagesOf(QDialog* form)
{
    return control<QTreeWidget>(form, "lstPages");
}

void clearJournals()
{
    // Every test starts with an empty journal folder, so journals one test leaves behind never
    // show up in the next test's question.
    QDir(testJournalFolder()).removeRecursively();
}

QStringList journalsLeft()
{
    // Only *.journal names count, so a journal renamed to .damaged is not listed here.
    return QDir(testJournalFolder()).entryList({QStringLiteral("*.journal")}, QDir::Files);
}
} // namespace

class tst_recovery_window : public QObject
{
    Q_OBJECT
private slots:
    void init() { clearJournals(); }
    void oneQuestionRestoresWithEnter();
    void fileChangedOnDiskComesBackUntitled();
    void differencesThenLater();
    void discardDropsTheJournal();
    void openingAPageAsksAboutItsJournal();
    void journalFollowsThePage();
    void settingTurnsRecoveryOff();
    void unreadableJournalIsReported();
    void charactersChangedCountsTheEdit_data();
    void charactersChangedCountsTheEdit();
    void charactersChangedIsTheShortestEdit();
};

void tst_recovery_window::oneQuestionRestoresWithEnter()
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("page.htm"));
    writeFile(file, kFileBytes);
    const QString fileJournal = leaveFileJournal(file);
    const QString untitledJournal = leaveUntitledJournal();

    WindowFixture f;
    Seams seams;
    seams.onModal([&](QDialog* form) {
        QTreeWidget* pages = pagesOf(form);
        QCOMPARE(pages->topLevelItemCount(), 2);
        // The most recent first, selected.
        QCOMPARE(pages->topLevelItem(0)->text(0), file);
        QCOMPARE(pages->topLevelItem(1)->text(0), QStringLiteral("（無題のページ）"));
        // "second" became "changed": s, e, o out, h, a, g, e in.
        QVERIFY2(pages->topLevelItem(0)->text(1).contains(QStringLiteral("、7 文字の違い")),
                 qPrintable(pages->topLevelItem(0)->text(1)));
        QVERIFY(pages->topLevelItem(0)->text(1).startsWith(QStringLiteral("最終変更 ")));
        QCOMPARE(pages->currentItem(), pages->topLevelItem(0));
        auto* restore = control<QPushButton>(form, "cmdRestore");
        QCOMPARE(restore->text(), QStringLiteral("復元する"));
        QVERIFY(restore->isDefault());
        QCOMPARE(control<QPushButton>(form, "cmdShowDiff")->text(), QStringLiteral("差分を表示"));
        QCOMPARE(control<QPushButton>(form, "cmdDiscard")->text(), QStringLiteral("破棄する"));
        QCOMPARE(control<QPushButton>(form, "cmdLater")->text(), QStringLiteral("あとで"));
        // Enter presses the default button, which is Restore.
        QTest::keyClick(form, Qt::Key_Return);
    });
    // ask returns true in the tests where a page is restored and false where none is.
    QVERIFY(f.window().recovery().ask());

    // A single question covers both journals.
    QCOMPARE(seams.modalForms, QList<QString>{QStringLiteral("frmRecover")});
    QCOMPARE(f.text().Text(), QStringLiteral("<p>first</p>\r\n<p>changed</p>"));
    QCOMPARE(f.doc().Tag(), file);
    QCOMPARE(f.doc().Kas(), QStringLiteral("*"));
    QCOMPARE(f.doc().pageFormat().encoding, mh::TextEncoding::Utf8);
    // The caret after the last change; the file untouched until a save.
    QCOMPARE(f.doc().caret(), mh::Document::Position(23));
    QCOMPARE(contentsOf(file), kFileBytes);
    // Only the restored page's journal is removed; the untitled one was not chosen and stays, and
    // the window writes a journal of its own.
    QVERIFY(!QFile::exists(fileJournal));
    QVERIFY(QFile::exists(untitledJournal));
    QVERIFY(QFile::exists(f.window().recovery().journal()->path()));

    // Saved, it is the recovered text on disk.
    f.trigger("mnuFileSave");
    // The save writes CRLF line ends and a final CRLF, as the file had before.
    QCOMPARE(contentsOf(file), QByteArray("<p>first</p>\r\n<p>changed</p>\r\n"));
}

void tst_recovery_window::fileChangedOnDiskComesBackUntitled()
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("page.htm"));
    writeFile(file, kFileBytes);
    leaveFileJournal(file);
    // Written after the journal, so the file no longer matches the recorded hash and size.
    writeFile(file, "<p>someone else</p>\r\n");

    WindowFixture f;
    Seams seams;
    seams.onModal([&](QDialog* form) {
        QVERIFY(pagesOf(form)->topLevelItem(0)->text(1).contains(
            QStringLiteral("ファイルがその後変更されたため、無題のページとして復元します")));
        control<QPushButton>(form, "cmdRestore")->click();
    });
    QVERIFY(f.window().recovery().ask());
    QCOMPARE(f.text().Text(), QStringLiteral("<p>first</p>\r\n<p>changed</p>"));
    // An empty Tag means the page comes back untitled and is not tied to the file.
    QCOMPARE(f.doc().Tag(), QString());
    QCOMPARE(f.doc().Kas(), QStringLiteral("*"));
    QCOMPARE(contentsOf(file), QByteArray("<p>someone else</p>\r\n"));
}

void tst_recovery_window::differencesThenLater()
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("page.htm"));
    writeFile(file, kFileBytes);
    const QString journal = leaveFileJournal(file);

    WindowFixture f;
    // Taken before asking, to show that Later leaves the page as it was.
    const QString before = f.text().Text();
    Seams seams;
    // Handlers answer forms in the order the forms open. This one answers the question, and its
    // click on cmdShowDiff opens the difference view, which the second handler answers before
    // cmdLater closes the question.
    seams.onModal([&](QDialog* form) {
        control<QPushButton>(form, "cmdShowDiff")->click();
        control<QPushButton>(form, "cmdLater")->click();
    });
    seams.onModal([&](QDialog* diff) {
        auto* compared = control<QPlainTextEdit>(diff, "txtCompared");
        auto* recovered = control<QPlainTextEdit>(diff, "txtRecovered");
        QVERIFY(recovered->isReadOnly());
        QVERIFY(compared->isReadOnly());
        // The compared side is the file's text, shown with plain newlines.
        QCOMPARE(compared->toPlainText(), QStringLiteral("<p>first</p>\n<p>second</p>"));
        QCOMPARE(recovered->toPlainText(), QStringLiteral("<p>first</p>\n<p>changed</p>"));
        // Only the second line is marked, on both sides.
        for (QPlainTextEdit* side : {compared, recovered}) {
            const QList<QTextEdit::ExtraSelection> marked = side->extraSelections();
            QCOMPARE(marked.size(), 1);
            // Block 1 is the second line, the only one that differs.
            QCOMPARE(marked.front().cursor.blockNumber(), 1);
        }
        control<QPushButton>(diff, "cmdClose")->click();
    });
    QVERIFY(!f.window().recovery().ask());
    QCOMPARE(seams.modalForms,
             (QList<QString>{QStringLiteral("frmRecover"), QStringLiteral("frmRecoverDiff")}));
    QCOMPARE(f.text().Text(), before);
    // Kept, and free for the next start to ask about.
    QVERIFY(QFile::exists(journal));
    // The kept journal raises the question again, so a third form opens; rejecting it restores
    // nothing.
    seams.onModal([](QDialog* form) { form->reject(); });
    QVERIFY(!f.window().recovery().ask());
    QCOMPARE(seams.modalForms.size(), 3);
}

void tst_recovery_window::discardDropsTheJournal()
{
    const QString journal = leaveUntitledJournal();
    WindowFixture f;
    Seams seams;
    seams.onModal([&](QDialog* form) {
        control<QPushButton>(form, "cmdDiscard")->click();
        // The last page gone, the question goes too.
        QVERIFY(!form->isVisible());
    });
    QVERIFY(!f.window().recovery().ask());
    QVERIFY(!QFile::exists(journal));
    // With the journal gone, a second ask has nothing to offer and restores nothing.
    QVERIFY(!f.window().recovery().ask());
}

void tst_recovery_window::openingAPageAsksAboutItsJournal()
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("page.htm"));
    writeFile(file, kFileBytes);
    leaveFileJournal(file);
    const QString other = leaveUntitledJournal();

    WindowFixture f;
    Seams seams;
    seams.onModal([&](QDialog* form) {
        // Only the page being opened.
        QCOMPARE(pagesOf(form)->topLevelItemCount(), 1);
        control<QPushButton>(form, "cmdRestore")->click();
    });
    QVERIFY(mh::openDocumentAt(f.doc(), file));
    // QTRY_COMPARE runs the event loop until the question has been shown.
    QTRY_COMPARE(seams.modalForms.size(), 1);
    QCOMPARE(f.text().Text(), QStringLiteral("<p>first</p>\r\n<p>changed</p>"));
    QCOMPARE(f.doc().Kas(), QStringLiteral("*"));
    QVERIFY(QFile::exists(other));
}

void tst_recovery_window::journalFollowsThePage()
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("page.htm"));
    writeFile(file, kFileBytes);
    auto window = std::make_unique<WindowFixture>();
    Journal* journal = window->window().recovery().journal();
    const QString untitled = journal->path();
    // writeNow writes the journal at once, without waiting for the worker's period.
    journal->writeNow();
    QVERIFY(QFile::exists(untitled));

    // Opening starts a new journal; the old one goes.
    QVERIFY(mh::openDocumentAt(window->doc(), file));
    // A short wait lets queued events run before the journal's path is read again.
    QTest::qWait(10);
    const QString opened = journal->path();
    QVERIFY(opened != untitled);
    journal->writeNow();
    QVERIFY(!QFile::exists(untitled));
    QVERIFY(QFile::exists(opened));

    // Saving starts it again from the file.
    QTest::keyClicks(&window->text(), "x");
    journal->writeNow();
    // The typed "x" is recorded as an edit; after the save the new journal holds only the file's
    // state.
    QVERIFY(parseJournal(contentsOf(opened)).hasEdits());
    window->trigger("mnuFileSave");
    journal->writeNow();
    QVERIFY(!QFile::exists(opened));
    const QString saved = journal->path();
    QVERIFY(!parseJournal(contentsOf(saved)).hasEdits());

    // Closing a changed page, answering No, removes it.
    QTest::keyClicks(&window->text(), "y");
    Seams seams;
    // No answers the prompt to save the changed page, and closing then removes its journal.
    seams.answer({mh::toolkit::IDNO});
    QVERIFY(window->window().close());
    journal->writeNow();
    QVERIFY(!QFile::exists(saved));
    QVERIFY(journalsLeft().isEmpty());
}

void tst_recovery_window::settingTurnsRecoveryOff()
{
    {
        // The QSettings object is destroyed at the end of the block, which writes the value before
        // the window reads it.
        std::unique_ptr<QSettings> settings = mh::toolkit::openSettings();
        settings->setValue(QStringLiteral("recovery/enabled"), false);
    }
    leaveUntitledJournal();
    {
        WindowFixture f;
        QVERIFY(!f.window().recovery().isEnabled());
        QTest::keyClicks(&f.text(), "typed");
        QVERIFY(!f.window().recovery().ask());
        // Waits longer than one write period, so any journal the page would write would have been
        // written.
        QTest::qWait(int(mh::recovery::JournalWorker::kWritePeriodMs) + 100);
        // Only the journal left before start remains: nothing was written for the typed page, and
        // the old journal was neither asked about nor removed.
        QCOMPARE(journalsLeft(), QStringList{QStringLiteral("untitled.journal")});
    }
    // Removed so that later tests run with recovery at its default.
    mh::toolkit::openSettings()->remove(QStringLiteral("recovery/enabled"));
}

void tst_recovery_window::unreadableJournalIsReported()
{
    const QString journal = leaveUntitledJournal();
    QByteArray bytes = contentsOf(journal);
    // One bit flipped just past the magic makes the journal unreadable.
    bytes[journalMagic().size() + 12] ^= 0x01;
    writeFile(journal, bytes);
    WindowFixture f;
    Seams seams;
    seams.answer({mh::toolkit::IDOK});
    QVERIFY(!f.window().recovery().ask());
    QCOMPARE(seams.messages.size(), 1);
    QVERIFY(seams.messages.front().text.startsWith(
        QStringLiteral("読めない復元用の記録がありました。")));
    // The message names the .damaged file, and that file is kept on disk.
    QVERIFY(seams.messages.front().text.contains(journal + QStringLiteral(".damaged")));
    QVERIFY(QFile::exists(journal + QStringLiteral(".damaged")));
}

namespace
{
// Lines "<p>line 1</p>" to "<p>line n</p>", as the document holds them.
QString numberedLines(int n)
{
    QStringList lines;
    for (int i = 1; i <= n; ++i)
        lines << QStringLiteral("<p>line %1</p>").arg(i);
    // Separators join the lines only; none follows the last line.
    return lines.join(QChar::ParagraphSeparator);
}

QString randomText(QRandomGenerator& random, int length, const QString& letters)
{
    QString text;
    for (int i = 0; i < length; ++i)
        text += letters.at(random.bounded(int(letters.size())));
    return text;
}
} // namespace

void tst_recovery_window::charactersChangedCountsTheEdit_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("after");
    QTest::addColumn<qint64>("count");
    const QString page = numberedLines(20);
    // The y's go in near the end before the x's go in at 10, so the first insert's position is not
    // shifted by the second; the count is 19 + 19 = 38.
    QString typedApart = page;
    typedApart.insert(page.size() - 10, QString(19, u'y'));
    typedApart.insert(10, QString(19, u'x'));
    QString typedAndRemoved = page;
    // The removal at 100 comes before the insert at 40 for the same reason; 5 removed and 3 typed
    // make 8.
    typedAndRemoved.remove(100, 5);
    typedAndRemoved.insert(40, QStringLiteral("abc"));
    // A fixed seed gives the same texts on every run.
    QRandomGenerator random(7);
    const QString letters =
        QStringLiteral("abcdefghijklmnopqrstuvwxyz0123456789<>/=\"ABCDEFGHIJKLMNOPQRSTUVW");
    const QString farApart = randomText(random, 30'000, letters);
    // The letters hold no '#', so the two texts share no first or last character, and the count is
    // 30,000 + 30,002 = 60,002.
    const QString other = QLatin1Char('#') + randomText(random, 30'000, letters) + QLatin1Char('#');
    QTest::newRow("same") << page << page << qint64(0);
    QTest::newRow("typed into nothing") << QString() << QStringLiteral("abc") << qint64(3);
    QTest::newRow("all removed") << QStringLiteral("abc") << QString() << qint64(3);
    QTest::newRow("38 typed far apart") << page << typedApart << qint64(38);
    QTest::newRow("typed here, removed there") << page << typedAndRemoved << qint64(8);
    QTest::newRow("a word replaced")
        << QStringLiteral("<p>second</p>") << QStringLiteral("<p>changed</p>") << qint64(7);
    QTest::newRow("lines swapped")
        << QStringLiteral("abc\u2029def") << QStringLiteral("def\u2029abc") << qint64(8);
    QTest::newRow("one more in a run") << QString(1000, u' ') << QString(1001, u' ') << qint64(1);
    // Too different to search: everything between the common start and end.
    QTest::newRow("nothing in common")
        << farApart << other << qint64(farApart.size() + other.size());
}

void tst_recovery_window::charactersChangedCountsTheEdit()
{
    QFETCH(QString, before);
    QFETCH(QString, after);
    QFETCH(qint64, count);
    QCOMPARE(charactersChanged(before, after), count);
    // The count does not depend on which text comes first.
    QCOMPARE(charactersChanged(after, before), count);
}

void tst_recovery_window::charactersChangedIsTheShortestEdit()
{
    // Against the longest common subsequence, on small texts of few letters
    // (many equal runs, the hard case for the search).
    QRandomGenerator random(11);
    const QString letters = QStringLiteral("ab\u2029");
    for (int round = 0; round < 500; ++round) {
        // Lengths run from 0 to 13, so empty texts are covered as well.
        const QString a = randomText(random, random.bounded(14), letters);
        const QString b = randomText(random, random.bounded(14), letters);
        // common[i][j] is the length of the longest common subsequence of a from i on and b from j
        // on; the extra row and column of zeros stand for empty suffixes.
        std::vector<std::vector<int>> common(std::size_t(a.size() + 1),
                                             std::vector<int>(std::size_t(b.size() + 1), 0));
        for (qsizetype i = a.size() - 1; i >= 0; --i) {
            for (qsizetype j = b.size() - 1; j >= 0; --j) {
                common[i][j] = a[i] == b[j] ? common[i + 1][j + 1] + 1
                                            : qMax(common[i + 1][j], common[i][j + 1]);
            }
        }
        // Characters outside the common subsequence are removed from a or typed from b. For "ab"
        // and "ba" the common length is 1, giving 2 + 2 − 2 = 2.
        const qint64 expected = a.size() + b.size() - 2 * common[0][0];
        QVERIFY2(charactersChanged(a, b) == expected,
                 qPrintable(QStringLiteral("%1 / %2: %3, not %4")
                                .arg(a, b)
                                .arg(charactersChanged(a, b))
                                .arg(expected)));
    }
}

QTEST_MAIN(tst_recovery_window)
#include "tst_recovery_window.moc"
