#include "find/find_controller.h"

#include "editor/continuations.h"
#include "editor/free_space.h"
#include "find/find_bar.h"
#include "find/match_marks.h"
#include "find/page_copier.h"
#include "find/page_snapshot.h"
#include "find/visible_matches.h"

#include <QScrollBar>
#include <QTextDocument>
#include <QtConcurrent>

#include <algorithm>

namespace mh
{

namespace
{
// A pause in typing in the page after which the matches are counted again.
constexpr int kRecountDelayMs = 400;
// How far from the caret the first match is looked for at once.
constexpr int kNearbyChars = 64 * 1024;
// Context kept before the caret for word and line-start rules.
constexpr int kNearbyContext = 256;
// Progress of replace all shows once it has taken this long.
constexpr int kProgressDelayMs = 300;

const QString kNotFound = QStringLiteral("見つかりません");
const QString kWrappedToTop = QStringLiteral("ページの先頭に戻りました");
const QString kWrappedToBottom = QStringLiteral("ページの末尾に戻りました");
const QString kCancelled = QStringLiteral("置換を取り消しました");
const QString kSelectFirst = QStringLiteral("範囲を選択してください");

// Text taken from the search's copy with the marks of cut long lines left
// out: the editing area cuts the lines again as the text goes in.
QString withoutMarks(QString text)
{
    text.remove(QChar(FoldedText::kNoCharacter));
    return text;
}
} // namespace

FindController::FindController(FreeSpace* page, FindBar* bar)
    : QObject(page), m_page(page), m_bar(bar), m_visible(new VisibleMatches(page)),
      m_marks(new MatchMarks(page->verticalScrollBar())),
      m_copier(new PageCopier(page->document(), this))
{
    connect(m_copier, &PageCopier::copied, this, &FindController::pageCopied);
    m_bar->setOptions(loadFindOptions());
    connect(m_bar, &FindBar::searchEdited, this, &FindController::searchChanged);
    connect(m_bar, &FindBar::optionsChanged, this, &FindController::optionsChanged);
    connect(m_bar, &FindBar::inSelectionToggled, this, &FindController::inSelectionToggled);
    connect(m_bar, &FindBar::findNextRequested, this, &FindController::findNext);
    connect(m_bar, &FindBar::findPreviousRequested, this, &FindController::findPrevious);
    connect(m_bar, &FindBar::replaceRequested, this, &FindController::replaceOne);
    connect(m_bar, &FindBar::replaceAllRequested, this, &FindController::replaceAll);
    connect(m_bar, &FindBar::escapePressed, this, &FindController::escape);
    connect(page->document(), &QTextDocument::contentsChange, this,
            [this](int, int removed, int added) {
                if (removed > 0 || added > 0)
                    pageChanged();
            });
    connect(page, &QPlainTextEdit::cursorPositionChanged, this, [this] {
        if (m_selecting)
            return;
        // The next incremental search starts where the user put the caret.
        m_origin = m_page->textCursor().selectionStart();
        showCount();
    });
    connect(&m_search, &QFutureWatcher<SearchReport>::resultReadyAt, this,
            &FindController::takeReport);
    m_recount.setSingleShot(true);
    m_recount.setInterval(kRecountDelayMs);
    connect(&m_recount, &QTimer::timeout, this, [this] { startSearch(false); });
    connect(&m_replace, &QFutureWatcher<void>::finished, this, &FindController::replaceAllFinished);
    m_replaceProgress.setInterval(100);
    connect(&m_replaceProgress, &QTimer::timeout, this, &FindController::showReplaceProgress);
}

FindController::~FindController()
{
    m_search.future().cancel();
    m_replace.future().cancel();
    m_search.waitForFinished();
    m_replace.waitForFinished();
}

void FindController::openBar(bool withReplace)
{
    const QTextCursor cursor = m_page->textCursor();
    QString text;
    // A selection within one line becomes the search text.
    if (cursor.hasSelection() && !cursor.selectedText().contains(QChar::ParagraphSeparator))
        text = cursor.selectedText();
    m_origin = cursor.selectionStart();
    m_bar->open(withReplace, text);
    // The copy is made now, a slice at a time, so typing does not wait for it.
    if (!m_snapshot && !m_copier->isRunning())
        m_copier->start();
    if (!m_bar->searchText().isEmpty())
        searchChanged();
}

bool FindController::holdsCopy() const
{
    return m_snapshot || m_copier->isRunning() || m_search.future().resultCount() > 0;
}

void FindController::waitForSearch()
{
    m_copier->finishNow();
    m_search.waitForFinished();
    m_replace.waitForFinished();
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

Matcher FindController::currentMatcher()
{
    Matcher matcher(m_bar->searchText(), m_bar->options());
    if (!matcher.isValid())
        m_bar->showError(matcher.errorText());
    return matcher;
}

TextRange FindController::scope() const
{
    if (m_bar->inSelection() && !m_scope.isNull())
        return {m_scope.selectionStart(), m_scope.selectionEnd()};
    return {0, m_page->document()->characterCount() - 1};
}

std::shared_ptr<const FoldedText> FindController::unfoldedPage()
{
    if (!m_snapshot) {
        m_copier->cancel();
        m_snapshot =
            std::make_shared<const FoldedText>(searchablePage(*m_page->document()), FoldOptions{});
    }
    return m_snapshot;
}

std::shared_ptr<const FoldedText> FindController::foldedPage()
{
    const FoldOptions fold = m_bar->options().fold;
    const auto page = unfoldedPage();
    if (!(page->options() == fold))
        m_snapshot = std::make_shared<const FoldedText>(page->original(), fold);
    return m_snapshot;
}

void FindController::searchChanged()
{
    ++m_generation;
    m_search.future().cancel();
    m_countKnown = false;
    m_marks->clear();
    showCount();
    const Matcher matcher = currentMatcher();
    if (!matcher.isValid()) {
        m_visible->clear();
        return;
    }
    m_bar->showHint(QString());
    if (matcher.isEmpty()) {
        m_visible->clear();
        // Nothing to find: the caret goes back to where the search began.
        QTextCursor cursor = m_page->textCursor();
        if (cursor.hasSelection()) {
            cursor.setPosition(int(m_origin));
            m_selecting = true;
            m_page->setTextCursor(cursor);
            m_selecting = false;
        }
        return;
    }
    m_visible->show(matcher, scope());
    if (!m_snapshot) {
        if (const auto nearby = nearbyMatch(matcher, m_origin, true))
            select(*nearby);
    }
    startSearch(true);
}

std::optional<TextRange> FindController::nearbyMatch(const Matcher& matcher, qsizetype at,
                                                     bool forward) const
{
    const QTextDocument* doc = m_page->document();
    const TextRange range = scope();
    const int start = int(qBound(range.start, at, range.end));
    // A short stretch on the searched side, with a little context on the
    // other for the word and line-start rules.
    const int context = qMax(doc->findBlock(start).position(), start - kNearbyContext);
    const int from = int(qMax<qsizetype>(range.start, forward ? context : start - kNearbyChars));
    const int end = int(
        qMin<qsizetype>(range.end, qsizetype(start) + (forward ? kNearbyChars : kNearbyContext)));
    const FoldedText window(searchableRange(*doc, from, end), matcher.options().fold);
    const qsizetype foldedAt = window.toFolded(start - from);
    const qsizetype size = window.folded().size();
    const QRegularExpressionMatch m = forward ? matcher.next(window, foldedAt, size)
                                              : matcher.previous(window, 0, foldedAt, size);
    if (!m.hasMatch())
        return std::nullopt;
    return TextRange{from + window.toOriginal(m.capturedStart()),
                     from + window.toOriginal(m.capturedEnd())};
}

void FindController::optionsChanged()
{
    saveFindOptions(m_bar->options());
    searchChanged();
}

void FindController::inSelectionToggled(bool on)
{
    if (on) {
        const QTextCursor cursor = m_page->textCursor();
        if (!cursor.hasSelection()) {
            m_bar->setInSelection(false);
            m_bar->showHint(kSelectFirst);
            return;
        }
        m_scope = cursor;
        m_origin = cursor.selectionStart();
    } else {
        m_scope = QTextCursor();
    }
    searchChanged();
}

void FindController::pageChanged()
{
    // Whatever was known of the old text no longer holds.
    m_snapshot.reset();
    m_copier->cancel();
    if (!m_bar->isVisible() || m_replacing)
        return;
    ++m_generation;
    dropSearch();
    m_countKnown = false;
    m_marks->clear();
    showCount();
    const Matcher matcher(m_bar->searchText(), m_bar->options());
    if (!matcher.isEmpty() && matcher.isValid()) {
        m_visible->show(matcher, scope());
        m_recount.start();
    }
}

void FindController::startSearch(bool withFirst)
{
    m_recount.stop();
    const Matcher matcher(m_bar->searchText(), m_bar->options());
    if (matcher.isEmpty() || !matcher.isValid() || !m_bar->isVisible())
        return;
    if (!m_snapshot) {
        // The search starts once the copy is made, a slice at a time.
        m_waitingWithFirst = m_waitingWithFirst || withFirst;
        m_searchWaits = true;
        if (!m_copier->isRunning())
            m_copier->start();
        return;
    }
    m_searchWaits = false;
    m_waitingWithFirst = false;
    const std::shared_ptr<const FoldedText> page = m_snapshot;
    const FoldOptions fold = m_bar->options().fold;
    const int generation = m_generation;
    const qsizetype origin = m_origin;
    const TextRange range = scope();
    m_search.setFuture(QtConcurrent::run([page, fold, matcher, generation, origin, range,
                                          withFirst](QPromise<SearchReport>& promise) {
        SearchReport report;
        report.generation = generation;
        report.page = page->options() == fold
                          ? page
                          : std::make_shared<const FoldedText>(page->original(), fold);
        if (promise.isCanceled())
            return;
        if (withFirst) {
            report.first = mh::findNext(*report.page, matcher, origin, range);
            promise.addResult(report);
            report.first.reset();
        }
        report.isCount = true;
        report.count =
            countMatches(*report.page, matcher, range, [&promise] { return promise.isCanceled(); });
        if (report.count.complete)
            promise.addResult(std::move(report));
    }));
}

void FindController::pageCopied(std::shared_ptr<const FoldedText> page)
{
    m_snapshot = std::move(page);
    if (m_searchWaits)
        startSearch(m_waitingWithFirst);
}

void FindController::takeReport(int index)
{
    const SearchReport report = m_search.resultAt(index);
    if (report.generation != m_generation)
        return;
    // The folded copy is kept for the next search.
    m_snapshot = report.page;
    if (!report.isCount) {
        if (report.first) {
            select(report.first->range);
            m_bar->showHint(report.first->wrapped ? kWrappedToTop : QString());
        } else {
            m_bar->showHint(kNotFound);
        }
        return;
    }
    m_count = report.count;
    m_countKnown = true;
    m_marks->setLines(m_count.lines, m_count.lineCount);
    showCount();
}

void FindController::select(TextRange range)
{
    QTextCursor cursor = m_page->textCursor();
    cursor.setPosition(int(range.start));
    cursor.setPosition(int(range.end), QTextCursor::KeepAnchor);
    m_selecting = true;
    m_page->setTextCursor(cursor);
    m_page->ensureCursorVisible();
    m_selecting = false;
    showCount();
}

void FindController::showCount()
{
    if (!m_countKnown) {
        m_bar->showCount(QString());
        return;
    }
    const QTextCursor cursor = m_page->textCursor();
    std::size_t current = 0;
    if (cursor.hasSelection()) {
        const auto at = std::lower_bound(m_count.starts.begin(), m_count.starts.end(),
                                         qsizetype(cursor.selectionStart()));
        if (at != m_count.starts.end() && *at == cursor.selectionStart())
            current = std::size_t(at - m_count.starts.begin()) + 1;
    }
    m_bar->showCount(QStringLiteral("%1 / %2 件").arg(current).arg(m_count.starts.size()));
}

void FindController::findNext()
{
    find(true);
}

void FindController::findPrevious()
{
    find(false);
}

void FindController::find(bool forward)
{
    if (m_bar->searchText().isEmpty()) {
        openBar(false);
        return;
    }
    const Matcher matcher = currentMatcher();
    if (!matcher.isValid() || m_replacing)
        return;
    const QTextCursor cursor = m_page->textCursor();
    const qsizetype at = forward ? cursor.selectionEnd() : cursor.selectionStart();
    // Without a copy at hand, a match a short way off is found without one.
    std::optional<FoundMatch> found;
    if (!m_snapshot) {
        if (const auto nearby = nearbyMatch(matcher, at, forward))
            found = FoundMatch{*nearby, false};
    }
    if (!found) {
        const std::shared_ptr<const FoldedText> page = foldedPage();
        found = forward ? mh::findNext(*page, matcher, at, scope())
                        : mh::findPrevious(*page, matcher, at, scope());
    }
    if (!found) {
        m_bar->showHint(kNotFound);
    } else {
        m_origin = found->range.start;
        select(found->range);
        m_bar->showHint(!found->wrapped ? QString() : forward ? kWrappedToTop : kWrappedToBottom);
    }
    if (!m_bar->isVisible()) {
        // Without the bar no copy of the page is kept.
        m_snapshot.reset();
        return;
    }
    if (!m_countKnown && m_search.isFinished())
        startSearch(false);
}

void FindController::replaceOne()
{
    const Matcher matcher = currentMatcher();
    if (matcher.isEmpty() || !matcher.isValid() || m_replacing)
        return;
    QTextCursor cursor = m_page->textCursor();
    if (cursor.hasSelection()) {
        const ReplacementTemplate replacement(m_bar->replacementText(),
                                              m_bar->options().regularExpression);
        const std::optional<QString> text = replacementAt(
            *foldedPage(), matcher, replacement, {cursor.selectionStart(), cursor.selectionEnd()});
        if (text) {
            cursor.beginEditBlock();
            insertPageText(cursor, withoutMarks(*text));
            cursor.endEditBlock();
            m_page->setTextCursor(cursor);
        }
    }
    findNext();
}

void FindController::replaceAll()
{
    const Matcher matcher = currentMatcher();
    if (matcher.isEmpty() || !matcher.isValid() || m_replacing)
        return;
    const std::shared_ptr<const FoldedText> page = unfoldedPage();
    const FoldOptions fold = m_bar->options().fold;
    const ReplacementTemplate replacement(m_bar->replacementText(),
                                          m_bar->options().regularExpression);
    const TextRange range = scope();
    auto percent = std::make_shared<std::atomic<int>>(0);
    m_replacePercent = percent;
    m_replacing = true;
    m_replaceCancelled = false;
    m_replaceGeneration = m_generation;
    // The page waits for the result: an edit now would make it stale.
    m_page->setReadOnly(true);
    m_replaceClock.start();
    m_replaceProgress.start();
    auto slot = std::make_shared<ReplaceAll>();
    m_replaceResult = slot;
    m_replace.setFuture(QtConcurrent::run(
        [page, fold, matcher, replacement, range, percent, slot](QPromise<void>& promise) {
            const auto folded = page->options() == fold
                                    ? page
                                    : std::make_shared<const FoldedText>(page->original(), fold);
            ReplaceAll result = replaceAllMatches(*folded, matcher, replacement, range,
                                                  [&promise, &percent](double done) {
                                                      percent->store(int(done * 100));
                                                      return !promise.isCanceled();
                                                  });
            *slot = std::move(result);
        }));
}

void FindController::showReplaceProgress()
{
    if (m_replaceClock.elapsed() >= kProgressDelayMs)
        m_bar->showHint(QStringLiteral("置換しています… %1%").arg(m_replacePercent->load()));
}

void FindController::replaceAllFinished()
{
    m_replaceProgress.stop();
    m_page->setReadOnly(false);
    m_replacing = false;
    const ReplaceAll result = std::move(*m_replaceResult);
    m_replaceResult.reset();
    if (m_replaceCancelled || m_replaceGeneration != m_generation) {
        m_bar->showHint(kCancelled);
        return;
    }
    if (result.cancelled) {
        m_bar->showHint(kCancelled);
        return;
    }
    if (result.count > 0) {
        QTextCursor cursor(m_page->document());
        cursor.beginEditBlock();
        cursor.setPosition(int(result.replaced.start));
        cursor.setPosition(int(result.replaced.end), QTextCursor::KeepAnchor);
        insertPageText(cursor, withoutMarks(result.text));
        cursor.endEditBlock();
        cursor.setPosition(int(result.replaced.start));
        m_page->setTextCursor(cursor);
    }
    m_bar->showHint(QStringLiteral("%1 件を置換しました").arg(result.count));
}

void FindController::escape()
{
    if (m_replacing) {
        m_replaceCancelled = true;
        m_replace.future().cancel();
        return;
    }
    close();
}

void FindController::dropSearch()
{
    m_search.future().cancel();
    m_search.setFuture(QFuture<SearchReport>());
}

void FindController::close()
{
    ++m_generation;
    dropSearch();
    m_count = MatchCount();
    m_recount.stop();
    m_copier->cancel();
    m_searchWaits = false;
    m_waitingWithFirst = false;
    m_bar->hide();
    m_visible->clear();
    m_marks->clear();
    m_countKnown = false;
    m_snapshot.reset();
    // The current match stays selected in the page.
    m_page->setFocus();
}

} // namespace mh
