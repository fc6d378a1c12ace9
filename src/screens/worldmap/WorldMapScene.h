#ifndef VORRAK_WORLDMAP_WORLDMAPSCENE_H
#define VORRAK_WORLDMAP_WORLDMAPSCENE_H

#include <map>

#include "base/GxGeometry.h"
#include "battle/GameStartParameters.h"
#include "core/IGameEventReceiver.h"
#include "input/GxTouchDelegate.h"
#include "nodes/GxScene.h"

namespace vorrak {

class WorldMapData;
class WorldMapLayer;

/// The scene of the world map: hosts one world-map layer, pans it with one finger, zooms it
/// with two, flings it when a drag is let go and keeps it on screen every frame; touches do
/// nothing while the layer's input is locked. Every way into the world map builds a new one.
class WorldMapScene : public gx::GxScene, public gx::GxStandardTouchDelegate, public IGameEventReceiver {
 public:
  /// Tag of the fling's move on the map root.
  static constexpr int kFlingActionTag = 56;
  static constexpr float kFlingSeconds = 0.3f;
  /// A fling carries the map on by this many times the drag's last step.
  static constexpr float kFlingFactor = 10.0f;

  /// A new autoreleased scene hosting a layer for the data and mode, the start parameters of
  /// the battle the player comes back from (may be empty) moved into the layer; null (with one
  /// log line) when the map has no grid or the scene cannot be set up.
  static WorldMapScene* create(WorldMapData* mapData, int mapMode, GameStartParameters::Handle pendingStartParameters);

  using gx::GxScene::init;
  virtual bool init(WorldMapData* mapData, int mapMode, GameStartParameters::Handle pendingStartParameters);
  /// Hears the layer's input lock (157).
  virtual void registerEvents();
  virtual void unregisterEvents();
  void handleEvent(const Message& message) override;
  void gxTouchesBegan(gx::GxSet* touches, gx::GxEvent* event) override;
  void gxTouchesMoved(gx::GxSet* touches, gx::GxEvent* event) override;
  void gxTouchesEnded(gx::GxSet* touches, gx::GxEvent* event) override;
  void gxTouchesCancelled(gx::GxSet* touches, gx::GxEvent* event) override;

  /// Keeps the map inside the screen, whatever moved it.
  void update(float dt) override;
  void onEnter() override;
  void onExit() override;

  WorldMapLayer* getLayer() const { return m_layer; }
  bool isInputLocked() const { return m_inputLocked; }
  int getTouchCount() const { return m_touchCount; }
  /// 1 while that touch is the tracked one-finger drag, else 0.
  int getTouchState(int touchId) const;
  bool isDragging() const { return m_dragging; }
  const gx::GxPoint& getLastDelta() const { return m_lastDelta; }
  double getLastPinchDistance() const { return m_lastPinchDistance; }
  const gx::GxPoint& getPinchCentre() const { return m_pinchCentre; }

 private:
  /// Removes the touches of the set that are down and no longer the tracked drag.
  void releaseTouches(gx::GxSet* touches);
  void fling();

  int m_touchPriority = 0;
  bool m_pinchEnabled = true;
  std::map<int, int> m_touchState;
  std::map<int, bool> m_activeTouches;
  int m_touchCount = 0;
  gx::GxPoint m_dragStart;
  gx::GxPoint m_lastTouch;
  gx::GxPoint m_lastDelta;
  bool m_dragging = false;
  double m_lastPinchDistance = 0;
  gx::GxPoint m_pinchCentre;
  WorldMapLayer* m_layer = nullptr;  ///< a child of the scene
  bool m_inputLocked = false;
};

}  // namespace vorrak

#endif
