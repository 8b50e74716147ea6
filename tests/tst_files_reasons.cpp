/*
 * Runs real saves and opens against paths set up to fail: read-only folders and files, a size
 * limit, a file standing where a folder should be, a folder as the target and an unreadable file.
 * Each case must give exactly one message, made of the path, the failed action and the system's
 * reason in the expected Japanese words, and must leave the old file and the folder listing as
 * they were. The command runs inside a scoped Unprivileged object, and Unprivileged::hand sets up
 * each path with a mode beforehand. A last test checks systemReason directly for codes with and
 * without table text.
 */
#include "files/system_reasons.h"
#include "support/file_size_limit.h"
#include "support/seams.h"
#include "support/test_files.h"
#include "support/unprivileged.h"
#include "support/window_fixture.h"
#include "toolkit/message_box.h"

#include <QDir>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <cstring>
#include <optional>

using namespace mh;

namespace
{
// Which failure a row sets up before the command runs.
enum class Fault { ReadOnlyFolder, ReadOnlyFile, SizeLimit, FileInPath, Folder, Unreadable };
} // namespace
Q_DECLARE_METATYPE(Fault)

// The system's reason inside a message is told in Japanese, through the real
// save and open, whatever the fault.
class FilesReasonsTest : public QObject
{
    Q_OBJECT
private slots:
    void reasonsAreJapanese_data()
    {
        QTest::addColumn<Fault>("fault");
        QTest::addColumn<QString>("menuItem");
        QTest::addColumn<QString>("failed");
        QTest::addColumn<QString>("reason");
        // The failed-action phrases placed after the quoted path, one for saving and one for
        // opening.
        const QString save = QStringLiteral("を保存できませんでした。");
        const QString open = QStringLiteral("を開けませんでした。");
        QTest::newRow("read-only folder")
            << Fault::ReadOnlyFolder << "mnuFileSaveAs" << save << "アクセスが許可されていません。";
        QTest::newRow("read-only file")
            << Fault::ReadOnlyFile << "mnuFileSave" << save << "アクセスが許可されていません。";
        QTest::newRow("disk full")
            << Fault::SizeLimit << "mnuFileSave" << save << "ファイルが大きすぎます。";
        QTest::newRow("a file in the path") << Fault::FileInPath << "mnuFileSaveAs" << save
                                            << "パスの途中にフォルダではないものがあります。";
        QTest::newRow("open a folder")
            << Fault::Folder << "mnuFileOpen" << open << "ファイルではなくフォルダです。";
        QTest::newRow("open an unreadable file")
            << Fault::Unreadable << "mnuFileOpen" << open << "アクセスが許可されていません。";
    }
    void reasonsAreJapanese()
    {
        QFETCH(Fault, fault);
        QFETCH(QString, menuItem);
        QFETCH(QString, failed);
        QFETCH(QString, reason);
        QTemporaryDir dir;
        Unprivileged::hand(dir.path(), 0755);
        const QString folder = dir.filePath(QStringLiteral("folder"));
        QVERIFY(QDir().mkdir(folder));
        QString path = folder + QStringLiteral("/p.htm");
        const QByteArray old(100, 'o');
        // FileInPath places a plain file named "file" where the path needs a folder; Folder makes
        // p.htm itself a folder; ReadOnlyFolder leaves no file, so Save As must create one.
        if (fault == Fault::FileInPath) {
            writeFile(folder + QStringLiteral("/file"), "x");
            path = folder + QStringLiteral("/file/p.htm");
        } else if (fault == Fault::Folder) {
            QVERIFY(QDir().mkdir(path));
        } else if (fault != Fault::ReadOnlyFolder) {
            writeFile(path, old);
        }
        // Mode 0555 takes away write permission on the folder only for the read-only-folder case.
        Unprivileged::hand(folder, fault == Fault::ReadOnlyFolder ? 0555 : 0755);
        // File modes: 0444 makes a read-only file, 0200 a write-only and so unreadable file, and
        // 0644 the rest.
        if (fault != Fault::FileInPath && fault != Fault::Folder && QFile::exists(path))
            Unprivileged::hand(path, fault == Fault::ReadOnlyFile ? 0444
                                     : fault == Fault::Unreadable ? 0200
                                                                  : 0644);

        WindowFixture f;
        Seams seams;
        // The 200-character page is larger than the 64-byte limit used for the disk-full row.
        f.text().setText(QString(200, QLatin1Char('n')));
        f.doc().setKas(QString());
        // Save writes to the path in Tag without a dialog, while Save As and Open take the queued
        // path.
        if (menuItem == QStringLiteral("mnuFileSave"))
            f.doc().setTag(path);
        else
            seams.choose({path});
        seams.answer({toolkit::IDOK});
        {
            const Unprivileged asUser;
            std::optional<FileSizeLimit> limit;
            if (fault == Fault::SizeLimit)
                limit.emplace(rlim_t(64));
            f.trigger(menuItem.toLatin1().constData());
        }

        // Kas is empty and Save asks no overwrite question, so the error is the only message.
        QCOMPARE(seams.messages.size(), 1);
        QCOMPARE(seams.messages.at(0).text,
                 QStringLiteral("「%1」%2\r\n%3").arg(path, failed, reason));
        // Where a file existed before, its 100 old bytes must still be there.
        if (fault != Fault::Folder && fault != Fault::FileInPath && fault != Fault::ReadOnlyFolder)
            QCOMPARE(contentsOf(path), old);
        // The folder listing shows no leftover temporary: it is empty, holds only "file", or holds
        // only p.htm.
        QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 fault == Fault::ReadOnlyFolder ? QStringList()
                 : fault == Fault::FileInPath   ? QStringList{QStringLiteral("file")}
                                                : QStringList{QStringLiteral("p.htm")});
    }

    // A code the table lacks keeps the system's own words rather than none.
    void codesTheTableLacksKeepTheSystemsWords()
    {
        // ENOTSOCK has no table text, so systemReason returns strerror's text decoded as local
        // 8-bit, which is not empty.
        QCOMPARE(systemReason(ENOTSOCK), QString::fromLocal8Bit(std::strerror(ENOTSOCK)));
        QVERIFY(!systemReason(ENOTSOCK).isEmpty());
        // ENOSPC is in the table, so its reason contains no Latin letters.
        QVERIFY(!systemReason(ENOSPC).contains(QRegularExpression(QStringLiteral("[A-Za-z]"))));
    }
};

QTEST_MAIN(FilesReasonsTest)
#include "tst_files_reasons.moc"
