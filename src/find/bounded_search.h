#pragma once

#include <atomic>
#include <chrono>
#include <functional>
#include <future>
#include <memory>
#include <optional>

namespace mh
{

// How long a search may hold the window's thread before it gives way.
constexpr std::chrono::milliseconds kWindowSearchLimit{50};

// Starts work on the pool that runs the window's short searches.
// abandoned is checked before work starts: work given up on while it still
// waited in the queue is skipped.
void startWindowSearch(std::function<void()> work, std::shared_ptr<std::atomic<bool>> abandoned);

// Runs a search on a worker and waits for it at most limit, so the window's
// thread is held no longer than that whatever the pattern (the engine cannot
// be interrupted, and some patterns take seconds even on a short stretch).
// The search must own what it reads. Returns nullopt when it did not finish
// in time: it then runs on and its answer is dropped.
template <typename T>
std::optional<T> searchWithin(std::function<T()> search,
                              std::chrono::milliseconds limit = kWindowSearchLimit)
{
    auto task = std::make_shared<std::packaged_task<T()>>(std::move(search));
    std::future<T> answer = task->get_future();
    auto abandoned = std::make_shared<std::atomic<bool>>(false);
    startWindowSearch([task] { (*task)(); }, abandoned);
    if (answer.wait_for(limit) != std::future_status::ready) {
        abandoned->store(true);
        return std::nullopt;
    }
    return answer.get();
}

} // namespace mh
