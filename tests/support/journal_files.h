#pragma once

#include "recovery/journal_records.h"

#include <QDateTime>
#include <QList>
#include <QString>

// Journals as an editor that is gone would have left them, for tests that
// find and restore them: written with another process's id, so the running
// test does not count as their live editor.
struct LeftJournal {
    mh::recovery::JournalHeader header;
    QString base;
    QList<mh::recovery::JournalChange> changes;
    QDateTime lastChanged; // the file's modification time, when valid
};

// Writes the journal into folder (made if needed) and returns its path.
QString leaveJournal(const QString& folder, const QString& name, const LeftJournal& journal);

// The journal folder of the running test: $XDG_STATE_HOME/markhollow/recovery.
QString testJournalFolder();

// The SHA-256 of bytes, as a journal header keeps it.
QByteArray sha256(const QByteArray& bytes);
