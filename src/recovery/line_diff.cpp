#include "recovery/line_diff.h"

namespace mh::recovery
{

namespace
{
constexpr qsizetype kLargestTable = 4'000'000;
}

LineMarks changedLines(const QStringList& left, const QStringList& right)
{
    LineMarks marks{std::vector<bool>(std::size_t(left.size()), false),
                    std::vector<bool>(std::size_t(right.size()), false)};
    qsizetype prefix = 0;
    while (prefix < left.size() && prefix < right.size() && left[prefix] == right[prefix])
        ++prefix;
    qsizetype suffix = 0;
    while (suffix < left.size() - prefix && suffix < right.size() - prefix &&
           left[left.size() - 1 - suffix] == right[right.size() - 1 - suffix])
        ++suffix;
    const qsizetype n = left.size() - prefix - suffix;
    const qsizetype m = right.size() - prefix - suffix;
    if (n == 0 || m == 0 || (n + 1) * (m + 1) > kLargestTable) {
        for (qsizetype i = 0; i < n; ++i)
            marks.left[std::size_t(prefix + i)] = true;
        for (qsizetype j = 0; j < m; ++j)
            marks.right[std::size_t(prefix + j)] = true;
        return marks;
    }
    // Longest common subsequence of the middle lines, from the end.
    std::vector<int> table(std::size_t((n + 1) * (m + 1)), 0);
    const auto at = [m](qsizetype i, qsizetype j) { return std::size_t(i * (m + 1) + j); };
    for (qsizetype i = n - 1; i >= 0; --i) {
        for (qsizetype j = m - 1; j >= 0; --j) {
            table[at(i, j)] = left[prefix + i] == right[prefix + j]
                                  ? table[at(i + 1, j + 1)] + 1
                                  : qMax(table[at(i + 1, j)], table[at(i, j + 1)]);
        }
    }
    qsizetype i = 0;
    qsizetype j = 0;
    while (i < n && j < m) {
        if (left[prefix + i] == right[prefix + j]) {
            ++i;
            ++j;
        } else if (table[at(i + 1, j)] >= table[at(i, j + 1)]) {
            marks.left[std::size_t(prefix + i++)] = true;
        } else {
            marks.right[std::size_t(prefix + j++)] = true;
        }
    }
    for (; i < n; ++i)
        marks.left[std::size_t(prefix + i)] = true;
    for (; j < m; ++j)
        marks.right[std::size_t(prefix + j)] = true;
    return marks;
}

} // namespace mh::recovery
