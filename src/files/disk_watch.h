#pragma once

#include "files/file_stamp.h"

#include <QByteArray>
#include <QFileSystemWatcher>
#include <QObject>
#include <QString>

namespace mh
{

class Document;

// What the watch keeps of a file's bytes: their SHA-256 and their size.
struct FileFingerprint {
    QByteArray hash;
    qint64 size = 0;

    static FileFingerprint of(const QByteArray& bytes);
};

// What the page's file looked like when it was last read or written, so a
// save can tell whether another program has changed it since. Remembers the
// file's stamp and a hash of the bytes in hand at that moment (nothing is
// read again for it), and watches the file for changes.
class DiskWatch final : public QObject
{
    Q_OBJECT
public:
    // The document's watch, made on first use as a child of the document.
    static DiskWatch& of(Document& document);

    explicit DiskWatch(QObject* parent);

    // How the page came to match its file.
    enum class Origin {
        Read,    // opened or reloaded
        Written, // saved
    };
    void remember(const QString& path, const QByteArray& bytes, const FileStamp& stamp,
                  Origin origin);
    // The same, from a fingerprint taken earlier, so the bytes need not be
    // held until the page is built.
    void remember(const QString& path, const FileFingerprint& print, const FileStamp& stamp,
                  Origin origin);
    // The page no longer belongs to a file.
    void forget();
    QString path() const { return m_path; }

    enum class State {
        Unchanged, // as remembered, or not the remembered file
        Changed,   // other bytes than those read or written
        Gone,      // no file there any more
    };
    // Compares the file at path with what was remembered: its stamp first,
    // and its bytes only when the stamp differs or the watcher saw a change.
    State check(const QString& path);

signals:
    // The page now holds what its file holds: hash is its bytes' SHA-256.
    void remembered(const QString& path, const QByteArray& hash, qint64 size, Origin origin);
    // The page was made a page of no file.
    void forgotten();

private:
    void clear();
    void fileChanged(const QString& path);
    void watch();

    QFileSystemWatcher m_watcher;
    QString m_path;
    FileStamp m_stamp;
    QByteArray m_hash;
    bool m_changeSeen = false;
};

} // namespace mh
