#pragma once

#include <functional>

namespace mh
{
class main;
}

namespace bench
{

// The longest the window's thread went without serving its event loop while
// work ran until done() held: a 10 ms timer records the largest gap between
// its ticks (so a loop that never stalls shows about 10 ms).
double longestStallMs(const std::function<void()>& work, const std::function<bool()>& done);

// Runs the window's Open (its dialog answered by the bench) and serves the
// event loop until the page is in: a large page is built in slices.
void openAndWait(mh::main& window);

} // namespace bench
