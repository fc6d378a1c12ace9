/*
 * Holds an object's components and task handlers, both sorted by ascending id, and passes a task
 * to the handlers registered for its type. References taken on registration keep components and
 * reference-counted handlers alive until they are removed or teardown lets them go. Teardown may
 * run before destruction, even from inside a task, so executeTask and teardown share a flag and a
 * counter that stop a task from reaching disposed components.
 */
#include "core/GameObject.h"

#include <algorithm>

#include "core/Component.h"
#include "core/Context.h"
#include "core/GameEventDispatcher.h"
#include "core/TaskData.h"
#include "core/VisualComponent.h"

namespace vorrak {

// Runs this class's own teardown, since the subclass parts are already gone here. After an earlier
// teardown it finds the containers empty and the context null.
GameObject::~GameObject() { GameObject::teardown(); }

bool GameObject::init(Context* parentContext) {
  Context* context = Context::create(parentContext);
  // Retained before the old context is released, so a repeated init replaces the context without a
  // gap.
  context->retain();
  GX_SAFE_RELEASE(m_context);
  m_context = context;
  setAnchorPoint(gx::GxPoint(0.5f, 0.5f));
  return true;
}

void GameObject::setVisualComponent(VisualComponent* visual) {
  m_visualComponent = visual;
  gx::GxNode* node = visual ? visual->getNode() : nullptr;
  if (!node) return;
  const gx::GxSize size = node->getContentSize();
  // Moves the node by half its size: one of 100 by 60 at (0, 0) goes to (50, 30), the middle of
  // the content size set below.
  node->setPositionX(node->getPositionX() + size.width / 2);
  node->setPositionY(node->getPositionY() + size.height / 2);
  setContentSize(size);
}

bool GameObject::containsPoint(const gx::GxPoint& point) {
  return m_visualComponent && m_visualComponent->containsPoint(point);
}

void GameObject::addComponent(Component* component) {
  if (!component) return;
  m_components.push_back(component);
  // The stable sort leaves components with equal ids in the order they were added.
  std::stable_sort(m_components.begin(), m_components.end(),
                   [](Component* a, Component* b) { return a->getId() < b->getId(); });
  component->retain();
  const std::string name = component->getName();
  // A component without a name is held and torn down like the others, but getComponent cannot find
  // it.
  if (!name.empty()) m_componentsByName.emplace(name, component);
}

Component* GameObject::getComponent(const std::string& name) const {
  if (name.empty()) return nullptr;
  auto found = m_componentsByName.find(name);
  return found == m_componentsByName.end() ? nullptr : found->second;
}

void GameObject::removeComponent(Component* component) {
  // Searched by pointer, so the entry is found whatever name the component reports by now.
  auto named = std::find_if(m_componentsByName.begin(), m_componentsByName.end(),
                            [component](const auto& entry) { return entry.second == component; });
  if (named != m_componentsByName.end()) m_componentsByName.erase(named);
  auto held = std::find(m_components.begin(), m_components.end(), component);
  // Only a component in the list carries a reference taken by addComponent, so for others nothing
  // is released.
  if (held == m_components.end()) return;
  m_components.erase(held);
  component->release();
}

void GameObject::registerTaskHandler(int type, ITaskHandler* handler) {
  if (!handler) return;
  std::vector<TaskHandlerEntry>& handlers = m_taskHandlers[type];
  for (const TaskHandlerEntry& entry : handlers) {
    if (entry.handler == handler) return;
  }
  // Null when the handler is not a reference-counted object; such a handler is not kept alive by
  // its registration.
  auto* object = dynamic_cast<gx::GxObject*>(handler);
  // The serial tells this registration from a later one, even of a handler at the same address.
  handlers.push_back({handler, object, ++m_nextSerial});
  std::stable_sort(handlers.begin(), handlers.end(), [](const TaskHandlerEntry& a, const TaskHandlerEntry& b) {
    return a.handler->getId() < b.handler->getId();
  });
  GX_SAFE_RETAIN(object);
}

void GameObject::unregisterTaskHandlerForType(ITaskHandler* handler, int type) {
  auto found = m_taskHandlers.find(type);
  if (found == m_taskHandlers.end()) return;
  std::vector<TaskHandlerEntry>& handlers = found->second;
  auto entry = std::find_if(handlers.begin(), handlers.end(),
                            [handler](const TaskHandlerEntry& e) { return e.handler == handler; });
  if (entry == handlers.end()) return;
  // Copied out because erasing invalidates the entry, and released last because that may destroy
  // the handler.
  gx::GxObject* object = entry->object;
  handlers.erase(entry);
  GX_SAFE_RELEASE(object);
}

void GameObject::unregisterTaskHandler(ITaskHandler* handler) {
  // Emptied lists keep their key in the map, so the walk stays valid while entries go.
  for (auto& handlers : m_taskHandlers) unregisterTaskHandlerForType(handler, handlers.first);
}

bool GameObject::isRegistered(int type, const TaskHandlerEntry& entry) const {
  auto found = m_taskHandlers.find(type);
  if (found == m_taskHandlers.end()) return false;
  return std::any_of(found->second.begin(), found->second.end(),
                     [&entry](const TaskHandlerEntry& e) { return e.serial == entry.serial; });
}

void GameObject::executeTask(const TaskData& task) {
  // Its components are going or gone, and a destructor's teardown runs with no reference left
  // to take.
  if (m_tearingDown) return;
  const int type = task.getType();
  auto found = m_taskHandlers.find(type);
  if (found == m_taskHandlers.end() || found->second.empty()) return;
  // A handler may unregister or release itself, another handler or this object while the
  // task runs; the snapshot and the references keep every one of them valid to the end.
  const std::vector<TaskHandlerEntry> snapshot = found->second;
  for (const TaskHandlerEntry& entry : snapshot) GX_SAFE_RETAIN(entry.object);
  retain();
  // A count, because a teardown that starts and ends inside a handler has already cleared the flag
  // again; the number, say from 0 to 1, still shows it.
  const unsigned teardowns = m_teardowns;
  for (const TaskHandlerEntry& entry : snapshot) {
    // A teardown during the task disposed the components: none of them takes the rest of it.
    if (m_teardowns != teardowns) break;
    // A handler that holds no reference may already be gone once it is unregistered.
    if (!entry.object && !isRegistered(type, entry)) continue;
    // A handler registered while the task runs is not in the snapshot and gets its first task next
    // time.
    entry.handler->handleTask(task);
  }
  for (const TaskHandlerEntry& entry : snapshot) GX_SAFE_RELEASE(entry.object);
  // Comes last, as it may destroy this object; no member is touched afterwards.
  release();
}

void GameObject::teardown() {
  ++m_teardowns;
  // A component may call teardown again while it is disposed. Only the outermost call clears the
  // flag, so tasks stay refused until the whole walk is done.
  const bool outermost = !m_tearingDown;
  m_tearingDown = true;
  // Taken out first, so that what the components do while they go cannot disturb the walk.
  std::vector<Component*> components;
  components.swap(m_components);
  m_componentsByName.clear();
  for (Component* component : components) {
    // Disabled and disposed while the reference is still held, since the release may destroy the
    // component.
    component->disable();
    component->dispose();
    component->release();
  }
  std::map<int, std::vector<TaskHandlerEntry>> taskHandlers;
  taskHandlers.swap(m_taskHandlers);
  for (auto& handlers : taskHandlers) {
    for (const TaskHandlerEntry& entry : handlers.second) GX_SAFE_RELEASE(entry.object);
  }
  // The bus does not retain its receivers, so the object must leave it before its memory goes.
  GameEventDispatcher::getInstance()->removeReceiver(this);
  // Nulling the pointer keeps a second teardown from releasing the context twice.
  GX_SAFE_RELEASE_NULL(m_context);
  if (outermost) m_tearingDown = false;
}

}  // namespace vorrak
