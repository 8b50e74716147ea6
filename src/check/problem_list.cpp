/*
 * Serves the problems to a view in batches. setProblems resets the model to show the first kBatch
 * rows, and fetchMore and showRow add more rows through showUpTo, which never lowers the count.
 */
#include "check/problem_list.h"

#include <algorithm>

namespace mh
{

namespace
{
enum Column { LineColumn, ColumnColumn, KindColumn, MessageColumn, ColumnCount };
} // namespace

void ProblemList::setProblems(std::vector<Problem> problems)
{
    beginResetModel();
    m_problems = std::move(problems);
    m_shown = std::min(int(m_problems.size()), kBatch);
    endResetModel();
}

void ProblemList::showUpTo(int count)
{
    count = std::min(count, int(m_problems.size()));
    // Rows are only ever added, never taken away, until the next setProblems.
    if (count <= m_shown)
        return;
    // Only the new rows are announced to the view, not a reset of the whole model.
    beginInsertRows(QModelIndex(), m_shown, count - 1);
    m_shown = count;
    endInsertRows();
}

void ProblemList::showRow(int row)
{
    // Whole batches, so the rows after it are there to scroll to as well.
    showUpTo((row / kBatch + 1) * kBatch);
}

int ProblemList::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_shown;
}

bool ProblemList::canFetchMore(const QModelIndex& parent) const
{
    return !parent.isValid() && std::size_t(m_shown) < m_problems.size();
}

void ProblemList::fetchMore(const QModelIndex& parent)
{
    if (!parent.isValid())
        showUpTo(m_shown + kBatch);
}

int ProblemList::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant ProblemList::data(const QModelIndex& index, int role) const
{
    // A row past m_shown gives no data, even though its problem exists.
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const Problem& problem = m_problems[std::size_t(index.row())];
    // Line and column are right-aligned, like numbers.
    if (role == Qt::TextAlignmentRole && index.column() <= ColumnColumn)
        return int(Qt::AlignRight | Qt::AlignVCenter);
    if (role != Qt::DisplayRole)
        return {};
    switch (index.column()) {
    case LineColumn:
        return problem.line;
    case ColumnColumn:
        return problem.column;
    case KindColumn:
        switch (problem.kind) {
        case Problem::Kind::Error:
            return QStringLiteral("エラー");
        case Problem::Kind::Warning:
            return QStringLiteral("警告");
        case Problem::Kind::Unchecked:
            return QStringLiteral("未検査");
        }
        return {};
    default:
        return problem.message;
    }
}

QVariant ProblemList::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    switch (section) {
    case LineColumn:
        return QStringLiteral("行");
    case ColumnColumn:
        return QStringLiteral("桁");
    case KindColumn:
        return QStringLiteral("種類");
    // This heading serves the message column and any section past it.
    default:
        return QStringLiteral("内容");
    }
}

} // namespace mh
