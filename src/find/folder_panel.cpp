/*
 * Searches every page file in a folder for a text, lists the matches, previews replacements,
 * writes them with backups and can put the last run back. start checks the search text and folder,
 * saves the fields, clears the results and runs a worker on a low-priority pool; the worker lists
 * the files, searches them in blocks across threads and posts batches to searchReport through
 * queued calls. execute edits the open page in the editor at once and writes other files on a
 * worker whose batches go to replaceReport, which builds the undo record that undo uses.
 * m_generation, m_running, m_replacing and the shared cancel flag tie the window's thread to the
 * current worker: a report whose generation is stale is dropped.
 */
#include "find/folder_panel.h"

#include "editor/document.h"
#include "editor/free_space.h"
#include "find/folder_results.h"
#include "find/page_snapshot.h"
#include "toolkit/message_box.h"
#include "toolkit/settings_values.h"
#include "toolkit/user_folders.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QSettings>
#include <QStyledItemDelegate>
#include <QThread>
#include <QThreadPool>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>
#include <QtConcurrent/QtConcurrentMap>
#include <QtConcurrent/QtConcurrentRun>

namespace mh
{

namespace
{
// The list's minimum height fits the header plus this many rows, each one font height plus 4
// pixels.
constexpr int kVisibleRows = 6;
// How often the worker reports, at most.
constexpr int kReportMs = 100;
// Used as the initial field text and when the stored site/patterns is blank; filePatterns splits
// it.
const QString kDefaultPatterns = QStringLiteral("*.htm;*.html");

// The threads a folder search runs on: every core, at a priority below the
// window's, so the window paints and takes keys while they read and decode.
QThreadPool* searchThreads()
{
    // Built once on the first call and never deleted, so every search and block shares the same
    // threads.
    static QThreadPool* pool = [] {
        auto* threads = new QThreadPool;
        // One thread runs the search and waits on the others, which read
        // and search the files: one for each processor.
        threads->setMaxThreadCount(qMax(2, QThread::idealThreadCount()) + 1);
        threads->setThreadPriority(QThread::LowestPriority);
        return threads;
    }();
    return pool;
}

QCheckBox* makeCheck(QWidget* parent, const char* name, const QString& caption)
{
    auto* box = new QCheckBox(caption, parent);
    box->setObjectName(QString::fromLatin1(name));
    return box;
}

QPushButton* makeButton(QWidget* parent, const char* name, const QString& caption)
{
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(QString::fromLatin1(name));
    // With auto-default off no button takes Enter; eventFilter decides what Enter does in each
    // field.
    button->setAutoDefault(false);
    return button;
}

QLineEdit* makeField(QWidget* parent, const char* name)
{
    auto* field = new QLineEdit(parent);
    field->setObjectName(QString::fromLatin1(name));
    return field;
}

bool isEnter(const QKeyEvent* key)
{
    return key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
}

// Resolves links and dot parts of an existing file; for a missing one canonicalFilePath is empty,
// so the absolute path is used. Paths are compared in this form to tell whether a file is the open
// page.
QString canonical(const QString& path)
{
    const QString found = QFileInfo(path).canonicalFilePath();
    return found.isEmpty() ? QFileInfo(path).absoluteFilePath() : found;
}

// Hashes the raw UTF-16 bytes, two per QChar, so any change to the text changes the fingerprint;
// execute uses it to see whether the open page changed since the preview.
QByteArray textFingerprint(const QString& text)
{
    return fingerprintOf(QByteArray(reinterpret_cast<const char*>(text.constData()),
                                    text.size() * qsizetype(sizeof(QChar))));
}

// Paints the line of a match with the match marked behind its text.
class MarkDelegate final : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // MarkRole holds a QPoint of start (x) and length (y) in the line text. Example: text "abc
    // foo" with mark (4,3) fills from the advance of "abc " for the width of "foo". The item's
    // background is drawn with its text cleared, then the mark, then the text on top, 3 pixels in
    // from each side.
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override
    {
        const QVariant mark = index.data(FolderResults::MarkRole);
        // Rows without a mark, such as other columns' cells or file rows, paint as usual.
        if (!mark.isValid()) {
            QStyledItemDelegate::paint(painter, option, index);
            return;
        }
        QStyleOptionViewItem item = option;
        initStyleOption(&item, index);
        const QString text = item.text;
        item.text.clear();
        const QWidget* widget = option.widget;
        QStyle* style = widget ? widget->style() : nullptr;
        if (style)
            style->drawControl(QStyle::CE_ItemViewItem, &item, painter, widget);
        const QPoint range = mark.toPoint();
        const QRect area = option.rect.adjusted(3, 0, -3, 0);
        const QFontMetrics metrics(item.font);
        const int left = metrics.horizontalAdvance(text.left(range.x()));
        const int width = metrics.horizontalAdvance(text.mid(range.x(), range.y()));
        painter->save();
        painter->setClipRect(option.rect);
        // The mark is at least 2 pixels wide, so a zero-length match still shows, and one pixel
        // short at top and bottom.
        painter->fillRect(
            QRect(area.left() + left, area.top() + 1, qMax(width, 2), area.height() - 2),
            QColor(255, 230, 110));
        // The text pen follows the selection state so selected rows stay readable over the
        // highlight.
        painter->setPen(item.palette.color(
            option.state & QStyle::State_Selected ? QPalette::HighlightedText : QPalette::Text));
        painter->setFont(item.font);
        painter->drawText(area, int(Qt::AlignLeft | Qt::AlignVCenter) | Qt::TextSingleLine, text);
        painter->restore();
    }
};
} // namespace

FolderPanel::FolderPanel(Document& document, FolderServices services, OpenFile openFile,
                         QWidget* parent)
    : QWidget(parent), m_document(document), m_services(std::move(services)),
      m_openFile(std::move(openFile)), m_search(makeField(this, "txtFolderFind")),
      m_replace(makeField(this, "txtFolderReplace")), m_folder(makeField(this, "txtFolder")),
      m_patterns(makeField(this, "txtFolderPatterns")),
      m_subfolders(makeCheck(this, "chkSubfolders", QStringLiteral("サブフォルダーも(&B)"))),
      m_case(makeCheck(this, "chkFolderCase", QStringLiteral("大文字と小文字を区別する(&C)"))),
      m_word(makeCheck(this, "chkFolderWord", QStringLiteral("単語単位(&W)"))),
      m_regex(makeCheck(this, "chkFolderRegex", QStringLiteral("正規表現(&X)"))),
      m_width(makeCheck(this, "chkFolderWidth", QStringLiteral("全角と半角を区別しない(&Z)"))),
      m_kana(
          makeCheck(this, "chkFolderKana", QStringLiteral("ひらがなとカタカナを区別しない(&K)"))),
      m_find(makeButton(this, "cmdFolderFind", QStringLiteral("検索(&S)"))),
      m_preview(makeButton(this, "cmdFolderReplaceAll", QStringLiteral("すべて置換(&L)"))),
      m_execute(makeButton(this, "cmdFolderExecute", QStringLiteral("置換を実行(&Y)"))),
      m_undo(makeButton(this, "cmdFolderUndo", QStringLiteral("元に戻す(&O)"))),
      m_close(new QToolButton(this)), m_buttons(new QHBoxLayout), m_summary(new QLabel(this)),
      m_list(new QTreeView(this)), m_results(new FolderResults(this))
{
    setObjectName(QStringLiteral("FolderPanel"));
    m_close->setObjectName(QStringLiteral("cmdFolderClose"));
    m_close->setText(QStringLiteral("×"));
    m_close->setToolTip(QStringLiteral("閉じる"));
    m_close->setAutoRaise(true);
    m_summary->setObjectName(QStringLiteral("lblFolderSummary"));
    m_list->setObjectName(QStringLiteral("lstFolderResults"));
    m_list->setModel(m_results);
    m_list->setItemDelegateForColumn(FolderResults::TextColumn, new MarkDelegate(m_list));
    m_list->setRootIsDecorated(false);
    m_list->setUniformRowHeights(true);
    m_list->setAllColumnsShowFocus(true);
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->header()->setStretchLastSection(true);
    // Columns are sized from sample strings in the list's own font, so they follow the font size.
    const QFontMetrics metrics = m_list->fontMetrics();
    m_list->setColumnWidth(FolderResults::FileColumn,
                           metrics.horizontalAdvance(QStringLiteral("subfolder/page.html__")));
    m_list->setColumnWidth(FolderResults::LineColumn,
                           metrics.horizontalAdvance(QStringLiteral("000000")));
    m_list->setColumnWidth(FolderResults::ColumnColumn,
                           metrics.horizontalAdvance(QStringLiteral("00000")));
    m_list->setColumnWidth(FolderResults::TextColumn, metrics.averageCharWidth() * 50);
    m_list->setMinimumHeight(m_list->header()->sizeHint().height() +
                             kVisibleRows * (metrics.height() + 4));

    auto* searchLabel = new QLabel(QStringLiteral("検索:"), this);
    searchLabel->setObjectName(QStringLiteral("lblFolderFind"));
    auto* replaceLabel = new QLabel(QStringLiteral("置換後:"), this);
    replaceLabel->setObjectName(QStringLiteral("lblFolderReplace"));
    auto* folderLabel = new QLabel(QStringLiteral("フォルダー(&D):"), this);
    folderLabel->setObjectName(QStringLiteral("lblFolder"));
    folderLabel->setBuddy(m_folder);
    auto* patternsLabel = new QLabel(QStringLiteral("ファイル(&N):"), this);
    patternsLabel->setObjectName(QStringLiteral("lblFolderPatterns"));
    patternsLabel->setBuddy(m_patterns);

    auto* grid = new QGridLayout;
    grid->setContentsMargins(4, 2, 4, 0);
    grid->setVerticalSpacing(1);
    grid->addWidget(searchLabel, 0, 0);
    grid->addWidget(m_search, 0, 1);
    auto* findRow = new QHBoxLayout;
    findRow->addWidget(m_find);
    findRow->addStretch(1);
    findRow->addWidget(m_close);
    grid->addLayout(findRow, 0, 2);
    grid->addWidget(replaceLabel, 1, 0);
    grid->addWidget(m_replace, 1, 1);
    m_buttons->addWidget(m_preview);
    m_buttons->addWidget(m_execute);
    m_buttons->addWidget(m_undo);
    m_buttons->addStretch(1);
    // The buttons have a row of their own, so a narrow window cuts none.
    grid->addLayout(m_buttons, 2, 1, 1, 2);
    grid->addWidget(folderLabel, 3, 0);
    auto* where = new QHBoxLayout;
    where->addWidget(m_folder, 3);
    where->addWidget(patternsLabel);
    where->addWidget(m_patterns, 1);
    grid->addLayout(where, 3, 1);
    grid->addWidget(m_subfolders, 3, 2);
    auto* options = new QHBoxLayout;
    for (QCheckBox* box : {m_case, m_word, m_regex, m_width, m_kana})
        options->addWidget(box);
    options->addStretch(1);
    grid->addLayout(options, 4, 0, 1, 3);
    // Only the field column stretches; labels and the button column keep their width.
    grid->setColumnStretch(1, 1);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(1);
    layout->addLayout(grid);
    m_summary->setContentsMargins(4, 0, 4, 0);
    layout->addWidget(m_summary);
    layout->addWidget(m_list, 1);

    setTabOrder(m_search, m_replace);
    setTabOrder(m_replace, m_folder);
    setTabOrder(m_folder, m_patterns);
    // Filtered so Enter in a field starts a search or preview and Enter in the list opens the
    // current match.
    m_search->installEventFilter(this);
    m_replace->installEventFilter(this);
    m_folder->installEventFilter(this);
    m_patterns->installEventFilter(this);
    m_list->installEventFilter(this);
    // Defaults until openPanel loads the stored values on first showing.
    m_subfolders->setChecked(true);
    m_patterns->setText(kDefaultPatterns);

    connect(m_find, &QPushButton::clicked, this, &FolderPanel::search);
    connect(m_preview, &QPushButton::clicked, this, &FolderPanel::preview);
    connect(m_execute, &QPushButton::clicked, this, &FolderPanel::execute);
    connect(m_undo, &QPushButton::clicked, this, &FolderPanel::undo);
    connect(m_close, &QToolButton::clicked, this, &FolderPanel::closePanel);
    connect(m_list, &QTreeView::activated, this,
            [this](const QModelIndex& index) { activate(index.row()); });
    // Ticking or clearing a match can enable or disable the execute button.
    connect(m_results, &FolderResults::checksChanged, this, &FolderPanel::updateButtons);
    updateButtons();
    // Starts hidden; openPanel is what shows it.
    hide();
}

FolderPanel::~FolderPanel()
{
    // Setting the flag makes the worker stop at its next check; the wait is needed because the
    // worker's lambdas hold this and post calls to it.
    if (m_cancel)
        m_cancel->store(true);
    m_work.waitForFinished();
}

QSize FolderPanel::sizeHint() const
{
    // Height is the layout's minimum plus 24 pixels, whatever the list would prefer.
    return {QWidget::sizeHint().width(), layout()->minimumSize().height() + 24};
}

void FolderPanel::openPanel()
{
    // Stored fields and find options are loaded once per panel, so later openings keep what the
    // user typed.
    if (!m_fieldsLoaded) {
        m_fieldsLoaded = true;
        const std::unique_ptr<QSettings> settings = toolkit::openSettings();
        bool damaged = false;
        const QString patterns = settings->value(QStringLiteral("site/patterns")).toString();
        m_patterns->setText(patterns.trimmed().isEmpty() ? kDefaultPatterns : patterns);
        m_subfolders->setChecked(
            toolkit::readBool(*settings, QStringLiteral("site/subfolders"), true, damaged));
        const FindOptions options = loadFindOptions();
        m_case->setChecked(options.caseSensitive);
        m_word->setChecked(options.wholeWord);
        m_regex->setChecked(options.regularExpression);
        m_width->setChecked(options.fold.width);
        m_kana->setChecked(options.fold.kana);
    }
    // The folder follows the open page's folder each time; without a page, the home folder fills
    // only an empty field.
    if (!m_document.Tag().isEmpty())
        m_folder->setText(QDir::toNativeSeparators(QFileInfo(m_document.Tag()).absolutePath()));
    else if (m_folder->text().isEmpty())
        m_folder->setText(QDir::homePath());
    // shownChanged fires only when the panel goes from hidden to shown, not on re-focusing an open
    // panel.
    const bool wasHidden = isHidden();
    show();
    m_search->setFocus(Qt::ShortcutFocusReason);
    m_search->selectAll();
    if (wasHidden)
        emit shownChanged();
}

void FolderPanel::closePanel()
{
    // Any running search or replacement is ended first, then focus goes back to the editor.
    cancel();
    hide();
    m_document.freeSpace()->setFocus();
    emit shownChanged();
}

QString FolderPanel::folder() const
{
    // Trimmed and given forward slashes, so native separators typed by the user compare and open
    // normally.
    return QDir::fromNativeSeparators(m_folder->text().trimmed());
}

QStringList FolderPanel::patterns() const
{
    return filePatterns(m_patterns->text());
}

bool FolderPanel::subfolders() const
{
    return m_subfolders->isChecked();
}

QString FolderPanel::summary() const
{
    return m_summary->text();
}

void FolderPanel::addFolderButton(QAbstractButton* button)
{
    button->setParent(this);
    // The last item is the stretch added in the constructor, so inserting before it puts the
    // button after the others and left of the space.
    m_buttons->insertWidget(m_buttons->count() - 1, button);
}

FindOptions FolderPanel::options() const
{
    FindOptions options;
    options.caseSensitive = m_case->isChecked();
    options.wholeWord = m_word->isChecked();
    options.regularExpression = m_regex->isChecked();
    options.fold.width = m_width->isChecked();
    options.fold.kana = m_kana->isChecked();
    return options;
}

void FolderPanel::saveFields() const
{
    const std::unique_ptr<QSettings> settings = toolkit::openSettings();
    settings->setValue(QStringLiteral("site/patterns"), m_patterns->text());
    settings->setValue(QStringLiteral("site/subfolders"), m_subfolders->isChecked());
}

void FolderPanel::search()
{
    start(false);
}

void FolderPanel::preview()
{
    start(true);
}

void FolderPanel::start(bool withReplacement)
{
    // Ending the previous run first means its late reports carry an old generation and are
    // ignored.
    cancel();
    const Matcher matcher(m_search->text(), options());
    // An empty or invalid search, or a missing folder, only sets the summary; the current results
    // and counts stay as they were.
    if (matcher.isEmpty()) {
        m_summary->setText(QStringLiteral("検索する文字列を入力してください"));
        return;
    }
    if (!matcher.isValid()) {
        m_summary->setText(matcher.errorText());
        return;
    }
    const QString where = folder();
    if (where.isEmpty() || !QFileInfo(where).isDir()) {
        m_summary->setText(QStringLiteral("フォルダーが見つかりません: %1").arg(where));
        return;
    }
    // Fields are saved only once the inputs pass, so a failed attempt leaves the stored values
    // alone.
    saveFields();
    m_results->clear(where, withReplacement);
    m_list->setColumnHidden(FolderResults::AfterColumn, !withReplacement);
    // Example: reports from run 3 that arrive after this raises the generation to 4 fail the check
    // in searchReport and are dropped.
    const int generation = ++m_generation;
    m_running = true;
    m_replacing = false;
    // Each run gets its own flag; the worker keeps its own pointer to it, so setting it still
    // reaches that worker after later runs replace m_cancel.
    m_cancel = std::make_shared<std::atomic<bool>>(false);
    m_summary->setText(QStringLiteral("検索しています…"));
    updateButtons();

    // Only a preview carries a template, and findInPage gets a null one for a plain search.
    std::optional<ReplacementTemplate> replacement;
    if (withReplacement)
        replacement = ReplacementTemplate(m_replace->text(), matcher.options().regularExpression);
    // The open page is searched as the editor holds it, changes included.
    const QString openPath = m_document.Tag().isEmpty() ? QString() : canonical(m_document.Tag());
    // The page is snapshotted here on the window's thread; the worker searches this copy, never
    // the live editor.
    const store::Snapshot openPage = openPath.isEmpty() ? store::Snapshot() : m_document.page();
    const QStringList patterns = this->patterns();
    const bool subfolders = this->subfolders();
    // Everything the worker needs is read here and captured by value, so the worker touches no
    // widgets.
    const FolderServices services = m_services;
    const QString byteText = byteSearchText(m_search->text(), matcher.options());
    auto cancelled = m_cancel;
    m_work = QtConcurrent::run(searchThreads(), [this, generation, where, patterns, subfolders,
                                                 matcher, replacement, openPath, openPage, services,
                                                 byteText, cancelled] {
        const auto stop = [&cancelled] { return cancelled->load(); };
        const QStringList files = folderPages(where, patterns, subfolders, stop);
        const ReplacementTemplate* with = replacement ? &*replacement : nullptr;
        std::vector<PageMatches> batch;
        QElapsedTimer clock;
        clock.start();
        // Hands the batch to a queued call of searchReport on the window's thread, then clears the
        // moved-from batch and restarts the clock for the next interval.
        const auto report = [&](int done, bool finished) {
            QMetaObject::invokeMethod(
                this,
                [this, generation, pages = std::move(batch), done, total = int(files.size()),
                 finished]() mutable {
                    searchReport(generation, std::move(pages), done, total, finished);
                },
                Qt::QueuedConnection);
            batch.clear();
            clock.restart();
        };
        // The open page is searched from its snapshot, keeping its fingerprint and a failure note
        // if the matcher gave up; every other file goes through searchFile.
        const std::function<PageMatches(const QString&)> searchOne = [&](const QString& path) {
            PageMatches page;
            if (!openPath.isEmpty() && canonical(path) == openPath) {
                const QString openText = searchableText(openPage);
                page.path = path;
                page.openPage = true;
                bool gaveUp = false;
                page.matches = findInPage(openText, matcher, with, &gaveUp, stop);
                if (gaveUp)
                    page.failure = QStringLiteral("検索が複雑すぎるため途中でやめました");
                page.fingerprint = textFingerprint(openText);
                return page;
            }
            return searchFile(path, services, matcher, with, byteText);
        };
        // Files are read and searched a few at a time on every core, in
        // order; each holds one page at a time.
        constexpr int kBlock = 64;
        // Example: 150 files run as blocks from 0, 64 and 128, and reports give done as 64, 128
        // and 150. Stop is checked only between blocks, so a started block always finishes, and
        // blockingMapped keeps file order.
        for (int from = 0; from < files.size(); from += kBlock) {
            if (stop())
                return;
            std::vector<PageMatches> pages = QtConcurrent::blockingMapped<std::vector<PageMatches>>(
                searchThreads(), files.mid(from, kBlock), searchOne);
            for (PageMatches& page : pages) {
                // Pages with no matches and no failure are dropped, so they never reach the list
                // or the counts.
                if (!page.matches.empty() || !page.failure.isEmpty())
                    batch.push_back(std::move(page));
            }
            // Reports go at most once per interval; pages found since the last one wait in batch
            // for the next or final report.
            if (clock.elapsed() >= kReportMs)
                report(int(qMin(files.size(), qsizetype(from + kBlock))), false);
        }
        // A cancelled search posts no final report; cancel has already written the summary and
        // ended the run.
        if (!stop())
            report(int(files.size()), true);
    });
}

void FolderPanel::searchReport(int generation, std::vector<PageMatches> pages, int done, int total,
                               bool finished)
{
    // Stale reports come from runs that were cancelled or replaced by a newer one.
    if (generation != m_generation)
        return;
    m_results->append(std::move(pages));
    if (finished) {
        m_running = false;
        showCounts();
        // The hint is added only for a finished preview that found at least one match.
        if (m_results->isPreview() && m_results->matchCount() > 0)
            m_summary->setText(m_summary->text() +
                               QStringLiteral("　確かめて「置換を実行」を押してください"));
    } else {
        showCounts(QStringLiteral("検索しています… %1 / %2 ファイル　").arg(done).arg(total));
    }
    updateButtons();
}

void FolderPanel::showCounts(const QString& lead)
{
    // lead goes in front, for example the running progress or a cancel note before the match and
    // file counts.
    QString text = lead + QStringLiteral("%1 件 / %2 ファイル")
                              .arg(m_results->matchCount())
                              .arg(m_results->fileCount());
    if (m_results->failureCount() > 0)
        text += QStringLiteral("　読めないファイル %1").arg(m_results->failureCount());
    m_summary->setText(text);
}

void FolderPanel::updateButtons()
{
    m_find->setEnabled(!m_running);
    m_preview->setEnabled(!m_running);
    // Execution needs a finished preview with at least one ticked match.
    m_execute->setEnabled(!m_running && m_results->isPreview() && m_results->checkedCount() > 0);
    m_undo->setEnabled(!m_running && !m_lastRun.entries.empty());
}

ReplaceOutcome FolderPanel::replaceOpenPage(const PageMatches& page)
{
    ReplaceOutcome outcome;
    outcome.path = page.path;
    const store::Snapshot text = m_document.page();
    // The open page is left alone if the editor now shows another page, is busy, or its text no
    // longer has the preview's fingerprint.
    if (canonical(page.path) != canonical(m_document.Tag()) || m_document.isBusy() ||
        textFingerprint(searchableText(text)) != page.fingerprint) {
        outcome.skipped = QStringLiteral("確認の後にページが変更されました");
        return outcome;
    }
    // The stretch from the first checked match to the last, with each of
    // them replaced, goes in as one edit, so one undo step; the text between
    // them is the page's own.
    QString replaced;
    qsizetype first = -1;
    qsizetype copied = 0; // the page is in `replaced` up to here
    // Matches are taken in list order, so their starts must rise without overlap. Example: ticked
    // matches at 10 length 3 and 20 length 2, replaced by X and YY: first is 10; after the first,
    // copied is 13; then text 13 to 20 and YY are added and copied is 22, so one edit replaces 12
    // characters from 10.
    for (const FolderMatch& match : page.matches) {
        if (!match.checked)
            continue;
        if (first < 0)
            first = copied = match.start;
        replaced += text.text(copied, match.start - copied);
        replaced += match.replacement;
        copied = match.start + match.length;
        ++outcome.replaced;
    }
    // With no ticked match nothing is edited and the outcome counts zero.
    if (first >= 0)
        m_document.replaceKeepingCaret(first, copied - first, replaced);
    return outcome;
}

void FolderPanel::execute()
{
    if (m_running || !m_results->isPreview())
        return;
    std::vector<PageMatches> pages;
    std::vector<ReplaceOutcome> outcomes;
    // Pages with no ticked match are skipped; the open page is replaced right away on this thread,
    // and the rest go to the worker.
    for (const PageMatches& page : m_results->pages()) {
        if (std::none_of(page.matches.begin(), page.matches.end(),
                         [](const FolderMatch& m) { return m.checked; }))
            continue;
        if (page.openPage)
            outcomes.push_back(replaceOpenPage(page));
        else
            pages.push_back(page);
    }
    // The open page's outcome seeds the totals that replaceReport adds to.
    m_replaced = m_replacedFiles = 0;
    m_skipped.clear();
    for (const ReplaceOutcome& outcome : outcomes) {
        m_replaced += outcome.replaced;
        m_replacedFiles += outcome.replaced > 0 ? 1 : 0;
        if (!outcome.skipped.isEmpty())
            m_skipped.push_back(outcome);
    }
    const int generation = ++m_generation;
    m_running = true;
    m_replacing = true;
    m_cancel = std::make_shared<std::atomic<bool>>(false);
    // The undo record is reset, so undo covers only this run.
    m_lastRun = ReplaceRun();
    m_summary->setText(QStringLiteral("置換しています…"));
    updateButtons();
    const FolderServices services = m_services;
    auto cancelled = m_cancel;
    // This worker runs on the default pool, not the search pool.
    m_work = QtConcurrent::run([this, generation, pages = std::move(pages), services, cancelled] {
        ReplaceRun run;
        std::vector<ReplaceOutcome> outcomes;
        QElapsedTimer clock;
        clock.start();
        const auto report = [&](int done, bool finished) {
            QMetaObject::invokeMethod(
                this,
                [this, generation, outcomes = std::move(outcomes), run, done,
                 total = int(pages.size()), finished]() mutable {
                    replaceReport(generation, std::move(outcomes), std::move(run), done, total,
                                  finished);
                },
                Qt::QueuedConnection);
            outcomes.clear();
            run.entries.clear();
            clock.restart();
        };
        // A backup folder is made only when there are files to write; if none can be made, every
        // file is skipped with a message.
        if (!pages.empty()) {
            const QString base = toolkit::stateFolder(QStringLiteral("backup"));
            QDir().mkpath(base);
            run.backupFolder = makeBackupFolder(base);
        }
        for (std::size_t i = 0; i < pages.size(); ++i) {
            // Cancel is checked between files, so a file being written is finished.
            if (cancelled->load())
                break;
            ReplaceOutcome outcome;
            if (run.backupFolder.isEmpty()) {
                outcome.path = pages[i].path;
                outcome.skipped = QStringLiteral("控えのフォルダーを作れません");
            } else {
                outcome = replaceInFile(pages[i], services, run.backupFolder, run);
            }
            outcomes.push_back(outcome);
            if (clock.elapsed() >= kReportMs)
                report(int(i + 1), false);
        }
        // The final report is posted even after a cancel, so files already written reach the undo
        // record.
        report(int(pages.size()), true);
    });
}

void FolderPanel::replaceReport(int generation, std::vector<ReplaceOutcome> outcomes,
                                ReplaceRun run, int done, int total, bool finished)
{
    if (generation != m_generation)
        return;
    // Partial reports add to the totals and to the undo entries until the final one ends the run.
    if (!run.backupFolder.isEmpty())
        m_lastRun.backupFolder = run.backupFolder;
    m_lastRun.entries.insert(m_lastRun.entries.end(), run.entries.begin(), run.entries.end());
    for (const ReplaceOutcome& outcome : outcomes) {
        m_replaced += outcome.replaced;
        m_replacedFiles += outcome.replaced > 0 ? 1 : 0;
        if (!outcome.skipped.isEmpty())
            m_skipped.push_back(outcome);
    }
    if (!finished) {
        m_summary->setText(QStringLiteral("置換しています… %1 / %2 ファイル").arg(done).arg(total));
        return;
    }
    m_running = false;
    m_replacing = false;
    m_results->showOutcomes(m_skipped);
    QString text =
        QStringLiteral("%1 件を置換しました（%2 ファイル）").arg(m_replaced).arg(m_replacedFiles);
    // m_cancel is still this run's flag, so it tells whether cancel was pressed.
    if (m_cancel && m_cancel->load())
        text = QStringLiteral("中止しました。") + text;
    if (!m_skipped.empty())
        text += QStringLiteral("　置換しなかったファイル %1").arg(m_skipped.size());
    m_summary->setText(text);
    updateButtons();
}

void FolderPanel::undo()
{
    if (m_running || m_lastRun.entries.empty())
        return;
    const std::vector<ReplaceOutcome> refused = undoReplaceRun(m_lastRun, m_services);
    // Example: 5 entries with 1 refused report 4 restored. The record is cleared either way, so
    // undo works once per run.
    const int restored = int(m_lastRun.entries.size() - refused.size());
    m_lastRun = ReplaceRun();
    m_results->showOutcomes(refused);
    m_summary->setText(QStringLiteral("%1 ファイルを元に戻しました").arg(restored));
    updateButtons();
    // Refused files are listed in a message box with their reasons.
    if (!refused.empty()) {
        QStringList lines;
        for (const ReplaceOutcome& outcome : refused)
            lines << QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(outcome.path),
                                                  outcome.skipped);
        toolkit::MsgBox(QStringLiteral("次のファイルは元に戻しませんでした。\r\n") +
                            lines.join(QStringLiteral("\r\n")),
                        toolkit::Exclamation);
    }
}

void FolderPanel::cancel()
{
    if (!m_running)
        return;
    m_cancel->store(true);
    // A replacement is not abandoned: waitForWork lets the worker stop after its current file and
    // delivers its reports, so written files can still be undone.
    if (m_replacing) {
        // Files written so far stay written and can be put back: take
        // their reports.
        waitForWork();
        return;
    }
    // A search is abandoned: raising the generation drops reports still in flight, and the summary
    // keeps the counts found so far.
    ++m_generation;
    m_running = false;
    showCounts(QStringLiteral("中止しました。"));
    updateButtons();
}

void FolderPanel::waitForWork()
{
    m_work.waitForFinished();
    // Posted calls are delivered at once, so the final replaceReport runs before this returns and
    // m_running is false again.
    QCoreApplication::sendPostedEvents(this);
}

void FolderPanel::activate(int row)
{
    // A negative page index means the row is not a result; a negative match index opens the page's
    // first match.
    const auto [pageIndex, matchIndex] = m_results->at(row);
    if (pageIndex < 0)
        return;
    const PageMatches& page = m_results->pages()[std::size_t(pageIndex)];
    if (page.matches.empty())
        return;
    // A copy goes to openAt, so it holds no reference into the results while another file opens.
    const PageMatches chosen = page;
    openAt(chosen.path, chosen.matches[std::size_t(std::max(matchIndex, 0))]);
}

void FolderPanel::openAt(const QString& path, const FolderMatch& match)
{
    if (m_document.Tag().isEmpty() || canonical(path) != canonical(m_document.Tag())) {
        // Opening another page needs an idle editor, the user's consent to leave the current one,
        // and a successful open; otherwise nothing happens.
        if (m_document.isBusy() || !m_document.QueryUnload() || !m_openFile(path))
            return;
    }
    // A place past its line's end is the line's end; a line past the last,
    // the last.
    const auto place = [this](int line, qsizetype offset) {
        const std::int64_t at = std::clamp<std::int64_t>(line - 1, 0, m_document.lineCount() - 1);
        return m_document.lineStart(at) + std::min<qsizetype>(offset, m_document.lineLength(at));
    };
    m_document.select(place(match.line, match.offset), place(match.endLine, match.endOffset));
    m_document.freeSpace()->setFocus();
}

bool FolderPanel::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Enter in the replacement field previews, in the other fields searches, and in the list
        // opens the current row; it is consumed in each case.
        if (isEnter(key) && watched != m_list) {
            if (watched == m_replace)
                preview();
            else
                search();
            return true;
        }
        if (watched == m_list && isEnter(key)) {
            activate(m_list->currentIndex().row());
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void FolderPanel::keyPressEvent(QKeyEvent* event)
{
    // Escape ends running work if there is any, and otherwise closes the panel.
    if (event->key() == Qt::Key_Escape) {
        if (m_running)
            cancel();
        else
            closePanel();
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

} // namespace mh
