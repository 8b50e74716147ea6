// Large pages built in slices while the window keeps running: the text, the
// undo history, the marker and the journal come out as after a one-call
// open; whatever drops the page during the load cancels it cleanly; a large
// save is encoded aside and writes the same bytes; nothing prints half a page.
#include "app/page_recovery.h"
#include "editor/chunked_load.h"
#include "files/file_open.h"
#include "recovery/journal.h"
#include "recovery/journal_records.h"
#include "support/editing_area.h"
#include "support/journal_files.h"
#include "support/seams.h"
#include "support/test_files.h"
#include "support/window_fixture.h"

#include <QAction>
#include <QDir>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace
{
// A UTF-8 page above the slicing threshold, its lines ending in CR LF,
// Japanese and a character outside the BMP on each.
QByteArray largePageBytes()
{
    const QByteArray line = QStringLiteral("<p>行 %1 \U0001F600 text</p>\r\n").toUtf8();
    QByteArray bytes = "<html>\r\n";
    while (bytes.size() < 8 * 1024 * 1024)
        bytes += line;
    return bytes + "</html>\r\n";
}

QStringList journalsIn(const QString& folder)
{
    return QDir(folder).entryList({QStringLiteral("*.journal")}, QDir::Files);
}

// Opens the large page through the window's Open; the default page is let
// go without a question.
void startOpening(WindowFixture& f, Seams& seams, const QString& path)
{
    f.doc().setKas(QString());
    seams.choose({path});
    f.trigger("mnuFileOpen");
}

// Waits for the load to end; the window's event loop builds the page.
bool waitForLoad(mh::Document& doc)
{
    return QTest::qWaitFor([&doc] { return !doc.isLoading(); }, 60000);
}
} // namespace

class tst_page_loading : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void slicesKeepTheText_data();
    void slicesKeepTheText();
    void largePageOpensAsAfterOneCall();
    void droppingThePageCancelsTheLoad_data();
    void droppingThePageCancelsTheLoad();
    void largeSaveWritesTheSameBytes();
    void questionAtStartWaitsForTheLoad();
    void printItemsWaitForTheWholePage();

private:
    QTemporaryDir m_dir;
    QString m_large;
    QByteArray m_largeBytes;
};

void tst_page_loading::initTestCase()
{
    m_largeBytes = largePageBytes();
    m_large = m_dir.filePath(QStringLiteral("large.htm"));
    writeFile(m_large, m_largeBytes);
}

void tst_page_loading::slicesKeepTheText_data()
{
    QTest::addColumn<QString>("text");
    const qsizetype slice = mh::ChunkedLoad::kSlice;
    const QString filler(slice - 1, u'a');
    QTest::newRow("CR LF across the cut") << filler + QStringLiteral("\r\nnext\r\n");
    QTest::newRow("lone CR before the cut") << filler + QStringLiteral("\rnext");
    QTest::newRow("pair across the cut") << filler + QStringLiteral("\U0001F600 after");
    QTest::newRow("line longer than two slices")
        << QStringLiteral("<p>") + QString(2 * slice + 17, u'x') + QStringLiteral("\r\nend");
    QTest::newRow("break ends the page") << filler + filler + QStringLiteral("\r\n");
}

void tst_page_loading::slicesKeepTheText()
{
    QFETCH(QString, text);
    StandalonePage sliced;
    StandalonePage whole;
    whole.area.setText(text);
    auto* load = new mh::ChunkedLoad(&sliced.area, text);
    QSignalSpy finished(load, &mh::ChunkedLoad::finished);
    load->start();
    QVERIFY(finished.count() == 1 || finished.wait(20000));
    // The same lines, starting at the same places, and the same text.
    QCOMPARE(sliced.doc.lineCount(), whole.doc.lineCount());
    for (std::int64_t line = 0; line < whole.doc.lineCount(); ++line) {
        QCOMPARE(sliced.doc.lineStart(line), whole.doc.lineStart(line));
        QCOMPARE(sliced.doc.lineLength(line), whole.doc.lineLength(line));
    }
    QCOMPARE(sliced.doc.page().text(), whole.doc.page().text());
    QCOMPARE(sliced.area.Text(), whole.area.Text());
    QVERIFY(!sliced.doc.isUndoAvailable());
    QVERIFY(!sliced.area.isReadOnly());
}

void tst_page_loading::largePageOpensAsAfterOneCall()
{
    const QString folder = testJournalFolder();
    QDir(folder).removeRecursively();
    WindowFixture f;
    mh::recovery::Journal* journal = f.window().recovery().journal();
    journal->writeNow();
    const QString before = journal->path();
    QStringList said;
    connect(&f.doc(), &mh::Document::statusTextChanged, this,
            [&said](const QString& text) { said << text; });

    Seams seams;
    startOpening(f, seams, m_large);
    QVERIFY(f.doc().isLoading());
    QVERIFY(f.text().isReadOnly());
    // The slices are no edits: nothing journals them.
    QVERIFY(!journal->isRecording());
    // Typing while the page comes in changes nothing.
    QTest::keyClicks(&f.text(), "zz");
    QVERIFY(waitForLoad(f.doc()));

    const QString expected = QString::fromUtf8(m_largeBytes).chopped(2);
    QVERIFY(f.text().Text() == expected);
    QVERIFY(!f.doc().isUndoAvailable());
    QCOMPARE(f.doc().Kas(), QString());
    QCOMPARE(f.doc().Tag(), m_large);
    QCOMPARE(f.text().SelStart(), 0);
    QVERIFY(!f.text().isReadOnly());
    QVERIFY(said.contains(QStringLiteral("開いています…")));
    QVERIFY(said.contains(QStringLiteral("開いています… 100%")));
    QCOMPARE(f.doc().statusText(), QString());

    // One journal, started from the file, with nothing of the load in it.
    journal->writeNow();
    QVERIFY(journal->path() != before);
    QCOMPARE(journalsIn(folder), QStringList{QFileInfo(journal->path()).fileName()});
    const mh::recovery::ParsedJournal parsed =
        mh::recovery::parseJournal(contentsOf(journal->path()));
    QCOMPARE(parsed.header.path, m_large);
    QVERIFY(!parsed.hasEdits());

    // After the load the page is an ordinary one: a key is one undo step,
    // and undoing it gives back the page as loaded.
    QTest::keyClicks(&f.text(), "k");
    QVERIFY(f.doc().isModified());
    QVERIFY(f.doc().isUndoAvailable());
    f.doc().undo();
    QVERIFY(!f.doc().isUndoAvailable());
    QVERIFY(f.text().Text() == expected);
}

void tst_page_loading::droppingThePageCancelsTheLoad_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("new page") << QStringLiteral("new");
    QTest::newRow("another open") << QStringLiteral("open");
    QTest::newRow("close") << QStringLiteral("close");
}

void tst_page_loading::droppingThePageCancelsTheLoad()
{
    QFETCH(QString, how);
    const QString small = m_dir.filePath(QStringLiteral("small.htm"));
    writeFile(small, "<p>small</p>\r\n");
    WindowFixture f;
    Seams seams;
    startOpening(f, seams, m_large);
    QVERIFY(f.doc().isLoading());

    // No question is asked about the half page: the seams fail on any.
    if (how == QLatin1String("new")) {
        seams.onModal([](QDialog* form) { form->reject(); });
        f.trigger("mnuFileNew");
    } else if (how == QLatin1String("open")) {
        seams.choose({small});
        f.trigger("mnuFileOpen");
    } else {
        QVERIFY(f.window().close());
    }
    QVERIFY(!f.doc().isLoading());
    // No slice comes in afterwards.
    QTest::qWait(100);
    if (how == QLatin1String("open")) {
        QCOMPARE(f.text().Text(), QStringLiteral("<p>small</p>"));
        QCOMPARE(f.doc().Tag(), small);
    } else {
        // What is left is an empty page of no file, never half of the large one.
        QCOMPARE(f.text().Text(), QString());
        QCOMPARE(f.doc().Tag(), QString());
    }
    QCOMPARE(f.doc().Kas(), QString());
    QVERIFY(!f.text().isReadOnly());
    QCOMPARE(f.doc().statusText(), QString());
}

void tst_page_loading::largeSaveWritesTheSameBytes()
{
    WindowFixture f;
    Seams seams;
    startOpening(f, seams, m_large);
    QVERIFY(waitForLoad(f.doc()));
    const QString copy = m_dir.filePath(QStringLiteral("copy.htm"));
    f.doc().setTag(copy);
    QTest::keyClicks(&f.text(), "x");
    QTest::keyClick(&f.text(), Qt::Key_Backspace);
    QVERIFY(f.doc().isModified());
    QStringList said;
    connect(&f.doc(), &mh::Document::statusTextChanged, this,
            [&said](const QString& text) { said << text; });

    f.trigger("mnuFileSave");
    QCOMPARE(contentsOf(copy), m_largeBytes);
    QCOMPARE(said.value(0), QStringLiteral("保存しています…"));
    QCOMPARE(f.doc().statusText(), QString());
    QCOMPARE(f.doc().Kas(), QString());
    QVERIFY(!f.doc().isWorkingAside());
}

void tst_page_loading::questionAtStartWaitsForTheLoad()
{
    QDir(testJournalFolder()).removeRecursively();
    LeftJournal left;
    left.base = QStringLiteral("<html>");
    left.changes = {{6, 0, QStringLiteral("typed")}};
    left.lastChanged = QDateTime::currentDateTime().addSecs(-3600);
    leaveJournal(testJournalFolder(), QStringLiteral("untitled.journal"), left);

    // As at start with a page on the command line: the question is due
    // first, the page is opened next.
    WindowFixture f;
    f.doc().setKas(QString());
    f.window().recovery().askAtStart();
    Seams seams;
    qsizetype lengthAsked = -1;
    seams.onModal([&](QDialog* form) {
        QVERIFY(!f.doc().isBusy());
        lengthAsked = f.text().textLength();
        form->reject();
    });
    QVERIFY(mh::openDocumentAt(f.doc(), m_large));
    QVERIFY(QTest::qWaitFor([&] { return lengthAsked >= 0; }, 60000));
    QCOMPARE(lengthAsked, QString::fromUtf8(m_largeBytes).size() - 2);
}

void tst_page_loading::printItemsWaitForTheWholePage()
{
    WindowFixture f;
    QAction* print = f.window().menuItem(QStringLiteral("mnuFilePrint"));
    QAction* preview = f.window().menuItem(QStringLiteral("mnuFilePrintPreview"));
    QVERIFY(print && preview);
    QVERIFY(print->isEnabled() && preview->isEnabled());

    // On every turn of the event loop, the nested ones of the work aside
    // included: was the page busy, and was either item enabled?
    int busyTurns = 0;
    int mismatches = 0;
    QTimer sample;
    connect(&sample, &QTimer::timeout, this, [&] {
        const bool busy = f.doc().isBusy();
        busyTurns += busy ? 1 : 0;
        if (print->isEnabled() == busy || preview->isEnabled() == busy)
            ++mismatches;
    });
    sample.start(0);

    // Open: the file is read aside, then the page comes in slices.
    Seams seams;
    startOpening(f, seams, m_large);
    QVERIFY(f.doc().isLoading());
    QVERIFY(!print->isEnabled());
    QVERIFY(!preview->isEnabled());
    // The key does nothing either: the seams fail on a print dialog.
    QTest::keyClick(&f.text(), Qt::Key_P, Qt::ControlModifier);
    QCOMPARE(seams.printDialogs, 0);
    QVERIFY(waitForLoad(f.doc()));
    QVERIFY(print->isEnabled());
    QVERIFY(preview->isEnabled());

    // Save: the page is encoded aside.
    f.doc().setTag(m_dir.filePath(QStringLiteral("printed.htm")));
    f.doc().setKas(QStringLiteral("*"));
    f.trigger("mnuFileSave");
    QCOMPARE(f.doc().Kas(), QString());
    sample.stop();
    QVERIFY(busyTurns > 0);
    QCOMPARE(mismatches, 0);
    QVERIFY(print->isEnabled());
    QVERIFY(preview->isEnabled());

    // The whole page prints once it is in.
    seams.onPrint([](QPrinter&) { return false; });
    QTest::keyClick(&f.text(), Qt::Key_P, Qt::ControlModifier);
    QCOMPARE(seams.printDialogs, 1);
}

QTEST_MAIN(tst_page_loading)
#include "tst_page_loading.moc"
