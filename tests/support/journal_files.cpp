/*
 * Writes journal files shaped as an editor that is gone leaves them, and gives the test's journal
 * folder and the digest a header keeps.
 */
#include "support/journal_files.h"

#include "support/test_files.h"
#include "toolkit/user_folders.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>

QString leaveJournal(const QString& folder, const QString& name, const LeftJournal& journal)
{
    using namespace mh::recovery;
    QDir().mkpath(folder);
    JournalHeader header = journal.header;
    // An unset process id is replaced so that the journal is not taken as belonging to a running
    // editor.
    if (header.processId == 0)
        header.processId = 0x7ffffff0; // no live process of ours
    // The layout is magic, header and one base snapshot, then each change in list order.
    QByteArray bytes =
        journalMagic() + encodeHeader(header) + encodeSnapshot(SnapshotKind::Base, journal.base);
    for (const JournalChange& change : journal.changes)
        bytes += encodeChange(change.position, change.removed, change.inserted);
    const QString path = QDir(folder).filePath(name);
    writeFile(path, bytes);
    // The modification time is set after the file is written, since writing would move it again.
    if (journal.lastChanged.isValid()) {
        QFile file(path);
        file.open(QIODevice::ReadWrite);
        file.setFileTime(journal.lastChanged, QFileDevice::FileModificationTime);
    }
    return path;
}

QString testJournalFolder()
{
    return mh::toolkit::stateFolder(QStringLiteral("recovery"));
}

QByteArray sha256(const QByteArray& bytes)
{
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256);
}
