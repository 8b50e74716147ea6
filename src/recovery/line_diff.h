#pragma once

#include <QStringList>
#include <QStringView>
#include <vector>

namespace mh::recovery
{

// Which lines of each side are not part of their longest common run of
// lines, for marking in the difference view. Past a size where that run is
// too costly to find, every line between the common start and end counts as
// changed.
struct LineMarks {
    std::vector<bool> left;
    std::vector<bool> right;
};
LineMarks changedLines(const QStringList& left, const QStringList& right);

// How many characters a shortest edit from one text to the other removes and
// inserts: typing 38 characters in places far apart counts 38, not the span
// between them. A character replaced counts twice (removed, then inserted).
// When the texts differ too much for that to be found quickly, the count is
// everything between their common start and end, on both sides: never less
// than the shortest edit.
qint64 charactersChanged(QStringView before, QStringView after);

} // namespace mh::recovery
