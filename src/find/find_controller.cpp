#include "find/find_controller.h"

#include "editor/continuations.h"
#include "editor/free_space.h"
#include "find/bounded_search.h"
#include "find/find_bar.h"
#include "find/match_marks.h"
#include "find/page_copier.h"
#include "find/page_snapshot.h"
#include "find/visible_matches.h"

#include <QApplication>
#include <QKeyEvent>
#include <QScrollBar>
#include <QTextBlock>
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
const QString kGaveUp = QStringLiteral("パターンが複雑すぎて検索を終えられませんでした");
const QString kSearching = QStringLiteral("検索しています…");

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
        // The next incremental search starts where the user put the caret,
        // and a find still under way no longer moves it.
        m_origin = m_page->textCursor().selectionStart();
        ++m_findGeneration;
        m_pendingFind.reset();
        showCount();
    });
    connect(&m_search, &QFutureWatcher<SearchReport>::resultReadyAt, this,
            &FindController::takeReport);
    m_recount.setSingleShot(true);
    m_recount.setInterval(kRecountDelayMs);
    connect(&m_recount, &QTimer::timeout, this, [this] { startSearch(false); });
    connect(&m_find, &QFutureWatcher<void>::finished, this, &FindController::findFinished);
    connect(&m_replace, &QFutureWatcher<void>::finished, this, &FindController::replaceAllFinished);
    m_replaceProgress.setInterval(100);
    connect(&m_replaceProgress, &QTimer::timeout, this, &FindController::showReplaceProgress);
}

FindController::~FindController()
{
    if (m_replacing)
        qApp->removeEventFilter(this);
    m_search.future().cancel();
    m_replace.future().cancel();
    m_search.waitForFinished();
    m_find.waitForFinished();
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
    // A finished copy or find may start the next piece of work.
    do {
        m_copier->finishNow();
        m_search.waitForFinished();
        m_find.waitForFinished();
        m_replace.waitForFinished();
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    } while (m_copier->isRunning() || !m_search.future().isFinished() ||
             !m_find.future().isFinished() || !m_replace.future().isFinished());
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

void FindController::searchChanged()
{
    ++m_generation;
    ++m_findGeneration;
    m_pendingFind.reset();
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
    auto window = std::make_shared<const FoldedText>(searchableRange(*doc, from, end),
                                                     matcher.options().fold);
    const qsizetype foldedAt = window->toFolded(start - from);
    // Not found in time counts as not found here: the whole search follows.
    const auto found = searchWithin<std::optional<TextRange>>(
        [window, matcher, foldedAt, forward]() -> std::optional<TextRange> {
            const qsizetype size = window->folded().size();
            const QRegularExpressionMatch m = forward
                                                  ? matcher.next(*window, foldedAt, size)
                                                  : matcher.previous(*window, 0, foldedAt, size);
            if (!m.hasMatch())
                return std::nullopt;
            return TextRange{window->toOriginal(m.capturedStart()),
                             window->toOriginal(m.capturedEnd())};
        });
    if (!found || !*found)
        return std::nullopt;
    return TextRange{from + (*found)->start, from + (*found)->end};
}

bool FindController::findInShortScope(const Matcher& matcher, qsizetype at, bool forward,
                                      std::optional<FoundMatch>* found) const
{
    const QTextDocument* doc = m_page->document();
    const TextRange range = scope();
    // A little context on either side for the word and line rules.
    const int from = int(
        qMax<qsizetype>(doc->findBlock(int(range.start)).position(), range.start - kNearbyContext));
    const int end = int(qMin<qsizetype>(doc->characterCount() - 1, range.end + kNearbyContext));
    auto window = std::make_shared<const FoldedText>(searchableRange(*doc, from, end),
                                                     matcher.options().fold);
    const TextRange inWindow{range.start - from, range.end - from};
    const qsizetype inAt = at - from;
    const auto answer =
        searchWithin<std::optional<FoundMatch>>([window, matcher, inAt, forward, inWindow] {
            return forward ? mh::findNext(*window, matcher, inAt, inWindow)
                           : mh::findPrevious(*window, matcher, inAt, inWindow);
        });
    if (!answer)
        return false;
    *found = *answer;
    if (*found && !(*found)->gaveUp)
        (*found)->range = {(*found)->range.start + from, (*found)->range.end + from};
    return true;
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
    ++m_findGeneration;
    m_pendingFind.reset();
    if (m_replacing) {
        cancelReplace();
        return;
    }
    if (!m_bar->isVisible())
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
    if (m_pendingReplace)
        startReplace();
    if (m_pendingFind)
        startFind();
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
        if (report.first && report.first->gaveUp) {
            m_bar->showHint(kGaveUp);
        } else if (report.first) {
            select(report.first->range);
            m_bar->showHint(report.first->wrapped ? kWrappedToTop : QString());
        } else {
            m_bar->showHint(kNotFound);
        }
        return;
    }
    m_count = report.count;
    m_countKnown = true;
    if (m_count.gaveUp) {
        // Some matches may be left out: no count, rather than a wrong one.
        m_marks->clear();
        m_bar->showHint(kGaveUp);
    } else {
        m_marks->setLines(m_count.lines, m_count.lineCount);
    }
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
    if (!m_countKnown || m_count.gaveUp) {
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
    ++m_findGeneration;
    m_pendingFind.reset();
    const QTextCursor cursor = m_page->textCursor();
    const qsizetype at = forward ? cursor.selectionEnd() : cursor.selectionStart();
    // The window's thread reads a short stretch only: the whole scope when it
    // is short, else the part near the caret.
    const TextRange range = scope();
    std::optional<FoundMatch> found;
    if (range.end - range.start <= kNearbyChars) {
        if (findInShortScope(matcher, at, forward, &found)) {
            showFound(found, forward);
            return;
        }
    } else if (const auto nearby = nearbyMatch(matcher, at, forward)) {
        showFound(FoundMatch{*nearby, false, false}, forward);
        return;
    }
    // The rest of the page off the thread, on the copy.
    m_pendingFind = PendingFind{forward, at, matcher};
    m_bar->showHint(kSearching);
    if (m_snapshot)
        startFind();
    else if (!m_copier->isRunning())
        m_copier->start();
}

void FindController::startFind()
{
    const PendingFind pending = *std::exchange(m_pendingFind, std::nullopt);
    const std::shared_ptr<const FoldedText> page = m_snapshot;
    const FoldOptions fold = pending.matcher.options().fold;
    const TextRange range = scope();
    auto slot = std::make_shared<FindReport>();
    slot->generation = m_findGeneration;
    slot->forward = pending.forward;
    m_findResult = slot;
    m_find.setFuture(QtConcurrent::run([page, fold, pending, range, slot] {
        const auto folded = page->options() == fold
                                ? page
                                : std::make_shared<const FoldedText>(page->original(), fold);
        slot->found = pending.forward
                          ? mh::findNext(*folded, pending.matcher, pending.at, range)
                          : mh::findPrevious(*folded, pending.matcher, pending.at, range);
        slot->page = folded;
    }));
}

void FindController::findFinished()
{
    if (!m_findResult)
        return;
    const FindReport report = std::move(*m_findResult);
    m_findResult.reset();
    if (report.generation != m_findGeneration)
        return;
    // The folded copy is kept for the next search while the bar is open.
    m_snapshot = report.page;
    showFound(report.found, report.forward);
}

void FindController::showFound(const std::optional<FoundMatch>& found, bool forward)
{
    if (!found) {
        m_bar->showHint(kNotFound);
    } else if (found->gaveUp) {
        m_bar->showHint(kGaveUp);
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
        // The selection with a little context, as the word and line rules need.
        const QTextDocument* doc = m_page->document();
        const int from = qMax(0, cursor.selectionStart() - kNearbyContext);
        const int end = qMin(doc->characterCount() - 1, cursor.selectionEnd() + kNearbyContext);
        auto window = std::make_shared<const FoldedText>(searchableRange(*doc, from, end),
                                                         matcher.options().fold);
        const TextRange selected{cursor.selectionStart() - from, cursor.selectionEnd() - from};
        const auto answer =
            searchWithin<std::optional<QString>>([window, matcher, replacement, selected] {
                return replacementAt(*window, matcher, replacement, selected);
            });
        if (!answer) {
            m_bar->showHint(kGaveUp);
            return;
        }
        const std::optional<QString>& text = *answer;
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
    m_pendingReplace = PendingReplace{
        matcher, ReplacementTemplate(m_bar->replacementText(), m_bar->options().regularExpression),
        scope(), m_bar->options().fold};
    m_replacePercent = std::make_shared<std::atomic<int>>(0);
    m_replacing = true;
    m_replaceCancelled = false;
    m_replaceGeneration = m_generation;
    // The page waits for the result: an edit now would make it stale.
    m_page->setReadOnly(true);
    qApp->installEventFilter(this);
    m_replaceClock.start();
    m_replaceProgress.start();
    // A large page is copied a slice at a time first.
    if (m_snapshot)
        startReplace();
    else if (!m_copier->isRunning())
        m_copier->start();
}

void FindController::startReplace()
{
    const PendingReplace pending = *std::exchange(m_pendingReplace, std::nullopt);
    const std::shared_ptr<const FoldedText> page = m_snapshot;
    const auto percent = m_replacePercent;
    auto slot = std::make_shared<ReplaceAll>();
    m_replaceResult = slot;
    m_replace.setFuture(QtConcurrent::run([page, pending, percent, slot](QPromise<void>& promise) {
        const auto folded =
            page->options() == pending.fold
                ? page
                : std::make_shared<const FoldedText>(page->original(), pending.fold);
        if (promise.isCanceled())
            return;
        ReplaceAll result = replaceAllMatches(*folded, pending.matcher, pending.replacement,
                                              pending.range, [&promise, &percent](double done) {
                                                  percent->store(int(done * 100));
                                                  return !promise.isCanceled();
                                              });
        *slot = std::move(result);
    }));
}

void FindController::cancelReplace()
{
    m_replaceCancelled = true;
    m_replace.future().cancel();
    if (m_pendingReplace) {
        // Still waiting for the copy: nothing runs to report back.
        m_pendingReplace.reset();
        m_replaceResult.reset();
        endReplace();
        m_bar->showHint(kCancelled);
    }
}

void FindController::endReplace()
{
    m_replaceProgress.stop();
    m_page->setReadOnly(false);
    m_replacing = false;
    qApp->removeEventFilter(this);
}

bool FindController::eventFilter(QObject* watched, QEvent* event)
{
    if (m_replacing &&
        (event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride) &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        const auto* widget = qobject_cast<QWidget*>(watched);
        if (widget && widget->window() == m_page->window()) {
            // The override keeps a shortcut from taking the key; the press cancels.
            if (event->type() == QEvent::KeyPress)
                cancelReplace();
            event->accept();
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

void FindController::showReplaceProgress()
{
    if (m_replaceClock.elapsed() >= kProgressDelayMs)
        m_bar->showHint(QStringLiteral("置換しています… %1%").arg(m_replacePercent->load()));
}

void FindController::replaceAllFinished()
{
    if (!m_replaceResult)
        return;
    // An Escape pressed by the time the result came still cancels: the input
    // already queued is served, with the run still on, before the page changes.
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    endReplace();
    const ReplaceAll result = std::move(*m_replaceResult);
    m_replaceResult.reset();
    if (m_replaceCancelled || m_replaceGeneration != m_generation || result.cancelled) {
        m_bar->showHint(kCancelled);
        return;
    }
    if (result.gaveUp) {
        m_bar->showHint(kGaveUp);
        return;
    }
    if (result.count > 0) {
        // One edit block, with no event served in between: Escape comes too
        // late once this has begun.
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
        cancelReplace();
        return;
    }
    close();
}

void FindController::dropSearch()
{
    m_search.future().cancel();
    m_search.setFuture(QFuture<SearchReport>());
    ++m_findGeneration;
    m_pendingFind.reset();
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
