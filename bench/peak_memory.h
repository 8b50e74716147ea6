#pragma once

#include <QString>

namespace bench
{

// The highest resident size this process has reached (VmHWM), in kB, or -1
// when the system does not say.
qint64 peakResidentKb();

// Who opens the page in a memory measure.
enum class Opener { Editor, Floor };

struct PeakMemory {
    qint64 idleKb = -1;   // the window shown, before opening
    qint64 openedKb = -1; // after opening the page and painting it
};

// Opens the page in a fresh run of this program, so that nothing measured
// before counts, and returns what that process reported.
PeakMemory peakInSeparateProcess(Opener opener, const QString& path);

// Removes the journals a child process of this program left in the state
// folder: it leaves without closing its window, and every later open reads
// each journal it finds whole.
void dropLeftJournals();

// The separate process's side: shows the editor's window or a bare text edit,
// opens the page, prints "idle opened" in kB and returns the exit code.
int reportPeakAfterOpening(Opener opener, const QString& path);

} // namespace bench
