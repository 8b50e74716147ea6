#pragma once

#include "find/page_search.h"

#include <QElapsedTimer>
#include <QFutureWatcher>
#include <QObject>
#include <QTextCursor>
#include <QTimer>
#include <atomic>
#include <memory>

namespace mh
{

class FindBar;
class FreeSpace;
class MatchMarks;
class PageCopier;
class VisibleMatches;

// What a search off the window's thread reports: first the match the
// incremental search selects, then the count of all matches. A report of an
// older generation (the page or the search changed since) is dropped.
struct SearchReport {
    int generation = 0;
    std::shared_ptr<const FoldedText> page;
    bool isCount = false;
    std::optional<FoundMatch> first;
    MatchCount count;
};

// Find and replace on the editing area, driven by the find bar. It keeps a
// copy of the page's text only while the bar is open (dropped on every edit
// and on close), counts and searches as the user types on that copy off the
// window's thread, highlights the matches in view and marks all of them
// beside the scroll bar. After an edit the copy is made again a slice at a
// time once typing pauses, and the count follows. Replace all runs off the thread too and changes
// the page in one edit block: one undo step.
class FindController final : public QObject
{
    Q_OBJECT
public:
    FindController(FreeSpace* page, FindBar* bar);
    ~FindController() override;

    // Ctrl+F and Ctrl+H.
    void openBar(bool withReplace);
    // F3 and Shift+F3 (Enter and Shift+Enter in the search field).
    void findNext();
    void findPrevious();

    // For tests and the benchmark.
    // Whether any copy of the page is kept or being made, in the controller
    // or in a search's reports.
    bool holdsCopy() const;
    bool isReplacing() const { return m_replacing; }
    bool countKnown() const { return m_countKnown; }
    // Waits until the searches started so far are done and reported.
    void waitForSearch();
    MatchMarks* marks() const { return m_marks; }
    VisibleMatches* visibleMatches() const { return m_visible; }

private:
    void searchChanged();
    void optionsChanged();
    void inSelectionToggled(bool on);
    void pageChanged();
    void startSearch(bool withFirst);
    void pageCopied(std::shared_ptr<const FoldedText> page);
    // The match a short way after (or before) a position, found at once on
    // the window's thread in that stretch alone, so it shows before the copy
    // of a large page is ready.
    std::optional<TextRange> nearbyMatch(const Matcher& matcher, qsizetype at, bool forward) const;
    void takeReport(int index);
    void find(bool forward);
    void select(TextRange range);
    void showCount();
    void replaceOne();
    void replaceAll();
    void replaceAllFinished();
    void showReplaceProgress();
    void escape();
    void close();
    // Stops the search under way and lets go of its reports (and the copy of
    // the page they hold).
    void dropSearch();

    Matcher currentMatcher();
    TextRange scope() const;
    // The copy of the page, folded as the options say (taken when missing).
    std::shared_ptr<const FoldedText> foldedPage();
    std::shared_ptr<const FoldedText> unfoldedPage();

    FreeSpace* m_page;
    FindBar* m_bar;
    VisibleMatches* m_visible;
    MatchMarks* m_marks;
    int m_generation = 0;
    std::shared_ptr<const FoldedText> m_snapshot;
    PageCopier* m_copier;
    // A search waits for the copy being made: whether one does, and whether
    // it is to select the first match.
    bool m_searchWaits = false;
    bool m_waitingWithFirst = false;
    qsizetype m_origin = 0;
    QTextCursor m_scope;
    MatchCount m_count;
    bool m_countKnown = false;
    bool m_selecting = false;
    QFutureWatcher<SearchReport> m_search;
    QTimer m_recount;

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
