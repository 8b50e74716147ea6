#pragma once

#include <QStringList>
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

} // namespace mh::recovery
