#include "files/disk_watch.h"

#include "editor/document.h"
#include "files/file_io.h"

#include <QCryptographicHash>
#include <QFileInfo>

namespace mh
{

FileFingerprint FileFingerprint::of(const QByteArray& bytes)
{
    return {QCryptographicHash::hash(bytes, QCryptographicHash::Sha256), bytes.size()};
}

DiskWatch& DiskWatch::of(Document& document)
{
    if (auto* existing = document.findChild<DiskWatch*>(QString(), Qt::FindDirectChildrenOnly))
        return *existing;
    return *new DiskWatch(&document);
}

DiskWatch::DiskWatch(QObject* parent) : QObject(parent)
{
    connect(&m_watcher, &QFileSystemWatcher::fileChanged, this, &DiskWatch::fileChanged);
}

void DiskWatch::remember(const QString& path, const QByteArray& bytes, const FileStamp& stamp,
                         Origin origin)
{
    remember(path, FileFingerprint::of(bytes), stamp, origin);
}

void DiskWatch::remember(const QString& path, const FileFingerprint& print, const FileStamp& stamp,
                         Origin origin)
{
    clear();
    m_path = path;
    m_stamp = stamp;
    m_hash = print.hash;
    watch();
    emit remembered(m_path, m_hash, print.size, origin);
}

void DiskWatch::forget()
{
    clear();
    emit forgotten();
}

void DiskWatch::clear()
{
    if (!m_watcher.files().isEmpty())
        m_watcher.removePaths(m_watcher.files());
    m_path.clear();
    m_stamp = FileStamp();
    m_hash.clear();
    m_changeSeen = false;
}

void DiskWatch::watch()
{
    // A file replaced by a rename is a new file: the watch on the old one
    // ends with it, so it is set again.
    if (!m_path.isEmpty() && !m_watcher.files().contains(m_path) && QFileInfo::exists(m_path))
        m_watcher.addPath(m_path);
}

void DiskWatch::fileChanged(const QString& path)
{
    if (path != m_path)
        return;
    // Our own save reports here too, after its stamp was remembered.
    if (stampOf(m_path) != m_stamp)
        m_changeSeen = true;
    watch();
}

DiskWatch::State DiskWatch::check(const QString& path)
{
    if (m_path.isEmpty() || path != m_path)
        return State::Unchanged;
    const FileStamp now = stampOf(path);
    if (!now.exists)
        return State::Gone;
    if (now == m_stamp && !m_changeSeen)
        return State::Unchanged;
    // Touched, or rewritten with the same bytes: only other bytes count.
    const FileContents contents = readWholeFile(path);
    if (contents.failure || FileFingerprint::of(contents.bytes).hash != m_hash)
        return State::Changed;
    m_stamp = contents.stamp;
    m_changeSeen = false;
    return State::Unchanged;
}

} // namespace mh
