/*
 * Builds a node tree from a parsed tile map, with a child layer for each visible layer record that
 * can be created. Both init methods parse into a GxTMXMapInfo and pass it to buildWithMapInfo,
 * which retains the shared dictionaries and object groups, picks a tileset for the layer, creates
 * it and places its tiles. The lookups by name or GID afterwards work on those children and
 * retained containers and return borrowed pointers.
 */
#include "tilemap_parallax_nodes/GxTMXTiledMap.h"

#include <algorithm>

#include "base/GxArray.h"
#include "base/GxDictionary.h"
#include "base/GxLog.h"
#include "base/GxString.h"
#include "tilemap_parallax_nodes/GxTMXLayer.h"
#include "tilemap_parallax_nodes/GxTMXObjectGroup.h"
#include "tilemap_parallax_nodes/GxTMXXMLParser.h"

namespace gx {

GxTMXTiledMap::GxTMXTiledMap() = default;

GxTMXTiledMap::~GxTMXTiledMap() {
  GX_SAFE_RELEASE(m_objectGroups);
  GX_SAFE_RELEASE(m_properties);
  GX_SAFE_RELEASE(m_tileProperties);
}

GxTMXTiledMap* GxTMXTiledMap::create(const char* tmxFile) {
  auto* map = new GxTMXTiledMap();
  if (!map->initWithTMXFile(tmxFile)) {
    // Nothing else holds the map yet, so it can be deleted directly instead of going through the
    // autorelease pool.
    delete map;
    return nullptr;
  }
  return gxAutorelease(map);
}

GxTMXTiledMap* GxTMXTiledMap::createWithXML(const char* tmxString, const char* resourcePath) {
  auto* map = new GxTMXTiledMap();
  if (!map->initWithXML(tmxString, resourcePath)) {
    delete map;
    return nullptr;
  }
  return gxAutorelease(map);
}

bool GxTMXTiledMap::initWithTMXFile(const char* tmxFile) {
  const bool named = tmxFile != nullptr && tmxFile[0] != '\0';
  GX_ASSERT(named, "TMXTiledMap: tmx file should not bi NULL");
  if (!named) return false;
  // buildWithMapInfo takes the larger of the old size and the layer's, so the size has to start
  // from zero.
  setContentSize(GxSize(0, 0));
  GxTMXMapInfo* mapInfo = GxTMXMapInfo::formatWithTMXFile(tmxFile);
  if (!mapInfo) return false;
  const bool hasTilesets = mapInfo->getTilesets() && mapInfo->getTilesets()->count() > 0;
  GX_ASSERT(hasTilesets, "TMXTiledMap: Map not found. Please check the filename.");
  buildWithMapInfo(mapInfo);
  return true;
}

bool GxTMXTiledMap::initWithXML(const char* tmxString, const char* resourcePath) {
  setContentSize(GxSize(0, 0));
  GxTMXMapInfo* mapInfo = GxTMXMapInfo::formatWithXML(tmxString, resourcePath);
  if (!mapInfo) return false;
  const bool hasTilesets = mapInfo->getTilesets() && mapInfo->getTilesets()->count() > 0;
  GX_ASSERT(hasTilesets, "TMXTiledMap: Map not found. Please check the filename.");
  buildWithMapInfo(mapInfo);
  return true;
}

// Retains before releasing, because the old array may hold the last reference to the new one; the
// two setters below follow the same order.
void GxTMXTiledMap::setObjectGroups(GxArray* groups) {
  if (groups == m_objectGroups) return;
  GX_SAFE_RETAIN(groups);
  GX_SAFE_RELEASE(m_objectGroups);
  m_objectGroups = groups;
}

void GxTMXTiledMap::setProperties(GxDictionary* properties) {
  if (properties == m_properties) return;
  GX_SAFE_RETAIN(properties);
  GX_SAFE_RELEASE(m_properties);
  m_properties = properties;
}

void GxTMXTiledMap::setTileProperties(GxDictionary* tileProperties) {
  if (tileProperties == m_tileProperties) return;
  GX_SAFE_RETAIN(tileProperties);
  GX_SAFE_RELEASE(m_tileProperties);
  m_tileProperties = tileProperties;
}

// Tries the tilesets from last to first and takes the first one whose starting GID some tile
// reaches, which relies on them being listed by ascending GID. With starts at 1 and 101, a layer
// holding 150 gets the second; one holding 5 and 7 fails there and gets the first. An empty layer
// scans all its tiles for each tileset and returns null.
GxTMXTilesetInfo* GxTMXTiledMap::tilesetForLayer(GxTMXLayerInfo* layerInfo, GxTMXMapInfo* mapInfo) {
  const auto width = static_cast<unsigned int>(layerInfo->m_layerSize.width);
  const auto height = static_cast<unsigned int>(layerInfo->m_layerSize.height);
  GxArray* tilesets = mapInfo->getTilesets();
  if (tilesets && layerInfo->m_tiles) {
    GxObject* object = nullptr;
    GX_ARRAY_FOREACH_REVERSE(tilesets, object) {
      auto* tileset = static_cast<GxTMXTilesetInfo*>(object);
      for (unsigned int y = 0; y < height; ++y) {
        for (unsigned int x = 0; x < width; ++x) {
          const uint32_t gid = layerInfo->m_tiles[x + width * y];
          // The flip flags are masked off, because a flipped tile 5 would otherwise compare as a
          // huge number and match the tileset that starts at 101.
          if (gid != 0 && (gid & kGxFlippedMask) >= tileset->m_firstGid) return tileset;
        }
      }
    }
  }
  engineLog("gx: Warning: TMX Layer '%s' has no tiles", layerInfo->m_name.c_str());
  return nullptr;
}

void GxTMXTiledMap::buildWithMapInfo(GxTMXMapInfo* mapInfo) {
  m_mapSize = mapInfo->getMapSize();
  m_tileSize = mapInfo->getTileSize();
  m_mapOrientation = mapInfo->getOrientation();
  setObjectGroups(mapInfo->getObjectGroups());
  setProperties(mapInfo->getProperties());
  setTileProperties(mapInfo->getTileProperties());

  int idx = 0;
  GxObject* object = nullptr;
  GX_ARRAY_FOREACH(mapInfo->getLayers(), object) {
    auto* layerInfo = static_cast<GxTMXLayerInfo*>(object);
    // Hidden layers are skipped before idx is raised, so tags number the visible layers: with the
    // middle one of three hidden, the others get 0 and 1. A layer that cannot be created does use
    // up its number.
    if (!layerInfo || !layerInfo->m_visible) continue;
    // A layer of empty tiles has no tileset; it is still added, for scripts and for the tags.
    GxTMXTilesetInfo* tileset = tilesetForLayer(layerInfo, mapInfo);
    // The new layer takes the tile array from layerInfo, so the tileset has to be chosen before
    // this while the record still owns the data.
    GxTMXLayer* layer = GxTMXLayer::create(tileset, layerInfo, mapInfo);
    if (!layer) {
      ++idx;
      continue;
    }
    layer->setupTiles();
    // idx serves as both z order and tag, so layers draw in file order and can be fetched by
    // number.
    GxNode::addChild(layer, idx, idx);
    const GxSize& current = getContentSize();
    const GxSize& size = layer->getContentSize();
    // The map grows to cover its largest layer in both directions: 320 by 320 and 640 by 160 give
    // 640 by 320.
    setContentSize(GxSize(std::max(current.width, size.width), std::max(current.height, size.height)));
    ++idx;
  }
}

// Searches the children, so a layer that was hidden in the file is not found. Other kinds of
// children are passed over, and of two layers with the same name the first in child order is
// returned.
GxTMXLayer* GxTMXTiledMap::layerNamed(const char* layerName) {
  const bool named = layerName != nullptr && layerName[0] != '\0';
  GX_ASSERT(named, "Invalid layer name!");
  if (!named) return nullptr;
  GxObject* object = nullptr;
  GX_ARRAY_FOREACH(getChildren(), object) {
    auto* layer = dynamic_cast<GxTMXLayer*>(object);
    if (layer && layer->getLayerName() == layerName) return layer;
  }
  return nullptr;
}

// Group names are compared exactly, and the first match wins.
GxTMXObjectGroup* GxTMXTiledMap::objectGroupNamed(const char* groupName) {
  const bool named = groupName != nullptr && groupName[0] != '\0';
  GX_ASSERT(named, "Invalid group name!");
  if (!named) return nullptr;
  GxObject* object = nullptr;
  GX_ARRAY_FOREACH(m_objectGroups, object) {
    auto* group = dynamic_cast<GxTMXObjectGroup*>(object);
    if (group && group->getGroupName() == groupName) return group;
  }
  return nullptr;
}

GxString* GxTMXTiledMap::propertyNamed(const char* propertyName) {
  if (!m_properties || !propertyName) return nullptr;
  return dynamic_cast<GxString*>(m_properties->objectForKey(std::string(propertyName)));
}

// The flip flags are masked off, so a flipped tile finds the properties of its plain form. Null
// when the GID has none.
GxDictionary* GxTMXTiledMap::propertiesForGID(int gid) {
  if (!m_tileProperties) return nullptr;
  return dynamic_cast<GxDictionary*>(m_tileProperties->objectForKey(static_cast<intptr_t>(gid & kGxFlippedMask)));
}

}  // namespace gx
