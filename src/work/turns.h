#pragma once

#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <utility>

namespace octavue {

// Jobs on one key (a folder) taken in turn by one thread: the first job queued on a free key
// starts the key's thread, which then takes the jobs queued meanwhile one after another. So a
// key whose disk does not answer holds one thread, however often it is asked for again. The job
// under way is first in its key's queue, and a free key has no queue. Meant to live as long as
// the program: a thread stuck on a dead disk may come back to it at any time.
template <typename Key, typename Job> class Turns {
  public:
    using Queue = std::deque<Job>;

    // Calls `arrange(queue)` under the lock with `key`'s queue (empty when the key is free):
    // it adds its job, or joins one queued. True when the key was free: the caller then starts
    // its thread, with the job it added.
    template <typename Arrange> bool queue(const Key& key, Arrange&& arrange) {
        const std::lock_guard lock(lock_);
        auto [at, free] = queues_.try_emplace(key);
        std::forward<Arrange>(arrange)(at->second);
        return free;
    }

    // `look(job)` under the lock, with the job under way on `key`.
    template <typename Look> auto underWay(const Key& key, Look&& look) {
        const std::lock_guard lock(lock_);
        return std::forward<Look>(look)(queues_.at(key).front());
    }

    // The job under way on `key` has ended: it leaves the queue, with the jobs next in turn for
    // which `dropped(job)` is true. The job ended, and the next one to do, which is then under
    // way; none when the key is free again.
    template <typename Dropped>
    std::pair<Job, std::optional<Job>> next(const Key& key, Dropped&& dropped) {
        const std::lock_guard lock(lock_);
        const auto at = queues_.find(key);
        Queue& queue = at->second;
        std::pair<Job, std::optional<Job>> turn{std::move(queue.front()), std::nullopt};
        queue.pop_front();
        while (!queue.empty() && dropped(queue.front())) queue.pop_front();
        if (queue.empty())
            queues_.erase(at);
        else
            turn.second = queue.front();
        return turn;
    }

    // Every job queued on `key`, which is then free: when no thread could be had for it.
    Queue takeAll(const Key& key) {
        const std::lock_guard lock(lock_);
        const auto at = queues_.find(key);
        Queue all = std::move(at->second);
        queues_.erase(at);
        return all;
    }

  private:
    std::mutex lock_;
    std::map<Key, Queue> queues_;
};

} // namespace octavue
