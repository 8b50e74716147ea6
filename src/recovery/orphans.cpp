#include "recovery/orphans.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace mh::recovery
{

namespace
{
QByteArray native(const QString& path)
{
    return QFile::encodeName(path);
}

// Takes the journal's lock; -1 when a live editor holds it or the name now
// stands for another file (a compaction renamed one over it).
int lockUnheld(const QString& path)
{
    const int fd = ::open(native(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return -1;
    struct stat held {
    };
    struct stat named {
    };
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0 || ::fstat(fd, &held) != 0 ||
        ::stat(native(path).constData(), &named) != 0 || held.st_ino != named.st_ino ||
        held.st_dev != named.st_dev) {
        ::close(fd);
        return -1;
    }
    return fd;
}

QByteArray readAll(int fd)
{
    QFile file;
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::DontCloseHandle))
        return {};
    return file.readAll();
}

// The first bytes of the file, where the header is; the file's offset stays.
QByteArray readHead(int fd)
{
    QByteArray head(64 * 1024, Qt::Uninitialized);
    const ssize_t got = ::pread(fd, head.data(), size_t(head.size()), 0);
    head.resize(got > 0 ? qsizetype(got) : 0);
    return head;
}

void release(Orphan& page)
{
    if (page.lockFd >= 0)
        ::close(page.lockFd);
    page.lockFd = -1;
}

// A name beside the journal that nothing else uses.
QString asideName(const QString& path, const QString& suffix)
{
    QString aside = path + suffix;
    for (int n = 2; QFileInfo::exists(aside); ++n)
        aside = path + suffix + QString::number(n);
    return aside;
}

// Renames the journal aside and adds the new name to names.
void putAside(Orphan& page, const QString& suffix, QStringList& names)
{
    const QString aside = asideName(page.journalPath, suffix);
    if (::rename(native(page.journalPath).constData(), native(aside).constData()) == 0)
        names << aside;
    release(page);
}

PageSummary summarise(const Orphan& page, const QString& journalPath)
{
    PageSummary summary;
    summary.path = page.journal.header.path;
    summary.lastChanged = QFileInfo(journalPath).lastModified();
    const QString& began = page.journal.base ? *page.journal.base : QString();
    summary.charactersDiffer = charactersDiffer(began, page.replayed.text);
    summary.fileChanged =
        !summary.path.isEmpty() && !page.baseFromFile && !fileAsJournalBegan(page.journal.header);
    summary.cutShort = page.journal.end != JournalEnd::Whole;
    summary.recordsRead = page.journal.recordsRead;
    return summary;
}
} // namespace

bool fileAsJournalBegan(const JournalHeader& header)
{
    QFile file(header.path);
    if (header.fileHash.isEmpty() || !file.open(QIODevice::ReadOnly))
        return false;
    QCryptographicHash hash(QCryptographicHash::Sha256);
    return hash.addData(&file) && file.size() == header.fileSize &&
           hash.result() == header.fileHash;
}

Orphans Orphans::find(const QString& folder, const QString& onlyPath,
                      const FileTextReader& readFile)
{
    Orphans found;
    const QDir dir(folder);
    // A compaction's new file that was never renamed: its journal is whole.
    for (const QFileInfo& left :
         dir.entryInfoList({QStringLiteral("*.journal.new")}, QDir::Files)) {
        const int fd = lockUnheld(left.filePath());
        if (fd >= 0) {
            ::unlink(native(left.filePath()).constData());
            ::close(fd);
        }
    }
    const QFileInfoList journals =
        dir.entryInfoList({QStringLiteral("*.journal")}, QDir::Files, QDir::Time);
    for (const QFileInfo& info : journals) {
        Orphan page;
        page.journalPath = info.filePath();
        page.lockFd = lockUnheld(page.journalPath);
        if (page.lockFd < 0)
            continue;
        // Our own process is alive: a journal it left (a window gone without
        // closing) is no one's orphan while it runs.
        const auto notToAsk = [&onlyPath](const ParsedJournal& journal) {
            const bool ours =
                journal.readable && journal.header.processId == QCoreApplication::applicationPid();
            const bool otherPage =
                !onlyPath.isEmpty() && (!journal.readable || journal.header.path != onlyPath);
            return ours || otherPage;
        };
        // The header tells whose the journal is: one that is not to be asked
        // about is not read whole (a large one would cost every open its read).
        const ParsedJournal head = parseJournal(readHead(page.lockFd));
        if (head.readable && notToAsk(head)) {
            release(page);
            continue;
        }
        page.journal = parseJournal(readAll(page.lockFd));
        if (notToAsk(page.journal)) {
            release(page);
            continue;
        }
        const bool damaged = page.journal.end == JournalEnd::Damaged;
        if (page.journal.needsFile()) {
            // Changes recorded before the base: they apply to the file as
            // the page was read from it, if it still holds that.
            std::optional<QString> text =
                readFile ? readFile(page.journal.header) : std::optional<QString>();
            if (!text) {
                putAside(page, QStringLiteral(".filechanged"), found.m_fileChangedAside);
                continue;
            }
            page.journal.base = std::move(text);
            page.baseFromFile = true;
        }
        if (page.journal.readable && page.journal.hasEdits() && page.journal.start())
            page.replayed = replay(page.journal);
        const bool unchanged = page.journal.base && page.replayed.text == *page.journal.base;
        if (!page.journal.readable || !page.journal.hasEdits() || !page.journal.start() ||
            unchanged) {
            if (damaged) {
                // Whole records may follow the damage: the journal is kept.
                putAside(page, QStringLiteral(".damaged"), found.m_keptAside);
                continue;
            }
            // Nothing typed would be lost: made and killed before any edit,
            // or edited back to what it was.
            ::unlink(native(page.journalPath).constData());
            release(page);
            continue;
        }
        page.summary = summarise(page, page.journalPath);
        found.m_pages.push_back(std::move(page));
    }
    return found;
}

Orphans::Orphans(Orphans&& other) noexcept
    : m_pages(std::move(other.m_pages)), m_keptAside(std::move(other.m_keptAside)),
      m_fileChangedAside(std::move(other.m_fileChangedAside))
{
    other.m_pages.clear();
}

Orphans& Orphans::operator=(Orphans&& other) noexcept
{
    if (this != &other) {
        for (Orphan& page : m_pages)
            release(page);
        m_pages = std::move(other.m_pages);
        m_keptAside = std::move(other.m_keptAside);
        m_fileChangedAside = std::move(other.m_fileChangedAside);
        other.m_pages.clear();
    }
    return *this;
}

Orphans::~Orphans()
{
    for (Orphan& page : m_pages)
        release(page);
}

void Orphans::remove(std::size_t index)
{
    if (index >= m_pages.size())
        return;
    Orphan& page = m_pages[index];
    if (page.lockFd < 0)
        return;
    if (page.journal.end == JournalEnd::Damaged) {
        // What followed the damage may still be whole: kept, not removed.
        QStringList names;
        putAside(page, QStringLiteral(".damaged"), names);
        return;
    }
    ::unlink(native(page.journalPath).constData());
    release(page);
}

} // namespace mh::recovery
