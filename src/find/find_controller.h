#pragma once

#include "editor/text_store.h"
#include "find/page_search.h"

#include <QElapsedTimer>
#include <QFutureWatcher>
#include <QObject>
#include <QTimer>
#include <atomic>
#include <memory>

namespace mh
{

class Document;
class FindBar;
class MatchMarks;
class SearchCopy;
class VisibleMatches;

// What a search off the window's thread reports: first the match the
// incremental search selects, then the count of all matches. A report of an
// older generation (the page or the search changed since) is dropped.
struct SearchReport {
    int generation = 0;
    bool isCount = false;
    std::optional<FoundMatch> first;
    MatchCount count;
};

// What F3 finds on the copy of the page off the window's thread, when the
// match was not in the short stretch searched at once.
struct FindReport {
    int generation = 0;
    bool forward = true;
    std::optional<FoundMatch> found;
};

// Find and replace on the page, driven by the find bar. It keeps a copy of
// the page's text only while the bar is open (dropped on every edit and on
// close), made off the window's thread from a snapshot of the page, counts
// and searches as the user types on that copy off the window's thread,
// highlights the matches in view and marks all of them beside the scroll
// bar. After an edit the copy is made again once typing pauses, and the
// count follows. On the window's thread only short stretches are searched;
// F3 beyond them, replace all and the count run off the thread. Replace all
// changes the page in one edit (one undo step); Escape anywhere in the
// window cancels it. Every position is a page position.
class FindController final : public QObject
{
    Q_OBJECT
public:
    FindController(Document& page, FindBar* bar);
    ~FindController() override;

    // Ctrl+F and Ctrl+H.
    void openBar(bool withReplace);
    // F3 and Shift+F3 (Enter and Shift+Enter in the search field).
    void findNext();
    void findPrevious();

    // For tests and the benchmark.
    // Whether a copy of the page is kept (or being made) for the searches.
    bool holdsCopy() const { return m_copy != nullptr; }
    bool isReplacing() const { return m_replacing; }
    // Whether F3 goes on off the thread.
    bool isFinding() const { return m_findResult != nullptr; }
    bool countKnown() const { return m_countKnown; }
    // Waits until the searches started so far are done and reported.
    void waitForSearch();
    MatchMarks* marks() const { return m_marks; }
    VisibleMatches* visibleMatches() const { return m_visible; }

protected:
    // Takes Escape anywhere in the window while replace all runs.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void searchChanged();
    void optionsChanged();
    void inSelectionToggled(bool on);
    void pageChanged(store::Position position, store::Position removed, store::Position added);
    void startSearch(bool withFirst);
    // The copy of the page as it stands for a search off the thread: the one
    // kept while the bar is open, else one for this search alone.
    std::shared_ptr<SearchCopy> copyOfPage();
    // The match a short way after (or before) a position, found at once in
    // that stretch alone, so it shows before the copy of a large page is
    // ready; none when that takes too long for the window's thread.
    std::optional<TextRange> nearbyMatch(const Matcher& matcher, qsizetype at, bool forward) const;
    // The whole of a short scope searched at once, wrap included; false
    // when that takes too long for the window's thread.
    bool findInShortScope(const Matcher& matcher, qsizetype at, bool forward,
                          std::optional<FoundMatch>* found) const;
    void takeReport(int index);
    void find(bool forward);
    void startFind(bool forward, qsizetype at, const Matcher& matcher);
    void findFinished();
    void showFound(const std::optional<FoundMatch>& found, bool forward);
    void select(TextRange range);
    void showCount();
    void replaceOne();
    void replaceAll();
    void cancelReplace();
    // The page editable again and Escape back to the bar.
    void endReplace();
    void replaceAllFinished();
    void showReplaceProgress();
    void escape();
    void close();
    // Stops the search under way and lets go of its reports (and the copy of
    // the page they hold).
    void dropSearch();

    Matcher currentMatcher();
    TextRange scope() const;

    Document& m_page;
    FindBar* m_bar;
    VisibleMatches* m_visible;
    MatchMarks* m_marks;
    int m_generation = 0;
    // The copy of the page kept while the bar is open, for the state of the
    // page it was taken of; made at the bar's opening, ahead of the first
    // search.
    std::shared_ptr<SearchCopy> m_copy;
    QFuture<void> m_making;
    qsizetype m_origin = 0;
    // The selection "選択範囲のみ" was switched on with; it moves with the
    // text around it as the page is edited.
    std::optional<TextRange> m_scope;
    MatchCount m_count;
    bool m_countKnown = false;
    bool m_selecting = false;
    QFutureWatcher<SearchReport> m_search;
    QTimer m_recount;

    // F3 off the thread: the result arrives in its own slot.
    int m_findGeneration = 0;
    QFutureWatcher<void> m_find;
    std::shared_ptr<FindReport> m_findResult;

    // Replace all's result arrives in its own slot, so the future does not
    // keep the new text once it is in the page.
    QFutureWatcher<void> m_replace;
    std::shared_ptr<ReplaceAll> m_replaceResult;
    bool m_replacing = false;
    bool m_replaceCancelled = false;
    int m_replaceGeneration = 0;
    std::shared_ptr<std::atomic<int>> m_replacePercent;
    QElapsedTimer m_replaceClock;
    QTimer m_replaceProgress;
};

} // namespace mh
