#pragma once

#include "editor_bench.h"
#include "peak_memory.h"

#include <QList>
#include <QString>

namespace bench
{

// Everything measured on one page size.
struct PageResult {
    qint64 bytes = 0;
    PageFigures figures;
    PeakMemory editorMemory;
    PeakMemory floorMemory;
};

// The report as Markdown: the machine, then one table against the platform's
// floor, one against the smallest page and one of peak memory, each ratio
// beside its goal.
QString markdownReport(const QList<PageResult>& results);

// True when every goal that the measured sizes allow to judge holds.
bool allGoalsHold(const QList<PageResult>& results);

} // namespace bench
