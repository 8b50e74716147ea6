#pragma once

#include "check/html_check.h"

#include <QAbstractTableModel>

namespace mh
{

// The check's problems as rows: line, column, kind and message. A model
// rather than one item per row, so a page with many thousands of problems
// fills the list at once.
class ProblemList final : public QAbstractTableModel
{
    Q_OBJECT
public:
    using QAbstractTableModel::QAbstractTableModel;

    void setProblems(std::vector<Problem> problems);
    const std::vector<Problem>& problems() const { return m_problems; }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

private:
    std::vector<Problem> m_problems;
};

} // namespace mh
