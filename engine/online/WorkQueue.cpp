/*
 * Runs posted jobs one at a time on a worker thread, with _mutex guarding the queue and the stop
 * flag while the jobs themselves run unlocked, so a job may post another.
 */
#include "engine/online/WorkQueue.h"

namespace engine::online {

WorkQueue::WorkQueue() : _thread([this] { Run(); }) {}

WorkQueue::~WorkQueue() { Stop(); }

void WorkQueue::Post(Job job) {
    {
        std::lock_guard lock(_mutex);
        if (!_stopping) {
            _jobs.push_back(std::move(job));
            _wake.notify_one();
            return;
        }
    }
    // After Stop() the job runs cancelled on the caller's thread, since the worker may already
    // have exited.
    job(true);
}

void WorkQueue::Stop() {
    {
        std::lock_guard lock(_mutex);
        if (_stopping && !_thread.joinable()) return;
        _stopping = true;
        _wake.notify_one();
    }
    if (_thread.joinable() && _thread.get_id() != std::this_thread::get_id()) _thread.join();
}

void WorkQueue::Run() {
    for (;;) {
        Job job;
        bool cancelled = false;
        {
            std::unique_lock lock(_mutex);
            _wake.wait(lock, [this] { return _stopping || !_jobs.empty(); });
            // Stopping alone doesn't end the loop; the queue must be empty too.
            if (_jobs.empty()) return;
            job = std::move(_jobs.front());
            _jobs.pop_front();
            cancelled = _stopping;
        }
        job(cancelled);
    }
}

}  // namespace engine::online
