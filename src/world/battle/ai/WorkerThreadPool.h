#ifndef VORRAK_BATTLE_AI_WORKERTHREADPOOL_H
#define VORRAK_BATTLE_AI_WORKERTHREADPOOL_H

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace vorrak {

/// Runs tasks handed over from the main thread, in the order they were handed over.
class TaskExecutor {
 public:
  using Task = std::function<void()>;
  virtual ~TaskExecutor() = default;
  virtual void enqueue(Task task) = 0;
};

/// A fixed number of threads taking tasks from one queue, first in first out. Destruction
/// discards the tasks not started, then stops and joins the threads, waiting for running tasks.
class WorkerThreadPool : public TaskExecutor {
 public:
  explicit WorkerThreadPool(size_t count);
  ~WorkerThreadPool() override;
  WorkerThreadPool(const WorkerThreadPool&) = delete;
  WorkerThreadPool& operator=(const WorkerThreadPool&) = delete;

  void enqueue(Task task) override;
  /// Tells the threads to leave, even with tasks queued, and joins them.
  void stopAndJoin();

 private:
  void workerLoop();

  std::atomic<bool> m_stop{false};
  std::deque<Task> m_tasks;  ///< guarded by m_mutex
  std::vector<std::thread> m_workers;
  std::mutex m_mutex;
  std::condition_variable m_condition;
};

}  // namespace vorrak

#endif
