#ifndef VORRAK_MAP_MOVEMENTPATHNODE_H
#define VORRAK_MAP_MOVEMENTPATHNODE_H

#include <cstddef>
#include <vector>

#include "base/GxGeometry.h"
#include "core/Coordinate.h"
#include "core/IGameEventReceiver.h"
#include "nodes/GxNode.h"

namespace zqutil {
class PolygonBatchIndexNode;
class PolygonBatchNode;
}  // namespace zqutil

namespace vorrak {

namespace worldmap {
class Path;
}  // namespace worldmap

/// One step of a world-map route as the route display reads it.
struct RouteStep {
  int column = 0;
  int row = 0;
  bool encounter = false;  ///< an encounter entry lies on the step
};

/// What the route display needs of the world map: the steps of a route that message 159
/// carries, and where a tile's centre lies in the layer.
class IWorldRouteSource {
 public:
  virtual ~IWorldRouteSource() = default;
  virtual std::vector<RouteStep> getRouteSteps(worldmap::Path* route) = 0;
  virtual gx::GxPoint getTileCenter(int column, int row) = 0;
};

/// The world map's travel route as a trail of dots, one per step, drawn from one texture in a
/// polygon batch. Message 159 lays out a route, 161 flashes the next dot, 176 pauses (false) or
/// resumes (true) the dots' animations. It listens only while it runs.
class MovementPathNode : public gx::GxNode, public IGameEventReceiver {
 public:
  /// Autoreleased. The source is not retained and must outlive the node.
  static MovementPathNode* create(IWorldRouteSource* source);
  explicit MovementPathNode(IWorldRouteSource* source) : m_source(source) {}
  ~MovementPathNode() override;

  bool init() override;
  void onEnter() override;
  void onExit() override;
  void handleEvent(const Message& message) override;

  /// Places a dot on every step of the route and counts the steps before the position.
  virtual void updatePath();
  /// Flashes the dot after the passed ones: fade in 0.5 s, 5 s shown, fade out 0.5 s (tag 1).
  virtual void showNextPoint();
  virtual void registerEvents();
  virtual void unregisterEvents();

  /// Takes a route and the party's tile, then updatePath().
  void setRoute(std::vector<RouteStep> steps, const Coordinate& position);
  /// The dot at `index`, made in the batch when the list is shorter; null without the frame.
  zqutil::PolygonBatchIndexNode* getPointNode(size_t index);
  /// Every inner point becomes the midpoint of its neighbours, the earlier one already moved.
  static void smoothPoints(std::vector<gx::GxPoint>& points);

  int getPassedCount() const { return m_passedCount; }
  size_t getDotCount() const { return m_dots.size(); }
  zqutil::PolygonBatchNode* getBatch() const { return m_batch; }

 private:
  zqutil::PolygonBatchNode* m_batch = nullptr;  ///< retained; child at z order 1
  IWorldRouteSource* m_source;
  std::vector<zqutil::PolygonBatchIndexNode*> m_dots;  ///< retained; kept for the next route
  std::vector<RouteStep> m_route;
  Coordinate m_position{-1, -1};
  int m_passedCount = 0;
};

}  // namespace vorrak

#endif
