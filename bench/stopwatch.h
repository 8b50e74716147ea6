#pragma once

#include <functional>
#include <vector>

namespace bench
{

// Times of one measure, in milliseconds per call.
struct Timing {
    double median = 0;
    double fastest = 0;
    int samples = 0;
};

// One measured piece of work and what puts things back before each run.
struct Task {
    std::function<void()> prepare; // not timed; may be empty
    std::function<void()> work;
};

// Runs prepare (not timed) and then work (timed) once per sample. Pending
// events are handled inside the timed part, so painting and deferred layout
// count as part of the work.
Timing measure(int samples, const Task& task);

// As measure, for tasks compared with each other: they take turns, round after
// round, so a burst of load on the machine falls on all of them alike.
std::vector<Timing> measureInterleaved(int samples, const std::vector<Task>& tasks);

// For calls far below a millisecond: each sample times a batch of calls, with
// no event handling, and divides by the batch size.
Timing measureBatched(int samples, int batch, const std::function<void()>& work);

// One timing of several measures of the same work: the median of their
// medians, the fastest of all, every sample counted.
Timing combine(const std::vector<Timing>& parts);

// Lets the event loop run until nothing is pending: paints, deferred layout,
// deleted objects.
void settle();

} // namespace bench
