#ifndef VORRAK_MAP_LEVELOBJECTPLACEMENT_H
#define VORRAK_MAP_LEVELOBJECTPLACEMENT_H

#include <memory>
#include <string>
#include <vector>

#include "base/GxGeometry.h"
#include "base/GxSharedPtr.h"

namespace gx {
class GxAction;
class GxGLProgram;
class GxNode;
class GxSpriteFrame;
}  // namespace gx

namespace zqutil {
class PolygonBatchNodeBase;
}

namespace vorrak {

class HexMap;
class LevelLayer;
class LevelObject;
struct FrameAnimationData;

// Scenery of a level's object layers as the map's build step places it. Bounds live in the
// rotated map space: rot(x, y) = (x·dY − y·dX, x·dX + y·dY) with (dX, dY) the map's second
// axis, in which the map's tilt is undone and a map object's node is axis-aligned.

/// One level object, or a batch of them, on its way to becoming a map object.
struct LevelObjectPlacement {
  const LevelObject* object = nullptr;         ///< the source; null for a batch
  gx::GxGLProgram* program = nullptr;          ///< null: the node keeps the engine's standard one
  gx::gx_shared_ptr<gx::GxNode> node;          ///< skeleton, batch, or a sprite once made
  gx::gx_shared_ptr<gx::GxSpriteFrame> frame;  ///< first frame of a sprite or animation
  const FrameAnimationData* animation = nullptr;
  gx::GxRect bounds;  ///< rotated map space
  int layerZ = 0;
  float x = 0;  ///< map position
  float y = 0;
  float elevation = 0;
  float anchorX = 0;  ///< where the node stands inside its map object
  float anchorY = 0;
  float depth = 0;
};

using LevelObjectPlacements = std::vector<std::unique_ptr<LevelObjectPlacement>>;

/// Where a unit standing on a passable tile, or an interactable object, may cover scenery.
struct OccluderRect {
  int column = 0;
  int row = 0;
  gx::GxRect rect;  ///< rotated map space
  float depth = 0;
};

/// The map point rotated into the space of upright nodes.
gx::GxPoint rotateIntoUprightSpace(const gx::GxPoint& point);
/// The map's depth key of a map point.
float depthOf(float x, float y);

/// Null for an interactable object or an unknown kind, and for an object whose frame,
/// animation or skeleton is missing (logged as "sprite %s was not found", "animation %s was
/// not found" or "File path %s not found!").
std::unique_ptr<LevelObjectPlacement> createLevelObjectPlacement(HexMap* map, const LevelLayer* layer,
                                                                 const LevelObject* object);
/// Smaller layer z first; within one z, the greater depth first.
bool drawsEarlier(const LevelObjectPlacement& a, const LevelObjectPlacement& b);
/// One occluder for every passable cell of the level's tile grid, column by column.
std::vector<OccluderRect> collectOccluderRects(HexMap* map);
/// Merges sprites that share a texture into batch placements where nothing drawn between them,
/// and no occluder between their depths, overlaps the later one. The list must be sorted with
/// drawsEarlier; a batch takes the place of its first member.
void batchLevelObjects(HexMap* map, const std::vector<OccluderRect>& occluders, LevelObjectPlacements& placements);
/// Whether the map's build merges scenery into batches: on, unless a test or a benchmark turns
/// it off to compare.
bool isSceneryBatchingEnabled();
void setSceneryBatchingEnabled(bool enabled);
/// Runs the action on the node and steps it to a random point of its run, so that equal objects
/// do not animate in step; nothing for a null action.
void startLevelAnimation(gx::GxNode* node, gx::GxAction* action);
/// The animation of the map's animation cache played forever, with the record's random pause
/// after each run; null without a record, an animation of that name or frames.
gx::GxAction* createLevelAnimationAction(HexMap* map, const std::string& name, const FrameAnimationData* record);

}  // namespace vorrak

#endif
