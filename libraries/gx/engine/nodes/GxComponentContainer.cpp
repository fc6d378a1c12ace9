/*
 * Keeps a node's components in a dictionary keyed by name and drives their life cycle. Adding sets
 * the owner, stores the component and then calls onEnter; the removal paths for components go
 * through detach, which reverses this. A component's name must not change while it is held,
 * because detach finds the entry by the current name.
 */
#include "nodes/GxComponentContainer.h"

#include "base/GxDictionary.h"
#include "base/GxLog.h"
#include "nodes/GxComponent.h"
#include "nodes/GxNode.h"

namespace gx {

GxComponentContainer::GxComponentContainer(GxNode* owner) : m_owner(owner) {}

GxComponentContainer::~GxComponentContainer() { GX_SAFE_RELEASE(m_components); }

GxComponent* GxComponentContainer::get(const char* name) const {
  GX_ASSERT(name, "Argument must be non-nil");
  if (!name || !m_components) return nullptr;
  return dynamic_cast<GxComponent*>(m_components->objectForKey(name));
}

bool GxComponentContainer::add(GxComponent* component) {
  GX_ASSERT(component, "Argument must be non-nil");
  if (!component) return false;
  GX_ASSERT(component->getOwner() == nullptr, "Component already added. It can't be added again");
  if (!m_components) {
    // create returns an autoreleased dictionary, so the retain keeps it until the destructor
    // releases it.
    m_components = GxDictionary::create();
    m_components->retain();
  }
  if (dynamic_cast<GxComponent*>(m_components->objectForKey(component->getName()))) {
    GX_ASSERT(false, "Component already added. It can't be added again");
    return false;
  }
  // Owner and entry are both in place before onEnter, so that call can use getOwner or look the
  // component up here.
  component->setOwner(m_owner);
  m_components->setObject(component, component->getName());
  component->onEnter();
  return true;
}

void GxComponentContainer::detach(GxComponent* component) {
  // onExit runs while the owner is still set. Removal from the dictionary comes last, because it
  // may drop the final reference and destroy the component.
  component->onExit();
  component->setOwner(nullptr);
  // The key may be the component's own name text, so it is copied before the release.
  const std::string name = component->getName();
  m_components->removeObjectForKey(name);
}

bool GxComponentContainer::remove(const char* name) {
  if (!m_components || !name) return false;
  auto* component = dynamic_cast<GxComponent*>(m_components->objectForKey(name));
  if (!component) return false;
  detach(component);
  return true;
}

bool GxComponentContainer::remove(GxComponent* component) {
  if (!m_components) return false;
  GxDictionaryEntry* element = nullptr;
  GX_DICT_FOREACH(m_components, element) {
    if (element->getObject() == component) {
      detach(component);
      // Stops at once, because detach has removed the element the loop stands on.
      break;
    }
  }
  return true;
}

void GxComponentContainer::removeAll() {
  if (!m_components) return;
  // Always the first element: an onExit may remove other components.
  while (GxDictionaryEntry* element = m_components->m_elements) {
    auto* component = dynamic_cast<GxComponent*>(element->getObject());
    if (component) {
      detach(component);
    } else {
      // Detach handles components only, so another kind of object is taken out directly; otherwise
      // the loop would meet the same first element forever.
      m_components->removeElement(element);
    }
  }
  m_owner->unscheduleUpdate();
}

void GxComponentContainer::visit(float dt) {
  if (!m_components) return;
  GxDictionaryEntry* element = nullptr;
  GX_DICT_FOREACH(m_components, element) { element->getObject()->update(dt); }
}

bool GxComponentContainer::isEmpty() const { return !m_components || m_components->count() == 0; }

}  // namespace gx
