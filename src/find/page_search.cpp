/*
 * Runs find, count, replace-all and single replacement on a FoldedText through a Matcher. Each
 * function maps the scope and positions to folded ones with toFolded, searches there, and maps the
 * match bounds back with toOriginal, so callers only deal in original positions. When the engine
 * gives up, the result says so through its own flag (or nullopt for replacementAt) rather than
 * looking like no match.
 */
#include "find/page_search.h"

#include <algorithm>

namespace mh
{

namespace
{
TextRange originalRange(const FoldedText& page, const QRegularExpressionMatch& match, int n = 0)
{
    return {page.toOriginal(match.capturedStart(n)), page.toOriginal(match.capturedEnd(n))};
}

TextRange foldedScope(const FoldedText& page, TextRange scope)
{
    return {page.toFolded(scope.start), page.toFolded(scope.end)};
}

FoundMatch gaveUp()
{
    FoundMatch found;
    found.gaveUp = true;
    return found;
}

QString expandAt(const FoldedText& page, const ReplacementTemplate& replacement,
                 const QRegularExpressionMatch& match)
{
    return replacement.expand([&page, &match](int n) {
        // A capture that does not exist or took no part gives an empty string. The others are cut
        // from the original text, so the replacement keeps the page's unfolded characters.
        if (n > match.lastCapturedIndex() || match.capturedStart(n) < 0)
            return QString();
        const TextRange range = originalRange(page, match, n);
        return page.original().mid(range.start, range.end - range.start);
    });
}
} // namespace

std::optional<FoundMatch> findNext(const FoldedText& page, const Matcher& matcher, qsizetype from,
                                   TextRange scope)
{
    const TextRange folded = foldedScope(page, scope);
    // A position outside the scope is pulled into it; a caret before a selection scope starts at
    // the selection's start.
    const qsizetype start = std::clamp(page.toFolded(from), folded.start, folded.end);
    QRegularExpressionMatch match = matcher.next(page, start, folded.end);
    if (match.hasMatch())
        return FoundMatch{originalRange(page, match), false};
    if (!Matcher::gaveUp(match))
        match = matcher.next(page, folded.start, folded.end);
    if (Matcher::gaveUp(match))
        return gaveUp();
    if (match.hasMatch())
        return FoundMatch{originalRange(page, match), true};
    return std::nullopt;
}

std::optional<FoundMatch> findPrevious(const FoldedText& page, const Matcher& matcher,
                                       qsizetype before, TextRange scope)
{
    const TextRange folded = foldedScope(page, scope);
    const qsizetype end = std::clamp(page.toFolded(before), folded.start, folded.end);
    QRegularExpressionMatch match = matcher.previous(page, folded.start, end, folded.end);
    if (match.hasMatch())
        return FoundMatch{originalRange(page, match), false};
    if (!Matcher::gaveUp(match))
        match = matcher.previous(page, folded.start, folded.end, folded.end);
    if (Matcher::gaveUp(match))
        return gaveUp();
    if (match.hasMatch())
        return FoundMatch{originalRange(page, match), true};
    return std::nullopt;
}

MatchCount countMatches(const FoldedText& page, const Matcher& matcher, TextRange scope,
                        const std::function<bool()>& cancelled)
{
    MatchCount count;
    const QString& text = page.folded();
    const char16_t* chars = reinterpret_cast<const char16_t*>(text.constData());
    const TextRange folded = foldedScope(page, scope);
    qsizetype counted = 0; // line breaks are counted up to here
    // counted starts at 0, not at the scope's start, so line numbers are the page's even when the
    // scope is a selection.
    int line = 0;
    qsizetype from = folded.start;
    QRegularExpressionMatch m = matcher.next(page, from, folded.end);
    for (; m.hasMatch(); m = matcher.next(page, from, folded.end)) {
        const qsizetype start = m.capturedStart();
        // Only the line breaks between the previous match and this one are counted, so the whole
        // count is one pass over the text.
        line += int(std::count(chars + counted, chars + start, u'\n'));
        counted = start;
        count.starts.push_back(page.toOriginal(start));
        count.lines.push_back(line);
        from = m.capturedEnd();
        // Asks about cancelling every 4096 matches; a cancelled count has complete false and
        // lineCount left at 1.
        if (count.starts.size() % 4096 == 0 && cancelled && cancelled())
            return count;
    }
    // Example: in "a\nb\nc" with one match at 'b', line is 1 and one break follows, so 1 + 1 + 1 =
    // 3 lines.
    count.lineCount = line + 1 + int(std::count(chars + counted, chars + text.size(), u'\n'));
    count.complete = true;
    count.gaveUp = Matcher::gaveUp(m);
    return count;
}

ReplaceAll replaceAllMatches(const FoldedText& page, const Matcher& matcher,
                             const ReplacementTemplate& replacement, TextRange scope,
                             const std::function<bool(double)>& keepGoing)
{
    ReplaceAll result;
    const QString& original = page.original();
    const TextRange folded = foldedScope(page, scope);
    // At least 1 so that an empty scope never divides by zero.
    const double span = qMax<qsizetype>(1, folded.end - folded.start);
    // Without captures every match takes the same text.
    const QString fixed = replacement.usesCaptures() ? QString() : replacement.expand({});
    // -1 means no match yet; the first match sets the start of the replaced stretch.
    qsizetype copied = -1; // original position up to which the result holds the page
    QRegularExpressionMatch m = matcher.next(page, folded.start, folded.end);
    for (; m.hasMatch(); m = matcher.next(page, m.capturedEnd(), folded.end)) {
        const TextRange range = originalRange(page, m);
        if (copied < 0) {
            result.replaced.start = range.start;
            copied = range.start;
        }
        // The page text between the previous match's end and this match is kept unchanged.
        result.text.append(QStringView(original).mid(copied, range.start - copied));
        result.text.append(replacement.usesCaptures() ? expandAt(page, replacement, m) : fixed);
        copied = range.end;
        ++result.count;
        if (result.count % 1024 == 0 && keepGoing &&
            !keepGoing((m.capturedEnd() - folded.start) / span)) {
            return ReplaceAll{{}, {}, 0, true, false};
        }
    }
    if (Matcher::gaveUp(m))
        return ReplaceAll{{}, {}, 0, false, true};
    // With no match, copied is still -1 and the stretch stays empty at 0; otherwise it ends at the
    // last match's end.
    result.replaced.end = qMax<qsizetype>(copied, result.replaced.start);
    return result;
}

std::optional<QString> replacementAt(const FoldedText& page, const Matcher& matcher,
                                     const ReplacementTemplate& replacement, TextRange range)
{
    const qsizetype start = page.toFolded(range.start);
    const QRegularExpressionMatch m = matcher.next(page, start, page.toFolded(range.end));
    // Only an exact match counts: it must start at range.start and map back to range, so a
    // selection covering part of a match gives nullopt.
    if (!m.hasMatch() || m.capturedStart() != start || originalRange(page, m) != range)
        return std::nullopt;
    return expandAt(page, replacement, m);
}

} // namespace mh
