#pragma once

#include "check/html_check.h"

#include <QAbstractTableModel>

namespace mh
{

// The check's problems as rows: line, column, kind and message. A model
// over the problems rather than one item per row, and it offers them a
// batch at a time (the list asks for more as it is scrolled down), so a page
// with a hundred thousand problems fills the list at once.
class ProblemList final : public QAbstractTableModel
{
    Q_OBJECT
public:
    // Rows offered at first and added by each fetchMore.
    static constexpr int kBatch = 1000;

    using QAbstractTableModel::QAbstractTableModel;

    void setProblems(std::vector<Problem> problems);
    const std::vector<Problem>& problems() const { return m_problems; }
    // Offers rows up to and including row (a problem F8 goes to).
    void showRow(int row);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

private:
    void showUpTo(int count);

    std::vector<Problem> m_problems;
    // The rows offered so far: the first m_shown problems.
    int m_shown = 0;
};

} // namespace mh
