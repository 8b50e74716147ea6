#pragma once

#include "find/folder_search.h"

#include <QAbstractTableModel>
#include <vector>

namespace mh
{

// The folder search's list: a row for each file (its name, and why it could
// not be read or was skipped) followed by a row for each of its matches
// (line, column, the line with the match marked, and in a preview the line
// after the replacement, checkable). Rows are handed to the view as it
// scrolls, so a search of many matches costs the rows seen.
class FolderResults final : public QAbstractTableModel
{
    Q_OBJECT
public:
    enum Column { FileColumn, LineColumn, ColumnColumn, TextColumn, AfterColumn, ColumnCount };
    // Where the match lies in TextColumn's text (a QPoint: start, length).
    static constexpr int MarkRole = Qt::UserRole + 1;

    explicit FolderResults(QObject* parent = nullptr);

    void clear(const QString& folder, bool preview);
    void append(std::vector<PageMatches> pages);
    // Files left unwritten by a replace, with why, in place of the list.
    void showOutcomes(const std::vector<ReplaceOutcome>& outcomes);

    bool isPreview() const { return m_preview; }
    const std::vector<PageMatches>& pages() const { return m_pages; }
    int matchCount() const { return m_matches; }
    int checkedCount() const;
    // Files holding a match.
    int fileCount() const { return m_files; }
    int failureCount() const { return m_failures; }

    // The page and match of a row; match -1 for a file's row, page -1 for none.
    std::pair<int, int> at(int row) const;
    // The row of a page's match, when it is shown already.
    int rowOf(int page, int match) const;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;

signals:
    void checksChanged();

private:
    struct Row {
        int page = -1;
        int match = -1;
        QString note; // an outcome row's text
    };
    QString shownPath(const QString& path) const;
    QVariant pageData(const PageMatches& page, int column, int role) const;
    QVariant matchData(const PageMatches& page, const FolderMatch& match, int column,
                       int role) const;
    void showMore(int count);

    QString m_folder;
    bool m_preview = false;
    std::vector<PageMatches> m_pages;
    std::vector<Row> m_rows;
    int m_shown = 0;
    int m_matches = 0;
    int m_files = 0;
    int m_failures = 0;
};

} // namespace mh
