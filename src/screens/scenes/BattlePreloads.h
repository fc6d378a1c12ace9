#ifndef VORRAK_SCENES_BATTLEPRELOADS_H
#define VORRAK_SCENES_BATTLEPRELOADS_H

#include <set>
#include <string>
#include <vector>

#include "data/SheetPreload.h"
#include "scenes/LoadingScene.h"

namespace zqutil {
class SoundEngine;
}

namespace vorrak {

class LevelData;
class LevelLayer;
class UnitData;
struct BattleLoadInfo;

/// What a battle needs loaded, worked out from its level, set-up and party before the battle's
/// loading scene loads it. A name goes on a list once: a sound by its name whatever the pool,
/// a skeleton by its file, a texture by its base name; empty names are skipped.
struct BattlePreloads {
  /// The unit definitions a battle can show: the party's, those the level places, those of
  /// the spawn lists of its spawn groups that are always present or whose tags are all set,
  /// and, from each definition once, those of the spawn lists its abilities summon. In the
  /// order found.
  static std::vector<const UnitData*> collectUnits(const LevelData& level, const std::set<std::string>& tags,
                                                   const std::vector<const UnitData*>& party);
  /// The layers a battle draws: the set-up's choice, else every layer of the level.
  static std::vector<const LevelLayer*> battleLayers(const LevelData& level, const BattleLoadInfo& setup);
  /// Unloads every sound of every pool but "ui" that is neither on `sounds` nor on `keep`
  /// with its pool; its players stop.
  static void unloadUnneededSounds(zqutil::SoundEngine& engine, const std::vector<SoundPreload>& sounds,
                                   const std::vector<SoundPreload>& keep);

  void addSound(const std::string& pool, const std::string& name);
  /// Kept when loaded, not loaded now.
  void keepSound(const std::string& pool, const std::string& name);
  void addSkeleton(const std::string& file);
  /// The sound spots of the layers, the animated objects' skeletons, the layers' sheets, the
  /// theme's music and ambience, the units' and their abilities' sounds (to keep) and
  /// skeletons, and the potion and selection sounds. With no effects volume, neither the
  /// theme's ambient effects nor the units' or abilities' sounds are listed.
  void addBattle(const LevelData& level, const BattleLoadInfo& setup, const std::vector<const UnitData*>& units,
                 bool effectsAudible);

  std::vector<SoundPreload> sounds;
  std::vector<SoundPreload> keep;
  SheetPreloadList textures;
  SkeletonPreloadList skeletons;

 private:
  void addUnit(const UnitData& unit, bool effectsAudible);
};

}  // namespace vorrak

#endif
