// The show of a cast: the caster's state and animation, the cast and impact sounds, and the
// impact animations staged over the covered tiles or affected units, each hit announced to the
// objects it reaches as its impact shows. Presentation draws come from the process-wide
// generator, never from the battle's.

#include <algorithm>
#include <cstdint>

#include "abilities/AbilityComponent.h"
#include "abilities/AbilityMessages.h"
#include "abilities/AbilityServices.h"
#include "abilities/CastArea.h"
#include "actions/GxActionComposition.h"
#include "actions/GxActionInstant.h"
#include "actions/GxActionInterval.h"
#include "base/GxSharedPtr.h"
#include "battle/GameMessages.h"
#include "core/GameEventDispatcher.h"
#include "core/HexRange.h"
#include "core/MessageTypes.h"
#include "core/RandomGenerator.h"
#include "data/AbilityData.h"
#include "gxextensions/GxSpineSkeletonNode.h"
#include "map/HexMap.h"
#include "map/HexTile.h"
#include "solvane/gx/LambdaAction.h"
#include "units/AnimatedSpineNode.h"
#include "units/BaseVisualComponent.h"
#include "units/SpineNodeComponent.h"
#include "units/TaskTypes.h"
#include "units/Unit.h"

namespace vorrak {

namespace {

// Where impacts appear and how they are spaced in time. A ripple delays each one by its distance
// from a centre, a scatter by a random draw. The tile placements read the cast's tileTargets, the
// unit placements its targets and the aimed ones its targetTiles. The numbers are compared with
// the placement in the ability data, so they must keep their values.
enum Placement {
  kOnFirstTile = 0,
  kOnFirstUnit = 1,
  kRippleTiles = 2,
  kScatterTiles = 3,
  kRippleUnits = 4,
  kScatterUnits = 5,
  kRippleAimedTiles = 6,
  kScatterAimedTiles = 7,
};

constexpr char kSoundPool[] = "objectfx";
constexpr char kAnimationName[] = "drawable";
constexpr char kBodyBone[] = "ATTACH_BODY";
/// Impacts start this long after the cast shows.
constexpr float kImpactDelay = 0.5f;
// With this targeting type a ripple spreads from the caster's tile instead of the first target
// tile.
constexpr int kTargetingCone = 4;

// attachedZOrder tests for the 7 returned here, so the two must change together.
int layerOf(const AbilityAnimationSpec& spec) { return spec.lowerLayer ? 4 : 7; }
/// Animations on the upper layer draw over what they are attached to.
int attachedZOrder(int layer) { return layer == 7 ? 2 : -2; }

/// One entry: the only one, or one drawn from the process-wide generator; empty for none.
std::string pickRandom(const std::vector<std::string>& sounds) {
  // None or one needs no draw, so the generator advances only for a real choice; with three sounds
  // the bounds passed are 0 and 2.
  if (sounds.empty()) return std::string();
  if (sounds.size() == 1) return sounds.front();
  return sounds[static_cast<size_t>(
      RandomGenerator::getGlobal().nextIntInRange(0, static_cast<int>(sounds.size()) - 1))];
}

// The call is made only if the node running this action carries it through to the end of the
// delay.
gx::GxFiniteTimeAction* after(float delay, std::function<void()> call) {
  return gx::GxSequence::createWithTwoActions(gx::GxDelayTime::create(delay),
                                              solvane::LambdaAction::create(std::move(call)));
}

}  // namespace

// Shows the cast on the caster, then stages the impacts, and returns the seconds to allow for the
// show, at least 1: a staged total of 0.9 comes back as 1. A preview makes the caster's animation
// translucent and stages no impacts.
float AbilityComponent::performAbilityVisuals(const std::shared_ptr<AbilityTargetInfo>& cast, bool preview) {
  AbilityServices& services = AbilityServices::get();
  const AbilityData& ability = *cast->ability;
  const bool hidden = services.isActionHidden();
  // Fog over the caster suppresses its state change and, in stageImpacts, the animation on the
  // first tile. The cast sound and the caster's own animation below depend on hidden alone.
  const bool casterVisible = !hidden && !m_owner->isHiddenInFog();
  if (m_ownerUnit && casterVisible) {
    if (BaseVisualComponent* visual = BaseVisualComponent::ofUnit(m_ownerUnit)) {
      visual->playState(ability.casterAnimationState);
    }
  }
  // With no target tile, or no map, ref stays null. The caster's animation is then left out
  // because its direction is derived from ref, while impacts on units can still be staged.
  const Coordinate* first = cast->getFirstTargetTile();
  HexTile* ref = first && m_hexMap ? m_hexMap->getTile(*first) : nullptr;
  if (!hidden) performSingleSoundOnMapObject(pickRandom(ability.castSounds), m_owner->getMapObject(), 0.0f);

  const AbilityAnimationSpec& casterSpec = ability.casterAnimation;
  if (!casterSpec.skeletonFile.empty() && !hidden && ref) {
    // Towards the first target tile.
    const int direction = getOppositeDirection(getCasterDirectionFromTile(m_hexMap, m_owner, ref));
    const int layer = layerOf(casterSpec);
    MapObject* animation = services.createAttackAnimation(m_owner, layer, kAnimationName, casterSpec.skeletonFile,
                                                          casterSpec.atlasFile, preview);
    if (animation) {
      if (m_ownerUnit) {
        attachToUnit(animation, m_ownerUnit, layer);
      } else {
        attachToMapObject(animation, m_owner, layer);
      }
      services.startAnimationAndRemove(animation, casterSpec.animationName, direction);
    }
  }

  float total = 0.0f;
  // The hit notices are sent by the staging, so when this test fails no unit is told from here
  // that it was targeted. That covers previews, hidden actions, abilities without an impact
  // skeleton and casts whose isHit is not 1.
  if (!preview && !hidden && !ability.impactAnimation.skeletonFile.empty() && cast->isHit == 1) {
    total = stageImpacts(cast, ref, casterVisible);
  }
  return std::max(total, 1.0f);
}

// Keeps the animation hidden for the delay, then shows and starts it; startAnimationAndRemove also
// sees to its removal. The sequence runs on the animation itself, so the pointer in the callback
// is the node that is running it. Null is accepted because makeImpact may have made nothing.
void AbilityComponent::performSingleImpactAnimation(MapObject* animation, const std::string& name, int direction,
                                                    float delay) {
  if (!animation) return;
  animation->runAction(
      gx::GxSequence::create(gx::GxHide::create(), gx::GxDelayTime::create(delay), gx::GxShow::create(),
                             solvane::LambdaAction::create([animation, name, direction] {
                               AbilityServices::get().startAnimationAndRemove(animation, name, direction);
                             }),
                             nullptr));
}

// Whether the tile is hidden is decided now, not when the sound is due. The callback keeps a copy
// of the position and does not need the tile.
void AbilityComponent::performSingleSoundOnTile(const std::string& sound, HexTile* tile, float delay) {
  if (sound.empty() || !tile || tile->isHidden()) return;
  const Coordinate position = tile->getTilePosition();
  tile->runAction(after(delay, [position, sound] {
    GameEventDispatcher::getInstance()->post(
        new CoordinateSoundMessage(kMsgSoundAtCoordinate, position, kSoundPool, sound));
  }));
}

// Fog is not tested here; playRandomSoundOnActor does that before it calls, while the cast sound
// comes here directly.
void AbilityComponent::performSingleSoundOnMapObject(const std::string& sound, MapObject* object, float delay) {
  if (sound.empty() || !object) return;
  object->runAction(after(delay, [object, sound] {
    GameEventDispatcher::getInstance()->post(new MapObjectSoundMessage(kMsgMapObjectSound, object, kSoundPool, sound));
  }));
}

// The sound is drawn before the tile is tested, so with several sounds even a hidden tile uses up
// a draw.
void AbilityComponent::playRandomSoundOnTile(const std::vector<std::string>& sounds, HexTile* tile, float delay) {
  if (sounds.empty()) return;
  performSingleSoundOnTile(pickRandom(sounds), tile, delay);
}

// Here the fog test comes first, so an actor that is missing or hidden costs no draw.
void AbilityComponent::playRandomSoundOnActor(const std::vector<std::string>& sounds, ActorObject* actor, float delay) {
  if (!actor || actor->isHiddenInFog()) return;
  performSingleSoundOnMapObject(pickRandom(sounds), actor->getMapObject(), delay);
}

// Runs the notice after the delay on the timing node, apart from the animations, so a spot whose
// animation could not be made still gets its notice. The notice is dropped, not run at once, when
// a replay is being skipped or there is no timing node. The tag lets pending notices be found
// among the node's other actions.
void AbilityComponent::runHitNotice(float delay, std::function<void()> notice) {
  if (AbilityServices::get().isSkippingReplay()) return;
  gx::GxNode* node = getTimingNode();
  if (!node) return;
  gx::GxAction* action = after(delay, std::move(notice));
  action->setTag(kHitNoticeTag);
  node->runAction(action);
}

// The units are looked up when the notice fires: one that steps onto the tile during the delay is
// told, one that has left is not. The tile is retained until then.
void AbilityComponent::notifyTile(HexTile* tile, float delay, const std::shared_ptr<AbilityTargetInfo>& cast) {
  if (!tile) return;
  ActorObject* owner = m_owner;
  runHitNotice(delay, [owner, cast, held = gx::gxShared(tile)] {
    // A copy, so a task that changes who stands on the tile does not disturb the loop.
    const std::vector<Unit*> units = held->getUnits();
    for (Unit* unit : units) unit->executeTask(AbilityTaskData(OBJECT_TASK_ABILITY_TARGETED, owner, cast));
  });
}

// Unlike notifyTile this fixes the receiver now; the unit is retained and told wherever it stands
// when the delay ends.
void AbilityComponent::notifyUnit(Unit* unit, float delay, const std::shared_ptr<AbilityTargetInfo>& cast) {
  if (!unit) return;
  ActorObject* owner = m_owner;
  runHitNotice(delay, [owner, cast, held = gx::gxShared(unit)] {
    held->executeTask(AbilityTaskData(OBJECT_TASK_ABILITY_TARGETED, owner, cast));
  });
}

// Puts the animation on the map at the tile and returns the direction it has to be played in.
// Without a map it gets its position but is not added anywhere.
int AbilityComponent::placeOnTile(MapObject* animation, HexTile* tile) {
  const Coordinate position = tile->getTilePosition();
  animation->setTilePosition(position);
  if (m_hexMap) m_hexMap->addMapObjectAt(position.x, position.y, animation);
  animation->setRotation(-8.0f);
  return getCasterDirectionFromTile(m_hexMap, m_owner, tile);
}

// Hangs the animation on the unit's skeleton at the body bone, or on its map object when the
// visual is of another kind or has no skeleton yet. The direction returned is derived from the
// unit's tile, whichever of the two was used.
int AbilityComponent::attachToUnit(MapObject* animation, Unit* unit, int layer) {
  auto* visual = dynamic_cast<SpineNodeComponent*>(BaseVisualComponent::ofUnit(unit));
  AnimatedSpineNode* node = visual ? visual->getVisual() : nullptr;
  spine::GxSpineSkeletonNode* skeleton = node ? node->getSkeletonNode() : nullptr;
  if (skeleton) {
    skeleton->addChild(animation, attachedZOrder(layer));
    // The bone's offset has to be multiplied by the skeleton's scale: an offset of 40 at a scale
    // of 0.5 moves the animation by 20. The transform is read once, so later movement of the bone
    // is not copied.
    gx::GxAffineTransform transform = skeleton->getBoneTransform(kBodyBone);
    transform.tx *= skeleton->getScaleX();
    transform.ty *= skeleton->getScaleY();
    animation->setAdditionalTransform(transform);
  } else if (MapObject* object = unit->getMapObject()) {
    // Without a skeleton the animation stands on the unit's figure, so that it still plays and
    // leaves.
    object->addChild(animation, attachedZOrder(layer));
  }
  HexTile* tile = m_hexMap ? m_hexMap->getTile(unit->getTilePosition()) : nullptr;
  return getCasterDirectionFromTile(m_hexMap, m_owner, tile);
}

void AbilityComponent::attachToMapObject(MapObject* animation, ActorObject* actor, int layer) {
  if (MapObject* object = actor ? actor->getMapObject() : nullptr) object->addChild(animation, attachedZOrder(layer));
}

// Stages the impacts as the placement asks and returns the seconds they take, or 0 when nothing is
// staged. The sounds and hit notices are scheduled here too, with the same delays as the impacts
// they belong to.
float AbilityComponent::stageImpacts(const std::shared_ptr<AbilityTargetInfo>& cast, HexTile* ref, bool casterVisible) {
  const AbilityAnimationSpec& spec = cast->ability->impactAnimation;
  const std::vector<std::string>& sounds = cast->ability->impactSounds;
  const bool each = cast->ability->impactSoundAtEachTarget;
  AbilityServices& services = AbilityServices::get();
  switch (spec.placement) {
    case kOnFirstTile: {
      if (!ref) return 0.0f;
      float total = 0.0f;
      // Only the animation depends on seeing the caster; the sound and the notice below go out
      // regardless.
      if (casterVisible) {
        if (MapObject* animation = services.createAttackAnimation(m_owner, layerOf(spec), kAnimationName,
                                                                  spec.skeletonFile, spec.atlasFile, false)) {
          const int direction = placeOnTile(animation, ref);
          total = services.getAnimationDuration(animation, spec.animationName, direction);
          performSingleImpactAnimation(animation, spec.animationName, direction, kImpactDelay);
        }
      }
      playRandomSoundOnTile(sounds, ref, kImpactDelay);
      notifyTile(ref, kImpactDelay, cast);
      return total;
    }
    case kOnFirstUnit: {
      Unit* unit = cast->targets.empty() ? nullptr : cast->targets.front().unit;
      float total = 0.0f;
      // A unit in the fog gets neither animation nor notice. The sound for each target is withheld
      // as well, but a single sound on the first target tile can still play.
      if (unit && !unit->isHiddenInFog()) {
        if (MapObject* animation = services.createAttackAnimation(unit, layerOf(spec), kAnimationName,
                                                                  spec.skeletonFile, spec.atlasFile, false)) {
          const int direction = attachToUnit(animation, unit, layerOf(spec));
          total = services.getAnimationDuration(animation, spec.animationName, direction) + kImpactDelay;
          performSingleImpactAnimation(animation, spec.animationName, direction, kImpactDelay);
        }
        notifyUnit(unit, kImpactDelay, cast);
      }
      if (each) {
        playRandomSoundOnActor(sounds, unit, kImpactDelay);
      } else {
        playRandomSoundOnTile(sounds, ref, kImpactDelay);
      }
      return total;
    }
    case kRippleTiles:
    case kRippleUnits:
    case kRippleAimedTiles:
      return stageRipple(cast, ref);
    case kScatterTiles:
    case kScatterUnits:
    case kScatterAimedTiles:
      return stageScatter(cast, ref);
    default:
      return 0.0f;
  }
}

// Lists the candidate places in the order of the cast, without merging duplicates. Aimed positions
// that are off the map are dropped here, while a null tile among the tile targets is left for
// isImpactSkipped to reject. A unit's spot stays even if its tile is not found, since the
// animation hangs on the unit.
std::vector<AbilityComponent::ImpactSpot> AbilityComponent::collectImpactSpots(const AbilityTargetInfo& cast,
                                                                               int placement) const {
  std::vector<ImpactSpot> spots;
  switch (placement) {
    case kRippleTiles:
    case kScatterTiles:
      for (const AbilityTileTarget& target : cast.tileTargets) spots.push_back({target.tile, nullptr});
      break;
    case kRippleUnits:
    case kScatterUnits:
      for (const AbilityTarget& target : cast.targets) {
        HexTile* tile = m_hexMap ? m_hexMap->getTile(target.unit->getTilePosition()) : nullptr;
        spots.push_back({tile, target.unit});
      }
      break;
    default:
      for (const Coordinate& position : cast.targetTiles) {
        if (HexTile* tile = m_hexMap ? m_hexMap->getTile(position) : nullptr) spots.push_back({tile, nullptr});
      }
      break;
  }
  return spots;
}

// A skipped spot gets no animation, notice or sound of its own. A spot with a unit is judged by
// that unit's fog alone, so its tile may be null; a spot without one needs a visible tile.
bool AbilityComponent::isImpactSkipped(const ImpactSpot& spot, const AbilityTargetInfo& cast, int placement) const {
  if (spot.unit) return spot.unit->isHiddenInFog();
  if (!spot.tile || spot.tile->isHidden()) return true;
  // A hostile ripple over tiles leaves out the tile the caster stands on.
  const bool ripplesOverTiles = placement == kRippleTiles || placement == kRippleAimedTiles;
  // Scatter placements do not make this exception, so they can strike the caster's own tile.
  return ripplesOverTiles && m_ownerUnit && cast.ability->targetRelation == kTargetHostile &&
         spot.tile->hasUnit(m_ownerUnit);
}

// Creates and places one impact without starting it, and reports its direction and length. When
// none can be made, the direction is still set and the length is 0, so the callers go on to time
// the notice and sound as usual.
MapObject* AbilityComponent::makeImpact(const AbilityAnimationSpec& spec, const ImpactSpot& spot, int& direction,
                                        float& length) {
  AbilityServices& services = AbilityServices::get();
  const int layer = layerOf(spec);
  MapObject* animation = services.createAttackAnimation(spot.unit ? spot.unit : m_owner, layer, kAnimationName,
                                                        spec.skeletonFile, spec.atlasFile, false);
  if (!animation) {
    direction = getCasterDirectionFromTile(m_hexMap, m_owner, spot.tile);
    length = 0.0f;
    return nullptr;
  }
  // Placing comes before measuring because it yields the direction that the length is asked for.
  direction = spot.unit ? attachToUnit(animation, spot.unit, layer) : placeOnTile(animation, spot.tile);
  length = services.getAnimationDuration(animation, spec.animationName, direction);
  return animation;
}

// A unit's spot tells that unit alone; a tile's spot tells whichever units stand there when the
// notice fires.
void AbilityComponent::notifySpot(const ImpactSpot& spot, float delay, const std::shared_ptr<AbilityTargetInfo>& cast) {
  if (spot.unit) {
    notifyUnit(spot.unit, delay, cast);
  } else {
    notifyTile(spot.tile, delay, cast);
  }
}

// Starts impacts in rings around a centre. With a spread of 0.6 and a radius of 3 the step is 0.2,
// so a spot at distance 2 starts after 0.4 + 0.5 = 0.9 seconds. The total allows for the full
// spread whatever the distance: a length of 1.0 gives 1.0 + 0.6 + 0.5 = 2.1.
float AbilityComponent::stageRipple(const std::shared_ptr<AbilityTargetInfo>& cast, HexTile* ref) {
  const AbilityData& ability = *cast->ability;
  const AbilityAnimationSpec& spec = ability.impactAnimation;
  const std::vector<std::string>& sounds = ability.impactSounds;
  const bool each = ability.impactSoundAtEachTarget;
  MapObject* casterObject = m_owner->getMapObject();
  HexTile* casterTile = casterObject && m_hexMap ? m_hexMap->getTile(casterObject->getTilePosition()) : nullptr;
  // Aimed tiles and cones run outwards from the caster; other ripples start at the first target
  // tile.
  HexTile* centre = spec.placement == kRippleAimedTiles || ability.targetingType == kTargetingCone ? casterTile : ref;
  // Without a first target tile on the map the ripple spreads from the caster.
  if (!centre) centre = casterTile;
  // A radius of 0 or less leaves no step to divide into: every impact starts at once.
  const int radius = ability.radius.getInt(m_ownerUnit, nullptr, cast->progress);
  const float step = radius > 0 ? spec.spread / static_cast<float>(radius) : 0.0f;

  float total = 0.0f;
  // Bit n is set once a sound has been scheduled for distance n. The remainder by 32 below keeps
  // the shift within the width of the mask, so distances 3 and 35 share a bit.
  uint32_t soundedDistances = 0;
  for (const ImpactSpot& spot : collectImpactSpots(*cast, spec.placement)) {
    if (isImpactSkipped(spot, *cast, spec.placement)) continue;
    int direction = kDirectionNone;
    float length = 0.0f;
    MapObject* animation = makeImpact(spec, spot, direction, length);
    // Without a centre or a tile the distance counts as 0, and the impact starts with the
    // innermost ones.
    const int distance = centre && spot.tile ? hexDistance(centre->getTilePosition(), spot.tile->getTilePosition()) : 0;
    total = std::max(total, length + spec.spread + kImpactDelay);
    const float delay = step * static_cast<float>(distance) + kImpactDelay;
    performSingleImpactAnimation(animation, spec.animationName, direction, delay);
    notifySpot(spot, delay, cast);
    if (!each) continue;
    // Aimed tiles each get their own sound and bypass the mask.
    if (spec.placement == kRippleAimedTiles) {
      playRandomSoundOnTile(sounds, spot.tile, delay);
      continue;
    }
    // One sound for each distance, from the first impact at it.
    const uint32_t bit = 1u << (distance % 32);
    if (soundedDistances & bit) continue;
    soundedDistances |= bit;
    // The ring's sound comes from the first unit reached at that distance, or, for tiles, from the
    // centre with the ring's delay.
    if (spot.unit) {
      playRandomSoundOnActor(sounds, spot.unit, delay);
    } else {
      playRandomSoundOnTile(sounds, centre, delay);
    }
  }
  // The single sound comes from the caster as the first ring starts, even if every spot was
  // skipped; a caster in the fog stays silent.
  if (!each) playRandomSoundOnActor(sounds, m_owner, kImpactDelay);
  return total;
}

// Starts each impact at its own random moment within the spread, so the order of the spots does
// not matter. The total counts the full spread instead of the delays drawn, and so does not vary
// with the draws.
float AbilityComponent::stageScatter(const std::shared_ptr<AbilityTargetInfo>& cast, HexTile* ref) {
  const AbilityData& ability = *cast->ability;
  const AbilityAnimationSpec& spec = ability.impactAnimation;
  const std::vector<std::string>& sounds = ability.impactSounds;
  const bool each = ability.impactSoundAtEachTarget;
  float total = 0.0f;
  for (const ImpactSpot& spot : collectImpactSpots(*cast, spec.placement)) {
    if (isImpactSkipped(spot, *cast, spec.placement)) continue;
    int direction = kDirectionNone;
    float length = 0.0f;
    MapObject* animation = makeImpact(spec, spot, direction, length);
    total = std::max(total, length + spec.spread + kImpactDelay);
    // With a spread of 0.8 a draw of 0.25 gives 0.5 + 0.2 = 0.7 seconds. Animation, notice and
    // sound share this one draw; separate draws would pull them apart.
    const float delay = kImpactDelay + RandomGenerator::getGlobal().nextFloat() * spec.spread;
    performSingleImpactAnimation(animation, spec.animationName, direction, delay);
    notifySpot(spot, delay, cast);
    if (!each) continue;
    if (spot.unit) {
      playRandomSoundOnActor(sounds, spot.unit, delay);
    } else {
      playRandomSoundOnTile(sounds, spot.tile, delay);
    }
  }
  // Unlike a ripple, a scatter places its single sound on the first target tile; without that tile
  // there is none.
  if (!each) playRandomSoundOnTile(sounds, ref, kImpactDelay);
  return total;
}

}  // namespace vorrak
