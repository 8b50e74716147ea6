#pragma once

#include "recovery/journal_records.h"

#include <QString>

namespace mh::recovery
{

// The page as a journal last knew it, and where its last change ended (a
// page position, -1 when there was none).
struct Replayed {
    QString text;
    qint64 lastChange = -1;
};

// Applies the journal's changes to its last snapshot. The changes are made in
// a store of their own, so each costs what an edit costs in the editor, not
// a copy of the page.
Replayed replay(const ParsedJournal& journal);

// How many characters differ between two texts: all but their common start
// and end.
qint64 charactersDiffer(const QString& a, const QString& b);

} // namespace mh::recovery
