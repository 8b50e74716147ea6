#pragma once

#include "editor/text_store.h"

#include <QTextBoundaryFinder>
#include <utility>

namespace mh::store
{

// The page read a part at a time around a position, and what two states of
// it share: each answer reads no more of the page than the part it gives.

// A part of the page, [start, end); none when start is -1.
struct Span {
    Position start = -1;
    Position end = -1;
    bool valid() const { return start >= 0; }
    bool operator==(const Span& other) const { return start == other.start && end == other.end; }
};

// A position clamped to the page and moved off the middle of a CR LF or a
// surrogate pair.
Position fitted(const Snapshot& page, Position position);
// The positions one character on and one back, a CR LF or a pair being one.
Position nextCharacter(const Snapshot& page, Position from);
Position previousCharacter(const Snapshot& page, Position from);

// The character at a position, a CR LF or a pair whole; none at the end.
Span characterSpan(const Snapshot& page, Position position);
// The word or the sentence (by `type`) at a position, looked for in its line
// no further than `reach` either side, where a longer one is cut. A line's
// break is a part of its own; none at the end.
Span boundarySpan(const Snapshot& page, Position position, QTextBoundaryFinder::BoundaryType type,
                  Position reach);
// The line holding a position, with its break. A line longer than `piece`
// is cut into parts of that length from its start (never inside a pair),
// the last one holding the break.
Span lineSpan(const Snapshot& page, Position position, Position piece);

// How much two states of one store have in common at their start and at
// their end, found from the runs they share without reading their text:
// what lies between is what changed, or a little more.
std::pair<Position, Position> commonEnds(const Snapshot& before, const Snapshot& after);

} // namespace mh::store
