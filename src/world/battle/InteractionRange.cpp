/*
 * Shows one range of tiles at a time on the map and hides it again. A task picks the range; show
 * builds fill and outline from the tile array in the owner's context when m_rebuild is set,
 * otherwise it reuses the nodes it has. m_key names the array built last, and marking and
 * unmarking both read that array afresh. The array therefore has to be in the context before the
 * show task arrives and stay there unchanged until hide has run, or marks are left on tiles.
 */
#include "battle/InteractionRange.h"

#include "base/GxArray.h"
#include "core/Blackboard.h"
#include "core/Context.h"
#include "core/GameObject.h"
#include "map/HexMap.h"
#include "map/HexTile.h"
#include "map/Path.h"
#include "map/RangeBorder.h"
#include "map/RangeBorderBackground.h"
#include "map/RangeOverlayMakers.h"
#include "units/TaskTypes.h"

namespace vorrak {

namespace {

// The last two tasks have no range in findRange; they just make the built nodes outdated.
constexpr int kRangeTasks[] = {OBJECT_TASK_UNSENT_24, OBJECT_TASK_IMPACT_PREVIEW, OBJECT_TASK_ABILITY_RANGE,
                          OBJECT_TASK_MOVEMENT_STARTED, OBJECT_TASK_UNSENT_69};

/// A range: its context key, the theme colour and the background's style.
struct RangeKind {
  const char* key;
  int colour;
  int style;
};

// Null means the task has no range; the entries are static, so the returned pointer stays valid.
// Task names and keys cross over: OBJECT_TASK_IMPACT_PREVIEW leads to kKeyAbilityRange and
// OBJECT_TASK_ABILITY_RANGE to kKeyAbilityImpactPreview.
const RangeKind* findRange(int task) {
  static const RangeKind fire{kKeyFireRange, 6, RangeBorderBackground::kModeSprites};
  static const RangeKind reach{kKeyAbilityRange, 5, RangeBorderBackground::kModeSprites};
  static const RangeKind impact{kKeyAbilityImpactPreview, 7, RangeBorderBackground::kModeSolid};
  switch (task) {
    case OBJECT_TASK_UNSENT_24:
      return &fire;
    case OBJECT_TASK_IMPACT_PREVIEW:
      return &reach;
    case OBJECT_TASK_ABILITY_RANGE:
      return &impact;
    default:
      return nullptr;
  }
}

constexpr float kFadeTime = 0.3f;
constexpr int kRangeLayer = 5;
constexpr int kBackgroundOrder = 0;
constexpr int kOutlineOrder = 1;
/// The mark of a tile of a shown range.
constexpr int kRangeTileHighlight = 28;

/// Off the map, with whatever fade or removal it still had to run.
void takeOff(MapObject* node) {
  if (node && node->getParent()) node->removeFromParentAndCleanup(true);
}

}  // namespace

InteractionRange* InteractionRange::create(GameObject* owner, int id, const char* name) {
  auto* component = new InteractionRange();
  if (!component->init(owner, id, name)) {
    component->release();
    return nullptr;
  }
  return gx::gxAutorelease(component);
}

InteractionRange::~InteractionRange() { dispose(); }

bool InteractionRange::init(GameObject* owner, int id, const char* name) {
  if (!Component::init(owner, id, name)) return false;
  m_hexMap = HexMap::getCurrent();
  GX_SAFE_RETAIN(m_hexMap);
  m_owner = owner;
  for (int type : kRangeTasks) owner->registerTaskHandler(type, this);
  return true;
}

void InteractionRange::dispose() {
  GX_SAFE_RELEASE_NULL(m_outline);
  GX_SAFE_RELEASE_NULL(m_background);
  GX_SAFE_RELEASE_NULL(m_hexMap);
}

void InteractionRange::handleTask(const TaskData& task) {
  const int type = task.getType();
  // Hiding another range sets the flag too, so a fire range shown next builds its own nodes and
  // does not bring back the other range's. Showing and hiding the fire range alone reuses the same
  // nodes.
  if (type != OBJECT_TASK_UNSENT_24) m_rebuild = true;
  if (!findRange(type)) return;
  if (task.getFirstValue() == 1) {
    show(type);
  } else if (task.getFirstValue() == 0) {
    hide();
  }
}

void InteractionRange::show(int rangeTask) {
  if (m_rebuild) rebuild(rangeTask);
  if (m_background && m_hexMap) {
    // The node may still be on the map, fading out after hide. Without this the old removal could
    // run later and take the newly shown node away.
    takeOff(m_background);
    m_background->setOpacity(0);
    m_background->runAction(m_background->createFadeAction(kFadeTime));
    m_background->setMapLayerAndOrder(kRangeLayer, kBackgroundOrder);
    m_hexMap->addMapObjectAt(0, 0, m_background);
  }
  if (m_outline && m_hexMap) {
    takeOff(m_outline);
    markTiles(true);
    m_outline->setOpacity(0);
    m_outline->runAction(m_outline->createFadeAction(kFadeTime));
    m_outline->setMapLayerAndOrder(kRangeLayer, kOutlineOrder);
    m_hexMap->addMapObjectAt(0, 0, m_outline);
  }
  m_rebuild = false;
}

void InteractionRange::rebuild(int rangeTask) {
  const RangeKind* range = findRange(rangeTask);
  if (!range) return;
  // Set before getTiles is called below, which looks the array up under this key.
  m_key = range->key;
  takeOff(m_background);
  takeOff(m_outline);
  // Released and nulled before the lookup, so a missing array leaves no old nodes for show to put
  // up.
  GX_SAFE_RELEASE_NULL(m_background);
  GX_SAFE_RELEASE_NULL(m_outline);
  gx::GxArray* tiles = getTiles();
  if (!tiles) return;
  const uint32_t colour = themeRangeColour(m_hexMap, range->colour);
  m_background = RangeBorderBackground::create(tiles, nullptr, colour, range->style);
  m_outline = RangeBorder::create(tiles, colour);
  // Retained because the nodes outlast their time on the map: hide takes them off and a later show
  // can put the same ones back.
  GX_SAFE_RETAIN(m_background);
  GX_SAFE_RETAIN(m_outline);
}

void InteractionRange::hide() {
  // A fade still running would fight the fade out.
  if (m_background && m_background->getParent()) {
    m_background->stopAllActions();
    m_background->fadeOutAndRemove(kFadeTime);
  }
  if (m_outline && m_outline->getParent()) {
    m_outline->stopAllActions();
    m_outline->fadeOutAndRemove(kFadeTime);
  }
  markTiles(false);
}

// Before the first build m_key is empty and the result is null, so a hide that comes first touches
// no tile.
gx::GxArray* InteractionRange::getTiles() const {
  Context* context = m_owner->getContext();
  return context && !m_key.empty() ? dynamic_cast<gx::GxArray*>(context->getObject(m_key)) : nullptr;
}

void InteractionRange::markTiles(bool marked) const {
  gx::GxArray* tiles = getTiles();
  if (!tiles) return;
  PathMarks& marks = PathMarks::get();
  for (gx::GxObject* object : *tiles) {
    auto* tile = dynamic_cast<HexTile*>(object);
    if (!tile) continue;
    if (marked) {
      marks.addHighlight(tile, kRangeTileHighlight);
    } else {
      marks.removeHighlight(tile, kRangeTileHighlight);
    }
  }
}

}  // namespace vorrak
