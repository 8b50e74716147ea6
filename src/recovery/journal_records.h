#pragma once

#include "editor/page_format.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <optional>
#include <vector>

// The journal file: a magic line, then records, each its payload's length
// and CRC-32 (both 32-bit little-endian) before the payload. Records are only
// ever appended, so a write cut short leaves at most one torn record at the
// end. Text is stored as the document holds it (U+2029 between paragraphs),
// in UTF-16LE, so a record is written without converting anything.
namespace mh::recovery
{

// What the journal knows of the page when it began.
struct JournalHeader {
    QString path; // "" for an untitled page
    PageFormat format;
    qint64 fileSize = -1; // bytes of the file when opened or last saved
    QByteArray fileHash;  // SHA-256 of those bytes
    qint64 processId = 0; // the editor that writes the journal
    QDateTime started;
};

enum class SnapshotKind : char {
    Base = 'B',    // the page as its file holds it, or as an untitled page began
    Current = 'N', // the page as it stood, differing from its file
    // The page as its file holds it, written after changes that apply to it:
    // it keeps the changes read before it (a large page's first key is
    // recorded at once, relative to the file on disk, and the base follows).
    LateBase = 'L',
};

// One change to the document: removed characters at position, then inserted
// text in their place (positions in the document's own terms).
struct JournalChange {
    qint64 position = 0;
    qint64 removed = 0;
    QString inserted;
};

QByteArray journalMagic();
QByteArray encodeHeader(const JournalHeader& header);
QByteArray encodeSnapshot(SnapshotKind kind, const QString& text);
QByteArray encodeChange(qint64 position, qint64 removed, const QString& inserted);
QByteArray encodeFormat(const PageFormat& format);

// How a journal ended.
enum class JournalEnd {
    Whole,   // every record read
    Torn,    // the last record was cut short or its checksum fails
    Damaged, // a record in the middle is damaged; what follows it is not used
};

// A journal as read back: the header, the snapshots, the changes made after
// the last snapshot, and how much of it could be read.
struct ParsedJournal {
    bool readable = false; // magic and header intact
    JournalHeader header;
    std::optional<QString> base;
    std::optional<QString> current;
    std::vector<JournalChange> changes;
    JournalEnd end = JournalEnd::Whole;
    int recordsRead = 0;
    qint64 bytesRead = 0; // of whole, sound records (and the magic)
    qint64 bytesTotal = 0;

    // Something beyond the page's base: a change or a snapshot of edits.
    bool hasEdits() const { return current.has_value() || !changes.empty(); }
    // The text to start replaying from.
    const std::optional<QString>& start() const { return current ? current : base; }
    // Changes with no text to apply them to: they apply to the file the
    // header names, as long as it still holds the bytes the header describes.
    bool needsFile() const
    {
        return readable && !start() && !changes.empty() && !header.path.isEmpty() &&
               header.fileSize >= 0 && !header.fileHash.isEmpty();
    }
};

// Reads what can be trusted: every record up to the first that is torn or
// damaged. A record is only read once its length fits in what remains of the
// bytes. A damaged record is told from a write cut short by looking for a
// whole record after it; one whose length alone was damaged (its checksum
// holds over the bytes up to the next whole record) is read after all.
ParsedJournal parseJournal(const QByteArray& bytes);

} // namespace mh::recovery
