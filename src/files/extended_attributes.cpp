/*
 * Copies every extended attribute of a named file onto an open descriptor: the NUL-separated name
 * list comes from listxattr, each value from getxattr, and fsetxattr writes it; queryGrowing
 * serves both reads.
 */
#include "files/extended_attributes.h"

#include <QList>

#include <cerrno>
#include <sys/xattr.h>

namespace mh
{

namespace
{
// Calls query(buffer, size) with a growing buffer until the answer fits, as
// the list may grow between asking its size and reading it.
template <typename Query> bool queryGrowing(QByteArray& answer, Query query)
{
    for (int attempt = 0; attempt < 8; ++attempt) {
        const ssize_t needed = query(nullptr, 0);
        if (needed < 0)
            return false;
        answer.resize(qsizetype(needed));
        const ssize_t got = query(answer.data(), size_t(answer.size()));
        // ERANGE on the second call means the answer grew after its size was asked, so the loop
        // asks for the size again, at most eight times before giving up.
        if (got >= 0) {
            answer.resize(qsizetype(got));
            return true;
        }
        if (errno != ERANGE)
            return false;
    }
    return false;
}
} // namespace

bool copyExtendedAttributes(const QByteArray& source, int fd)
{
    QByteArray names;
    if (!queryGrowing(names, [&](char* buffer, size_t size) {
            return ::listxattr(source.constData(), buffer, size);
        }))
        return errno == ENOTSUP;
    for (const QByteArray& name : names.split('\0')) {
        // The list ends in a NUL, so splitting it leaves an empty last piece.
        if (name.isEmpty())
            continue;
        QByteArray value;
        if (!queryGrowing(value, [&](char* buffer, size_t size) {
                return ::getxattr(source.constData(), name.constData(), buffer, size);
            }))
            return false;
        if (::fsetxattr(fd, name.constData(), value.constData(), size_t(value.size()), 0) != 0)
            return false;
    }
    return true;
}

} // namespace mh
