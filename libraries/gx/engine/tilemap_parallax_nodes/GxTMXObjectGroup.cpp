#include "tilemap_parallax_nodes/GxTMXObjectGroup.h"

#include "base/GxArray.h"
#include "base/GxDictionary.h"
#include "base/GxString.h"

namespace gx {

GxTMXObjectGroup::GxTMXObjectGroup() : m_pProperties(new GxDictionary()), m_pObjects(new GxArray()) {}

GxTMXObjectGroup::~GxTMXObjectGroup() {
  GX_SAFE_RELEASE(m_pProperties);
  GX_SAFE_RELEASE(m_pObjects);
}

void GxTMXObjectGroup::setProperties(GxDictionary* properties) {
  if (properties == m_pProperties) return;
  GX_SAFE_RETAIN(properties);
  GX_SAFE_RELEASE(m_pProperties);
  m_pProperties = properties;
}

void GxTMXObjectGroup::setObjects(GxArray* objects) {
  if (objects == m_pObjects) return;
  GX_SAFE_RETAIN(objects);
  GX_SAFE_RELEASE(m_pObjects);
  m_pObjects = objects;
}

GxString* GxTMXObjectGroup::propertyNamed(const char* name) {
  if (!m_pProperties || !name) return nullptr;
  return dynamic_cast<GxString*>(m_pProperties->objectForKey(std::string(name)));
}

GxDictionary* GxTMXObjectGroup::objectNamed(const char* name) {
  if (!name) return nullptr;
  GxObject* object = nullptr;
  GX_ARRAY_FOREACH(m_pObjects, object) {
    auto* dict = dynamic_cast<GxDictionary*>(object);
    if (!dict) continue;
    auto* value = dynamic_cast<GxString*>(dict->objectForKey(std::string("name")));
    if (value && value->m_sString == name) return dict;
  }
  return nullptr;
}

}  // namespace gx
