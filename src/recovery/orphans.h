#pragma once

#include "recovery/journal_records.h"
#include "recovery/recovery_messages.h"
#include "recovery/replay.h"

#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

namespace mh::recovery
{

// A journal whose editor is gone, locked by us while we decide on it.
struct Orphan {
    QString journalPath;
    int lockFd = -1;
    ParsedJournal journal;
    bool baseFromFile = false; // the base was read from the file, not the journal
    Replayed replayed;
    PageSummary summary;
};

// The page's text as its file holds it, in the document's own terms, when
// the file still holds the bytes the header describes (its size and hash).
using FileTextReader = std::function<std::optional<QString>(const JournalHeader& header)>;

// The journals in a folder that no live editor holds. Taking one takes its
// lock, so two editors never take the same journal; the locks are released
// when the set goes. A journal with nothing to recover (no edit, or its text
// is what the page began as) is removed. One that is damaged and gives back
// nothing is renamed aside and named in keptAside; one whose changes apply to
// a file that no longer holds what they began from is renamed aside and named
// in fileChangedAside. A journal is never removed while a whole record may
// follow its damage.
class Orphans
{
public:
    // Only journals of the page at path, when path is given. readFile gives
    // the text of the file a journal's changes apply to when it holds no base
    // of its own (the page changed before its base was written).
    static Orphans find(const QString& folder, const QString& onlyPath = QString(),
                        const FileTextReader& readFile = {});

    Orphans() = default;
    Orphans(Orphans&& other) noexcept;
    Orphans& operator=(Orphans&& other) noexcept;
    ~Orphans();

    std::vector<Orphan>& pages() { return m_pages; }
    const QStringList& keptAside() const { return m_keptAside; }
    const QStringList& fileChangedAside() const { return m_fileChangedAside; }
    bool isEmpty() const { return m_pages.empty(); }

    // Removes the journal of page index (restored or discarded); the other
    // pages keep their places. A damaged one is renamed aside instead.
    void remove(std::size_t index);

private:
    std::vector<Orphan> m_pages;
    QStringList m_keptAside;
    QStringList m_fileChangedAside;
};

// Whether the file at path still holds what the journal began from.
bool fileAsJournalBegan(const JournalHeader& header);

} // namespace mh::recovery
