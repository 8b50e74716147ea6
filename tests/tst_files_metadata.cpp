#include "support/file_size_limit.h"
#include "support/seams.h"
#include "support/test_files.h"
#include "support/unprivileged.h"
#include "support/window_fixture.h"
#include "toolkit/message_box.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <optional>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

using namespace mh;

namespace
{
const QByteArray kOld("<P>old page, long enough to be cut short\r\n");
const QByteArray kNew("<P>new\r\n");

struct stat statOf(const QString& path)
{
    struct stat info {
    };
    if (lstat(QFile::encodeName(path).constData(), &info) != 0)
        info.st_ino = 0;
    return info;
}
} // namespace

// Saving keeps what the old file had: its links, mode bits, owner, extended
// attributes; where a new file could not keep them, the file is written in
// place behind a backup copy that is gone once the save is done.
class FilesMetadataTest : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    QString m_state;
    QByteArray m_oldState;

    QString backups() const { return m_state + QStringLiteral("/markhollow/backup"); }
    QStringList backupsLeft() const
    {
        return QDir(backups()).entryList(QDir::Files | QDir::Hidden);
    }

    // Saves the page "<P>new" to path with the Save command, answering the
    // messages given.
    void save(WindowFixture& f, Seams& seams, const QString& path,
              std::initializer_list<int> answers = {})
    {
        f.text().setText(QStringLiteral("<P>new"));
        f.doc().setTag(path);
        seams.answer(answers);
        f.click("savCmd");
    }

private slots:
    void initTestCase()
    {
        m_oldState = qgetenv("XDG_STATE_HOME");
        Unprivileged::hand(m_dir.path(), 0755);
    }
    // A state folder of its own for each test, which the user a test acts
    // as may write to; its markhollow folder too, since the window (made
    // before the test changes user) puts its recovery journal there.
    void init()
    {
        static int count = 0;
        m_state = m_dir.filePath(QStringLiteral("state%1").arg(++count));
        QVERIFY(QDir().mkpath(m_state + QStringLiteral("/markhollow")));
        Unprivileged::hand(m_state, 0755);
        Unprivileged::hand(m_state + QStringLiteral("/markhollow"), 0755);
        qputenv("XDG_STATE_HOME", QFile::encodeName(m_state));
    }
    void cleanupTestCase() { qputenv("XDG_STATE_HOME", m_oldState); }

    void hardLinkIsKept()
    {
        const QString path = m_dir.filePath(QStringLiteral("linked.htm"));
        const QString other = m_dir.filePath(QStringLiteral("other name.htm"));
        writeFile(path, kOld);
        QCOMPARE(link(QFile::encodeName(path).constData(), QFile::encodeName(other).constData()),
                 0);
        const ino_t inode = statOf(path).st_ino;
        WindowFixture f;
        Seams seams;
        save(f, seams, path);

        QVERIFY(seams.messages.isEmpty());
        QCOMPARE(contentsOf(path), kNew);
        QCOMPARE(contentsOf(other), kNew);
        QCOMPARE(statOf(path).st_ino, inode);
        QCOMPARE(statOf(path).st_nlink, nlink_t(2));
        QCOMPARE(backupsLeft(), QStringList());
        QCOMPARE(int(statOf(backups()).st_mode & 07777), 0700);
        QCOMPARE(f.doc().Kas(), QString());
    }

    void symbolicLinkIsKept()
    {
        const QString target = m_dir.filePath(QStringLiteral("target.htm"));
        const QString path = m_dir.filePath(QStringLiteral("symlink.htm"));
        writeFile(target, kOld);
        QVERIFY(QFile::link(target, path));
        WindowFixture f;
        Seams seams;
        save(f, seams, path);

        QVERIFY(S_ISLNK(statOf(path).st_mode));
        QCOMPARE(contentsOf(target), kNew);
    }

    void modeBitsAreKept_data()
    {
        QTest::addColumn<int>("mode");
        QTest::newRow("setuid") << 04755;
        QTest::newRow("setgid") << 02755;
        QTest::newRow("sticky") << 01755;
        QTest::newRow("all three, group only") << 07570;
    }
    void modeBitsAreKept()
    {
        QFETCH(int, mode);
        const QString path = m_dir.filePath(QStringLiteral("mode.htm"));
        writeFile(path, kOld);
        QCOMPARE(chmod(QFile::encodeName(path).constData(), mode_t(mode)), 0);
        WindowFixture f;
        Seams seams;
        save(f, seams, path);

        QVERIFY(seams.messages.isEmpty());
        QCOMPARE(contentsOf(path), kNew);
        QCOMPARE(int(statOf(path).st_mode & 07777), mode);
    }

    void userAttributeIsKept()
    {
        // /tmp may be a tmpfs without user attributes; the build folder is
        // usually on a disk that has them.
        QTemporaryDir underBuild(QCoreApplication::applicationDirPath() +
                                 QStringLiteral("/xattr-XXXXXX"));
        QString path;
        for (const QString& folder : {m_dir.path(), underBuild.path()}) {
            const QString candidate = folder + QStringLiteral("/attributes.htm");
            writeFile(candidate, kOld);
            if (setxattr(QFile::encodeName(candidate).constData(), "user.test", "kept", 4, 0) ==
                0) {
                path = candidate;
                break;
            }
        }
        if (path.isEmpty())
            QSKIP("neither /tmp nor the build folder takes user extended attributes");
        WindowFixture f;
        Seams seams;
        save(f, seams, path);

        QVERIFY(seams.messages.isEmpty());
        QCOMPARE(contentsOf(path), kNew);
        char value[16] = {};
        QCOMPARE(getxattr(QFile::encodeName(path).constData(), "user.test", value, sizeof value),
                 ssize_t(4));
        QCOMPARE(QByteArray(value), QByteArray("kept"));
    }

    // Root may give the new file the old one's owner; a user may not give a
    // group it is not in, so that file is written in place.
    void ownerAndGroupAreKept_data()
    {
        QTest::addColumn<bool>("asRoot");
        QTest::newRow("another user's file, saved by root") << true;
        QTest::newRow("a group the saver is not in") << false;
    }
    void ownerAndGroupAreKept()
    {
        QFETCH(bool, asRoot);
        if (geteuid() != 0)
            QSKIP("only root can make a file of another user or group to save");
        const QString folder = m_dir.filePath(QStringLiteral("shared"));
        QVERIFY(QDir().mkpath(folder));
        Unprivileged::hand(folder, 0777);
        const QString path = folder + QStringLiteral("/owned.htm");
        writeFile(path, kOld);
        const uid_t owner = Unprivileged::user();
        const gid_t group = asRoot ? Unprivileged::group() : 0;
        QCOMPARE(chown(QFile::encodeName(path).constData(), owner, group), 0);
        QCOMPARE(chmod(QFile::encodeName(path).constData(), 0664), 0);
        const ino_t inode = statOf(path).st_ino;
        WindowFixture f;
        Seams seams;
        {
            std::optional<Unprivileged> asUser;
            if (!asRoot)
                asUser.emplace();
            save(f, seams, path);
        }

        QVERIFY(seams.messages.isEmpty());
        QCOMPARE(contentsOf(path), kNew);
        const struct stat after = statOf(path);
        QCOMPARE(after.st_uid, owner);
        QCOMPARE(after.st_gid, group);
        QCOMPARE(int(after.st_mode & 07777), 0664);
        if (!asRoot)
            QCOMPARE(after.st_ino, inode);
        QCOMPARE(backupsLeft(), QStringList());
    }

    void readOnlyFolderWithAWritableFileIsSavedInPlace()
    {
        const QString folder = m_dir.filePath(QStringLiteral("read-only"));
        QVERIFY(QDir().mkpath(folder));
        const QString path = folder + QStringLiteral("/page.htm");
        writeFile(path, kOld);
        Unprivileged::hand(path, 0644);
        Unprivileged::hand(folder, 0555);
        const ino_t inode = statOf(path).st_ino;
        WindowFixture f;
        Seams seams;
        {
            const Unprivileged asUser;
            save(f, seams, path);
        }

        QVERIFY(seams.messages.isEmpty());
        QCOMPARE(contentsOf(path), kNew);
        QCOMPARE(statOf(path).st_ino, inode);
        QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList{QStringLiteral("page.htm")});
        QCOMPARE(backupsLeft(), QStringList());
        QCOMPARE(f.doc().Kas(), QString());
    }

    // A write in place that fails part way puts the old bytes back.
    void failedWriteInPlaceLeavesTheOldFileWhole()
    {
        const QString path = m_dir.filePath(QStringLiteral("full.htm"));
        const QString other = m_dir.filePath(QStringLiteral("full link.htm"));
        writeFile(path, kOld);
        QCOMPARE(link(QFile::encodeName(path).constData(), QFile::encodeName(other).constData()),
                 0);
        WindowFixture f;
        Seams seams;
        f.text().setText(QString(5000, QLatin1Char('n')));
        f.doc().setTag(path);
        seams.answer({toolkit::IDOK});
        {
            const FileSizeLimit limit{rlim_t(1024)};
            f.click("savCmd");
        }

        QCOMPARE(seams.messages.size(), 1);
        QCOMPARE(
            seams.messages[0].text,
            QStringLiteral("「%1」を保存できませんでした。\r\nファイルが大きすぎます。").arg(path));
        QCOMPARE(contentsOf(path), kOld);
        QCOMPARE(contentsOf(other), kOld);
        QCOMPARE(backupsLeft(), QStringList());
        QCOMPARE(f.doc().Kas(), QStringLiteral("*"));
    }
};

QTEST_MAIN(FilesMetadataTest)
#include "tst_files_metadata.moc"
