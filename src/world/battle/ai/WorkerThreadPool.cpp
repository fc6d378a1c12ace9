/*
 * Worker threads sleep on one condition variable until a task is queued or the stop flag is set;
 * one mutex guards both the queue and the flag, while tasks run outside it.
 */
#include "battle/ai/WorkerThreadPool.h"

#include "base/GxAutoreleasePool.h"

namespace vorrak {

WorkerThreadPool::WorkerThreadPool(size_t count) {
  for (size_t i = 0; i < count; ++i) m_workers.emplace_back([this] { workerLoop(); });
}

WorkerThreadPool::~WorkerThreadPool() {
  std::deque<Task> discarded;
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    discarded.swap(m_tasks);
  }
  // Cleared outside the lock, because destructors of objects captured by a task could call enqueue
  // and lock the same mutex again.
  discarded.clear();
  stopAndJoin();
}

void WorkerThreadPool::enqueue(Task task) {
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_tasks.push_back(std::move(task));
  }
  m_condition.notify_one();
}

void WorkerThreadPool::stopAndJoin() {
  {
    // Under the lock, so that no worker misses the wake-up between its test and its wait.
    std::lock_guard<std::mutex> lock(m_mutex);
    m_stop = true;
  }
  m_condition.notify_all();
  for (std::thread& worker : m_workers) {
    if (worker.joinable()) worker.join();
  }
  m_workers.clear();
}

void WorkerThreadPool::workerLoop() {
  gx::GxThreadAutoreleaseScope pool;
  pool.createAutoreleasePool();
  for (;;) {
    Task task;
    {
      std::unique_lock<std::mutex> lock(m_mutex);
      m_condition.wait(lock, [this] { return m_stop || !m_tasks.empty(); });
      // Tested before the queue is read, so a stopped worker leaves queued tasks unrun.
      if (m_stop) return;
      task = std::move(m_tasks.front());
      m_tasks.pop_front();
    }
    task();
  }
}

}  // namespace vorrak
