/*
 * Turns taps on tiles into a two-step move order. Tasks on the unit come in through handleTask; a
 * tap goes on to tileTapped, which either orders the walk or clears the old preview and builds a
 * new one with showPath. A preview has two halves that must stay in step: m_pendingTarget here and
 * the path in the unit's context. Messages tell the rest of the game when a preview appears, what
 * it costs and when it is dropped.
 */
#include "battle/HandleNewMapSelection.h"

#include "battle/Player.h"
#include "battle/Utility.h"
#include "core/Blackboard.h"
#include "core/Context.h"
#include "core/GameEventDispatcher.h"
#include "core/MessageTypes.h"
#include "map/HexMap.h"
#include "map/HexTile.h"
#include "map/Path.h"
#include "units/ResourceMessage.h"
#include "units/TaskTypes.h"
#include "units/Unit.h"

namespace vorrak {

namespace {

constexpr int kTasks[] = {OBJECT_TASK_MOVE_TARGET, OBJECT_TASK_MOVEMENT_STARTED, OBJECT_TASK_DESELECTED,
                          OBJECT_TASK_SELECTED, OBJECT_TASK_CLEAR_PATH};
/// The tile highlights of a tap: the moving unit's tile and the player's last tapped tile.
constexpr int kUnitTileHighlight = kHighlightUnit;
constexpr int kLastTileHighlight = 29;
/// The path finder's flags of a tapped path.
constexpr int kTapPathFlags = 6;
constexpr int kActionPoints = 1;

// Receivers get a pointer to the caller's temporary, which is gone after the calling statement, so
// it must not be kept.
void dispatch(const Message& message) { GameEventDispatcher::getInstance()->dispatch(&message); }

}  // namespace

HandleNewMapSelection* HandleNewMapSelection::create(GameObject* owner, int id, const char* name) {
  auto* component = new HandleNewMapSelection();
  if (!component->init(owner, id, name)) {
    component->release();
    return nullptr;
  }
  return gx::gxAutorelease(component);
}

HandleNewMapSelection::~HandleNewMapSelection() { dispose(); }

bool HandleNewMapSelection::init(GameObject* owner, int id, const char* name) {
  if (!Component::init(owner, id, name)) return false;
  m_hexMap = HexMap::getCurrent();
  GX_SAFE_RETAIN(m_hexMap);
  m_unit = dynamic_cast<Unit*>(owner);
  // The map is already retained here; after a failure, create releases the component and the
  // destructor's dispose gives the map back.
  if (!m_unit) return false;
  for (int type : kTasks) m_unit->registerTaskHandler(type, this);
  return true;
}

void HandleNewMapSelection::dispose() { GX_SAFE_RELEASE_NULL(m_hexMap); }

void HandleNewMapSelection::handleTask(const TaskData& task) {
  switch (task.getType()) {
    case OBJECT_TASK_MOVE_TARGET:
      tileTapped(task.getFirstValue(), task.getSecondValue());
      break;
    case OBJECT_TASK_CLEAR_PATH:
      dropPreview(false);
      break;
    case OBJECT_TASK_MOVEMENT_STARTED:
      // With true, dropPreview returns before its own forgetTarget, so the target has to be
      // dropped separately on the next line.
      dropPreview(true);
      forgetTarget();
      break;
    case OBJECT_TASK_DESELECTED:
      if (m_hexMap) m_hexMap->hideAllTileSelections(false, true);
      forgetTarget();
      break;
    case OBJECT_TASK_SELECTED: {
      // Reset directly and not through forgetTarget, so the clear-path task below finds no target
      // and sends no kMsgPathPreviewDropped.
      m_pendingTarget = {-1, -1};
      const Coordinate own = m_unit->getTilePosition();
      setLastTile(own.x, own.y);
      m_unit->executeTask(TaskData(OBJECT_TASK_CLEAR_PATH));
      break;
    }
    default:
      break;
  }
}

void HandleNewMapSelection::tileTapped(int col, int row) {
  Context* context = m_unit->getContext();
  // When the unit's player is not the active one, the tap is passed on as OBJECT_TASK_TAP; the
  // last tile and the preview stay untouched.
  if (static_cast<gx::GxObject*>(m_unit->getPlayer()) != Utility::lookUp(context, kKeyActivePlayer)) {
    m_unit->executeTask(TaskData(OBJECT_TASK_TAP));
    return;
  }
  setLastTile(col, row);
  // Another handler took the tap.
  if (context->getObject(kKeySelectionHandled)) return;
  // A first tap on (4, 7) makes it the pending target, and a second one there walks. A tap on (5,
  // 7) in between clears the preview and starts again.
  if (Coordinate{col, row} == m_pendingTarget) {
    m_unit->executeTask(TaskData(OBJECT_TASK_MOVE_ALONG_PATH));
  } else {
    // Must come before the new target is set: the task comes back to dropPreview, which forgets
    // whatever target is pending.
    m_unit->executeTask(TaskData(OBJECT_TASK_CLEAR_PATH));
    HexTile* tile = m_hexMap ? m_hexMap->getTile(col, row) : nullptr;
    if (tile && tile->isMoveTarget()) {
      m_pendingTarget = {col, row};
      showPath(col, row);
      dispatch(Message(kMsgPathPreviewShown, col, row));
      const std::shared_ptr<Path> path = getUnitPath(m_unit);
      if (path && Utility::getPathActionPointCost(*path, *m_unit) > 0) announceCost(kMsgResourcePreview, *path);
    }
  }
  // Set even when the tile was no move target, so the tap counts as used up either way.
  context->setInt(kKeySelectionHandled, 1);
}

// Without a stored path this does nothing, and a pending target stays as it is.
void HandleNewMapSelection::dropPreview(bool keepPath) {
  const std::shared_ptr<Path> path = getUnitPath(m_unit);
  if (!path) return;
  path->hide();
  announceCost(kMsgResourcePreviewEnded, *path);
  if (keepPath) return;
  m_unit->getContext()->setObject(kKeyUnitPath, nullptr);
  forgetTarget();
}

void HandleNewMapSelection::forgetTarget() {
  if (m_pendingTarget == Coordinate{-1, -1}) return;
  const Coordinate target = m_pendingTarget;
  // Reset before the dispatch, so a receiver that leads back here finds no target and the message
  // is not sent twice.
  m_pendingTarget = {-1, -1};
  dispatch(Message(kMsgPathPreviewDropped, target.x, target.y));
}

// With 5 action points and a path that costs 2, the message carries 5 and 3.
void HandleNewMapSelection::announceCost(int type, const Path& path) {
  const int actionPoints = m_unit->getAP();
  const int cost = Utility::getPathActionPointCost(path, *m_unit);
  // An invalid path costs the largest int: what it leaves is far below any real amount.
  const float left = static_cast<float>(actionPoints) - static_cast<float>(cost);
  dispatch(ResourceMessage(type, m_unit, kActionPoints, static_cast<float>(actionPoints), left));
}

void HandleNewMapSelection::setLastTile(int col, int row) {
  Player* player = m_unit->getPlayer();
  if (!player) return;
  // The last tile is kept in the player's context, not the unit's, so units of one player share it
  // and a tap for one takes the mark off the tile tapped for another.
  Context* context = player->getContext();
  if (auto* last = dynamic_cast<HexTile*>(Utility::lookUp(context, kKeyGameLastTile))) {
    PathMarks::get().removeHighlight(last, kLastTileHighlight);
  }
  if (col == 0 && row == 0) return;
  Utility::assignValue(context, kKeyGameLastTile, m_hexMap ? m_hexMap->getTile(col, row) : nullptr);
}

void HandleNewMapSelection::showPath(int col, int row) {
  if (m_hexMap) m_hexMap->hideAllTileSelections(false, true);
  if (HexTile* own = m_hexMap ? m_hexMap->getTile(m_unit->getTilePosition()) : nullptr) {
    PathMarks::get().addHighlight(own, kUnitTileHighlight);
  }
  std::shared_ptr<Path> path = Path::createTo(m_unit, col, row, kTapPathFlags);
  path->show();
  // The wrapper holds its own shared pointer, which keeps the path alive after this method ends;
  // getUnitPath reads it back in tileTapped and dropPreview.
  m_unit->getContext()->setObject(kKeyUnitPath, Context::ContextWrapper<std::shared_ptr<Path>>::create(path));
}

}  // namespace vorrak
