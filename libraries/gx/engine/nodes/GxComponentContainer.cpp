#include "nodes/GxComponentContainer.h"

#include "base/GxDictionary.h"
#include "base/GxLog.h"
#include "nodes/GxComponent.h"
#include "nodes/GxNode.h"

namespace gx {

GxComponentContainer::GxComponentContainer(GxNode* owner) : m_pOwner(owner) {}

GxComponentContainer::~GxComponentContainer() { GX_SAFE_RELEASE(m_pComponents); }

GxComponent* GxComponentContainer::get(const char* name) const {
  GX_ASSERT(name, "Argument must be non-nil");
  if (!name || !m_pComponents) return nullptr;
  return dynamic_cast<GxComponent*>(m_pComponents->objectForKey(name));
}

bool GxComponentContainer::add(GxComponent* component) {
  GX_ASSERT(component, "Argument must be non-nil");
  if (!component) return false;
  GX_ASSERT(component->getOwner() == nullptr, "Component already added. It can't be added again");
  if (!m_pComponents) {
    m_pComponents = GxDictionary::create();
    m_pComponents->retain();
  }
  if (dynamic_cast<GxComponent*>(m_pComponents->objectForKey(component->getName()))) {
    GX_ASSERT(false, "Component already added. It can't be added again");
    return false;
  }
  component->setOwner(m_pOwner);
  m_pComponents->setObject(component, component->getName());
  component->onEnter();
  return true;
}

void GxComponentContainer::detach(GxComponent* component) {
  component->onExit();
  component->setOwner(nullptr);
  // The key may be the component's own name text, so it is copied before the release.
  const std::string name = component->getName();
  m_pComponents->removeObjectForKey(name);
}

bool GxComponentContainer::remove(const char* name) {
  if (!m_pComponents || !name) return false;
  auto* component = dynamic_cast<GxComponent*>(m_pComponents->objectForKey(name));
  if (!component) return false;
  detach(component);
  return true;
}

bool GxComponentContainer::remove(GxComponent* component) {
  if (!m_pComponents) return false;
  GxDictionaryEntry* element = nullptr;
  GX_DICT_FOREACH(m_pComponents, element) {
    if (element->getObject() == component) {
      detach(component);
      break;
    }
  }
  return true;
}

void GxComponentContainer::removeAll() {
  if (!m_pComponents) return;
  // Always the first element: an onExit may remove other components.
  while (GxDictionaryEntry* element = m_pComponents->m_pElements) {
    auto* component = dynamic_cast<GxComponent*>(element->getObject());
    if (component) {
      detach(component);
    } else {
      m_pComponents->removeElement(element);
    }
  }
  m_pOwner->unscheduleUpdate();
}

void GxComponentContainer::visit(float dt) {
  if (!m_pComponents) return;
  GxDictionaryEntry* element = nullptr;
  GX_DICT_FOREACH(m_pComponents, element) { element->getObject()->update(dt); }
}

bool GxComponentContainer::isEmpty() const { return !m_pComponents || m_pComponents->count() == 0; }

}  // namespace gx
