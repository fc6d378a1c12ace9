/*
 * Turns a level's scenery objects into placements and merges sprites to save draw calls.
 * createLevelObjectPlacement finds an object's skeleton or first frame and works out its bounds,
 * map position and depth. These drive batchLevelObjects, which folds later sprites into an earlier
 * one unless other scenery or a rect from collectOccluderRects stands in the way. Bounds are
 * compared in the space of rotateIntoUprightSpace, whose vertical coordinate is also the depth
 * from depthOf.
 */
#include "map/LevelObjectPlacement.h"

#include <algorithm>

#include "actions/GxActionComposition.h"
#include "actions/GxActionInterval.h"
#include "actions/GxAnimate.h"
#include "animation/GxAnimation.h"
#include "animation/GxAnimationCache.h"
#include "base/GxArray.h"
#include "base/GxLog.h"
#include "core/MapObject.h"
#include "core/RandomGenerator.h"
#include "data/LevelData.h"
#include "data/LevelLayer.h"
#include "data/ResourceManager.h"
#include "data/WorldData.h"
#include "framework/core/PolygonBatchIndexNode.h"
#include "framework/core/PolygonBatchNode.h"
#include "gxextensions/GxSpineSkeletonData.h"
#include "gxextensions/GxSpineSkeletonNode.h"
#include "map/HexMap.h"
#include "shaders/GxGLProgram.h"
#include "skeletal/Clip.h"
#include "sprite_nodes/GxSpriteFrame.h"
#include "sprite_nodes/GxSpriteFrameCache.h"

namespace vorrak {

namespace {

constexpr float kDX = kMapSecondAxis.x;
constexpr float kDY = kMapSecondAxis.y;
constexpr float kSkeletonScale = 0.5f;
/// What a unit standing on a tile may cover on screen, around the tile's centre.
constexpr float kOccluderLeft = 37.5f;
constexpr float kOccluderBelow = 25;
constexpr float kOccluderWidth = 75;
constexpr float kOccluderHeight = 125;

// Works on the outer edges, so x ranges 0 to 10 and 30 to 50 give 0 to 50, gap included. A rect
// without size still counts as a point and can stretch the result.
gx::GxRect unite(const gx::GxRect& a, const gx::GxRect& b) {
  const float minX = std::min(a.getMinX(), b.getMinX());
  const float minY = std::min(a.getMinY(), b.getMinY());
  const float maxX = std::max(a.getMaxX(), b.getMaxX());
  const float maxY = std::max(a.getMaxY(), b.getMaxY());
  return gx::GxRect(minX, minY, maxX - minX, maxY - minY);
}

// The layer's shader comes first, then the theme's object shader, then "default". The result also
// affects batching, since canShareBatch compares program pointers.
gx::GxGLProgram* programFor(HexMap* map, const LevelLayer* layer) {
  std::string name = layer ? layer->shader : std::string();
  if (name.empty() && map && map->getTheme()) name = map->getTheme()->objectShader;
  if (name.empty()) name = "default";
  return map ? map->getLevelShaderProgram(name) : ResourceManager::getInstance()->getShaderProgram(name);
}

gx::GxSpriteFrame* findFrameLevelObjectPlacement(const std::string& name) {
  return gx::GxSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName(name.c_str());
}

// Reads placement.program, so the caller sets that first. The bounds left here do not yet include
// the map position, which the caller adds.
bool makeSkeleton(LevelObjectPlacement& placement, const LevelObject& object, int halfWidth, int halfHeight) {
  spine::GxSpineSkeletonData* data = ResourceManager::getInstance()->getSkeletonData(object.name);
  if (!data) {
    GXLOG("File path %s not found!", object.name.c_str());
    return false;
  }
  spine::GxSpineSkeletonNode* node = spine::GxSpineSkeletonNode::create(data);
  if (!node) return false;
  const auto* skeletal = dynamic_cast<const SpineLevelObject*>(&object);
  const std::string animation = skeletal ? skeletal->animation : std::string();
  if (skeletal && !skeletal->skin.empty()) node->setSkin(skeletal->skin);
  if (!animation.empty()) node->setAnimation(animation, true);
  node->setPosition(gx::GxPoint(static_cast<float>(halfWidth), static_cast<float>(-halfHeight)));
  node->setScale(kSkeletonScale);
  const skeletal::Clip* clip = data->findAnimation(animation);
  // Equal skeletons start at different points of their clip: 2 seconds and a draw of 0.25 give
  // 0.5. Without a clip the step is 0. The bounding box is read after this, so that position,
  // scale and pose are in place.
  node->update((clip ? clip->duration() : 0.0f) * RandomGenerator::getGlobal().nextFloat());
  if (placement.program) node->setShaderProgram(placement.program);
  placement.node = gx::gxShared<gx::GxNode>(node);
  placement.bounds = node->boundingBox();
  placement.x = static_cast<float>(object.x);
  placement.y = static_cast<float>(object.y);
  return true;
}

/// The frame of a sprite object, or the first frame of an animation object's record.
gx::GxSpriteFrame* frameOf(LevelObjectPlacement& placement, HexMap* map, const LevelObject& object) {
  if (object.kind == LevelObject::SpriteFrame) {
    gx::GxSpriteFrame* frame = findFrameLevelObjectPlacement(object.name);
    if (!frame) GXLOG("sprite %s was not found", object.name.c_str());
    return frame;
  }
  const FrameAnimationData* record = FrameAnimationData::find(object.name);
  gx::GxAnimationCache* cache = map ? map->getAnimationCache() : nullptr;
  if (!cache || !cache->animationByName(object.name.c_str())) {
    GXLOG("animation %s was not found", object.name.c_str());
    GX_ASSERT(false, (object.name + " not found. Spritesheet missing???").c_str());
  }
  // addToBatch tells animated members from plain sprites by this pointer, which stays null for the
  // sprite kind.
  placement.animation = record;
  return record && !record->frames.empty() ? findFrameLevelObjectPlacement(record->frames.front()) : nullptr;
}

// A skeleton has no frame and a finished batch has neither object nor frame, so neither can be
// merged. The rest must agree because a batch node is given one texture and one program and stands
// at one place in the drawing order.
bool canShareBatch(const LevelObjectPlacement& a, const LevelObjectPlacement& b) {
  return a.object && b.object && a.layerZ == b.layerZ && a.program == b.program && a.frame && b.frame &&
         a.frame->getTexture() == b.frame->getTexture();
}

void addToBatch(HexMap* map, LevelObjectPlacement& batch, zqutil::PolygonBatchNode* batchNode,
                const LevelObjectPlacement& member) {
  // Elevation lifts by half its value along the second axis. The batch's own elevation stays 0, so
  // the lift of its first member turns up here as an offset and is not lost.
  const gx::GxPoint offset(member.x + kDX * member.elevation / 2 - (batch.x + kDX * batch.elevation / 2),
                           member.y + kDY * member.elevation / 2 - (batch.y + kDY * batch.elevation / 2));
  const gx::GxPoint rotated = rotateIntoUprightSpace(offset);
  const gx::GxPoint position(rotated.x + member.anchorX, rotated.y + member.anchorY);
  batch.bounds = unite(batch.bounds, member.bounds);
  if (!member.animation) {
    // A plain frame is placed by its left edge: at x 100 and 40 wide it starts at 80. The animated
    // sprite further down gets the same effect from its anchor of (0.5, 0).
    batchNode->addSpriteFrame(member.frame.get(), gx::GxPoint(position.x - member.bounds.size.width / 2, position.y));
    return;
  }
  gx::GxAnimationCache* cache = map ? map->getAnimationCache() : nullptr;
  gx::GxAnimation* animation = cache ? cache->animationByName(member.object->name.c_str()) : nullptr;
  zqutil::PolygonBatchIndexNode* sprite =
      animation ? zqutil::PolygonBatchIndexNode::create(batchNode, animation) : nullptr;
  if (!sprite) sprite = zqutil::PolygonBatchIndexNode::create(batchNode, member.frame.get());
  if (!sprite) return;
  sprite->setAnchorPoint(gx::GxPoint(0.5f, 0));
  sprite->setPosition(position);
  batchNode->addChild(sprite);
  startLevelAnimation(sprite, createLevelAnimationAction(map, member.object->name, member.animation));
}

/// Whether anything drawn between placements i and j, or an occluder between their depths,
/// overlaps j. The occluders are sorted by depth.
bool isCovered(const LevelObjectPlacements& placements, size_t i, size_t j,
               const std::vector<OccluderRect>& occluders) {
  const LevelObjectPlacement& first = *placements[i];
  const LevelObjectPlacement& later = *placements[j];
  // A merge draws j at i's turn. With i at depth 100 and j at 60, a unit at 80 is normally drawn
  // before j; after a merge it would come later and cover j, so an overlapping occluder in that
  // range forbids it.
  float top = std::max(first.depth, later.depth);
  for (size_t k = i + 1; k < j; ++k) {
    top = std::max(top, placements[k]->depth);
    if (placements[k]->bounds.intersectsRect(later.bounds)) return true;
  }
  const float bottom = std::min(first.depth, later.depth);
  // The binary search skips everything below the bottom depth and relies on the ascending order
  // that batchLevelObjects prepares.
  auto occluder = std::lower_bound(occluders.begin(), occluders.end(), bottom,
                                   [](const OccluderRect& o, float depth) { return o.depth < depth; });
  for (; occluder != occluders.end() && occluder->depth <= top; ++occluder) {
    if (occluder->rect.intersectsRect(later.bounds)) return true;
  }
  return false;
}

// Getter and setter share this one flag through the reference. As a function-local static it is
// initialised on first use, whatever the order of other static objects.
bool& sceneryBatching() {
  static bool enabled = true;
  return enabled;
}

}  // namespace

bool isSceneryBatchingEnabled() { return sceneryBatching(); }

void setSceneryBatchingEnabled(bool enabled) { sceneryBatching() = enabled; }

// The second axis itself turns into (0, dX² + dY²), straight up, so a step along it is a purely
// vertical move in this space.
gx::GxPoint rotateIntoUprightSpace(const gx::GxPoint& point) {
  return gx::GxPoint(point.x * kDY - point.y * kDX, point.x * kDX + point.y * kDY);
}

// Equals the y that rotateIntoUprightSpace returns, so points higher up there are deeper and are
// drawn earlier.
float depthOf(float x, float y) { return x * kDX + y * kDY; }

std::unique_ptr<LevelObjectPlacement> createLevelObjectPlacement(HexMap* map, const LevelLayer* layer,
                                                                 const LevelObject* object) {
  if (!object) return nullptr;
  const int kind = object->kind;
  if (kind != LevelObject::SpriteFrame && kind != LevelObject::FrameAnimation && kind != LevelObject::Skeleton) {
    return nullptr;
  }
  auto placement = std::make_unique<LevelObjectPlacement>();
  placement->object = object;
  placement->program = programFor(map, layer);
  // Integer halves, rounded towards zero: an offset of 15 gives 7 and one of -15 gives -7.
  const int halfWidth = object->offsetX / 2;
  const int halfHeight = object->offsetY / 2;
  if (kind == LevelObject::Skeleton) {
    if (!makeSkeleton(*placement, *object, halfWidth, halfHeight)) return nullptr;
  } else {
    gx::GxSpriteFrame* frame = frameOf(*placement, map, *object);
    if (!frame) return nullptr;
    placement->frame = gx::gxShared(frame);
    const gx::GxSize size = frame->getOriginalSize();
    // A 40 × 60 frame with offsets 20 and 10 gets its origin at (-10, -5): centred on the
    // horizontal anchor and standing on the vertical one.
    placement->bounds =
        gx::GxRect(halfWidth - size.width / 2, static_cast<float>(-halfHeight), size.width, size.height);
    // Steps back half the frame's height along the second axis, from the object's position to the
    // sprite's foot, where the depth is then taken.
    placement->x = static_cast<float>(object->x) - kDX * size.height / 2;
    placement->y = static_cast<float>(object->y) - kDY * size.height / 2;
  }
  placement->layerZ = layer ? layer->zOrder : 0;
  placement->elevation = static_cast<float>(object->height);
  placement->anchorX = static_cast<float>(halfWidth);
  placement->anchorY = static_cast<float>(-halfHeight);
  // Elevation is left out of the depth: raising an object moves its picture and bounds but not its
  // place in the drawing order.
  placement->depth = depthOf(placement->x, placement->y);
  const gx::GxPoint shift = rotateIntoUprightSpace(gx::GxPoint(placement->x, placement->y));
  placement->bounds.origin.x += shift.x;
  placement->bounds.origin.y += shift.y + placement->elevation / 2;
  return placement;
}

bool drawsEarlier(const LevelObjectPlacement& a, const LevelObjectPlacement& b) {
  if (a.layerZ != b.layerZ) return a.layerZ < b.layerZ;
  return a.depth > b.depth;
}

std::vector<OccluderRect> collectOccluderRects(HexMap* map) {
  std::vector<OccluderRect> occluders;
  LevelData* level = map ? map->getLevelData() : nullptr;
  if (!level) return occluders;
  const int width = level->getWidth();
  const int height = level->getHeight();
  // A grid with too few entries is not read at all and each cell counts as type 0. Negative sizes
  // are clamped first, since they would turn into huge unsigned numbers.
  const bool hasGrid = level->tileGrid.size() >= static_cast<size_t>(std::max(width, 0)) * std::max(height, 0);
  const std::vector<TileTypeData>& types = TileTypeData::getTable();
  const float tileWidth = map->getTileWidth();
  const float rowHeight = map->getRowHeight();
  for (int column = 0; column < width; ++column) {
    for (int row = 0; row < height; ++row) {
      int type = hasGrid ? level->getTileType(column, row) : 0;
      if (type < 0 || static_cast<size_t>(type) >= types.size()) type = 0;
      // A way cost of -1 marks an impassable tile, where no unit can stand to cover anything. With
      // an empty type table no cell is skipped.
      if (!types.empty() && types[static_cast<size_t>(type)].wayCost == -1) continue;
      // Odd rows are shifted by half a tile: with tiles 100 wide, column 2 of row 3 lies at x 250.
      const gx::GxPoint p(tileWidth * column + (row & 1) * tileWidth / 2, rowHeight * row);
      const gx::GxPoint q = rotateIntoUprightSpace(p);
      occluders.push_back({column, row,
                           gx::GxRect(q.x - kOccluderLeft, q.y - kOccluderBelow, kOccluderWidth, kOccluderHeight),
                           depthOf(p.x, p.y)});
    }
  }
  return occluders;
}

void batchLevelObjects(HexMap* map, const std::vector<OccluderRect>& occluders, LevelObjectPlacements& placements) {
  std::vector<OccluderRect> byDepth = occluders;
  std::stable_sort(byDepth.begin(), byDepth.end(),
                   [](const OccluderRect& a, const OccluderRect& b) { return a.depth < b.depth; });
  for (size_t i = 0; i < placements.size(); ++i) {
    if (!placements[i]->frame) continue;
    std::unique_ptr<LevelObjectPlacement> batch;
    zqutil::PolygonBatchNode* batchNode = nullptr;
    // An erase brings the next candidate to index j, so j advances only when nothing was merged.
    // placements[i] stays the first member until this loop ends, and each candidate is tested
    // against it.
    for (size_t j = i + 1; j < placements.size();) {
      if (!canShareBatch(*placements[i], *placements[j]) || isCovered(placements, i, j, byDepth)) {
        ++j;
        continue;
      }
      // Made only when a partner turns up, so a sprite without one keeps its own placement.
      if (!batch) {
        const LevelObjectPlacement& first = *placements[i];
        batchNode = zqutil::PolygonBatchNode::create(first.frame->getTexture());
        if (!batchNode) break;
        if (first.program) batchNode->setShaderProgram(first.program);
        batch = std::make_unique<LevelObjectPlacement>();
        batch->program = first.program;
        batch->node = gx::gxShared<gx::GxNode>(batchNode);
        batch->bounds = first.bounds;
        batch->layerZ = first.layerZ;
        batch->x = first.x;
        batch->y = first.y;
        batch->anchorX = first.anchorX;
        batch->anchorY = first.anchorY;
        batch->depth = first.depth;
        addToBatch(map, *batch, batchNode, first);
      }
      addToBatch(map, *batch, batchNode, *placements[j]);
      // Once erased, the member no longer counts as lying between i and later candidates, which is
      // right because it is now drawn at i's turn.
      placements.erase(placements.begin() + static_cast<std::ptrdiff_t>(j));
    }
    if (batch) placements[i] = std::move(batch);
  }
}

void startLevelAnimation(gx::GxNode* node, gx::GxAction* action) {
  if (!node || !action) return;
  node->runAction(action);
  // Only an endless repeat offers a run length; other actions start at their beginning. The length
  // includes the pause added by createLevelAnimationAction, so a start can fall within the pause.
  auto* forever = dynamic_cast<gx::GxRepeatForever*>(action);
  const float duration = forever && forever->getInnerAction() ? forever->getInnerAction()->getDuration() : 0.0f;
  action->step(0);
  action->step(RandomGenerator::getGlobal().nextFloat() * duration);
}

gx::GxAction* createLevelAnimationAction(HexMap* map, const std::string& name, const FrameAnimationData* record) {
  gx::GxAnimationCache* cache = map ? map->getAnimationCache() : nullptr;
  gx::GxAnimation* animation = record && cache ? cache->animationByName(name.c_str()) : nullptr;
  if (!animation || !animation->getFrames() || animation->getFrames()->count() == 0) return nullptr;
  gx::GxActionInterval* run = gx::GxAnimate::create(animation);
  // The pause is drawn once per action and then repeats unchanged: limits 2 and 6 with a draw of
  // 0.5 give 4 after each run.
  if (record->pauseMax > 0) {
    const float pause =
        static_cast<float>(record->pauseMin) +
        RandomGenerator::getGlobal().nextFloat() * static_cast<float>(record->pauseMax - record->pauseMin);
    run = gx::GxSequence::createWithTwoActions(run, gx::GxDelayTime::create(pause));
  }
  return gx::GxRepeatForever::create(run);
}

}  // namespace vorrak
