#pragma once

#include <QByteArray>
#include <QString>

// Thin wrappers over the system calls the save path needs, each giving back
// errno rather than Qt's English words, so the reason can be told in Japanese.
namespace mh::posix
{

// A file descriptor closed on destruction; close() reports what a last
// close says (a network file system may report a failed write only there).
class Fd
{
public:
    explicit Fd(int fd = -1) : m_fd(fd) {}
    ~Fd();
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return m_fd; }
    bool valid() const { return m_fd >= 0; }
    // Closes what it held and holds fd instead.
    void reset(int fd);
    // 0 or errno.
    int close();

private:
    int m_fd;
};

// Writes all of bytes at offset, resuming after short writes and
// interruptions; 0 or errno.
int writeAllAt(int fd, const QByteArray& bytes, qint64 offset);

// Reads from the current position to the end; 0 or errno.
int readToEnd(int fd, QByteArray& bytes);

// The folder part of path: "." for a bare name, "/" for a name at the root.
QByteArray folderOf(const QByteArray& path);

// The path a chain of symbolic links at path ends in, each link's text
// taken relative to the folder holding that link, whether or not the end
// exists; path itself when it is no link. error is ELOOP for a chain that
// goes round or runs too long, another errno when a link cannot be read.
struct LinkEnd {
    QByteArray path;
    int error = 0;
};
LinkEnd followLinks(const QByteArray& path);

// Syncs the folder's entries, so a rename or a new name survives a crash.
// Best effort: some file systems refuse it.
void syncFolder(const QByteArray& folder);

} // namespace mh::posix
