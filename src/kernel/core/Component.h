#ifndef VORRAK_CORE_COMPONENT_H
#define VORRAK_CORE_COMPONENT_H

#include <string>

#include "base/GxObject.h"
#include "core/ITaskHandler.h"

namespace vorrak {

class GameObject;

/// A piece of behaviour of a game object. Its creator initialises it, adds it to the object and
/// enables it; the object's teardown disables and disposes it.
class Component : public gx::GxObject, public ITaskHandler {
 public:
  /// False for a null owner. The owner is not kept; subclasses that need it store it.
  virtual bool init(GameObject* owner, int id, const char* name);
  /// Subclasses register for messages and tasks here.
  virtual void enable() { m_enabled = true; }
  /// Subclasses unregister here.
  virtual void disable() { m_enabled = false; }
  /// Releases what the component holds before it leaves its object.
  virtual void dispose() {}
  /// Orders components within their object and task handlers within a task type.
  int getId() override { return m_id; }
  void handleTask(const TaskData& task) override {}

  std::string getName() const { return m_name; }
  bool isEnabled() const { return m_enabled; }

 private:
  std::string m_name;
  int m_id = 0;
  bool m_enabled = false;
};

}  // namespace vorrak

#endif
