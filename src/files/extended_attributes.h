#pragma once

#include <QByteArray>

namespace mh
{

// Copies every extended attribute of the file at source (ACLs, labels, the
// user's own) to the open file fd. Returns false when one could not be read
// or set; a file system without attributes has none to copy.
bool copyExtendedAttributes(const QByteArray& source, int fd);

} // namespace mh
