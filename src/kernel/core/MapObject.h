#ifndef VORRAK_CORE_MAPOBJECT_H
#define VORRAK_CORE_MAPOBJECT_H

#include <vector>

#include "base/GxGeometry.h"
#include "core/Coordinate.h"
#include "core/GameObject.h"

namespace vorrak {

/// The battle map's second axis (−sin 8°, cos 8°): heights rise along it and depth is measured
/// along it.
constexpr gx::GxPoint kMapSecondAxis{-0.1391731f, 0.99026805f};

/// A game object standing on the hex map: a tile position with the tiles its footprint covers
/// there, a drawing layer and order, and a map point with a height that places its node.
/// Destroying it announces kMsgMapObjectDestroyed first.
class MapObject : public GameObject {
 public:
  ~MapObject() override;

  virtual void setRect(const gx::GxRect& rect) { m_rect = rect; }
  const gx::GxRect& getRect() const { return m_rect; }

  /// The map draws its objects by layer, then by order; these only store.
  virtual int getMapLayer() { return m_mapLayer; }
  virtual int getLayerOrder() { return m_layerOrder; }
  virtual void setMapLayer(int layer) { m_mapLayer = layer; }
  virtual void setMapLayerAndOrder(int layer, int order);
  virtual void setLayerOrder(int order) { m_layerOrder = order; }

  virtual int getTileX() { return m_tileX; }
  virtual int getTileY() { return m_tileY; }
  virtual Coordinate getTilePosition() { return {m_tileX, m_tileY}; }
  /// The tile setters recompute the occupied tiles.
  virtual void setTilePosition(const Coordinate& position);
  virtual void setTilePosition(int x, int y);
  virtual void setTileX(int x);
  virtual void setTileY(int y);
  /// Empty until the first tile position is set.
  virtual const std::vector<Coordinate>& getOccupiedTiles() { return m_occupiedTiles; }
  /// The tiles the footprint covers with its anchor at (x, y); rows above the anchor round
  /// toward the left.
  virtual std::vector<Coordinate> getFootprintAt(int x, int y);
  /// The tiles the footprint covers with its anchor at (x, y) moved by (offsetX, offsetY).
  virtual std::vector<Coordinate> getFootprintAtOffset(int x, int y, int offsetX, int offsetY);
  virtual bool occupiesTile(int x, int y);
  virtual std::vector<Coordinate> getFootprintOffsets() { return m_footprint; }
  /// The footprint placed at the object's own tile.
  virtual void updateOccupiedTiles();
  /// Offsets from the anchor tile; a new object covers its anchor only. Recomputes the occupied
  /// tiles.
  void setFootprint(std::vector<Coordinate> offsets);

  /// The map point setters place the node (see screenPointFor) and set the depth.
  void setMapPosition(const gx::GxPoint& point);
  void setMapPosition(float x, float y);
  void setMapPoint(float x, float y, float height);
  void setMapY(float y);
  void setHeight(float height);
  gx::GxPoint getMapPosition() const { return {m_mapX, m_mapY}; }
  float getHeight() const { return m_height; }
  float getDepth() const { return m_depth; }

  /// Where the node of a map point at `height` stands: raised by half the height along the
  /// second axis.
  static gx::GxPoint screenPointFor(float x, float y, float height);
  /// The map point's distance along the second axis.
  static float depthFor(float x, float y);

  /// Set and read by other code; not retained.
  gx::GxObject* getAttachedObject() const { return m_attachedObject; }
  void setAttachedObject(gx::GxObject* object) { m_attachedObject = object; }

 private:
  void reposition();

  std::vector<Coordinate> m_occupiedTiles;
  std::vector<Coordinate> m_footprint{Coordinate{0, 0}};
  int m_tileX = 0;
  int m_tileY = 0;
  int m_mapLayer = 0;
  int m_layerOrder = 10;
  float m_mapX = 0;
  float m_mapY = 0;
  float m_height = 0;
  float m_depth = 0;
  gx::GxRect m_rect;
  gx::GxObject* m_attachedObject = nullptr;
};

}  // namespace vorrak

#endif
