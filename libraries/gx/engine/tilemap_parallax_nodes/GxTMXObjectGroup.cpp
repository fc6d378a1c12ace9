/*
 * Holds the objects and properties of one map group and looks them up by name. Both containers are
 * owned by reference count, and lookups return borrowed pointers.
 */
#include "tilemap_parallax_nodes/GxTMXObjectGroup.h"

#include "base/GxArray.h"
#include "base/GxDictionary.h"
#include "base/GxString.h"

namespace gx {

// new already gives the group its reference, which the setters or the destructor release.
GxTMXObjectGroup::GxTMXObjectGroup() : m_properties(new GxDictionary()), m_objects(new GxArray()) {}

GxTMXObjectGroup::~GxTMXObjectGroup() {
  GX_SAFE_RELEASE(m_properties);
  GX_SAFE_RELEASE(m_objects);
}

// Retaining first matters when the old dictionary holds the new one.
void GxTMXObjectGroup::setProperties(GxDictionary* properties) {
  if (properties == m_properties) return;
  GX_SAFE_RETAIN(properties);
  GX_SAFE_RELEASE(m_properties);
  m_properties = properties;
}

void GxTMXObjectGroup::setObjects(GxArray* objects) {
  if (objects == m_objects) return;
  GX_SAFE_RETAIN(objects);
  GX_SAFE_RELEASE(m_objects);
  m_objects = objects;
}

GxString* GxTMXObjectGroup::propertyNamed(const char* name) {
  if (!m_properties || !name) return nullptr;
  return dynamic_cast<GxString*>(m_properties->objectForKey(std::string(name)));
}

// Searches from the front; entries that are not dictionaries or have no string under "name" are
// passed over.
GxDictionary* GxTMXObjectGroup::objectNamed(const char* name) {
  if (!name) return nullptr;
  GxObject* object = nullptr;
  GX_ARRAY_FOREACH(m_objects, object) {
    auto* dict = dynamic_cast<GxDictionary*>(object);
    if (!dict) continue;
    auto* value = dynamic_cast<GxString*>(dict->objectForKey(std::string("name")));
    if (value && value->m_string == name) return dict;
  }
  return nullptr;
}

}  // namespace gx
