#pragma once

#include <QString>

namespace bench
{

// Pages nested far deeper than any real one: the HTML check on each (its
// time to the answer and the longest the window's thread was held), and the
// tag pair at the outermost tag of nested DIVs (Ctrl+M's search, and a caret
// stop with the marks it schedules).
QString deepNestingReport();

} // namespace bench
