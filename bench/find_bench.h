#pragma once

#include "editor_bench.h"

namespace mh
{
class main;
}

namespace bench
{

// Find and replace on the page open in the window, each beside its floor:
// find next to a match near the end, counting a frequent word, replace all
// as one undo step, a key typed in the page with the bar open, and typing in
// the search field (the longest stall of the window's thread and the time to
// the first match).
void measureFind(mh::main& window, const Repeats& repeats, PageFigures& figures);

// The longest the window's thread is held while patterns that backtrack
// without end or match only empty strings are typed, found with F3 (with and
// without a copy of the page), counted and replaced all, and while Escape
// cancels a replace all; the page open in the window gets a line the
// backtracking pattern gives up on. The page is left as it was.
double hostileFindStallMs(mh::main& window);

} // namespace bench
