#pragma once

#include "recovery/journal_records.h"
#include "recovery/recovery_messages.h"
#include "recovery/replay.h"

#include <QStringList>
#include <vector>

namespace mh::recovery
{

// A journal whose editor is gone, locked by us while we decide on it.
struct Orphan {
    QString journalPath;
    int lockFd = -1;
    ParsedJournal journal;
    Replayed replayed;
    PageSummary summary;
};

// The journals in a folder that no live editor holds. Taking one takes its
// lock, so two editors never take the same journal; the locks are released
// when the set goes. A journal with nothing to recover (no edit, or its text
// is what the page began as) is removed; one that cannot be read is renamed
// aside and named in keptAside.
class Orphans
{
public:
    // Only journals of the page at path, when path is given.
    static Orphans find(const QString& folder, const QString& onlyPath = QString());

    Orphans() = default;
    Orphans(Orphans&& other) noexcept;
    Orphans& operator=(Orphans&& other) noexcept;
    ~Orphans();

    std::vector<Orphan>& pages() { return m_pages; }
    const QStringList& keptAside() const { return m_keptAside; }
    bool isEmpty() const { return m_pages.empty(); }

    // Removes the journal of page index (restored or discarded); the other
    // pages keep their places.
    void remove(std::size_t index);

private:
    std::vector<Orphan> m_pages;
    QStringList m_keptAside;
};

// Whether the file at path still holds what the journal began from.
bool fileAsJournalBegan(const JournalHeader& header);

} // namespace mh::recovery
