/*
 * Counts how many characters differ between two texts and marks which lines differ between two
 * lists of lines, for the recovery question and its difference view. Both functions first skip the
 * longest common start and end, then work only on the middle that is left. charactersChanged runs
 * a greedy shortest-edit search over characters, with caps on edits and comparisons. changedLines
 * fills a longest-common-subsequence table over the middle lines and walks it forward to mark
 * every line outside that subsequence. When a cap or the table limit is reached, each falls back
 * to counting or marking the whole middle; the two functions share no state.
 */
#include "recovery/line_diff.h"

#include <algorithm>
#include <vector>

namespace mh::recovery
{

namespace
{
// Most entries the line table may have, (n + 1) * (m + 1); two middles of 1,999 lines each make
// exactly 4,000,000 and still get a table.
constexpr qsizetype kLargestTable = 4'000'000;
// Bounds on the shortest-edit search: the edits it looks for and the
// characters it compares, a fraction of a second in all.
constexpr qsizetype kMostEdits = 20'000;
constexpr qint64 kMostSteps = 100'000'000;
} // namespace

qint64 charactersChanged(QStringView before, QStringView after)
{
    const qsizetype shorter = qMin(before.size(), after.size());
    qsizetype prefix = 0;
    while (prefix < shorter && before[prefix] == after[prefix])
        ++prefix;
    qsizetype suffix = 0;
    // The suffix is capped at what the prefix left, so the two never overlap: "aa" against "aaa"
    // gives prefix 2, suffix 0, middles "" and "a".
    while (suffix < shorter - prefix &&
           before[before.size() - 1 - suffix] == after[after.size() - 1 - suffix])
        ++suffix;
    const QStringView a = before.mid(prefix, before.size() - prefix - suffix);
    const QStringView b = after.mid(prefix, after.size() - prefix - suffix);
    const qsizetype n = a.size();
    const qsizetype m = b.size();
    // With one middle empty, the edit is only removals or only insertions, so n + m is already
    // exact and the search is skipped.
    if (n == 0 || m == 0)
        return n + m;
    // The greedy shortest-edit search: furthest[k] is how far into a the
    // best path with d edits reaches on diagonal k (x - y = k), -1 when none.
    const qsizetype most = qMin(n + m, kMostEdits);
    // offset maps diagonals -most..most to indices from 1 up; two spare slots let k - 1 and k + 1
    // be read at both ends, and the seed below makes d = 0, k = 0 start at x = y = 0 through the
    // insert branch.
    const qsizetype offset = most + 1;
    std::vector<qsizetype> furthest(std::size_t(2 * most + 3), -1);
    furthest[std::size_t(offset + 1)] = 0;
    qint64 steps = 0;
    for (qsizetype d = 0; d <= most; ++d) {
        for (qsizetype k = -d; k <= d; k += 2) {
            // A diagonal past -m or n would put y or x outside its text, so it is skipped.
            if (k < -m || k > n)
                continue;
            const qsizetype down = furthest[std::size_t(offset + k + 1)];  // inserts b[y]
            const qsizetype right = furthest[std::size_t(offset + k - 1)]; // removes a[x]
            const bool downFits = down >= 0 && down - k <= m;
            const bool rightFits = right >= 0 && right + 1 <= n;
            if (!downFits && !rightFits)
                continue;
            // Takes whichever move reaches further into a: an insert keeps x, a removal adds one;
            // for "b" against "x", round d = 2 on k = 0 picks x = 1.
            qsizetype x = downFits && rightFits ? qMax(down, right + 1)
                          : downFits            ? down
                                                : right + 1;
            const qsizetype from = x;
            qsizetype y = x - k;
            // Matching characters along the diagonal cost no edit.
            while (x < n && y < m && a[x] == b[y]) {
                ++x;
                ++y;
            }
            steps += 1 + (x - from);
            furthest[std::size_t(offset + k)] = x;
            // Reaching both ends after d edits gives the count: "abc" to "axc" leaves middles "b"
            // and "x" and returns 2, one removal and one insertion.
            if (x == n && y == m)
                return d;
        }
        // The comparison cap is checked only between rounds, so one round can run past it.
        if (steps > kMostSteps)
            break;
    }
    // Caps reached: everything in both middles counts, which is never less than the shortest edit.
    return n + m;
}

LineMarks changedLines(const QStringList& left, const QStringList& right)
{
    // Both sides start unmarked, so lines in the common start and end never show as changed.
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
    // When one middle is empty only the other side's middle is marked; when the table would be too
    // large, every middle line on both sides is.
    if (n == 0 || m == 0 || (n + 1) * (m + 1) > kLargestTable) {
        for (qsizetype i = 0; i < n; ++i)
            marks.left[std::size_t(prefix + i)] = true;
        for (qsizetype j = 0; j < m; ++j)
            marks.right[std::size_t(prefix + j)] = true;
        return marks;
    }
    // Longest common subsequence of the middle lines, from the end.
    std::vector<int> table(std::size_t((n + 1) * (m + 1)), 0);
    // Row-major index with m + 1 columns; row n and column m stay 0 as the empty-tail base case.
    const auto at = [m](qsizetype i, qsizetype j) { return std::size_t(i * (m + 1) + j); };
    for (qsizetype i = n - 1; i >= 0; --i) {
        for (qsizetype j = m - 1; j >= 0; --j) {
            table[at(i, j)] = left[prefix + i] == right[prefix + j]
                                  ? table[at(i + 1, j + 1)] + 1
                                  : qMax(table[at(i + 1, j)], table[at(i, j + 1)]);
        }
    }
    // Walks forward: equal lines are kept together, otherwise the side whose drop keeps the longer
    // common run is marked, left on a tie. For [a,b,c] against [a,x,c], b is marked first, then x.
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
    // Once one side runs out, whatever remains on the other side is changed.
    for (; i < n; ++i)
        marks.left[std::size_t(prefix + i)] = true;
    for (; j < m; ++j)
        marks.right[std::size_t(prefix + j)] = true;
    return marks;
}

} // namespace mh::recovery
