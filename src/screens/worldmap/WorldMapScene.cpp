/*
 * Turns touches into movement of the world-map layer. Each touch is counted in m_activeTouches
 * while it is down, and m_touchState marks the one that drags: one finger pans, two zoom, and
 * letting go may start a fling. Whatever moves the map, update clamps its position afterwards. The
 * layer's message about free input sets m_inputLocked, which blocks new touches, moves and flings
 * but still lets touches that end be released.
 */
#include "worldmap/WorldMapScene.h"

#include <cmath>
#include <iterator>

#include "GxDirector.h"
#include "actions/GxActionEase.h"
#include "actions/GxActionTransform.h"
#include "base/GxLog.h"
#include "base/GxSet.h"
#include "core/CustomValueMessage.h"
#include "core/GameEventDispatcher.h"
#include "core/MessageTypes.h"
#include "input/GxTouch.h"
#include "input/GxTouchDispatcher.h"
#include "services/GameAnalytics.h"
#include "worldmap/WorldMapData.h"
#include "worldmap/WorldMapLayer.h"

namespace vorrak {

namespace {

// Touch slots a pinch takes over from a drag.
constexpr int kPinchTouchSlots = 5;
// Part of a pinch's finger-distance change the zoom follows.
constexpr double kPinchResponse = 0.75;
// After the camera and the actions of the frame.
constexpr int kWorldMapClampPriority = 1;

gx::GxTouch* firstTouch(gx::GxSet* touches) {
  return touches ? static_cast<gx::GxTouch*>(touches->anyObject()) : nullptr;
}

}  // namespace

WorldMapScene* WorldMapScene::create(WorldMapData* mapData, int mapMode,
                                     GameStartParameters::Handle pendingStartParameters) {
  // Checked before anything is allocated, so a map without a grid costs one log line and no scene.
  if (!mapData || !mapData->hasGrid()) {
    GXLOG("WorldMapScene: the world map has no grid; it does not open");
    return nullptr;
  }
  auto* scene = new WorldMapScene();
  return gx::gxCreated(scene, scene->init(mapData, mapMode, std::move(pendingStartParameters)));
}

bool WorldMapScene::init(WorldMapData* mapData, int mapMode, GameStartParameters::Handle pendingStartParameters) {
  if (!gx::GxScene::init()) return false;
  m_layer = WorldMapLayer::create(mapData, mapMode, std::move(pendingStartParameters));
  if (!m_layer) {
    GXLOG("WorldMapScene: the world-map layer could not be set up; the world map does not open");
    return false;
  }
  addChild(m_layer);
  return true;
}

void WorldMapScene::registerEvents() {
  GameEventDispatcher::getInstance()->addReceiver(this, kMsgWorldMapInputFree, 0);
}

void WorldMapScene::unregisterEvents() { GameEventDispatcher::getInstance()->removeReceiver(this); }

void WorldMapScene::handleEvent(const Message& message) {
  // The message says whether input is free, so the lock is its opposite.
  if (const auto* free = messageAs(message, kMsgWorldMapInputFree)) m_inputLocked = !free->getValue();
}

int WorldMapScene::getTouchState(int touchId) const {
  // Uses find rather than the index operator, so asking about an unknown touch adds no entry.
  const auto found = m_touchState.find(touchId);
  return found == m_touchState.end() ? 0 : found->second;
}

void WorldMapScene::gxTouchesBegan(gx::GxSet* touches, gx::GxEvent*) {
  if (m_inputLocked || !touches) return;
  // Any accepted touch, even a tap, stops the map from following the party.
  m_layer->setFollowParty(false);
  m_pinchCentre = gx::GxPoint(0, 0);
  for (gx::GxObject* object : *touches) {
    const int id = static_cast<gx::GxTouch*>(object)->getID();
    // A touch already known is not counted twice, which keeps m_touchCount equal to the number of
    // entries.
    if (m_activeTouches.count(id)) continue;
    m_activeTouches[id] = true;
    ++m_touchCount;
  }
  if (m_touchCount == 1) {
    gx::GxTouch* touch = firstTouch(touches);
    if (!touch || m_touchState[touch->getID()] == 1) return;
    m_dragStart = m_lastTouch = touch->getLocation();
    m_touchState[touch->getID()] = 1;
    m_dragging = false;
  } else if (m_touchCount >= 2) {
    // A second finger ends the drag. When one finger is lifted again, the other is no longer in
    // state 1, so it does not pan the map. The distance of 0 makes the next pinch move only record
    // its starting value.
    for (int id = 0; id < kPinchTouchSlots; ++id) m_touchState[id] = 0;
    m_lastPinchDistance = 0;
  }
}

void WorldMapScene::gxTouchesMoved(gx::GxSet* touches, gx::GxEvent*) {
  if (m_inputLocked || !touches) return;
  if (m_touchCount == 1) {
    gx::GxTouch* touch = firstTouch(touches);
    if (!touch || getTouchState(touch->getID()) != 1) return;
    const gx::GxPoint point = touch->getLocation();
    if (m_dragging) {
      m_lastDelta = point - m_lastTouch;
      m_layer->setMapPosition(m_layer->getMapPosition() + m_lastDelta);
    } else {
      // The first move only arms the drag: a tap's jitter does not move the map.
      m_dragging = true;
    }
    m_lastTouch = point;
  } else if (m_touchCount == 2 && m_pinchEnabled && touches->count() >= 2) {
    auto next = touches->begin();
    const gx::GxPoint first = static_cast<gx::GxTouch*>(*next)->getLocation();
    const gx::GxPoint second = static_cast<gx::GxTouch*>(*std::next(next))->getLocation();
    const double distance = std::hypot(second.x - first.x, second.y - first.y);
    m_pinchCentre = gx::GxPoint((first.x + second.x) / 2, (first.y + second.y) / 2);
    if (m_lastPinchDistance != 0) {
      // Relative to the last move, not to the start of the pinch. At scale 1, fingers going from
      // 200 to 240 apart give a ratio of 1.2, and 0.2 * 0.75 + 1 makes the new scale 1.15.
      const double scale = m_layer->getMapScale() * ((distance / m_lastPinchDistance - 1) * kPinchResponse + 1);
      m_layer->zoomMap(static_cast<float>(scale), m_pinchCentre.x, m_pinchCentre.y);
    }
    m_lastPinchDistance = distance;
  }
}

// Not held back by the input lock: a touch that went down before the lock must still be released,
// or the count would stay too high. fling checks the lock itself.
void WorldMapScene::gxTouchesEnded(gx::GxSet* touches, gx::GxEvent*) {
  if (!touches) return;
  if (m_touchCount == 2) {
    fling();
  } else if (m_touchCount == 1) {
    gx::GxTouch* touch = firstTouch(touches);
    if (touch && getTouchState(touch->getID()) == 1) {
      if (m_dragging) fling();
      // Must be cleared before releaseTouches, which skips a touch that is still the tracked drag.
      m_touchState[touch->getID()] = 0;
    }
  }
  releaseTouches(touches);
}

void WorldMapScene::gxTouchesCancelled(gx::GxSet* touches, gx::GxEvent*) {
  if (!touches) return;
  gx::GxTouch* touch = firstTouch(touches);
  // Ends the drag like a lifted finger, but without a fling.
  if (m_touchCount == 1 && touch && getTouchState(touch->getID()) == 1) m_touchState[touch->getID()] = 0;
  releaseTouches(touches);
}

void WorldMapScene::releaseTouches(gx::GxSet* touches) {
  for (gx::GxObject* object : *touches) {
    const int id = static_cast<gx::GxTouch*>(object)->getID();
    // Skips touches that were never counted, such as those that began while input was locked.
    if (!m_activeTouches.count(id) || getTouchState(id) != 0) continue;
    m_activeTouches.erase(id);
    --m_touchCount;
  }
}

void WorldMapScene::fling() {
  const float scale = m_layer->getMapScale();
  // A last step of 4 units carries the map 40 further. The target is clamped beforehand, so the
  // eased move ends inside the limits instead of running against the clamp in update.
  const gx::GxPoint target = m_layer->clampMapPosition(m_layer->getMapPosition() + m_lastDelta * kFlingFactor, scale);
  gx::GxNode* mapRoot = m_layer->getMapRoot();
  if (m_inputLocked || !mapRoot) return;
  gx::GxAction* move = gx::GxEaseSineOut::create(gx::GxMoveTo::create(kFlingSeconds, target));
  // The tag lets the running fling be found among the map root's actions.
  move->setTag(kFlingActionTag);
  mapRoot->runAction(move);
}

void WorldMapScene::update(float) {
  // Clamps with the current scale, so a zoom that changes the limits is corrected here as well.
  m_layer->setMapPosition(m_layer->clampMapPosition(m_layer->getMapPosition(), m_layer->getMapScale()));
}

void WorldMapScene::onEnter() {
  // Receiver, touch delegate and update are set up here and taken down in onExit; the two must
  // stay matched.
  registerEvents();
  GameAnalytics::enterRootScreen("WorldMap");
  gx::GxTouchDispatcher* dispatcher = gx::GxDirector::sharedDirector()->getTouchDispatcher();
  dispatcher->addStandardDelegate(this, m_touchPriority);
  dispatcher->setDispatchEvents(true);
  scheduleUpdateWithPriority(kWorldMapClampPriority);
  gx::GxScene::onEnter();
}

void WorldMapScene::onExit() {
  unregisterEvents();
  gx::GxScene::onExit();
  gx::GxDirector::sharedDirector()->getTouchDispatcher()->removeDelegate(this);
  unscheduleUpdate();
}

}  // namespace vorrak
