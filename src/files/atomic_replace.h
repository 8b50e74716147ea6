#pragma once

#include "files/file_stamp.h"

#include <QByteArray>
#include <QString>

struct stat;

namespace mh
{

struct ReplaceOutcome {
    enum Kind {
        Written,
        Failed,     // nothing changed; reason says why
        CannotKeep, // the new file could not take the old one's owner or
                    // attributes (or the folder refuses a new name); nothing changed
    } kind = Failed;
    QString reason;
    FileStamp written;
};

// Writes bytes to a new file beside target and renames it over target once
// it is complete and synced, so the old file stays whole until then. When an
// old file is given, the new one first takes its owner and group, extended
// attributes and every mode bit (setuid, setgid and sticky included).
ReplaceOutcome replaceAtomically(const QByteArray& target, const QByteArray& bytes,
                                 const struct stat* old);

} // namespace mh
