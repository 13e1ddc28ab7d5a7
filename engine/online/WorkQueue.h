#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace engine::online {

// One worker thread running jobs in the order they were posted. Stop() (or destruction) lets the
// running job finish and then runs every job still queued with `cancelled` set, so that the
// tasks they would complete fail instead of never completing.
class WorkQueue {
public:
    using Job = std::function<void(bool cancelled)>;

    WorkQueue();
    ~WorkQueue();
    WorkQueue(const WorkQueue&) = delete;
    WorkQueue& operator=(const WorkQueue&) = delete;

    void Post(Job job);
    void Stop();

private:
    void Run();

    std::mutex _mutex;
    std::condition_variable _wake;
    std::deque<Job> _jobs;
    bool _stopping = false;
    std::thread _thread;
};

}  // namespace engine::online
