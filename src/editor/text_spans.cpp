/*
 * Finds the character, word, sentence or part of a line around a position in a Snapshot, reading
 * only a little of the page near it, and measures what two snapshots share at both ends. Each
 * lookup first moves the position out of the middle of a CR LF or surrogate pair with fitted, so
 * no span splits one. lineEnds gives the line bounds that boundarySpan and lineSpan stay within.
 * commonEnds compares runs built from the page's pieces instead of the text.
 */
#include "editor/text_spans.h"

#include <algorithm>
#include <vector>

namespace mh::store
{

namespace
{

// Two code units that are one character: a CR LF break or a surrogate pair.
bool isPair(QChar first, QChar second)
{
    return (first == u'\r' && second == u'\n') ||
           (first.isHighSurrogate() && second.isLowSurrogate());
}

// The line holding a position: where it starts, where its break starts and
// where the next line starts.
struct LineEnds {
    Position start = 0;
    Position end = 0;
    Position next = 0;
};

// The next line's start is where this line's break ends. The last line has no break, so its end is
// the page's end. Other lines lose one unit, or two for "\r\n": a line "ab\r\n" at 0 gives start
// 0, end 2, next 4.
LineEnds lineEnds(const Snapshot& page, Position position)
{
    const std::int64_t line = page.lineOf(position);
    LineEnds ends;
    ends.start = page.lineStart(line);
    ends.next = page.lineStart(line + 1);
    ends.end = ends.next;
    if (line + 1 < page.lineCount()) {
        // At most two units, as a line of just "\n" holds one.
        const QString tail = page.text(std::max(ends.start, ends.next - 2),
                                       std::min<Position>(2, ends.next - ends.start));
        ends.end -= tail == QLatin1String("\r\n") ? 2 : 1;
    }
    return ends;
}

// The page's runs, whole: what two states of the page share is found by
// comparing these, without reading their text.
struct Run {
    const char16_t* added = nullptr; // typed text, where it lies; else the source's
    Position sourceStart = 0;
    Position length = 0;
    Position end() const { return sourceStart + length; }
    bool sameStart(const Run& o) const
    {
        // Typed runs start alike only at the same address, source runs only at the same source
        // position.
        return added == o.added && (added || sourceStart == o.sourceStart);
    }
    bool sameEnd(const Run& o) const
    {
        if (bool(added) != bool(o.added))
            return false;
        return added ? added + length == o.added + o.length : end() == o.end();
    }
};

std::vector<Run> runsOf(const Snapshot& page)
{
    std::vector<Run> runs;
    page.forEachRun([&runs](const Snapshot::Piece& piece) {
        Run run;
        run.length = piece.length;
        if (piece.fromSource)
            run.sourceStart = piece.sourceStart;
        else
            run.added = piece.text.utf16();
        // Pieces that continue one another are one run, however the tree
        // cut them.
        if (!runs.empty()) {
            Run& last = runs.back();
            // Typed text continues at the next address; source text continues at the next source
            // position.
            if (run.added ? last.added && last.added + last.length == run.added
                          : !last.added && last.end() == run.sourceStart) {
                last.length += run.length;
                return true;
            }
        }
        runs.push_back(run);
        return true;
    });
    return runs;
}

} // namespace

Position fitted(const Snapshot& page, Position position)
{
    // A position between the two units of a pair moves back to its first: with "\r\n" at 4 and 5,
    // position 5 gives 4.
    position = std::clamp<Position>(position, 0, page.length());
    if (position > 0 && position < page.length()) {
        const QString two = page.text(position - 1, 2);
        if (isPair(two[0], two[1]))
            --position;
    }
    return position;
}

Position nextCharacter(const Snapshot& page, Position from)
{
    if (from >= page.length())
        return page.length();
    const QString two = page.text(from, 2);
    return from + (two.size() == 2 && isPair(two[0], two[1]) ? 2 : 1);
}

Position previousCharacter(const Snapshot& page, Position from)
{
    if (from <= 0)
        return 0;
    // At position 1 only one unit can be read.
    const QString two = page.text(std::max<Position>(0, from - 2), std::min<Position>(2, from));
    return from - (two.size() == 2 && isPair(two[0], two[1]) ? 2 : 1);
}

Span characterSpan(const Snapshot& page, Position position)
{
    position = fitted(page, position);
    if (position >= page.length())
        return {};
    return {position, nextCharacter(page, position)};
}

Span boundarySpan(const Snapshot& page, Position position, QTextBoundaryFinder::BoundaryType type,
                  Position reach)
{
    position = fitted(page, position);
    if (position >= page.length())
        return {};
    const LineEnds line = lineEnds(page, position);
    // On a line's break, the break alone is the span.
    if (position >= line.end)
        return {line.end, line.next};
    // The window is cut at the line's ends and at `reach`, then fitted so it never splits a pair.
    const Position from = fitted(page, std::max(line.start, position - reach));
    const Position to = fitted(page, std::min(line.end, position + reach));
    const QString text = page.text(from, to - from);
    QTextBoundaryFinder finder(type, text);
    const qsizetype at = position - from;
    finder.setPosition(at);
    qsizetype start = at;
    // toPreviousBoundary gives -1 when there is none before; the window's start is used then.
    if (!finder.isAtBoundary())
        start = std::max<qsizetype>(finder.toPreviousBoundary(), 0);
    finder.setPosition(at);
    qsizetype end = finder.toNextBoundary();
    // No later boundary: the word or sentence runs to the window's end.
    if (end < 0)
        end = text.size();
    return {from + start, from + end};
}

Span lineSpan(const Snapshot& page, Position position, Position piece)
{
    position = fitted(page, position);
    const LineEnds line = lineEnds(page, position);
    const Position length = line.end - line.start;
    // A line no longer than `piece` is one span, break included.
    if (length <= piece)
        return {line.start, line.next};
    const auto edge = [&](Position at) { return fitted(page, line.start + at * piece); };
    // Piece 10, line length 25, position 22 units in: min(2, 2) gives piece 2. A position on the
    // break falls in the last piece.
    Position index = std::min((position - line.start) / piece, (length - 1) / piece);
    // An edge moved back off a pair puts the pair in the piece after it.
    if (index > 0 && position < edge(index))
        --index;
    else if ((index + 1) * piece < length && position >= edge(index + 1))
        ++index;
    const Position start = edge(index);
    // The last piece also holds the break.
    const Position end = (index + 1) * piece >= length ? line.next : edge(index + 1);
    return {start, end};
}

std::pair<Position, Position> commonEnds(const Snapshot& before, const Snapshot& after)
{
    const std::vector<Run> old = runsOf(before);
    const std::vector<Run> now = runsOf(after);
    Position head = 0;
    for (std::size_t i = 0; i < old.size() && i < now.size(); ++i) {
        if (!old[i].sameStart(now[i]))
            break;
        // Runs starting alike share their text up to the shorter one's length; beyond that they
        // may differ, so the count stops.
        head += std::min(old[i].length, now[i].length);
        if (old[i].length != now[i].length)
            break;
    }
    // head never exceeds either page.
    head = std::min({head, before.length(), after.length()});
    Position tail = 0;
    for (std::size_t i = 1; i <= old.size() && i <= now.size(); ++i) {
        const Run& a = old[old.size() - i];
        const Run& b = now[now.size() - i];
        if (!a.sameEnd(b))
            break;
        tail += std::min(a.length, b.length);
        if (a.length != b.length)
            break;
    }
    // Runs [source 0..100] before and [source 0..40][5 typed][source 40..100] after: head is 40,
    // tail is 60, and min(60, 60, 65) keeps 60, leaving the 5 typed units as the change. The clamp
    // keeps head and tail from overlapping.
    tail = std::min({tail, before.length() - head, after.length() - head});
    return {head, tail};
}

} // namespace mh::store
