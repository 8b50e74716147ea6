/*
 * Runs find and replace for one page, driven by the bar's signals and by the page's edit and caret
 * signals. Short stretches are searched on the window's thread through searchWithin, which may
 * give up; the rest, the count and replace all run through QtConcurrent on a SearchCopy of the
 * page, and their results come back through future watchers to takeReport, findFinished and
 * replaceAllFinished. Two counters, m_generation for the incremental search and count and
 * m_findGeneration for F3, are raised when what a result was computed from changes, and results
 * tagged with an older value are dropped. Replace all makes the page read-only and catches Escape
 * application-wide until its result is applied as one edit or reported cancelled.
 */
#include "find/find_controller.h"

#include "editor/document.h"
#include "editor/free_space.h"
#include "find/bounded_search.h"
#include "find/find_bar.h"
#include "find/match_marks.h"
#include "find/page_snapshot.h"
#include "find/visible_matches.h"

#include <QApplication>
#include <QKeyEvent>
#include <QScrollBar>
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

// The bar's hint texts, chosen by showFound, takeReport and the replace paths; the two wrap texts
// tell which way a wrapped F3 went.
const QString kNotFound = QStringLiteral("見つかりません");
const QString kWrappedToTop = QStringLiteral("ページの先頭に戻りました");
const QString kWrappedToBottom = QStringLiteral("ページの末尾に戻りました");
const QString kCancelled = QStringLiteral("置換を取り消しました");
const QString kSelectFirst = QStringLiteral("範囲を選択してください");
const QString kGaveUp = QStringLiteral("パターンが複雑すぎて検索を終えられませんでした");
const QString kSearching = QStringLiteral("検索しています…");

// Where a place in the page goes when [position, position + removed) gave
// way to `added` characters: a place in what went goes after what came, as
// does a place at the change's start.
qsizetype followEdit(qsizetype place, qsizetype position, qsizetype removed, qsizetype added)
{
    if (place < position)
        return place;
    // Example: an edit at 5 removing 3 and adding 7 leaves 4 at 4, moves 10 to max(10, 8) - 3 + 7
    // = 14, and sends 5 or 6 to 8 - 3 + 7 = 12, the end of the new text.
    return std::max(place, position + removed) - removed + added;
}
} // namespace

// Parented to the page's free space so it goes with it; the marks sit by that widget's vertical
// scroll bar.
FindController::FindController(Document& page, FindBar* bar)
    : QObject(page.freeSpace()), m_page(page), m_bar(bar), m_visible(new VisibleMatches(page)),
      m_marks(new MatchMarks(page.freeSpace()->verticalScrollBar()))
{
    // The bar starts with the options loadFindOptions returns, the counterpart of saveFindOptions
    // in optionsChanged.
    m_bar->setOptions(loadFindOptions());
    connect(m_bar, &FindBar::searchEdited, this, &FindController::searchChanged);
    connect(m_bar, &FindBar::optionsChanged, this, &FindController::optionsChanged);
    connect(m_bar, &FindBar::inSelectionToggled, this, &FindController::inSelectionToggled);
    connect(m_bar, &FindBar::findNextRequested, this, &FindController::findNext);
    connect(m_bar, &FindBar::findPreviousRequested, this, &FindController::findPrevious);
    connect(m_bar, &FindBar::replaceRequested, this, &FindController::replaceOne);
    connect(m_bar, &FindBar::replaceAllRequested, this, &FindController::replaceAll);
    connect(m_bar, &FindBar::escapePressed, this, &FindController::escape);
    connect(&m_page, &Document::pageChanged, this, &FindController::pageChanged);
    connect(&m_page, &Document::caretMoved, this, [this] {
        // m_selecting is set around the controller's own selection changes, so only the user's
        // caret moves reset the origin.
        if (m_selecting)
            return;
        // The next incremental search starts where the user put the caret,
        // and a find still under way no longer moves it.
        m_origin = m_page.selectionStart();
        ++m_findGeneration;
        showCount();
    });
    // resultReadyAt fires once per addResult, so the first match and the count reach takeReport
    // separately.
    connect(&m_search, &QFutureWatcher<SearchReport>::resultReadyAt, this,
            &FindController::takeReport);
    m_recount.setSingleShot(true);
    m_recount.setInterval(kRecountDelayMs);
    // A recount selects nothing: only the count and the marks follow an edit.
    connect(&m_recount, &QTimer::timeout, this, [this] { startSearch(false); });
    connect(&m_find, &QFutureWatcher<void>::finished, this, &FindController::findFinished);
    connect(&m_replace, &QFutureWatcher<void>::finished, this, &FindController::replaceAllFinished);
    // The timer ticks every 100 ms from the start, but showReplaceProgress shows nothing until
    // kProgressDelayMs have passed.
    m_replaceProgress.setInterval(100);
    connect(&m_replaceProgress, &QTimer::timeout, this, &FindController::showReplaceProgress);
}

FindController::~FindController()
{
    // The filter is installed on the application, so it is removed before this object goes.
    if (m_replacing)
        qApp->removeEventFilter(this);
    // Search and replace check their promise and stop early when cancelled; the F3 and copy-making
    // tasks take no promise, so they are only waited for, and no task is left running once the
    // watchers are gone.
    m_search.future().cancel();
    m_replace.future().cancel();
    m_search.waitForFinished();
    m_find.waitForFinished();
    m_replace.waitForFinished();
    m_making.waitForFinished();
}

void FindController::openBar(bool withReplace)
{
    const Document::Position start = m_page.selectionStart();
    const Document::Position end = m_page.selectionEnd();
    QString text;
    // A selection within one line becomes the search text.
    if (start != end && m_page.lineOf(start) == m_page.lineOf(end))
        text = m_page.page().text(start, end - start);
    // The incremental search starts at the selection's start, so selected text that matches is
    // found first.
    m_origin = start;
    m_bar->open(withReplace, text);
    // The copy is made now, off the thread, so typing does not wait for it.
    if (!m_copy) {
        // The copy is kept at once, before it is made, so searches started meanwhile use this same
        // copy.
        m_copy = std::make_shared<SearchCopy>(m_page.page());
        // The task holds only a weak pointer, so a copy dropped by an edit or by close before the
        // task runs is then not folded.
        const std::weak_ptr<SearchCopy> copy = m_copy;
        // The fold options are those at opening; later searches pass their own to folded().
        const FoldOptions fold = m_bar->options().fold;
        m_making = QtConcurrent::run([copy, fold] {
            if (const std::shared_ptr<SearchCopy> wanted = copy.lock())
                wanted->folded(fold);
        });
    }
    // Text already in the field, kept or just taken from the selection, is searched for again at
    // once.
    if (!m_bar->searchText().isEmpty())
        searchChanged();
}

void FindController::waitForSearch()
{
    // A finished search may start the next piece of work.
    do {
        m_making.waitForFinished();
        m_search.waitForFinished();
        m_find.waitForFinished();
        m_replace.waitForFinished();
        // sendPostedEvents delivers the watchers' queued signals, so each result is taken before
        // the futures are checked again.
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    } while (!m_making.isFinished() || !m_search.future().isFinished() ||
             !m_find.future().isFinished() || !m_replace.future().isFinished());
}

Matcher FindController::currentMatcher()
{
    // Shows the pattern's error in the bar as it goes; each caller checks isValid itself.
    Matcher matcher(m_bar->searchText(), m_bar->options());
    if (!matcher.isValid())
        m_bar->showError(matcher.errorText());
    return matcher;
}

TextRange FindController::scope() const
{
    // The box on without a stored scope, or a scope with the box off, both give the whole page [0,
    // length).
    if (m_bar->inSelection() && m_scope)
        return *m_scope;
    return {0, m_page.page().length()};
}

std::shared_ptr<SearchCopy> FindController::copyOfPage()
{
    // While the bar is open every search shares this one copy.
    if (m_copy)
        return m_copy;
    auto copy = std::make_shared<SearchCopy>(m_page.page());
    // Without the bar no copy of the page is kept.
    if (m_bar->isVisible())
        m_copy = copy;
    return copy;
}

void FindController::searchChanged()
{
    // Both generations rise first and the running count is cancelled, so any report still on its
    // way is dropped.
    ++m_generation;
    ++m_findGeneration;
    m_search.future().cancel();
    // The old count no longer fits the new search: the count shows empty and the marks go until
    // takeReport has a new one.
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
        if (m_page.caret() != m_page.anchor()) {
            m_selecting = true;
            m_page.setCaret(m_origin);
            m_selecting = false;
        }
        return;
    }
    // The matches in view are highlighted on the window's thread before any search off it.
    m_visible->show(matcher, scope());
    // Until the copy is made, the match near the caret shows at once.
    if (!m_copy || !m_copy->isMade()) {
        // nearbyMatch does not wrap; the first-match report of startSearch, which can wrap,
        // follows and sets the selection and the hint.
        if (const auto nearby = nearbyMatch(matcher, m_origin, true))
            select(*nearby);
    }
    startSearch(true);
}

std::optional<TextRange> FindController::nearbyMatch(const Matcher& matcher, qsizetype at,
                                                     bool forward) const
{
    const TextRange range = scope();
    const qsizetype start = qBound(range.start, at, range.end);
    // A short stretch on the searched side, with a little context on the
    // other for the word and line-start rules.
    const qsizetype context =
        qMax<qsizetype>(m_page.lineStart(m_page.lineOf(start)), start - kNearbyContext);
    // Example, forward from 1000 on a line starting at 900: context is max(900, 744) = 900 and the
    // window runs from 900 to 1000 + 65536; backward it runs from 1000 - 65536 to 1000 + 256; both
    // are clipped to the scope.
    const qsizetype from = qMax(range.start, forward ? context : start - kNearbyChars);
    const qsizetype end = qMin(range.end, start + (forward ? kNearbyChars : kNearbyContext));
    auto window = std::make_shared<const FoldedText>(
        searchableText(m_page.page(), from, end - from), matcher.options().fold);
    // Folding can change lengths, so the caret's offset is mapped into the folded text, and the
    // match back out of it.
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
    // The outer optional is empty when searchWithin gave up, the inner one when nothing matched;
    // both give none.
    if (!found || !*found)
        return std::nullopt;
    // Offsets in the window become page positions by adding from.
    return TextRange{from + (*found)->start, from + (*found)->end};
}

bool FindController::findInShortScope(const Matcher& matcher, qsizetype at, bool forward,
                                      std::optional<FoundMatch>* found) const
{
    const store::Snapshot page = m_page.page();
    const TextRange range = scope();
    // A little context on either side for the word and line rules.
    const qsizetype from =
        qMax<qsizetype>(m_page.lineStart(m_page.lineOf(range.start)), range.start - kNearbyContext);
    const qsizetype end = qMin<qsizetype>(page.length(), range.end + kNearbyContext);
    auto window = std::make_shared<const FoldedText>(searchableText(page, from, end - from),
                                                     matcher.options().fold);
    // Scope and caret are given relative to the window; example: a scope [5000, 9000) on a line
    // starting at 4900 gives from = max(4900, 4744) = 4900, so the scope becomes [100, 4100).
    const TextRange inWindow{range.start - from, range.end - from};
    const qsizetype inAt = at - from;
    const auto answer =
        searchWithin<std::optional<FoundMatch>>([window, matcher, inAt, forward, inWindow] {
            return forward ? mh::findNext(*window, matcher, inAt, inWindow)
                           : mh::findPrevious(*window, matcher, inAt, inWindow);
        });
    // False sends find() on to the search off the thread.
    if (!answer)
        return false;
    *found = *answer;
    // A result that gave up keeps its range unshifted; showFound only shows a hint for it.
    if (*found && !(*found)->gaveUp)
        (*found)->range = {(*found)->range.start + from, (*found)->range.end + from};
    return true;
}

void FindController::optionsChanged()
{
    // Options are saved before the search restarts with them.
    saveFindOptions(m_bar->options());
    searchChanged();
}

void FindController::inSelectionToggled(bool on)
{
    if (on) {
        // With nothing selected the box is unset again and the search is not rerun.
        if (m_page.caret() == m_page.anchor()) {
            m_bar->setInSelection(false);
            m_bar->showHint(kSelectFirst);
            return;
        }
        // The scope is fixed at the selection as it is now; later selection changes do not move
        // it, only edits through pageChanged.
        m_scope = TextRange{m_page.selectionStart(), m_page.selectionEnd()};
        m_origin = m_scope->start;
    } else {
        m_scope.reset();
    }
    searchChanged();
}

void FindController::pageChanged(store::Position position, store::Position removed,
                                 store::Position added)
{
    // The scope follows the edit so it still covers the same text.
    if (m_scope) {
        m_scope->start = followEdit(m_scope->start, position, removed, added);
        m_scope->end = followEdit(m_scope->end, position, removed, added);
    }
    // Whatever was known of the old text no longer holds.
    m_copy.reset();
    // An F3 still running was computed on the old text, so its result is dropped.
    ++m_findGeneration;
    // Replace all's result was computed from the old text, so any edit cancels it and nothing is
    // restarted here.
    if (m_replacing) {
        cancelReplace();
        return;
    }
    // With the bar hidden nothing else is kept up to date.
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
        // start() restarts a running single-shot timer, so the count waits until 400 ms pass with
        // no edit.
        m_recount.start();
    }
}

void FindController::startSearch(bool withFirst)
{
    // A pending recount is replaced by this search.
    m_recount.stop();
    const Matcher matcher(m_bar->searchText(), m_bar->options());
    if (matcher.isEmpty() || !matcher.isValid() || !m_bar->isVisible())
        return;
    const std::shared_ptr<SearchCopy> copy = copyOfPage();
    const FoldOptions fold = m_bar->options().fold;
    const int generation = m_generation;
    const qsizetype origin = m_origin;
    const TextRange range = scope();
    // Everything the task needs is captured by value, the copy by shared pointer, so it reads no
    // controller state while it runs.
    m_search.setFuture(QtConcurrent::run([copy, fold, matcher, generation, origin, range,
                                          withFirst](QPromise<SearchReport>& promise) {
        SearchReport report;
        report.generation = generation;
        const std::shared_ptr<const FoldedText> page = copy->folded(fold);
        // Making the folded copy can take long, so a cancel during it is checked before searching.
        if (promise.isCanceled())
            return;
        if (withFirst) {
            // The first match goes out as its own result, before the count, so the selection shows
            // without waiting; first is then reset so the count report carries none.
            report.first = mh::findNext(*page, matcher, origin, range);
            promise.addResult(report);
            report.first.reset();
        }
        report.isCount = true;
        report.count =
            countMatches(*page, matcher, range, [&promise] { return promise.isCanceled(); });
        // A count stopped by a cancel is not reported, so m_countKnown stays false.
        if (report.count.complete)
            promise.addResult(std::move(report));
    }));
}

void FindController::takeReport(int index)
{
    const SearchReport report = m_search.resultAt(index);
    // Reports of an older search, page or close are dropped.
    if (report.generation != m_generation)
        return;
    if (!report.isCount) {
        if (report.first && report.first->gaveUp) {
            m_bar->showHint(kGaveUp);
        } else if (report.first) {
            select(report.first->range);
            // The incremental search only goes forward, so its wrap is to the top.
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
    // m_selecting keeps the caret handler from resetting the origin and the F3 generation for this
    // move.
    m_selecting = true;
    m_page.select(range.start, range.end);
    m_selecting = false;
    showCount();
}

void FindController::showCount()
{
    if (!m_countKnown || m_count.gaveUp) {
        m_bar->showCount(QString());
        return;
    }
    // The current number is the 1-based index of a match starting exactly at the selection's
    // start, found by binary search, so starts must be ascending; example: starts {4, 20, 57} and
    // a selection at 20 give "2 / 3", at 21 or with no selection "0 / 3".
    std::size_t current = 0;
    if (m_page.caret() != m_page.anchor()) {
        const qsizetype start = m_page.selectionStart();
        const auto at = std::lower_bound(m_count.starts.begin(), m_count.starts.end(), start);
        if (at != m_count.starts.end() && *at == start)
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
    // F3 with nothing to find opens the bar instead.
    if (m_bar->searchText().isEmpty()) {
        openBar(false);
        return;
    }
    const Matcher matcher = currentMatcher();
    // F3 is ignored while replace all runs.
    if (!matcher.isValid() || m_replacing)
        return;
    ++m_findGeneration;
    // Forward from the selection's end so the current match is passed over; backward from its
    // start.
    const qsizetype at = forward ? m_page.selectionEnd() : m_page.selectionStart();
    // The window's thread reads a short stretch only: the whole scope when it
    // is short, else the part near the caret.
    const TextRange range = scope();
    std::optional<FoundMatch> found;
    // A scope up to 64 KiB is searched whole here, wrap included; a longer one only near the
    // caret, without wrap.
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
    m_bar->showHint(kSearching);
    startFind(forward, at, matcher);
}

void FindController::startFind(bool forward, qsizetype at, const Matcher& matcher)
{
    // When the bar is hidden and no copy is kept, this copy serves this search alone.
    const std::shared_ptr<SearchCopy> copy = copyOfPage();
    const FoldOptions fold = matcher.options().fold;
    const TextRange range = scope();
    // The task writes the result into a shared slot that findFinished reads; the generation taken
    // now lets the result go stale if the caret, page or search changes meanwhile.
    auto slot = std::make_shared<FindReport>();
    slot->generation = m_findGeneration;
    slot->forward = forward;
    m_findResult = slot;
    m_find.setFuture(QtConcurrent::run([copy, fold, forward, at, matcher, range, slot] {
        const std::shared_ptr<const FoldedText> page = copy->folded(fold);
        slot->found = forward ? mh::findNext(*page, matcher, at, range)
                              : mh::findPrevious(*page, matcher, at, range);
    }));
}

void FindController::findFinished()
{
    // No slot means no F3 is pending.
    if (!m_findResult)
        return;
    const FindReport report = std::move(*m_findResult);
    // The slot is let go before the generation check, so isFinding turns false for a stale result
    // too.
    m_findResult.reset();
    if (report.generation != m_findGeneration)
        return;
    showFound(report.found, report.forward);
}

void FindController::showFound(const std::optional<FoundMatch>& found, bool forward)
{
    if (!found) {
        m_bar->showHint(kNotFound);
    } else if (found->gaveUp) {
        m_bar->showHint(kGaveUp);
    } else {
        // The origin moves to the match, so the next incremental search starts from it.
        m_origin = found->range.start;
        select(found->range);
        m_bar->showHint(!found->wrapped ? QString() : forward ? kWrappedToTop : kWrappedToBottom);
    }
    // With the bar hidden only the selection and hint change; with it shown, a count starts if
    // none is known and the count search is idle.
    if (!m_bar->isVisible())
        return;
    if (!m_countKnown && m_search.isFinished())
        startSearch(false);
}

void FindController::replaceOne()
{
    const Matcher matcher = currentMatcher();
    if (matcher.isEmpty() || !matcher.isValid() || m_replacing)
        return;
    const Document::Position start = m_page.selectionStart();
    const Document::Position end = m_page.selectionEnd();
    // With no selection, replace only moves on to the next match.
    if (start != end) {
        const ReplacementTemplate replacement(m_bar->replacementText(),
                                              m_bar->options().regularExpression);
        // The selection with a little context, as the word and line rules need.
        const store::Snapshot page = m_page.page();
        // Example: a selection [1000, 1010) reads 744 to 1266, where the selection becomes [256,
        // 266).
        const qsizetype from = qMax<qsizetype>(0, start - kNearbyContext);
        const qsizetype to = qMin<qsizetype>(page.length(), end + kNearbyContext);
        auto window = std::make_shared<const FoldedText>(searchableText(page, from, to - from),
                                                         matcher.options().fold);
        const TextRange selected{start - from, end - from};
        const auto answer =
            searchWithin<std::optional<QString>>([window, matcher, replacement, selected] {
                // When this gives none, the page is left as is and the search just moves on.
                return replacementAt(*window, matcher, replacement, selected);
            });
        // Giving up stops here: the selection stays and no next match is sought.
        if (!answer) {
            m_bar->showHint(kGaveUp);
            return;
        }
        if (const std::optional<QString>& text = *answer)
            m_page.replaceRange(start, end - start, *text);
    }
    findNext();
}

void FindController::replaceAll()
{
    const Matcher matcher = currentMatcher();
    if (matcher.isEmpty() || !matcher.isValid() || m_replacing)
        return;
    const ReplacementTemplate replacement(m_bar->replacementText(),
                                          m_bar->options().regularExpression);
    const TextRange range = scope();
    const FoldOptions fold = m_bar->options().fold;
    const std::shared_ptr<SearchCopy> copy = copyOfPage();
    // A fresh counter each run: the task stores the percent done in it and the progress timer
    // reads it.
    m_replacePercent = std::make_shared<std::atomic<int>>(0);
    m_replacing = true;
    m_replaceCancelled = false;
    // A search change during the run makes the result stale; replaceAllFinished compares against
    // this.
    m_replaceGeneration = m_generation;
    // The page waits for the result: an edit now would make it stale.
    m_page.freeSpace()->setReadOnly(true);
    // Escape anywhere in the window then reaches eventFilter.
    qApp->installEventFilter(this);
    m_replaceClock.start();
    m_replaceProgress.start();
    const auto percent = m_replacePercent;
    auto slot = std::make_shared<ReplaceAll>();
    // The task writes the result into this slot, read once the run has finished.
    m_replaceResult = slot;
    m_replace.setFuture(QtConcurrent::run(
        [copy, fold, matcher, replacement, range, percent, slot](QPromise<void>& promise) {
            const std::shared_ptr<const FoldedText> page = copy->folded(fold);
            if (promise.isCanceled())
                return;
            ReplaceAll result = replaceAllMatches(*page, matcher, replacement, range,
                                                  [&promise, &percent](double done) {
                                                      // Returning false from the callback stops
                                                      // replaceAllMatches once the run is cancelled.
                                                      percent->store(int(done * 100));
                                                      return !promise.isCanceled();
                                                  });
            *slot = std::move(result);
        }));
}

void FindController::cancelReplace()
{
    // The run reports back when it stops.
    m_replaceCancelled = true;
    // The flag marks the result cancelled even when the run ends without noticing the cancel.
    m_replace.future().cancel();
}

void FindController::endReplace()
{
    // Undoes what replaceAll set up: the progress timer, read-only, the flag and the filter.
    m_replaceProgress.stop();
    m_page.freeSpace()->setReadOnly(false);
    m_replacing = false;
    qApp->removeEventFilter(this);
}

bool FindController::eventFilter(QObject* watched, QEvent* event)
{
    // Only Escape is taken, and only for widgets in the page's window; everything else passes on.
    if (m_replacing &&
        (event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride) &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        const auto* widget = qobject_cast<QWidget*>(watched);
        if (widget && widget->window() == m_page.window()) {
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
    // No slot: no replace all is waiting to be finished.
    if (!m_replaceResult)
        return;
    // An Escape pressed by the time the result came still cancels: the input
    // already queued is served, with the run still on, before the page changes.
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    // endReplace comes after processEvents, so a queued Escape still finds m_replacing set and
    // sets the cancel flag.
    endReplace();
    const ReplaceAll result = std::move(*m_replaceResult);
    m_replaceResult.reset();
    // A search change or a close during the run also counts as cancelled.
    if (m_replaceCancelled || m_replaceGeneration != m_generation || result.cancelled) {
        m_bar->showHint(kCancelled);
        return;
    }
    if (result.gaveUp) {
        m_bar->showHint(kGaveUp);
        return;
    }
    if (result.count > 0) {
        // One edit, with no event served in between: Escape comes too late
        // once this has begun.
        m_page.replaceRange(result.replaced.start, result.replaced.end - result.replaced.start,
                            result.text);
        // The caret goes to the start of the replaced stretch.
        m_page.setCaret(result.replaced.start);
    }
    // With no match the page is untouched and the count shown is 0.
    m_bar->showHint(QStringLiteral("%1 件を置換しました").arg(result.count));
}

void FindController::escape()
{
    // Escape during replace all cancels it and keeps the bar open.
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
    // An F3 under way is dropped too.
    ++m_findGeneration;
}

void FindController::close()
{
    // The generation rises first, so a report arriving after close is dropped.
    ++m_generation;
    dropSearch();
    m_count = MatchCount();
    m_recount.stop();
    m_bar->hide();
    m_visible->clear();
    m_marks->clear();
    m_countKnown = false;
    // No copy of the page is kept while the bar is hidden.
    m_copy.reset();
    // The current match stays selected in the page.
    m_page.freeSpace()->setFocus();
}

} // namespace mh
