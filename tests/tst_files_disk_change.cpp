#include "support/seams.h"
#include "support/test_files.h"
#include "support/window_fixture.h"
#include "toolkit/message_box.h"

#include <QDialog>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <sys/stat.h>

using namespace mh;

namespace
{
const QByteArray kOnDisk("<P>old\r\n");
const QString kQuestionStart = QStringLiteral("ディスク上のファイルが変更されています");
constexpr int kQuestionStyle = toolkit::YesNoCancel | toolkit::Exclamation;

enum class Change { OtherBytes, SameBytes, SameSizeTimeSetBack, Deleted, None };

// What another program does to the file while the page is open.
void change(const QString& path, Change how)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat before {
    };
    QCOMPARE(stat(name.constData(), &before), 0);
    switch (how) {
    case Change::OtherBytes:
        writeFile(path, "<P>changed elsewhere, longer\r\n");
        break;
    case Change::SameBytes:
        QTest::qWait(20); // a later modification time
        writeFile(path, kOnDisk);
        break;
    case Change::SameSizeTimeSetBack: {
        writeFile(path, "<P>new\r\n");
        const timespec times[2] = {before.st_atim, before.st_mtim};
        QCOMPARE(utimensat(AT_FDCWD, name.constData(), times, 0), 0);
        break;
    }
    case Change::Deleted:
        QVERIFY(QFile::remove(path));
        break;
    case Change::None:
        break;
    }
}
} // namespace
Q_DECLARE_METATYPE(Change)

// A file another program changed while it was open is not overwritten
// without a word.
class FilesDiskChangeTest : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    QString m_path;

    // Opens the file through the File menu and types a line, as a user would.
    void openAndEdit(WindowFixture& f, Seams& seams)
    {
        m_path = m_dir.filePath(QStringLiteral("page.htm"));
        writeFile(m_path, kOnDisk);
        f.doc().setKas(QString());
        seams.choose({m_path});
        f.trigger("mnuFileOpen");
        QCOMPARE(f.text().Text(), QStringLiteral("<P>old"));
        QTest::keyClick(&f.text(), Qt::Key_End, Qt::ControlModifier);
        QTest::keyClicks(&f.text(), QStringLiteral("mine"));
        QCOMPARE(f.text().Text(), QStringLiteral("<P>oldmine"));
    }

private slots:
    void init() { QVERIFY(m_dir.isValid()); }

    void onlyOtherBytesAreAskedAbout_data()
    {
        QTest::addColumn<Change>("how");
        QTest::addColumn<bool>("asks");
        QTest::newRow("other bytes") << Change::OtherBytes << true;
        QTest::newRow("same size, time set back") << Change::SameSizeTimeSetBack << true;
        QTest::newRow("same bytes written again") << Change::SameBytes << false;
        // Nothing on disk can be lost: the page is written again.
        QTest::newRow("deleted") << Change::Deleted << false;
        QTest::newRow("untouched") << Change::None << false;
    }
    void onlyOtherBytesAreAskedAbout()
    {
        QFETCH(Change, how);
        QFETCH(bool, asks);
        WindowFixture f;
        Seams seams;
        openAndEdit(f, seams);
        change(m_path, how);
        QTest::qWait(50); // the watcher reports
        if (asks)
            seams.answer({toolkit::IDNO});
        QTest::keyClick(&f.text(), Qt::Key_S, Qt::ControlModifier);

        QCOMPARE(seams.messages.size(), asks ? 1 : 0);
        if (asks) {
            QVERIFY(seams.messages[0].text.startsWith(kQuestionStart));
            QVERIFY(seams.messages[0].text.contains(m_path));
            QCOMPARE(seams.messages[0].style, kQuestionStyle);
        }
        QCOMPARE(contentsOf(m_path), QByteArray("<P>oldmine\r\n"));
        QCOMPARE(f.doc().Kas(), QString());
    }

    void answers_data()
    {
        QTest::addColumn<int>("answer");
        QTest::newRow("reload") << int(toolkit::IDYES);
        QTest::newRow("overwrite") << int(toolkit::IDNO);
        QTest::newRow("cancel") << int(toolkit::IDCANCEL);
    }
    void answers()
    {
        QFETCH(int, answer);
        WindowFixture f;
        Seams seams;
        openAndEdit(f, seams);
        // The other program writes UTF-8 with a byte-order mark and LF.
        const QByteArray theirs("\xEF\xBB\xBF<P>\xE5\xA4\x96\n<P>2\n");
        writeFile(m_path, theirs);
        seams.answer({answer});
        f.click("savCmd");

        QCOMPARE(seams.messages.size(), 1);
        QCOMPARE(seams.messages[0].style, kQuestionStyle);
        if (answer == toolkit::IDNO) {
            QCOMPARE(contentsOf(m_path), QByteArray("<P>oldmine\r\n"));
            QCOMPARE(f.doc().Kas(), QString());
            return;
        }
        QCOMPARE(contentsOf(m_path), theirs);
        if (answer == toolkit::IDCANCEL) {
            QCOMPARE(f.text().Text(), QStringLiteral("<P>oldmine"));
            QCOMPARE(f.doc().Kas(), QStringLiteral("*"));
            return;
        }
        QCOMPARE(f.text().Text(), QStringLiteral("<P>外\r\n<P>2"));
        QCOMPARE(f.doc().Kas(), QString());
        QCOMPARE(f.doc().pageFormat().encoding, TextEncoding::Utf8);
        QVERIFY(f.doc().pageFormat().byteOrderMark);
        QCOMPARE(f.doc().pageFormat().lineEnding, LineEnding::Lf);
        // Saving now writes the reloaded page back as it came, asking nothing.
        f.click("savCmd");
        QCOMPARE(seams.messages.size(), 1);
        QCOMPARE(contentsOf(m_path), theirs);
        // The reload was one step: one undo brings back the edited page.
        QTest::keyClick(&f.text(), Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(f.text().Text(), QStringLiteral("<P>oldmine"));
    }

    // The page's own saves are not taken for another program's: the watch
    // follows the file from one save to the next.
    void ownSavesAreNotAskedAboutButLaterChangesAre()
    {
        WindowFixture f;
        Seams seams;
        openAndEdit(f, seams);
        for (int save = 0; save < 2; ++save) {
            QTest::keyClicks(&f.text(), QStringLiteral("x"));
            QTest::keyClick(&f.text(), Qt::Key_S, Qt::ControlModifier);
            QTest::qWait(50);
        }
        QVERIFY(seams.messages.isEmpty());
        QCOMPARE(contentsOf(m_path), QByteArray("<P>oldminexx\r\n"));

        change(m_path, Change::OtherBytes);
        seams.answer({toolkit::IDCANCEL});
        QTest::keyClicks(&f.text(), QStringLiteral("y"));
        QTest::keyClick(&f.text(), Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(seams.messages.size(), 1);
        QVERIFY(seams.messages[0].text.startsWith(kQuestionStart));
        QCOMPARE(contentsOf(m_path), QByteArray("<P>changed elsewhere, longer\r\n"));
    }

    // A new page belongs to no file: saving it over the file open before is
    // asked about as any overwrite, not as a change on disk.
    void newPageForgetsTheFile()
    {
        WindowFixture f;
        Seams seams;
        openAndEdit(f, seams);
        change(m_path, Change::OtherBytes);
        seams.answer({toolkit::IDNO});
        seams.onModal([](QDialog* form) {
            QTest::mouseClick(control<QPushButton>(form, "Command1"), Qt::LeftButton);
        });
        QTest::keyClick(&f.text(), Qt::Key_N, Qt::ControlModifier);
        const QString skeleton = f.text().Text();

        seams.choose({m_path});
        seams.answer({toolkit::IDYES});
        QTest::keyClick(&f.text(), Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(seams.messages.size(), 2);
        QCOMPARE(seams.messages[1].text, QStringLiteral("上書きしますか？"));
        QCOMPARE(contentsOf(m_path), skeleton.toLatin1() + "\r\n");
    }
};

QTEST_MAIN(FilesDiskChangeTest)
#include "tst_files_disk_change.moc"
