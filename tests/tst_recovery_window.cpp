// Recovery in the main window: the one question about every page left
// behind, restoring, the difference view, discarding and keeping for later,
// a file changed on disk, and the journal's life with the page.
#include "app/page_recovery.h"
#include "files/file_open.h"
#include "recovery/journal.h"
#include "recovery/journal_worker.h"
#include "support/journal_files.h"
#include "support/seams.h"
#include "support/test_files.h"
#include "support/window_fixture.h"
#include "toolkit/message_box.h"
#include "toolkit/user_folders.h"

#include <QDir>
#include <QPlainTextEdit>
#include <QPushButton>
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
    left.header.fileHash = sha256(kFileBytes);
    left.header.fileSize = kFileBytes.size();
    left.header.format.encoding = mh::TextEncoding::Utf8;
    left.base = kFileText;
    left.changes = {{16, 6, QStringLiteral("changed")}};
    left.lastChanged = minutesAgo(60);
    return leaveJournal(testJournalFolder(), QStringLiteral("file.journal"), left);
}

// An untitled page typed into, left two hours ago.
QString leaveUntitledJournal()
{
    LeftJournal left;
    left.base = QStringLiteral("<html>");
    left.changes = {{6, 0, QStringLiteral("\u2029typed")}};
    left.lastChanged = minutesAgo(120);
    return leaveJournal(testJournalFolder(), QStringLiteral("untitled.journal"), left);
}

QTreeWidget* pagesOf(QDialog* form)
{
    return control<QTreeWidget>(form, "lstPages");
}

void clearJournals()
{
    QDir(testJournalFolder()).removeRecursively();
}

QStringList journalsLeft()
{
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
        QVERIFY2(pages->topLevelItem(0)->text(1).contains(QStringLiteral("、6 文字の違い")),
                 qPrintable(pages->topLevelItem(0)->text(1)));
        QVERIFY(pages->topLevelItem(0)->text(1).startsWith(QStringLiteral("最終変更 ")));
        QCOMPARE(pages->currentItem(), pages->topLevelItem(0));
        auto* restore = control<QPushButton>(form, "cmdRestore");
        QCOMPARE(restore->text(), QStringLiteral("復元する"));
        QVERIFY(restore->isDefault());
        QCOMPARE(control<QPushButton>(form, "cmdShowDiff")->text(), QStringLiteral("差分を表示"));
        QCOMPARE(control<QPushButton>(form, "cmdDiscard")->text(), QStringLiteral("破棄する"));
        QCOMPARE(control<QPushButton>(form, "cmdLater")->text(), QStringLiteral("あとで"));
        QTest::keyClick(form, Qt::Key_Return);
    });
    QVERIFY(f.window().recovery().ask());

    QCOMPARE(seams.modalForms, QList<QString>{QStringLiteral("frmRecover")});
    QCOMPARE(f.text().Text(), QStringLiteral("<p>first</p>\r\n<p>changed</p>"));
    QCOMPARE(f.doc().Tag(), file);
    QCOMPARE(f.doc().Kas(), QStringLiteral("*"));
    QCOMPARE(f.doc().pageFormat().encoding, mh::TextEncoding::Utf8);
    // The caret after the last change; the file untouched until a save.
    QCOMPARE(f.text().textCursor().position(), 23);
    QCOMPARE(contentsOf(file), kFileBytes);
    QVERIFY(!QFile::exists(fileJournal));
    QVERIFY(QFile::exists(untitledJournal));
    QVERIFY(QFile::exists(f.window().recovery().journal()->path()));

    // Saved, it is the recovered text on disk.
    f.trigger("mnuFileSave");
    QCOMPARE(contentsOf(file), QByteArray("<p>first</p>\r\n<p>changed</p>\r\n"));
}

void tst_recovery_window::fileChangedOnDiskComesBackUntitled()
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("page.htm"));
    writeFile(file, kFileBytes);
    leaveFileJournal(file);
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
    const QString before = f.text().Text();
    Seams seams;
    seams.onModal([&](QDialog* form) {
        control<QPushButton>(form, "cmdShowDiff")->click();
        control<QPushButton>(form, "cmdLater")->click();
    });
    seams.onModal([&](QDialog* diff) {
        auto* compared = control<QPlainTextEdit>(diff, "txtCompared");
        auto* recovered = control<QPlainTextEdit>(diff, "txtRecovered");
        QVERIFY(recovered->isReadOnly());
        QVERIFY(compared->isReadOnly());
        QCOMPARE(compared->toPlainText(), QStringLiteral("<p>first</p>\n<p>second</p>"));
        QCOMPARE(recovered->toPlainText(), QStringLiteral("<p>first</p>\n<p>changed</p>"));
        // Only the second line is marked, on both sides.
        for (QPlainTextEdit* side : {compared, recovered}) {
            const QList<QTextEdit::ExtraSelection> marked = side->extraSelections();
            QCOMPARE(marked.size(), 1);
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
    journal->writeNow();
    QVERIFY(QFile::exists(untitled));

    // Opening starts a new journal; the old one goes.
    QVERIFY(mh::openDocumentAt(window->doc(), file));
    QTest::qWait(10);
    const QString opened = journal->path();
    QVERIFY(opened != untitled);
    journal->writeNow();
    QVERIFY(!QFile::exists(untitled));
    QVERIFY(QFile::exists(opened));

    // Saving starts it again from the file.
    QTest::keyClicks(&window->text(), "x");
    journal->writeNow();
    QVERIFY(parseJournal(contentsOf(opened)).hasEdits());
    window->trigger("mnuFileSave");
    journal->writeNow();
    QVERIFY(!QFile::exists(opened));
    const QString saved = journal->path();
    QVERIFY(!parseJournal(contentsOf(saved)).hasEdits());

    // Closing a changed page, answering No, removes it.
    QTest::keyClicks(&window->text(), "y");
    Seams seams;
    seams.answer({mh::toolkit::IDNO});
    QVERIFY(window->window().close());
    journal->writeNow();
    QVERIFY(!QFile::exists(saved));
    QVERIFY(journalsLeft().isEmpty());
}

void tst_recovery_window::settingTurnsRecoveryOff()
{
    {
        std::unique_ptr<QSettings> settings = mh::toolkit::openSettings();
        settings->setValue(QStringLiteral("recovery/enabled"), false);
    }
    leaveUntitledJournal();
    {
        WindowFixture f;
        QVERIFY(!f.window().recovery().isEnabled());
        QTest::keyClicks(&f.text(), "typed");
        QVERIFY(!f.window().recovery().ask());
        QTest::qWait(int(mh::recovery::JournalWorker::kWritePeriodMs) + 100);
        QCOMPARE(journalsLeft(), QStringList{QStringLiteral("untitled.journal")});
    }
    mh::toolkit::openSettings()->remove(QStringLiteral("recovery/enabled"));
}

void tst_recovery_window::unreadableJournalIsReported()
{
    const QString journal = leaveUntitledJournal();
    QByteArray bytes = contentsOf(journal);
    bytes[journalMagic().size() + 12] ^= 0x01;
    writeFile(journal, bytes);
    WindowFixture f;
    Seams seams;
    seams.answer({mh::toolkit::IDOK});
    QVERIFY(!f.window().recovery().ask());
    QCOMPARE(seams.messages.size(), 1);
    QVERIFY(seams.messages.front().text.startsWith(
        QStringLiteral("読めない復元用の記録がありました。")));
    QVERIFY(seams.messages.front().text.contains(journal + QStringLiteral(".damaged")));
    QVERIFY(QFile::exists(journal + QStringLiteral(".damaged")));
}

QTEST_MAIN(tst_recovery_window)
#include "tst_recovery_window.moc"
