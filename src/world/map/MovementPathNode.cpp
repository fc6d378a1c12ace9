/*
 * Lays a trail of invisible dots over a travel route and flashes them one after another as
 * coordinate messages arrive. A route message replaces the steps and the position, and
 * updatePath() then counts the passed steps, places the dots and makes them transparent.
 * m_passedCount links the two halves: the layout sets it to the first step not passed, and each
 * flash uses it as an index and moves it on. Dots are made on demand and reused by later routes.
 */
#include "map/MovementPathNode.h"

#include "actions/GxActionAppearance.h"
#include "actions/GxActionComposition.h"
#include "actions/GxActionInterval.h"
#include "core/CustomValueMessage.h"
#include "core/GameEventDispatcher.h"
#include "core/MessageTypes.h"
#include "framework/core/PolygonBatchIndexNode.h"
#include "framework/core/PolygonBatchNode.h"
#include "sprite_nodes/GxSpriteFrameCache.h"

namespace vorrak {

namespace {

constexpr char kDotFrame[] = "worldmap_point_02";
constexpr int kFlashTag = 1;

gx::GxSpriteFrame* dotFrame() { return gx::GxSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName(kDotFrame); }

}  // namespace

MovementPathNode* MovementPathNode::create(IWorldRouteSource* source) {
  auto* node = new MovementPathNode(source);
  return gx::gxCreated(node, node->init());
}

MovementPathNode::~MovementPathNode() {
  GameEventDispatcher::getInstance()->removeReceiver(this);
  // Gives back the reference getPointNode() took for each dot, which is separate from the one the
  // batch holds as parent.
  for (zqutil::PolygonBatchIndexNode* dot : m_dots) dot->release();
  GX_SAFE_RELEASE(m_batch);
}

bool MovementPathNode::init() {
  if (!gx::GxNode::init()) return false;
  // Without the frame the node shows no dots but still follows the route.
  if (gx::GxSpriteFrame* frame = dotFrame()) m_batch = zqutil::PolygonBatchNode::create(frame->getTexture());
  if (m_batch) {
    m_batch->retain();
    addChild(m_batch, 1);
  }
  return true;
}

void MovementPathNode::onEnter() {
  gx::GxNode::onEnter();
  registerEvents();
}

void MovementPathNode::onExit() {
  unregisterEvents();
  gx::GxNode::onExit();
}

void MovementPathNode::registerEvents() {
  GameEventDispatcher* bus = GameEventDispatcher::getInstance();
  for (int type : {kMsgPathTileVisited.value, kMsgWorldMapCoordinate.value, kMsgWorldMapMovesEnabled.value}) {
    bus->addReceiver(this, type, 0);
  }
}

void MovementPathNode::unregisterEvents() { GameEventDispatcher::getInstance()->removeReceiver(this); }

void MovementPathNode::handleEvent(const Message& message) {
  if (const auto* route = messageAs(message, kMsgPathTileVisited)) {
    // Without a source the route is empty, which hides the dots of the route before.
    setRoute(m_source ? m_source->getRouteSteps(route->getValue1()) : std::vector<RouteStep>(), route->getValue2());
  } else if (message.getType() == kMsgWorldMapCoordinate) {
    showNextPoint();
  } else if (const auto* pause = messageAs(message, kMsgWorldMapMovesEnabled)) {
    for (zqutil::PolygonBatchIndexNode* dot : m_dots) {
      if (pause->getValue()) {
        dot->resumeSchedulerAndActions();
      } else {
        dot->pauseSchedulerAndActions();
      }
    }
  }
}

void MovementPathNode::setRoute(std::vector<RouteStep> steps, const Coordinate& position) {
  m_route = std::move(steps);
  m_position = position;
  updatePath();
}

void MovementPathNode::updatePath() {
  m_passedCount = 0;
  std::vector<gx::GxPoint> points;
  points.reserve(m_route.size());
  for (const RouteStep& step : m_route) {
    points.push_back(m_source ? m_source->getTileCenter(step.column, step.row) : gx::GxPoint());
  }
  // Only the drawn points are smoothed; the comparison with the position below uses the tile
  // coordinates of the steps.
  smoothPoints(points);
  bool reached = false;
  for (size_t i = 0; i < m_route.size(); ++i) {
    const RouteStep& step = m_route[i];
    // Once the position is met, later steps no longer count as passed, even if the route crosses
    // that tile again.
    reached = reached || (step.column == m_position.x && step.row == m_position.y);
    if (!reached) ++m_passedCount;
    zqutil::PolygonBatchIndexNode* dot = getPointNode(i);
    if (!dot) continue;
    // A flash left from the previous route would go on changing the opacity set below.
    dot->stopAllActions();
    dot->setPosition(points[i]);
    // A passed step has just raised the count to i + 1, so it is hidden. With the position on step
    // 2 the count ends at 2, dots 0 and 1 are hidden, and the first flash falls on dot 2.
    dot->setVisible(static_cast<int>(i) + 1 != m_passedCount && !step.encounter);
    dot->setOpacity(0);
  }
  for (size_t i = m_route.size(); i < m_dots.size(); ++i) m_dots[i]->setVisible(false);
}

void MovementPathNode::showNextPoint() {
  zqutil::PolygonBatchIndexNode* dot = getPointNode(static_cast<size_t>(m_passedCount));
  // The count moves on even when there is no dot, so it keeps pace with the messages.
  ++m_passedCount;
  if (!dot) return;
  gx::GxAction* flash = gx::GxSequence::create(gx::GxFadeIn::create(0.5f), gx::GxDelayTime::create(5.0f),
                                               gx::GxFadeOut::create(0.5f), nullptr);
  flash->setTag(kFlashTag);
  dot->runAction(flash);
}

zqutil::PolygonBatchIndexNode* MovementPathNode::getPointNode(size_t index) {
  // Fills the list up to the index, so that a dot's place in m_dots is its step's index.
  while (m_batch && m_dots.size() <= index) {
    zqutil::PolygonBatchIndexNode* dot = zqutil::PolygonBatchIndexNode::create(m_batch, kDotFrame);
    if (!dot) return nullptr;
    m_batch->addChild(dot);
    dot->retain();
    m_dots.push_back(dot);
  }
  return index < m_dots.size() ? m_dots[index] : nullptr;
}

void MovementPathNode::smoothPoints(std::vector<gx::GxPoint>& points) {
  if (points.size() < 3) return;
  for (size_t i = 1; i + 1 < points.size(); ++i) {
    const gx::GxPoint& before = points[i - 1];
    const gx::GxPoint& after = points[i + 1];
    gx::GxPoint& point = points[i];
    // The point's own position cancels out. For x values 0, 10, 10, 30 the second becomes 5, and
    // the third becomes 17.5 because it uses that 5.
    point = gx::GxPoint(point.x + ((before.x - point.x) + (after.x - point.x)) * 0.5f,
                        point.y + ((before.y - point.y) + (after.y - point.y)) * 0.5f);
  }
}

}  // namespace vorrak
