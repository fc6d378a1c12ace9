#ifndef GX_TILEMAP_PARALLAX_NODES_GXTMXOBJECTGROUP_H
#define GX_TILEMAP_PARALLAX_NODES_GXTMXOBJECTGROUP_H

#include <string>

#include "base/GxGeometry.h"
#include "base/GxObject.h"

namespace gx {

class GxArray;
class GxDictionary;
class GxString;

/// One object group of a TMX map: its objects as dictionaries of strings, and its properties.
class GxTMXObjectGroup : public GxObject {
 public:
  GxTMXObjectGroup();
  ~GxTMXObjectGroup() override;

  /// In pixels.
  virtual const GxPoint& getPositionOffset() const { return m_positionOffset; }
  virtual void setPositionOffset(const GxPoint& offset) { m_positionOffset = offset; }
  virtual GxDictionary* getProperties() const { return m_properties; }
  /// Retains the new dictionary, releases the old one.
  virtual void setProperties(GxDictionary* properties);
  virtual GxArray* getObjects() const { return m_objects; }
  /// Retains the new array, releases the old one.
  virtual void setObjects(GxArray* objects);

  const std::string& getGroupName() const { return m_groupName; }
  void setGroupName(const std::string& name) { m_groupName = name; }

  /// The group property, null when absent.
  GxString* propertyNamed(const char* name);
  /// The first object whose "name" is `name`, null when none.
  GxDictionary* objectNamed(const char* name);

 private:
  GxPoint m_positionOffset;
  GxDictionary* m_properties;
  GxArray* m_objects;
  std::string m_groupName;
};

}  // namespace gx

#endif
