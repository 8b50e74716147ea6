#pragma once

#include "editor_bench.h"

#include <QList>

namespace mh
{
class main;
}

namespace bench
{

// The HTML check (F7) on the page open in the window, beside tidy alone
// parsing the page's UTF-8 bytes prepared in advance: its time, the longest
// the window's thread was held while it ran, the problems found and the
// process's peak memory before and after.
void measureCheck(mh::main& window, const Repeats& repeats, PageFigures& figures);

// --check: only the check's table, on sample pages of these sizes.
QString checkReport(const QList<qint64>& sizes);
// The check's table for pages measured.
QString checkTable(const QList<qint64>& sizes, const QList<PageFigures>& figures);

} // namespace bench
