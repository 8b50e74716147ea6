#pragma once

#include "find/matcher.h"
#include "find/replacement.h"
#include "find/text_folding.h"

#include <functional>
#include <optional>
#include <vector>

namespace mh
{

// The searches of the find bar on a folded copy of the page. Positions given
// and returned are the original text's; a scope limits every search to a
// part of the page (the whole page, or the selection of "選択範囲のみ").
// Nothing here touches a widget, so all of it may run on any thread.

struct FoundMatch {
    TextRange range;
    bool wrapped = false; // found only after going round the end (or start)
    // The engine gave up before it found a match or the end: nothing was
    // found, and the range is empty.
    bool gaveUp = false;
};

// The next match at or after from, else the first from the scope's start;
// nullopt when the scope holds none.
std::optional<FoundMatch> findNext(const FoldedText& page, const Matcher& matcher, qsizetype from,
                                   TextRange scope);
// The last match before `before`, else the last one of the scope.
std::optional<FoundMatch> findPrevious(const FoldedText& page, const Matcher& matcher,
                                       qsizetype before, TextRange scope);

// Every match of the scope: their starts and line numbers (from 0), in order.
struct MatchCount {
    std::vector<qsizetype> starts;
    std::vector<int> lines;
    int lineCount = 1;
    bool complete = false; // false when cancelled
    bool gaveUp = false;   // the engine gave up: the matches found are not all
};
MatchCount countMatches(const FoldedText& page, const Matcher& matcher, TextRange scope,
                        const std::function<bool()>& cancelled);

// Replace all: the stretch from the first match's start to the last match's
// end and the text that takes its place. keepGoing is asked now and then with
// how far the search has come (0 to 1); false stops it, and nothing is to be
// changed. Nothing is to be changed either when the engine gave up.
struct ReplaceAll {
    TextRange replaced;
    QString text;
    qsizetype count = 0;
    bool cancelled = false;
    bool gaveUp = false;
};
ReplaceAll replaceAllMatches(const FoldedText& page, const Matcher& matcher,
                             const ReplacementTemplate& replacement, TextRange scope,
                             const std::function<bool(double)>& keepGoing);

// The replacement of one match when range is exactly a match; nullopt when
// it is not (or the engine gave up).
std::optional<QString> replacementAt(const FoldedText& page, const Matcher& matcher,
                                     const ReplacementTemplate& replacement, TextRange range);

} // namespace mh
