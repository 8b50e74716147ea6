/*
 * Checks that the Save and Open commands keep a page file's links, mode bits, owner, group and
 * extended attributes, and remove only the leftovers they should. Each test builds files in a
 * temporary folder and drives a WindowFixture, with Seams answering its message boxes and file
 * choices. It then inspects the result through lstat, getxattr and folder listings. init gives
 * every test its own XDG_STATE_HOME, so the backup folder that backupsLeft reads starts empty each
 * time; cleanupTestCase restores the value saved by initTestCase. User switches and file size
 * limits are held in inner scopes, so they end before the checks run.
 */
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
#include <sys/time.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

using namespace mh;

namespace
{
// Longer than kNew on purpose: a write in place that did not shorten the file would leave old
// bytes after the new ones, and the comparisons with kNew would catch it.
const QByteArray kOld("<P>old page, long enough to be cut short\r\n");
// The bytes that save() is expected to produce on disk from the text "<P>new", with a CRLF line
// end.
const QByteArray kNew("<P>new\r\n");

// Uses lstat, so a symbolic link is reported as itself and not as its target; on failure st_ino is
// set to 0, which entryExists reads as "no entry".
struct stat statOf(const QString& path)
{
    struct stat info {
    };
    if (lstat(QFile::encodeName(path).constData(), &info) != 0)
        info.st_ino = 0;
    return info;
}

bool entryExists(const QString& path)
{
    // Depends on statOf's convention that a failed lstat leaves inode 0.
    return statOf(path).st_ino != 0;
}

// The id of a process that has come and gone.
pid_t goneProcess()
{
    // The child exits at once and waitpid reaps it, so the returned id no longer names a running
    // process unless the system hands it out again.
    const pid_t child = fork();
    if (child == 0)
        _exit(0);
    int status = 0;
    waitpid(child, &status, 0);
    return child;
}

// The name a writer of ours gives its temporary, with the writer's id.
QString temporaryName(pid_t writer)
{
    // Must match the writer's naming exactly; the data rows of staleTemporariesAreRemovedOnSave
    // change only the prefix or suffix around this same pattern.
    return QStringLiteral(".markhollow-%1-k3x9q0ab.tmp").arg(writer);
}

void setLastWritten(const QString& path, time_t when)
{
    // Both the access time and the modification time are set to `when`; lutimes changes a symbolic
    // link itself, not its target.
    const timeval times[2] = {{when, 0}, {when, 0}};
    QCOMPARE(lutimes(QFile::encodeName(path).constData(), times), 0);
}

// How the id in a temporary's name relates to a process: Gone comes from goneProcess, Alive is
// this test's own id, and IdTakenLater uses id 1 with a temporary dated before process 1 started.
enum class Writer { Gone, Alive, IdTakenLater };
// The kind of entry placed at the temporary's name: only a regular file should ever be removed.
enum class Entry { File, SymbolicLink, Folder };
} // namespace
// Needed so that QTest::addColumn and QFETCH can carry these enums in data rows.
Q_DECLARE_METATYPE(Writer)
Q_DECLARE_METATYPE(Entry)

// Saving keeps what the old file had: its links, mode bits, owner, extended
// attributes; where a new file could not keep them, the file is written in
// place behind a backup copy that is gone once the save is done.
class FilesMetadataTest : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    // Per-test state folder set by init and exported as XDG_STATE_HOME; the backup folder lies
    // under it.
    QString m_state;
    // XDG_STATE_HOME as it was before the run, put back by cleanupTestCase.
    QByteArray m_oldState;

    QString backups() const { return m_state + QStringLiteral("/markhollow/backup"); }
    QStringList backupsLeft() const
    {
        // Includes hidden files, so dot-named temporaries left in the backup folder also count; a
        // folder that does not exist yields an empty list.
        return QDir(backups()).entryList(QDir::Files | QDir::Hidden);
    }

    // Saves the page "<P>new" to path with the Save command, answering the
    // messages given.
    void save(WindowFixture& f, Seams& seams, const QString& path,
              std::initializer_list<int> answers = {})
    {
        // The tag is set to the target path, and the answers are queued before the click, so Save
        // writes to `path` and any message box it shows takes the next answer.
        f.text().setText(QStringLiteral("<P>new"));
        f.doc().setTag(path);
        seams.answer(answers);
        f.click("savCmd");
    }

private slots:
    void initTestCase()
    {
        m_oldState = qgetenv("XDG_STATE_HOME");
        // The unprivileged user gets 0755 on the top folder, so it can pass through to the
        // per-test folders under it.
        Unprivileged::hand(m_dir.path(), 0755);
    }
    // A state folder of its own for each test, which the user a test acts
    // as may write to; its markhollow folder too, since the window (made
    // before the test changes user) puts its recovery journal there.
    void init()
    {
        // Static, so each test and each data row gets a new folder (state1, state2, ...) and no
        // backups carry over from an earlier test.
        static int count = 0;
        m_state = m_dir.filePath(QStringLiteral("state%1").arg(++count));
        QVERIFY(QDir().mkpath(m_state + QStringLiteral("/markhollow")));
        Unprivileged::hand(m_state, 0755);
        Unprivileged::hand(m_state + QStringLiteral("/markhollow"), 0755);
        // Exported after the folders exist; each test makes its WindowFixture afterwards, so the
        // window sees this test's folder.
        qputenv("XDG_STATE_HOME", QFile::encodeName(m_state));
    }
    void cleanupTestCase() { qputenv("XDG_STATE_HOME", m_oldState); }

    // A file renamed over `path` would get a new inode and leave "other name.htm" holding the old
    // bytes; the same inode, two links and new content under both names show the file was written
    // in place.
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
        // The backup folder is expected to exist, empty, with mode 0700 (owner only).
        QCOMPARE(int(statOf(backups()).st_mode & 07777), 0700);
        // Kas() is empty after every successful save in these tests and "*" after a failed or
        // refused one.
        QCOMPARE(f.doc().Kas(), QString());
    }

    // Save must write through the link to the target and leave `path` a symbolic link, not replace
    // it with a regular file.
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
        // Each row sets one special bit (setuid, setgid, sticky) with rwxr-xr-x.
        QTest::newRow("setuid") << 04755;
        QTest::newRow("setgid") << 02755;
        QTest::newRow("sticky") << 01755;
        // 07570 sets all three special bits, with owner r-x, group rwx and others nothing.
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
        // The mask 07777 keeps the permission and special bits and drops the file type bits from
        // st_mode.
        QCOMPARE(int(statOf(path).st_mode & 07777), mode);
    }

    void userAttributeIsKept()
    {
        // /tmp may be a tmpfs without user attributes; the build folder is
        // usually on a disk that has them.
        QTemporaryDir underBuild(QCoreApplication::applicationDirPath() +
                                 QStringLiteral("/xattr-XXXXXX"));
        QString path;
        // m_dir is tried first; the first folder whose file accepts a user attribute is used, and
        // the test is skipped if neither does.
        for (const QString& folder : {m_dir.path(), underBuild.path()}) {
            const QString candidate = folder + QStringLiteral("/attributes.htm");
            writeFile(candidate, kOld);
            // Stores the four bytes with no terminator, which is why getxattr below is expected to
            // return exactly 4.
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
        // Zero-filled, so the four bytes read back are followed by a terminator for QByteArray.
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
    // With asRoot the file belongs to the unprivileged user and group and root saves it; otherwise
    // the group is 0 and the save runs as the unprivileged user, the case the comment above calls
    // writing in place.
    void ownerAndGroupAreKept()
    {
        QFETCH(bool, asRoot);
        if (geteuid() != 0)
            QSKIP("only root can make a file of another user or group to save");
        const QString folder = m_dir.filePath(QStringLiteral("shared"));
        QVERIFY(QDir().mkpath(folder));
        // Mode 0777 lets the unprivileged user create entries in the folder, so any write in place
        // comes from the group and not from the folder's permissions.
        Unprivileged::hand(folder, 0777);
        const QString path = folder + QStringLiteral("/owned.htm");
        writeFile(path, kOld);
        const uid_t owner = Unprivileged::user();
        // Group 0 is the one the saving user is taken not to be in for the second row.
        const gid_t group = asRoot ? Unprivileged::group() : 0;
        QCOMPARE(chown(QFile::encodeName(path).constData(), owner, group), 0);
        QCOMPARE(chmod(QFile::encodeName(path).constData(), 0664), 0);
        const ino_t inode = statOf(path).st_ino;
        WindowFixture f;
        Seams seams;
        {
            // The user switch exists only for the non-root row, and the scope ends it before the
            // checks read the file.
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
        // Only the non-root row pins the inode: there the file must be written in place, while
        // root may replace it with a new file that has the same owner.
        if (!asRoot)
            QCOMPARE(after.st_ino, inode);
        QCOMPARE(backupsLeft(), QStringList());
    }

    // Mode 0555 on the folder stops a new file from being made beside the page, while the page
    // itself, handed to the user with 0644, stays writable, so writing in place is the only route.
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
        // The folder holds only the page afterwards: no temporary or backup was left beside it.
        QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList{QStringLiteral("page.htm")});
        QCOMPARE(backupsLeft(), QStringList());
        QCOMPARE(f.doc().Kas(), QString());
    }

    // A write in place that fails part way puts the old bytes back.
    void failedWriteInPlaceLeavesTheOldFileWhole()
    {
        // The hard link makes this a write in place; a 1024-byte file size limit makes writing
        // 5000 characters fail part way, after which both names must show the old bytes again.
        const QString path = m_dir.filePath(QStringLiteral("full.htm"));
        const QString other = m_dir.filePath(QStringLiteral("full link.htm"));
        writeFile(path, kOld);
        QCOMPARE(link(QFile::encodeName(path).constData(), QFile::encodeName(other).constData()),
                 0);
        WindowFixture f;
        Seams seams;
        f.text().setText(QString(5000, QLatin1Char('n')));
        f.doc().setTag(path);
        // IDOK answers the single error message the failed save shows.
        seams.answer({toolkit::IDOK});
        {
            // The limit is released when the scope ends, before the test reads the files back.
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
        // "*" after the failure, where a successful save leaves it empty.
        QCOMPARE(f.doc().Kas(), QStringLiteral("*"));
    }

    // A page opened through a link whose file is gone is saved where the
    // link leads, taken from the link's own folder, and the link is kept;
    // where the file cannot be made there, the save is refused with why.
    void linkToAMissingFileIsWrittenThrough_data()
    {
        // Each entry "name>text" makes a symbolic link `name` containing `text`; an '@' in text is
        // replaced by the temporary folder's path, which gives an absolute link.
        QTest::addColumn<QStringList>("links"); // "name>text", made in order
        QTest::addColumn<QString>("written");   // empty when refused
        QTest::addColumn<QString>("reason");
        QTest::newRow("relative link") << QStringList{QStringLiteral("page.htm>real/gone.htm")}
                                       << "real/gone.htm" << QString();
        // The text "../real/gone.htm" resolves from sub/, the link's own folder, so the expected
        // file is real/gone.htm at the top.
        QTest::newRow("relative to the link's folder")
            << QStringList{QStringLiteral("sub/page.htm>../real/gone.htm")} << "real/gone.htm"
            << QString();
        QTest::newRow("absolute link") << QStringList{QStringLiteral("page.htm>@/real/gone.htm")}
                                       << "real/gone.htm" << QString();
        QTest::newRow("chain of links")
            << QStringList{QStringLiteral("page.htm>sub/hop.htm"),
                           QStringLiteral("sub/hop.htm>../real/gone.htm")}
            << "real/gone.htm" << QString();
        // The folder "none" is never made, so no file can be created where the link leads and the
        // save is refused.
        QTest::newRow("folder of the target missing")
            << QStringList{QStringLiteral("page.htm>none/gone.htm")} << QString()
            << "リンク先「@/none/gone.htm」のフォルダがありません。";
        // page.htm leads to sub/hop.htm, which leads back to page.htm, so resolving never ends.
        QTest::newRow("loop") << QStringList{QStringLiteral("page.htm>sub/hop.htm"),
                                             QStringLiteral("sub/hop.htm>../page.htm")}
                              << QString() << "シンボリックリンクが多すぎるか、循環しています。";
    }
    void linkToAMissingFileIsWrittenThrough()
    {
        QFETCH(QStringList, links);
        QFETCH(QString, written);
        QFETCH(QString, reason);
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("sub")));
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("real")));
        for (const QString& link : links) {
            const QStringList parts = link.split(QLatin1Char('>'));
            // parts[1] is copied before replace, which changes the string in place.
            const QByteArray text =
                QFile::encodeName(QString(parts[1]).replace(QLatin1Char('@'), dir.path()));
            QCOMPARE(symlink(text.constData(), QFile::encodeName(dir.filePath(parts[0]))), 0);
        }
        // The page is the first link.
        const QString path = dir.filePath(links[0].split(QLatin1Char('>'))[0]);
        WindowFixture f;
        Seams seams;
        // Opened through the link while its file was there.
        if (!written.isEmpty()) {
            writeFile(dir.filePath(written), kOld);
            f.doc().setKas(QString());
            seams.choose({path});
            f.trigger("mnuFileOpen");
            // trimmed drops the CRLF at the end of kOld, which the editor text does not hold.
            QCOMPARE(f.text().Text(), QString::fromLatin1(kOld).trimmed());
            QVERIFY(QFile::remove(dir.filePath(written)));
        }
        // IDOK answers the refusal message; in rows that write, the queued answer is not used.
        save(f, seams, path, {toolkit::IDOK});

        // Every link in the chain must still be a symbolic link afterwards, whatever the outcome.
        for (const QString& link : links)
            QVERIFY(S_ISLNK(statOf(dir.filePath(link.split(QLatin1Char('>'))[0])).st_mode));
        if (written.isEmpty()) {
            QCOMPARE(seams.messages.size(), 1);
            const QString expected = QString(reason).replace(QLatin1Char('@'), dir.path());
            // Only the end of the message is fixed here; QVERIFY2 prints the full text if it does
            // not match.
            QVERIFY2(seams.messages[0].text.endsWith(expected), qPrintable(seams.messages[0].text));
            QCOMPARE(f.doc().Kas(), QStringLiteral("*"));
        } else {
            QVERIFY(seams.messages.isEmpty());
            QVERIFY(S_ISREG(statOf(dir.filePath(written)).st_mode));
            // Read through the link chain, so this checks the bytes that reached the target.
            QCOMPARE(contentsOf(path), kNew);
            QCOMPARE(f.doc().Kas(), QString());
        }
        // No temporary may remain in any of the three folders, whether the save wrote or was
        // refused; filter matches ".tmp" anywhere in a name.
        for (const QString& folder :
             {QStringLiteral("."), QStringLiteral("sub"), QStringLiteral("real")})
            QCOMPARE(QDir(dir.filePath(folder))
                         .entryList(QDir::Files | QDir::Hidden | QDir::System)
                         .filter(QStringLiteral(".tmp")),
                     QStringList());
    }

    // Saving into a folder removes the temporaries earlier saves of ours
    // left there when they were killed, and nothing else.
    void staleTemporariesAreRemovedOnSave_data()
    {
        // %1 in the name is replaced by the writer's id.
        QTest::addColumn<QString>("name"); // %1 is the writer's id
        QTest::addColumn<Writer>("writer");
        QTest::addColumn<Entry>("entry");
        QTest::addColumn<bool>("otherUser");
        QTest::addColumn<bool>("removed");
        const QString ours = QStringLiteral(".markhollow-%1-k3x9q0ab.tmp");
        QTest::newRow("ours, writer gone") << ours << Writer::Gone << Entry::File << false << true;
        QTest::newRow("ours, writer still running")
            << ours << Writer::Alive << Entry::File << false << false;
        QTest::newRow("ours, id since taken by a later process")
            << ours << Writer::IdTakenLater << Entry::File << false << true;
        // Differs from the writer's name only by the missing ".tmp" suffix.
        QTest::newRow("another program's name, no suffix")
            << ".markhollow-%1-k3x9q0ab" << Writer::Gone << Entry::File << false << false;
        // Differs from the writer's name only by the missing leading dot.
        QTest::newRow("another program's name, other prefix")
            << "markhollow-%1-k3x9q0ab.tmp" << Writer::Gone << Entry::File << false << false;
        // Needs root for lchown, so the row is skipped for other users.
        QTest::newRow("another user's") << ours << Writer::Gone << Entry::File << true << false;
        // A link to elsewhere.htm; the final check that elsewhere.htm still holds kOld shows the
        // link was not followed or written through.
        QTest::newRow("a symbolic link")
            << ours << Writer::Gone << Entry::SymbolicLink << false << false;
        QTest::newRow("a folder") << ours << Writer::Gone << Entry::Folder << false << false;
    }
    void staleTemporariesAreRemovedOnSave()
    {
        QFETCH(QString, name);
        QFETCH(Writer, writer);
        QFETCH(Entry, entry);
        QFETCH(bool, otherUser);
        QFETCH(bool, removed);
        if (otherUser && geteuid() != 0)
            QSKIP("only root can make a file of another user");
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("page.htm"));
        const QString elsewhere = dir.filePath(QStringLiteral("elsewhere.htm"));
        writeFile(path, kOld);
        writeFile(elsewhere, kOld);
        // Process 1 has run since before the temporary was last written.
        const pid_t id = writer == Writer::Gone    ? goneProcess()
                         : writer == Writer::Alive ? getpid()
                                                   : 1;
        const QString temporary = dir.filePath(name.arg(id));
        switch (entry) {
        case Entry::File:
            writeFile(temporary, "partial");
            break;
        case Entry::SymbolicLink:
            QVERIFY(QFile::link(elsewhere, temporary));
            break;
        case Entry::Folder:
            QVERIFY(QDir().mkdir(temporary));
            break;
        }
        // Sets the temporary's time to 1000000000 seconds after the epoch, before process 1
        // started, so id 1 cannot be the process that wrote it and the file is expected to be
        // removed.
        if (writer == Writer::IdTakenLater)
            setLastWritten(temporary, 1000000000);
        // lchown changes the entry itself, so this also works on the symbolic link and folder
        // rows.
        if (otherUser)
            QCOMPARE(lchown(QFile::encodeName(temporary).constData(), Unprivileged::user(),
                            Unprivileged::group()),
                     0);
        WindowFixture f;
        Seams seams;
        save(f, seams, path);

        QVERIFY(seams.messages.isEmpty());
        QCOMPARE(contentsOf(path), kNew);
        // The entry must be gone exactly in the rows marked removed, and present in all others.
        QCOMPARE(entryExists(temporary), !removed);
        QCOMPARE(contentsOf(elsewhere), kOld);
    }

    // Opening a page removes those beside it and the partial copies in the
    // backup folder, so a run after a kill starts clean.
    void staleTemporariesAreRemovedOnOpen()
    {
        // Four leftovers: one beside the page from a finished writer and one from this running
        // process, plus a partial and a complete copy in the backup folder; only the finished
        // writer's files may go.
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("page.htm"));
        writeFile(path, kOld);
        const QString beside = dir.filePath(temporaryName(goneProcess()));
        const QString live = dir.filePath(temporaryName(getpid()));
        // The backup folder may not exist yet in this test's fresh state folder, so it is made
        // before the copies are written.
        QVERIFY(QDir().mkpath(backups()));
        const QString partialCopy = backups() + QLatin1Char('/') + temporaryName(goneProcess());
        // A complete backup, named after the page with a stamp, not a temporary; Open must keep
        // it.
        const QString completeCopy = backups() + QStringLiteral("/page.htm.20250101-000000-000001");
        for (const QString& file : {beside, live, partialCopy, completeCopy})
            writeFile(file, "partial");
        WindowFixture f;
        Seams seams;
        f.doc().setKas(QString());
        // The file chooser answers with `path` when the Open item is triggered.
        seams.choose({path});
        f.trigger("mnuFileOpen");

        QVERIFY(seams.messages.isEmpty());
        // The page was opened, so the tidying happened on an Open that went through.
        QCOMPARE(f.doc().Tag(), path);
        QVERIFY(!entryExists(beside));
        QVERIFY(!entryExists(partialCopy));
        QVERIFY(entryExists(live));
        QVERIFY(entryExists(completeCopy));
    }
};

// Generates main() for this test object; the moc include below is needed because the Q_OBJECT
// class is declared in this .cpp file.
QTEST_MAIN(FilesMetadataTest)
#include "tst_files_metadata.moc"
