#ifndef VORRAK_CORE_ITASKHANDLER_H
#define VORRAK_CORE_ITASKHANDLER_H

namespace vorrak {

class TaskData;

/// Hears the tasks of one game object that it registered for (GameObject::registerTaskHandler).
class ITaskHandler {
 public:
  virtual ~ITaskHandler() = default;
  virtual void handleTask(const TaskData& task) = 0;
  /// Orders the handlers of one task type, lowest first.
  virtual int getId() = 0;
};

}  // namespace vorrak

#endif
