#pragma once

#include "files/file_stamp.h"

#include <QByteArray>
#include <QString>
#include <optional>

namespace mh
{

// The folder holding the copies of files being written in place:
// $XDG_STATE_HOME/markhollow/backup, by default ~/.local/state/markhollow/backup.
QString backupFolder();

// Writes bytes over the file itself, keeping its inode, links, owner and
// attributes. A complete, synced copy of the old bytes is first put in the
// backup folder; a failure part way puts the old bytes back, and when even
// that fails the reason says where the copy is. The copy is removed once the
// new bytes are synced. Returns the reason on failure.
std::optional<QString> writeInPlace(const QByteArray& target, const QByteArray& bytes,
                                    FileStamp& written);

} // namespace mh
