/*
 * Keeps the folder search's list as one flat sequence of rows over the pages it holds. Each page
 * with matches or a failure gets a file row (match -1), followed by one row per match, and every
 * row points into m_pages by index. Only the first m_shown rows exist for the view: append shows
 * up to one batch at once, and fetchMore adds a batch each time the view asks, so the cost follows
 * what is scrolled to. clear comes before a new search's appends, since it sets the folder that
 * paths are shown against and whether rows are checkable previews.
 */
#include "find/folder_results.h"

#include <QDir>
#include <QPoint>

namespace mh
{

namespace
{
// Rows handed to the view at a time, and at once while the list is short.
constexpr int kBatch = 500;

// The preview's line is the shown line with its marked span swapped for the replacement, breaks
// drawn as ↵ so the row stays one line; lineText "foo bar" with mark 4,3 and replacement "x\ny"
// gives "foo x↵y".
QString afterText(const FolderMatch& match)
{
    QString replaced = match.replacement;
    replaced.replace(u'\n', u'↵');
    return match.lineText.left(match.markStart) + replaced +
           match.lineText.mid(match.markStart + match.markLength);
}
} // namespace

FolderResults::FolderResults(QObject* parent) : QAbstractTableModel(parent) {}

// Empties the list in one reset, so the view drops every row; preview decides, for all rows
// appended after it, whether checks and the after column appear.
void FolderResults::clear(const QString& folder, bool preview)
{
    beginResetModel();
    m_folder = folder;
    m_preview = preview;
    m_pages.clear();
    m_rows.clear();
    m_shown = 0;
    m_matches = m_files = m_failures = 0;
    endResetModel();
}

void FolderResults::append(std::vector<PageMatches> pages)
{
    // Pages with neither a match nor a failure add no row. Each kept page adds its file row and
    // then one row per match, all pointing at the index the page is about to take in m_pages.
    for (PageMatches& page : pages) {
        if (page.matches.empty() && page.failure.isEmpty())
            continue;
        const int index = int(m_pages.size());
        m_rows.push_back({index, -1, {}});
        for (std::size_t i = 0; i < page.matches.size(); ++i)
            m_rows.push_back({index, int(i), {}});
        m_matches += int(page.matches.size());
        // A page whose search gave up part way keeps the matches it found, so one page can count
        // both as a file and as a failure.
        m_files += page.matches.empty() ? 0 : 1;
        m_failures += page.failure.isEmpty() ? 0 : 1;
        m_pages.push_back(std::move(page));
    }
    // Tops the shown rows up to one batch, so a short list appears whole without waiting for the
    // view to fetch: with 120 shown, 380 more are shown. Rows past a batch wait for fetchMore.
    if (m_shown < kBatch)
        showMore(kBatch - m_shown);
}

void FolderResults::showOutcomes(const std::vector<ReplaceOutcome>& outcomes)
{
    beginResetModel();
    m_pages.clear();
    m_rows.clear();
    m_preview = false;
    m_matches = m_files = m_failures = 0;
    // Each outcome becomes a file row whose text is why it was skipped; every one counts as a
    // failure and none as a match or a file.
    for (const ReplaceOutcome& outcome : outcomes) {
        PageMatches page;
        page.path = outcome.path;
        page.failure = outcome.skipped;
        m_rows.push_back({int(m_pages.size()), -1, outcome.skipped});
        m_failures += 1;
        m_pages.push_back(page);
    }
    // The reset shows at most one batch; the rest comes by fetchMore.
    m_shown = int(std::min<std::size_t>(m_rows.size(), kBatch));
    endResetModel();
}

// Counts over every page held, including rows not yet shown to the view.
int FolderResults::checkedCount() const
{
    int count = 0;
    for (const PageMatches& page : m_pages)
        count += int(std::count_if(page.matches.begin(), page.matches.end(),
                                   [](const FolderMatch& m) { return m.checked; }));
    return count;
}

std::pair<int, int> FolderResults::at(int row) const
{
    // Rows not yet shown are answered as no row, the same as a negative one.
    if (row < 0 || row >= m_shown)
        return {-1, -1};
    return {m_rows[std::size_t(row)].page, m_rows[std::size_t(row)].match};
}

int FolderResults::rowOf(int page, int match) const
{
    // Looks only through shown rows, so a match below the shown part gives -1.
    for (int row = 0; row < m_shown; ++row) {
        if (m_rows[std::size_t(row)].page == page && m_rows[std::size_t(row)].match == match)
            return row;
    }
    return -1;
}

int FolderResults::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_shown;
}

int FolderResults::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QString FolderResults::shownPath(const QString& path) const
{
    // A path inside the folder is shown relative to it, and one outside, whose relative form
    // starts with "..", keeps its full path: with folder /a, /a/b/c.htm shows b/c.htm and /x/d.htm
    // stays /x/d.htm.
    const QString relative = QDir(m_folder).relativeFilePath(path);
    return relative.startsWith(QStringLiteral("..")) ? path : relative;
}

QVariant FolderResults::pageData(const PageMatches& page, int column, int role) const
{
    // In a preview, a file row's check is derived from its matches: none checked is unchecked, all
    // checked is checked, and any other count is partial, so 2 of 5 shows partial.
    if (role == Qt::CheckStateRole && column == FileColumn && m_preview && !page.matches.empty()) {
        const auto checked = std::count_if(page.matches.begin(), page.matches.end(),
                                           [](const FolderMatch& m) { return m.checked; });
        return checked == 0                                ? Qt::Unchecked
               : checked == qsizetype(page.matches.size()) ? Qt::Checked
                                                           : Qt::PartiallyChecked;
    }
    if (role != Qt::DisplayRole && role != Qt::ToolTipRole)
        return {};
    if (column == FileColumn)
        return role == Qt::ToolTipRole ? page.path : shownPath(page.path);
    if (column != TextColumn)
        return {};
    // A file that failed shows its reason in place of its count.
    if (!page.failure.isEmpty())
        return page.failure;
    QString text = QStringLiteral("%1 件").arg(page.matches.size());
    if (!page.encoding.isEmpty())
        text += QStringLiteral("（%1）").arg(page.encoding);
    if (page.openPage)
        text += QStringLiteral("（編集中のページ）");
    return text;
}

QVariant FolderResults::matchData(const PageMatches& page, const FolderMatch& match, int column,
                                  int role) const
{
    if (role == Qt::CheckStateRole && column == FileColumn && m_preview)
        return match.checked ? Qt::Checked : Qt::Unchecked;
    // The highlighted span, as (start, length) within the text column's line.
    if (role == MarkRole && column == TextColumn)
        return QPoint(int(match.markStart), int(match.markLength));
    if (role == Qt::ToolTipRole && column == FileColumn)
        return page.path;
    if (role != Qt::DisplayRole)
        return {};
    switch (column) {
    case LineColumn:
        return match.line;
    case ColumnColumn:
        return match.column;
    case TextColumn:
        return match.lineText;
    case AfterColumn:
        return m_preview ? afterText(match) : QVariant();
    default:
        return {};
    }
}

QVariant FolderResults::data(const QModelIndex& index, int role) const
{
    // Rows past m_shown are not reported to the view, so an index to one of them gets nothing.
    if (!index.isValid() || index.row() >= m_shown)
        return {};
    const Row& row = m_rows[std::size_t(index.row())];
    const PageMatches& page = m_pages[std::size_t(row.page)];
    // A match of -1 marks a file row.
    if (row.match < 0)
        return pageData(page, index.column(), role);
    return matchData(page, page.matches[std::size_t(row.match)], index.column(), role);
}

bool FolderResults::setData(const QModelIndex& index, const QVariant& value, int role)
{
    // Only the file column's check is editable, and only in a preview; every other edit is
    // refused.
    if (!m_preview || role != Qt::CheckStateRole || index.column() != FileColumn ||
        index.row() >= m_shown)
        return false;
    const Row& row = m_rows[std::size_t(index.row())];
    PageMatches& page = m_pages[std::size_t(row.page)];
    const bool checked = value.value<Qt::CheckState>() != Qt::Unchecked;
    int first = index.row();
    int last = index.row();
    // Changing a match also changes its file row's derived state, so the repaint runs from the
    // file row down to this row.
    if (row.match >= 0) {
        page.matches[std::size_t(row.match)].checked = checked;
        first = rowOf(row.page, -1);
    } else {
        // A file row sets all its matches, and the repaint runs through its last match, cut off at
        // the last shown row: file row 10 with 3 matches repaints rows 10 to 13.
        for (FolderMatch& match : page.matches)
            match.checked = checked;
        last = std::min(m_shown - 1, index.row() + int(page.matches.size()));
    }
    emit dataChanged(this->index(std::max(first, 0), FileColumn),
                     this->index(std::max(last, index.row()), FileColumn));
    // checkedCount may have moved, so listeners are told after every accepted change.
    emit checksChanged();
    return true;
}

Qt::ItemFlags FolderResults::flags(const QModelIndex& index) const
{
    Qt::ItemFlags flags = QAbstractTableModel::flags(index);
    // Only preview rows of pages that have matches get a checkbox; failure-only file rows stay
    // plain, and so does every outcome row, since showOutcomes turns preview off.
    if (m_preview && index.column() == FileColumn && index.row() < m_shown &&
        !m_pages[std::size_t(m_rows[std::size_t(index.row())].page)].matches.empty())
        flags |= Qt::ItemIsUserCheckable;
    return flags;
}

QVariant FolderResults::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    switch (section) {
    case FileColumn:
        return QStringLiteral("ファイル");
    case LineColumn:
        return QStringLiteral("行");
    case ColumnColumn:
        return QStringLiteral("列");
    case TextColumn:
        // The text column reads as before-replacement in a preview and as content otherwise.
        return m_preview ? QStringLiteral("置換前") : QStringLiteral("内容");
    case AfterColumn:
        return QStringLiteral("置換後");
    default:
        return {};
    }
}

bool FolderResults::canFetchMore(const QModelIndex& parent) const
{
    // More remains while fewer rows are shown than have been built.
    return !parent.isValid() && m_shown < int(m_rows.size());
}

void FolderResults::fetchMore(const QModelIndex& parent)
{
    if (!parent.isValid())
        showMore(kBatch);
}

void FolderResults::showMore(int count)
{
    // Never shows past the rows built, and with nothing to add it sends no insert signal.
    const int more = std::min(count, int(m_rows.size()) - m_shown);
    if (more <= 0)
        return;
    // The insert signals bracket the count change so the view takes the new rows at the end.
    beginInsertRows(QModelIndex(), m_shown, m_shown + more - 1);
    m_shown += more;
    endInsertRows();
}

} // namespace mh
