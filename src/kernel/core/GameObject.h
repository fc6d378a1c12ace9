#ifndef VORRAK_CORE_GAMEOBJECT_H
#define VORRAK_CORE_GAMEOBJECT_H

#include <map>
#include <string>
#include <vector>

#include "base/GxGeometry.h"
#include "core/IGameEventReceiver.h"
#include "nodes/GxNode.h"

namespace vorrak {

class Component;
class Context;
class ITaskHandler;
class TaskData;
class VisualComponent;

/// An entity of a battle: a node that owns components, a blackboard context and the handlers
/// of its tasks. Messages reach it as an event receiver; tasks are requests addressed to it.
class GameObject : public gx::GxNode, public IGameEventReceiver {
 public:
  /// Runs this class's teardown.
  ~GameObject() override;

  using gx::GxNode::init;
  /// Creates the object's context below `parentContext` and centres the anchor point.
  virtual bool init(Context* parentContext);
  /// The object's own messages; the base ignores them.
  void handleEvent(const Message& message) override {}
  /// Not retained. Moves the visual's node by half its size and takes that size.
  virtual void setVisualComponent(VisualComponent* visual);
  virtual VisualComponent* getVisualComponent() { return m_visualComponent; }
  /// Disables, disposes and releases the components in order, drops the task handlers, leaves
  /// the event bus and releases the context. Overrides call it after their own work.
  virtual void teardown();
  /// Whether the point hits the visual component; false without one.
  virtual bool containsPoint(const gx::GxPoint& point);

  Context* getContext() const { return m_context; }

  // The node's own components are the engine's; these are the game's.
  using gx::GxNode::addComponent;
  using gx::GxNode::removeComponent;
  /// Retains it and keeps the components ordered by id, equal ids in the order added. The first
  /// component of a name keeps the name. Null is ignored.
  void addComponent(Component* component);
  /// Null for an empty or unknown name.
  Component* getComponent(const std::string& name) const;
  /// In the order their tasks reach them.
  const std::vector<Component*>& getComponents() const { return m_components; }
  /// Releases it without disabling or disposing it; its task registrations stay.
  void removeComponent(Component* component);

  /// Handlers of a type run in ascending id, equal ids in the order registered. A handler that
  /// is a GxObject is retained while registered. Null and repeats are ignored.
  void registerTaskHandler(int type, ITaskHandler* handler);
  void unregisterTaskHandlerForType(ITaskHandler* handler, int type);
  void unregisterTaskHandler(ITaskHandler* handler);
  /// Hands the task to the handlers registered for its type when it starts. The object and
  /// those handlers are retained until every one of them has run. A handler that cannot be
  /// retained (no GxObject) and is unregistered meanwhile is skipped, as is every handler once
  /// the object has been torn down; an object being torn down takes no tasks.
  void executeTask(const TaskData& task);

 private:
  struct TaskHandlerEntry {
    ITaskHandler* handler;
    gx::GxObject* object;  ///< the handler as a GxObject, or null
    unsigned serial;       ///< tells this registration from a later one of the same handler
  };

  /// Whether the registration is still in the list of its type.
  bool isRegistered(int type, const TaskHandlerEntry& entry) const;

  Context* m_context = nullptr;          ///< retained
  std::vector<Component*> m_components;  ///< retained
  VisualComponent* m_visualComponent = nullptr;
  std::map<std::string, Component*> m_componentsByName;
  std::map<int, std::vector<TaskHandlerEntry>> m_taskHandlers;
  unsigned m_nextSerial = 0;
  unsigned m_teardowns = 0;  ///< teardowns begun, so that a task walk notices one during it
  bool m_tearingDown = false;
};

}  // namespace vorrak

#endif
