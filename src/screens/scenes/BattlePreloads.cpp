/*
 * Works out which sounds, textures and skeletons a battle uses and which loaded sounds can be
 * dropped. collectUnits finds the unit definitions, which addBattle takes as an argument; that
 * walks the drawn layers, the theme and the units and fills the four lists. Sounds to load go on
 * `sounds`, while those of units and abilities go on `keep`, which only spares them in
 * unloadUnneededSounds. The lists have to be filled before the unloading, as it drops what neither
 * of them names.
 */
#include "scenes/BattlePreloads.h"

#include <algorithm>
#include <functional>
#include <memory>

#include "battle/GameScene.h"
#include "data/AbilityData.h"
#include "data/Effect.h"
#include "data/LevelData.h"
#include "data/UnitData.h"
#include "framework/core/audio/SoundEngine.h"
#include "map/EffectOverlay.h"

namespace vorrak {

namespace {

constexpr const char* kPreloadPotionSound = "objects/sfx_drink_potion";
constexpr const char* kPreloadSelectVoice = "units/vocals/player/voc_player_select_1";

bool preloadListsSound(const std::vector<SoundPreload>& list, const std::string& name) {
  return std::any_of(list.begin(), list.end(), [&name](const SoundPreload& entry) { return entry.sound == name; });
}

// Compares the pool too, because the engine holds its sounds by pool: a name listed for "vocals"
// does not spare a sound of the same name in "objectfx".
bool preloadListsPair(const std::vector<SoundPreload>& list, const std::string& pool, const std::string& name) {
  return std::any_of(list.begin(), list.end(),
                     [&](const SoundPreload& entry) { return entry.pool == pool && entry.sound == name; });
}

// A spot without a layer name sounds everywhere; one with a name only while every drawn layer
// has that name.
bool preloadSoundSpotApplies(const SoundSpot& spot, const std::vector<const LevelLayer*>& layers) {
  if (spot.filterName.empty()) return true;
  // all_of is true for an empty list, so with no layers a named spot applies as well.
  return std::all_of(layers.begin(), layers.end(),
                     [&spot](const LevelLayer* layer) { return layer->name == spot.filterName; });
}

template <typename Visit>
void forEachAbilityEffect(const AbilityData& ability, Visit&& visit) {
  // The loop runs over addresses because an initializer list copies its elements, and effects
  // owned by unique_ptr cannot be copied.
  for (const EffectList* effects : {&ability.effects, &ability.channelEffects}) {
    for (const std::unique_ptr<Effect>& effect : *effects) {
      if (effect) visit(*effect);
    }
  }
}

}  // namespace

std::vector<const UnitData*> BattlePreloads::collectUnits(const LevelData& level, const std::set<std::string>& tags,
                                                          const std::vector<const UnitData*>& party) {
  std::vector<const UnitData*> units;
  std::set<const UnitData*> seen;
  // Declared before addList because the two call each other: addList holds a reference to it and
  // runs only after add has been given its body.
  std::function<void(const UnitData*)> add;
  auto addList = [&add](const std::string& name) {
    if (const UnitSpawnList* list = UnitSpawnList::findByName(name)) {
      for (const UnitSpawnList::Entry& entry : list->entries) add(entry.unit);
    }
  };
  // Each definition expands once, so summons that summon each other end.
  add = [&](const UnitData* unit) {
    // Marked as seen before its abilities are followed: if A summons B and B summons A, the second
    // visit to A stops here. A null unit from the party or a spawn list ends here too.
    if (!unit || !seen.insert(unit).second) return;
    units.push_back(unit);
    for (const AbilityData* ability : unit->abilities) {
      if (!ability) continue;
      forEachAbilityEffect(*ability, [&addList](const Effect& effect) {
        if (effect.getType() == Effect::SummonUnit) addList(static_cast<const SummonUnitEffect&>(effect).spawnListId);
      });
    }
  };

  for (const UnitData* unit : party) add(unit);
  // Taken by reference, since the pointers collected below point into this table; those into a
  // local copy would dangle after the return.
  const std::vector<UnitData>& table = UnitData::getTable();
  for (const UnitPlacement& placement : level.getUnitPlacements()) {
    const int index = placement.unitDefinitionIndex;
    if (index >= 0 && static_cast<size_t>(index) < table.size()) add(&table[static_cast<size_t>(index)]);
  }
  for (const SpawnPoolData& group : level.getSpawnPools()) {
    if (!group.alwaysPreload && !group.isActive(tags)) continue;
    for (const SpawnPoolEntry& entry : group.entries) addList(entry.spawnListName);
  }
  return units;
}

std::vector<const LevelLayer*> BattlePreloads::battleLayers(const LevelData& level, const BattleLoadInfo& setup) {
  // Without a choice the map draws every layer.
  if (!setup.mapVariants.empty()) return setup.mapVariants;
  // The pointers are borrowed from the level, which has to outlive the result.
  std::vector<const LevelLayer*> layers;
  for (const std::unique_ptr<LevelLayer>& layer : level.getLayers()) layers.push_back(layer.get());
  return layers;
}

void BattlePreloads::unloadUnneededSounds(zqutil::SoundEngine& engine, const std::vector<SoundPreload>& sounds,
                                          const std::vector<SoundPreload>& keep) {
  for (const std::string& pool : engine.getPoolNames()) {
    // The interface sounds stay for every scene.
    if (pool == "ui") continue;
    for (const std::string& sound : engine.getLoadedSoundNames(pool)) {
      if (!preloadListsPair(sounds, pool, sound) && !preloadListsPair(keep, pool, sound))
        engine.unloadSound(pool, sound);
    }
  }
}

// Checks `sounds` only, so a name may stand on `keep` as well. The pool is not compared: a name
// first added for "music" is not added again for "ambientloop".
void BattlePreloads::addSound(const std::string& pool, const std::string& name) {
  if (!name.empty() && !preloadListsSound(sounds, name)) sounds.push_back({pool, name});
}

void BattlePreloads::keepSound(const std::string& pool, const std::string& name) {
  if (!name.empty() && !preloadListsSound(keep, name)) keep.push_back({pool, name});
}

void BattlePreloads::addSkeleton(const std::string& file) {
  if (file.empty()) return;
  const bool listed = std::any_of(skeletons.begin(), skeletons.end(),
                                  [&file](const SkeletonPreloadEntry& entry) { return entry.name == file; });
  if (!listed) skeletons.emplace_back(file);
}

void BattlePreloads::addBattle(const LevelData& level, const BattleLoadInfo& setup,
                               const std::vector<const UnitData*>& units, bool effectsAudible) {
  const std::vector<const LevelLayer*> layers = battleLayers(level, setup);
  for (const SoundSpot& spot : level.getSoundSpots()) {
    if (preloadSoundSpotApplies(spot, layers)) addSound("soundspots", spot.soundName);
  }
  for (const LevelLayer* layer : layers) {
    const std::vector<std::unique_ptr<LevelObject>>* objects = layer->getObjects();
    if (!objects) continue;
    for (const std::unique_ptr<LevelObject>& object : *objects) {
      if (object && (object->kind == LevelObject::Skeleton || object->kind == LevelObject::Interactable)) {
        addSkeleton(object->name);
      }
    }
  }
  SheetPreloadList sheets;
  LevelData::getSheetPaths(layers, sheets);
  addPreloadSheets(textures, sheets);

  if (const ThemeData* theme = setup.theme) {
    for (const std::string& track : theme->music) addSound("music", track);
    for (const std::string& track : theme->music2) addSound("music", track);
    for (const std::string& loop : theme->ambientLoops) addSound("ambientloop", loop);
    if (effectsAudible) {
      for (const std::string& sound : theme->ambientEffects) addSound("ambientfx", sound);
      // The weather's kind is the theme's ambient set.
      for (const std::string& sound : EffectOverlay::soundsForKind(theme->ambientSetId)) addSound("ambientfx", sound);
    }
  }

  for (const UnitData* unit : units) addUnit(*unit, effectsAudible);

  // Listed whatever effectsAudible says, like the sound spots above.
  addSound("ui", kPreloadPotionSound);
  addSound("vocals", kPreloadSelectVoice);
}

// Sounds go only on `keep` here, so those already loaded survive unloadUnneededSounds but none is
// loaded on the unit's account. Skeletons are listed even when effects are silent, as they are
// seen, not heard.
void BattlePreloads::addUnit(const UnitData& unit, bool effectsAudible) {
  if (effectsAudible) {
    for (const std::string& sound : unit.ambientSounds) keepSound("ambientfx", sound);
    for (const UnitSoundEntry& vocal : unit.sounds) keepSound("vocals", vocal.soundName);
  }
  for (const AbilityData* ability : unit.abilities) {
    if (!ability) continue;
    if (effectsAudible) {
      for (const std::string& sound : ability->castSounds) keepSound("objectfx", sound);
      for (const std::string& sound : ability->impactSounds) keepSound("objectfx", sound);
      // Listed as often as the ability names them.
      forEachAbilityEffect(*ability, [this](const Effect& effect) {
        if (effect.getType() != Effect::AudioEffect) return;
        const std::string& sound = static_cast<const AudioEffectEffect&>(effect).soundName;
        // Pushed without keepSound's check, so the pair is kept even if its name already stands
        // there under another pool. Repeats change nothing for unloadUnneededSounds, which only
        // asks whether a pair is listed.
        if (!sound.empty()) keep.push_back({"objectfx", sound});
      });
    }
    // Empty file names are dropped by addSkeleton, so they are not tested here.
    addSkeleton(ability->casterAnimation.skeletonFile);
    addSkeleton(ability->impactAnimation.skeletonFile);
  }
  addSkeleton(unit.skeletonPath);
}

}  // namespace vorrak
