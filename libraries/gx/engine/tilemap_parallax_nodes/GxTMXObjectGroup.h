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
  virtual const GxPoint& getPositionOffset() const { return m_tPositionOffset; }
  virtual void setPositionOffset(const GxPoint& offset) { m_tPositionOffset = offset; }
  virtual GxDictionary* getProperties() const { return m_pProperties; }
  /// Retains the new dictionary, releases the old one.
  virtual void setProperties(GxDictionary* properties);
  virtual GxArray* getObjects() const { return m_pObjects; }
  /// Retains the new array, releases the old one.
  virtual void setObjects(GxArray* objects);

  const std::string& getGroupName() const { return m_sGroupName; }
  void setGroupName(const std::string& name) { m_sGroupName = name; }

  /// The group property, null when absent.
  GxString* propertyNamed(const char* name);
  /// The first object whose "name" is `name`, null when none.
  GxDictionary* objectNamed(const char* name);

 private:
  GxPoint m_tPositionOffset;
  GxDictionary* m_pProperties;
  GxArray* m_pObjects;
  std::string m_sGroupName;
};

}  // namespace gx

#endif
