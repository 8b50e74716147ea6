#pragma once

#include <QByteArray>

#include <ctime>
#include <sys/types.h>

namespace mh
{

// Temporary files our writers make beside a page (and in the backup folder)
// carry a fixed prefix and suffix around the writing process's id, so a save
// killed part way leaves something a later run can recognise and remove,
// without touching any other program's files.

// A new name in folder for a temporary of this process.
QByteArray temporaryPath(const QByteArray& folder);

// Whether name (without a folder) is one of our temporaries; writer gets the
// id of the process that made it.
bool isTemporaryName(const QByteArray& name, pid_t* writer = nullptr);

// Whether the process writer may still be writing a temporary last written
// at lastWritten: it is alive and was already running then. A process
// started later has only been given the same id again.
bool writerMayStillWrite(pid_t writer, time_t lastWritten);

// Removes from folder the temporaries left by writers of ours that are gone:
// regular files (never links) of the current user, named as ours, whose
// writer may no longer write them. Cheap when nothing matches: one pass over
// the folder's names. Returns how many were removed.
int removeStaleTemporaries(const QByteArray& folder);

} // namespace mh
