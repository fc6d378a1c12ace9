// The effects that put new things on the map at the cast's tiles: units of a spawn list, and
// interactable objects.
#include "abilities/AbilityCastingInfo.h"
#include "abilities/DirectEffectSupport.h"
#include "battle/Utility.h"
#include "battle/scripting/InteractableObject.h"
#include "battle/scripting/ScriptingServices.h"
#include "core/GameEventDispatcher.h"
#include "core/MessageTypes.h"
#include "core/RandomGenerator.h"
#include "data/AbilityData.h"
#include "data/LevelLayer.h"
#include "data/UnitData.h"
#include "map/HexMap.h"
#include "map/HexTile.h"
#include "units/SummonListMessage.h"
#include "units/Unit.h"

namespace vorrak {

namespace {

/// What the computer player gives any summon.
constexpr float kSummonBenefit = 10000.0f;
/// Summon flag: only one of the caster's summons alive at a time.
constexpr int32_t kOneAlive = 4;
/// Map placement of a summoned object: draw layer and sort priority.
constexpr int kSummonedLayer = 7;
constexpr int kSummonedOrder = 1;

class SummonUnitBehaviour : public DirectBehaviourOf<SummonUnitEffect> {
 public:
  // The flag is tested as a bit, so summonFlags of 5 (4 + 1) brings the limit in and 3 (2 + 1)
  // does not. A caster that is not a unit passes as well, since it has no summon list to look
  // through. Dead summons still in the list do not block a new cast.
  bool canBeCastBy(const Effect& effect, ActorObject* caster, const AbilityCastingInfo&) const override {
    Unit* summoner = asUnit(caster);
    if (!summoner || !(as(effect).summonFlags & kOneAlive)) return true;
    for (Unit* summon : summoner->getSummonedUnits()) {
      if (summon->isAlive()) return false;
    }
    return true;
  }

  // Summons once per cast, however many tiles were hit: one target tile is drawn at random and a
  // single request is dispatched. No unit is created here; the spawning is left to whoever handles
  // the message.
  void invoke(const Effect& effect, ActorObject* caster, const AbilityTargetInfo& targets) const override {
    const SummonUnitEffect& summon = as(effect);
    // A cast always has its tile; without one there is nowhere to summon to.
    if (!effect.isCastHit(targets) || targets.tileTargets.empty()) return;
    const UnitSpawnList* list = UnitSpawnList::findByName(summon.spawnListId);
    const int lifetime = summon.lifetime.getInt(caster, nullptr, targets.progress);
    // With three target tiles the draw runs from 0 to 2. The emptiness check above keeps this
    // bound from becoming -1.
    const int last = static_cast<int>(targets.tileTargets.size()) - 1;
    HexTile* tile =
        targets.tileTargets[static_cast<size_t>(Utility::getRandomGenerator().nextIntInRange(0, last))].tile;
    // A target entry may carry no tile; the request then still goes out, with a default
    // coordinate.
    const Coordinate position = tile ? tile->getTilePosition() : Coordinate{};
    // A caster named "ogre" gives "ogre_spawn"; without a caster the name is just "_spawn".
    const std::string name = (caster ? caster->getActorName() : std::string()) + "_spawn";
    // The request lives on this stack frame, so a receiver may not keep its address once the
    // dispatch has returned.
    const SummonListMessage request(kMsgSummonUnits, asUnit(caster), list, targets.progress, position, name,
                                    summon.summonFlags, lifetime);
    GameEventDispatcher::getInstance()->dispatch(&request);
  }

  float computeBenefit(const Effect&, Unit*, const AbilityTargetInfo&) const override { return kSummonBenefit; }
};

class SummonObjectBehaviour : public DirectBehaviourOf<SummonObjectEffect> {
 public:
  // Unlike the unit summon, this one fills every target tile: three entries of which one has no
  // tile give up to two objects, each built from its own data.
  void invoke(const Effect& effect, ActorObject* caster, const AbilityTargetInfo& targets) const override {
    if (!effect.isCastHit(targets)) return;
    for (const AbilityTileTarget& target : targets.tileTargets) {
      if (!target.tile) continue;
      InteractableObjectData data;
      as(effect).fillObjectData(caster, data);
      // The level comes from the cast and not from the effect, so fillObjectData leaves it unset
      // and it has to be added before the object is created.
      data.abilityLevel = targets.progress.getLevel();
      InteractableObject* object = InteractableObject::create(data, true);
      // A failed creation costs only this tile; the remaining tiles still get their objects.
      if (!object) continue;
      object->setMapLayerAndOrder(kSummonedLayer, kSummonedOrder);
      object->setHeight(0);
      const Coordinate tile = target.tile->getTilePosition();
      // The object is given its tile before it is registered and placed, so code reached by those
      // two calls already finds it in position.
      object->setTilePosition(tile);
      ActorObject::registerActor(object);
      ScriptingServices::get().placeObject(HexMap::getCurrent(), tile, object, true);
    }
  }

  float computeBenefit(const Effect&, Unit*, const AbilityTargetInfo&) const override { return kSummonBenefit; }

  // An empty id means the object carries no ability, and the lookup is skipped.
  const AbilityData* getSummonedAbility(const Effect& effect) const override {
    const std::string& id = as(effect).abilityId;
    return id.empty() ? nullptr : AbilityData::getById(id);
  }
};

}  // namespace

void SummonObjectEffect::initDefaults(InteractableObjectData& data) {
  data.kind = LevelObject::Interactable;
  data.objectName = "summonObject";
  data.activationKind = InteractableObject::kTrap;
  data.rewardMode = 1;
  data.initialState = InteractableObject::kEntering;
  data.activationRadius = 1;
  data.lootKind = InteractableObject::kSummonedObject;
}

// The defaults go in first and the effect's own values on top, so a default later added for one of
// these fields would be overwritten. Note the two names: objectName stays "summonObject" for every
// summoned object, while name takes the spine file.
void SummonObjectEffect::fillObjectData(ActorObject* caster, InteractableObjectData& data) const {
  initDefaults(data);
  data.animation = animation;
  data.skin = skin;
  data.name = spineFile;
  data.scriptFile = scriptFile;
  data.abilityId = abilityId;
  // Without a caster, or with one that has no faction, the object gets an empty faction id.
  const FactionData* faction = caster ? caster->getFactionData() : nullptr;
  data.factionId = faction ? faction->id : std::string();
}

// The behaviours are built on the first call and shared by all casts, so they must hold no state
// of a single cast, and callers must not delete them. Other effect types give null.
const EffectBehaviour* findSummonEffectBehaviour(int type) {
  static const SummonUnitBehaviour summonUnit;
  static const SummonObjectBehaviour summonObject;
  switch (type) {
    case Effect::SummonUnit:
      return &summonUnit;
    case Effect::SummonObject:
      return &summonObject;
    default:
      return nullptr;
  }
}

}  // namespace vorrak
